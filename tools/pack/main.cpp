#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "AtomicWrite.h"
#include "CommandLine.h"
#include "ContentVerifier.h"
#include "Publisher.h"
#include "ServerInfoDocument.h"
#include "crypto/AES256.h"
#include "crypto/AESByte.h"
#include "crypto/CipherSettings.h"
#include "crypto/ContentSignature.h"
#include "hotfix/UtilsHash.h"
#include "platform/settings/Settings.h"

using namespace brindle;

namespace {

void PrintHelp(std::ostream& out) {
    out << "brindle-pack: publishes shell content and helps debug it.\n"
           "  brindle-pack --version   prints the version\n"
           "\n"
           "  brindle-pack publish --settings FILE --source DIR --out RELEASE --path NAME [document options]\n"
           "      Writes RELEASE/NAME/Android: every file of DIR (keys relative to DIR, e.g.\n"
           "      HotFixDll/HotFix_Project.dll, AssetBundles/...), the assembly, symbols and UI bundles\n"
           "      scrambled, plus manifest.txt and filesize.txt; then writes or updates\n"
           "      RELEASE/Version/serverinfo.txt. The old release stays whole until the new one is done.\n"
           "      --sign KEY: also writes each of those three documents' Ed25519 signature beside it\n"
           "      (name + \".sig\"), KEY being a private key file made by keygen.\n"
        << ServerInfoDocument::OptionHelp()
        << "  brindle-pack scramble   --settings FILE --in FILE --out FILE   scramble a whole file\n"
           "  brindle-pack unscramble --settings FILE --in FILE --out FILE   and back\n"
           "  brindle-pack seal --settings FILE --text TEXT   salted AES text cipher, printed in Base62\n"
           "  brindle-pack open --settings FILE --text TEXT   and back\n"
           "  brindle-pack keygen --out KEY                   new Ed25519 key pair: KEY (private, mode 600)\n"
           "                                                  and KEY.pub, the ContentPublicKey value\n"
           "  brindle-pack hash --file FILE                   SHA-1 as the manifest writes it\n"
           "  brindle-pack verify --dir DIR                   DIR against DIR/manifest.txt; lists every\n"
           "                                                  missing, extra or mismatched file\n"
           "\n"
           "The settings file holds the scrambler tables \"orNums\" and \"addNums\" and the passphrase\n"
           "\"KeyText\". Exit status: 0 done, 1 failed or differences found, 2 bad usage.\n";
}

std::string Required(const CommandLine& options, const std::string& name) {
    auto value = options.Value(name);
    if (!value || value->empty()) throw UsageError("--" + name + " is required");
    return *value;
}

// Refuses the passphrase and tables the shell would refuse: content made with
// them could never be read by a shell that starts.
void LoadSettings(const CommandLine& options) {
    std::string file = Required(options, "settings");
    Settings settings = Settings::FromFile(file);
    std::string refused;
    for (const std::string& problem : CipherSettings::Problems(settings)) {
        refused += (refused.empty() ? "" : "; ") + problem;
    }
    if (!refused.empty()) throw std::runtime_error(file + ": " + refused);
    Settings::SetCurrent(std::move(settings));
}

std::string ReadKeyFile(const std::string& path) {
    std::ifstream file(path);
    std::string key;
    if (!file || !(file >> key)) throw UsageError("cannot read the key file --sign " + path);
    return key;
}

// Created with its final mode and never over an existing file, so a private
// key is not readable by others even for a moment.
void WriteKeyFile(const std::filesystem::path& path, const std::string& key, mode_t mode) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
    std::string line = key + "\n";
    bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    bool closed = ::close(fd) == 0;
    if (!written || !closed) throw std::runtime_error("cannot write " + path.string());
}

int Keygen(const CommandLine& options) {
    std::filesystem::path out = Required(options, "out");
    std::filesystem::path pub = out;
    pub += ".pub";
    if (std::filesystem::exists(out) || std::filesystem::exists(pub)) {
        throw UsageError(out.string() + " or its .pub exists; a key is never overwritten");
    }
    ContentSignature::KeyPair pair = ContentSignature::Generate();
    WriteKeyFile(out, pair.privateKey, 0600);
    WriteKeyFile(pub, pair.publicKey, 0644);
    std::cout << pair.publicKey << '\n';
    return 0;
}

int Publish(const CommandLine& options) {
    LoadSettings(options);
    std::filesystem::path release = Required(options, "out");
    ServerInfoDocument info = ServerInfoDocument::Load(release / "Version" / "serverinfo.txt");
    info.Apply(options);
    std::string signingKey;
    if (auto keyFile = options.Value("sign")) signingKey = ReadKeyFile(*keyFile);
    auto summary =
        Publisher::Publish(Required(options, "source"), release, Required(options, "path"), info, signingKey);
    std::cout << "published " << summary.files << " files (" << summary.scrambled << " scrambled, "
              << summary.bytes << " bytes) to " << (release / Required(options, "path") / "Android").string()
              << '\n';
    return 0;
}

int Scramble(const CommandLine& options, bool scramble) {
    LoadSettings(options);
    std::string in = Required(options, "in");
    std::ifstream file(in, std::ios::binary);
    if (!file) throw UsageError("cannot read --in " + in);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (scramble) {
        AESByte::Instance().Encrypt(bytes);
    } else {
        AESByte::Instance().Decrypt(bytes);
    }
    AtomicWrite::File(Required(options, "out"), std::span<const std::uint8_t>(bytes));
    return 0;
}

int Seal(const CommandLine& options, bool seal) {
    LoadSettings(options);
    std::string text = Required(options, "text");
    std::cout << (seal ? AES256::Instance().Encrypt(text) : AES256::Instance().Decrypt(text)) << '\n';
    return 0;
}

int Run(const std::string& command, const std::vector<std::string>& args) {
    if (command == "publish") {
        std::set<std::string> valued = {"settings", "source", "out", "path", "version", "release", "before",
                                        "show-log-release", "show-log-before", "ios-examine", "wechat-examine",
                                        "yingyongbao-examine", "sign"};
        return Publish(CommandLine(args, valued, {}));
    }
    if (command == "keygen") return Keygen(CommandLine(args, {"out"}, {}));
    if (command == "scramble" || command == "unscramble") {
        return Scramble(CommandLine(args, {"settings", "in", "out"}, {}), command == "scramble");
    }
    if (command == "seal" || command == "open") {
        return Seal(CommandLine(args, {"settings", "text"}, {}), command == "seal");
    }
    if (command == "hash") {
        CommandLine options(args, {"settings", "file"}, {});
        std::string file = Required(options, "file");
        if (!std::filesystem::is_regular_file(file)) throw UsageError("--file " + file + " is not a file");
        std::cout << UtilsHash::GetHashCode(file) << '\n';
        return 0;
    }
    if (command == "verify") {
        CommandLine options(args, {"settings", "dir"}, {});
        int problems = ContentVerifier::Verify(Required(options, "dir"), std::cout);
        if (problems > 0) std::cerr << problems << " file(s) differ from the manifest\n";
        return problems > 0 ? 1 : 0;
    }
    throw UsageError("unknown command \"" + command + "\"");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::cout << "brindle-pack " BRINDLE_VERSION "\n";
        return 0;
    }
    std::string command = args[0];
    args.erase(args.begin());
    try {
        return Run(command, args);
    } catch (const UsageError& error) {
        std::cerr << "brindle-pack " << command << ": " << error.what() << "\n(see brindle-pack --help)\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "brindle-pack " << command << ": " << error.what() << '\n';
        return 1;
    }
}

/*
 * Command line for publishing releases and for handling single files, texts, keys and hashes. main
 * binds the subcommands to one PackOptions, parses, and hands the chosen name to Run, which picks
 * the function. Publish, Scramble and Seal call LoadSettings first because it installs the shared
 * ciphers they use; the others need no settings. Failures are thrown and become exit codes in
 * main, while Verify alone among the commands returns 1 itself.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "AtomicWrite.h"
#include "ContentVerifier.h"
#include "Publisher.h"
#include "ServerInfoDocument.h"
#include "crypto/AES256.h"
#include "crypto/AESByte.h"
#include "crypto/CipherSettings.h"
#include "crypto/ContentSignature.h"
#include "hotfix/UtilsHash.h"
#include "platform/cli/CommandLine.h"
#include "platform/cli/UsageError.h"
#include "platform/settings/Settings.h"

using namespace brindle;

namespace {

// Every subcommand's options; each subcommand binds the ones it takes.
struct PackOptions {
    std::string settings;
    std::string source;
    // Its meaning depends on the subcommand: a release folder for publish, an output file for
    // scramble and unscramble, the private key file for keygen.
    std::string out;
    std::string path;
    // Empty means an unsigned release, for which Publisher removes signatures left beside the
    // documents it writes.
    std::optional<std::string> sign;
    std::string in;
    std::string text;
    std::string file;
    std::string dir;
    ServerInfoDocument::Changes changes;
};

void AddSettings(CLI::App& command, PackOptions& o, bool required) {
    CLI::Option* option =
        command.add_option("--settings", o.settings, "the settings file with orNums, addNums and KeyText")
            ->type_name("FILE");
    // Not required for hash and verify, which work on the bytes as stored and need no cipher
    // tables.
    if (required) option->required();
}

void AddPublish(CLI::App& pack, PackOptions& o) {
    CLI::App* publish = pack.add_subcommand("publish", "publishes DIR as release content");
    AddSettings(*publish, o, true);
    publish->add_option("--source", o.source, "the content folder")->required()->type_name("DIR");
    publish->add_option("--out", o.out, "the release folder")->required()->type_name("RELEASE");
    publish->add_option("--path", o.path, "the content path below it, e.g. Release")->required()->type_name("NAME");
    publish->add_option("--sign", o.sign, "a private key file made by keygen")->type_name("KEY");
    ServerInfoDocument::AddOptions(*publish, o.changes);
    publish->footer(
        "Writes RELEASE/NAME/Android: every file of DIR (keys relative to DIR, e.g. HotFixDll/HotFix_Project.dll,\n"
        "AssetBundles/...), the assembly, symbols and UI bundles scrambled, plus manifest.txt and filesize.txt;\n"
        "then writes or updates RELEASE/Version/serverinfo.txt. The old release stays whole until the new one\n"
        "is done. With --sign, each of those three documents' Ed25519 signature is written beside it (name +\n"
        "\".sig\").");
}

void AddCommands(CLI::App& pack, PackOptions& o) {
    AddPublish(pack, o);
    // Both directions take the same options; Run tells them apart by the command name, so a
    // renamed command must be renamed there as well.
    for (const auto& [name, help] : {std::pair{"scramble", "scrambles a whole file"},
                                     std::pair{"unscramble", "and back"}}) {
        CLI::App* command = pack.add_subcommand(name, help);
        AddSettings(*command, o, true);
        command->add_option("--in", o.in, "the file read")->required()->type_name("FILE");
        command->add_option("--out", o.out, "the file written")->required()->type_name("FILE");
    }
    for (const auto& [name, help] : {std::pair{"seal", "salted AES text cipher, printed in Base62"},
                                     std::pair{"open", "and back"}}) {
        CLI::App* command = pack.add_subcommand(name, help);
        AddSettings(*command, o, true);
        command->add_option("--text", o.text, "the text")->required();
    }
    pack.add_subcommand("keygen", "new Ed25519 key pair: KEY (private, mode 600) and KEY.pub, the ContentPublicKey value")
        ->add_option("--out", o.out, "the private key file made")
        ->required()
        ->type_name("KEY");
    CLI::App* hash = pack.add_subcommand("hash", "SHA-1 as the manifest writes it");
    AddSettings(*hash, o, false);
    hash->add_option("--file", o.file, "the file hashed")->required()->type_name("FILE");
    CLI::App* verify =
        pack.add_subcommand("verify", "DIR against DIR/manifest.txt; lists every missing, extra or mismatched file");
    AddSettings(*verify, o, false);
    verify->add_option("--dir", o.dir, "the content folder")->required()->type_name("DIR");
}

// Refuses the passphrase and tables the shell would refuse: content made with
// them could never be read by a shell that starts.
void LoadSettings(const PackOptions& o) {
    Settings settings = Settings::FromFile(o.settings);
    std::string refused;
    // Collects all the problems before throwing, so they appear in one message: "a" and "b" become
    // "FILE: a; b".
    for (const std::string& problem : CipherSettings::Problems(settings)) {
        refused += (refused.empty() ? "" : "; ") + problem;
    }
    if (!refused.empty()) throw std::runtime_error(o.settings + ": " + refused);
    // Both installs come before the first use of Instance() in the commands below.
    AES256::Install(settings);
    AESByte::Install(settings);
}

std::string ReadKeyFile(const std::string& path) {
    std::ifstream file(path);
    std::string key;
    // Reads the first whitespace-separated word, which drops the newline WriteKeyFile appends. An
    // empty file fails the extraction and is refused like an unreadable one.
    if (!file || !(file >> key)) throw UsageError("cannot read the key file --sign " + path);
    return key;
}

// Created with its final mode and never over an existing file, so a private
// key is not readable by others even for a moment.
void WriteKeyFile(const std::filesystem::path& path, const std::string& key, mode_t mode) {
    // O_EXCL makes creation fail even if the file appeared after Keygen looked for it. The umask
    // can only take bits away from mode.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
    std::string line = key + "\n";
    // A short write counts as a failure instead of being continued. The result is kept rather than
    // thrown at once, so that the descriptor is closed in either case.
    bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    bool closed = ::close(fd) == 0;
    if (!written || !closed) throw std::runtime_error("cannot write " + path.string());
}

int Keygen(const PackOptions& o) {
    std::filesystem::path out = o.out;
    std::filesystem::path pub = out;
    // Appends to the full name: release.key gives release.key.pub.
    pub += ".pub";
    // Both names are tested before a pair is generated, so an existing .pub file does not leave a
    // new private key without its partner.
    if (std::filesystem::exists(out) || std::filesystem::exists(pub)) {
        throw UsageError(out.string() + " or its .pub exists; a key is never overwritten");
    }
    ContentSignature::KeyPair pair = ContentSignature::Generate();
    WriteKeyFile(out, pair.privateKey, 0600);
    WriteKeyFile(pub, pair.publicKey, 0644);
    std::cout << pair.publicKey << '\n';
    return 0;
}

int Publish(const PackOptions& o) {
    LoadSettings(o);
    std::filesystem::path release = o.out;
    ServerInfoDocument info = ServerInfoDocument::Load(release / "Version" / "serverinfo.txt");
    // Changes the document in memory only; Publisher writes it once the content is in place.
    info.Apply(o.changes);
    std::string signingKey;
    // Read before Publisher starts, so an unreadable key file leaves the release as it was.
    if (o.sign) signingKey = ReadKeyFile(*o.sign);
    auto summary = Publisher::Publish(o.source, release, o.path, info, signingKey);
    std::cout << "published " << summary.files << " files (" << summary.scrambled << " scrambled, "
              << summary.bytes << " bytes) to " << (release / o.path / "Android").string()
              << '\n';
    return 0;
}

int Scramble(const PackOptions& o, bool scramble) {
    LoadSettings(o);
    std::ifstream file(o.in, std::ios::binary);
    if (!file) throw UsageError("cannot read --in " + o.in);
    // The whole input is in memory before output begins, and AtomicWrite renames the result into
    // place, so --in and --out may name the same file.
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (scramble) {
        AESByte::Instance().Encrypt(bytes);
    } else {
        AESByte::Instance().Decrypt(bytes);
    }
    AtomicWrite::File(o.out, std::span<const std::uint8_t>(bytes));
    return 0;
}

int Seal(const PackOptions& o, bool seal) {
    LoadSettings(o);
    std::cout << (seal ? AES256::Instance().Encrypt(o.text) : AES256::Instance().Decrypt(o.text)) << '\n';
    return 0;
}

int Hash(const PackOptions& o) {
    if (!std::filesystem::is_regular_file(o.file)) throw UsageError("--file " + o.file + " is not a file");
    // Hashes the file as stored. For a file that publishing scrambles, only the copy in the
    // release can match the manifest, because WriteContent hashes after encryption.
    std::cout << UtilsHash::GetHashCode(o.file) << '\n';
    return 0;
}

int Verify(const PackOptions& o) {
    int problems = ContentVerifier::Verify(o.dir, std::cout);
    // The count goes to stderr, so stdout carries nothing but the list of differences.
    if (problems > 0) std::cerr << problems << " file(s) differ from the manifest\n";
    // The count itself would not do as an exit status: POSIX keeps only the low eight bits, and
    // 256 differences would look like success.
    return problems > 0 ? 1 : 0;
}

int Run(const std::string& command, const PackOptions& o) {
    if (command == "publish") return Publish(o);
    if (command == "keygen") return Keygen(o);
    if (command == "scramble" || command == "unscramble") return Scramble(o, command == "scramble");
    if (command == "seal" || command == "open") return Seal(o, command == "seal");
    if (command == "hash") return Hash(o);
    // verify is the case left over, with no test of its name; a new subcommand needs its own test
    // above, or it would run Verify.
    return Verify(o);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App pack("brindle-pack: publishes shell content and helps debug it.", "brindle-pack");
    CommandLine::Prepare(pack, "brindle-pack " BRINDLE_VERSION);
    // The parser keeps references into this object, so Run must be given this one and not a copy
    // made before parsing.
    PackOptions options;
    AddCommands(pack, options);
    // After the subcommands, which would take it on as theirs.
    pack.footer(
        "Run \"brindle-pack COMMAND --help\" (e.g. \"brindle-pack publish --help\") for a command's options.\n"
        "The settings file holds the scrambler tables \"orNums\" and \"addNums\" and the passphrase \"KeyText\".\n"
        "Exit status: 0 done, 1 failed or differences found, 2 bad usage.");
    if (auto status = CommandLine::Parse(pack, argc, argv)) return *status;
    try {
        // front() requires a parsed subcommand, so a command line naming none must already have
        // ended at Parse.
        return Run(pack.get_subcommands().front()->get_name(), options);
    } catch (const UsageError& error) {
        // Usage errors that surface after parsing, such as a --source that is not a folder, take
        // their exit status from Refuse; other exceptions give 1.
        return CommandLine::Refuse(pack, error.what(), std::cerr);
    } catch (const std::exception& error) {
        std::cerr << CommandLine::Name(pack) << ": " << error.what() << '\n';
        return 1;
    }
}

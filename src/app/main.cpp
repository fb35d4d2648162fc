// brindle-shell: the resident game shell.
#include <cstdio>
#include <exception>
#include <iostream>

#include "app/SettingsCheck.h"
#include "app/Shell.h"
#include "app/ShellOptions.h"
#include "crypto/AES256.h"
#include "crypto/AESByte.h"
#include "platform/log/Log.h"
#include "platform/native/NativeResponder.h"
#include "platform/settings/Settings.h"

namespace {

// "info" has no case of its own: it and any unknown name end at Info.
brindle::LogLevel ParseLevel(const std::string& name) {
    if (name == "debug") return brindle::LogLevel::Debug;
    if (name == "warning") return brindle::LogLevel::Warning;
    if (name == "error") return brindle::LogLevel::Error;
    return brindle::LogLevel::Info;
}

// Returns the code it was given, so a caller can print and leave in one statement.
int Fail(int code, const std::string& line) {
    std::fprintf(stderr, "brindle-shell: %s\n", line.c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace brindle;
    // Taken before anything else, so that parsing and loading the settings count towards the times
    // shown.
    const auto processStart = Shell::Clock::now();
    ShellOptions options;
    if (auto status = ShellOptions::Parse({argv + 1, argv + argc}, options, std::cout, std::cerr)) return *status;
    try {
        Settings settings = Settings::FromFile(options.settingsFile);
        std::vector<std::string> problems = SettingsCheck::Problems(settings);
        // The result is ignored here on purpose: all problems are printed before the shell ends
        // with status 2.
        for (const std::string& problem : problems) Fail(2, options.settingsFile.string() + ": " + problem);
        if (!problems.empty()) return 2;
        for (const std::string& warning : SettingsCheck::Warnings(settings)) {
            std::fprintf(stderr, "brindle-shell: %s: warning: %s\n", options.settingsFile.c_str(), warning.c_str());
        }
        // The command line's level wins over the settings' "LogLevel", and "info" applies when
        // neither is given.
        Log::SetLevel(ParseLevel(options.logLevel.value_or(settings.StringOr("LogLevel", "info"))));
        // The script code's cipher and the content scrambler, for the whole run.
        AES256::Install(settings);
        AESByte::Install(settings);
        // Must come last, because the settings are moved away and both ciphers above read them.
        Settings::SetCurrent(std::move(settings));
    } catch (const SettingsError& e) {
        return Fail(2, e.what());
    }
    // Stays default-constructed when no native file is named.
    NativeResponder responder;
    try {
        if (!options.nativeFile.empty()) responder = NativeResponder::FromFile(options.nativeFile);
    } catch (const NativeResponderError& e) {
        return Fail(2, e.what());
    }
    Shell::InstallSignalHandlers();
    try {
        return Shell(options, processStart, std::move(responder)).Run();
    } catch (const std::exception& e) {
        // Status 1 marks a failure while running; bad settings or native rules end with 2.
        return Fail(1, e.what());
    }
}

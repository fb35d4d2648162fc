/*
 * Gives programs one way to read a command line with CLI11 and to report a bad one. Prepare sets
 * the shared options, Parse runs CLI11 and turns its exceptions into an exit status, and Refuse
 * words the problem. Call Prepare before adding options or subcommands, because CLI11 copies the
 * defaults into them as they are added.
 */
#include "platform/cli/CommandLine.h"

#include <charconv>
#include <iostream>

namespace brindle {

void CommandLine::Prepare(CLI::App& program, const std::string& versionLine) {
    program.set_version_flag("--version", versionLine, "print the version and exit");
    program.set_help_flag("-h,--help", "print this help and exit");
    program.get_formatter()->column_width(28);
    // An option given twice keeps its last value.
    program.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

std::string CommandLine::Name(const CLI::App& program) {
    std::string name = program.get_name();
    // Without a filter, get_subcommands() lists those given on the line, so this follows the first
    // one at each level.
    for (const CLI::App* command = &program; !command->get_subcommands().empty();) {
        command = command->get_subcommands().front();
        name += " " + command->get_name();
    }
    return name;
}

int CommandLine::Refuse(const CLI::App& program, const std::string& problem, std::ostream& err) {
    const std::string name = Name(program);
    err << name << ": " << problem << "\n(see " << name << " --help)\n";
    return kUsageStatus;
}

std::optional<int> CommandLine::Parse(CLI::App& program, const std::vector<std::string>& args, std::ostream& out,
                                      std::ostream& err) {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // Help and version also arrive as exceptions derived from ParseError, so they are caught ahead
    // of it; otherwise they would be refused with status 2.
    try {
        program.parse(std::move(reversed));
    } catch (const CLI::CallForHelp& e) {
        return program.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return program.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        return Refuse(program, e.what(), err);
    }
    // The empty filter lists every subcommand defined, the plain call only those chosen.
    if (!program.get_subcommands({}).empty() && program.get_subcommands().empty()) {
        err << program.help();
        return kUsageStatus;
    }
    return std::nullopt;
}

std::optional<int> CommandLine::Parse(CLI::App& program, int argc, char** argv) {
    // Skips the program name; an argc of 0 gives an empty list.
    return Parse(program, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), std::cout, std::cerr);
}

CLI::Option* CommandLine::Flag(CLI::App& command, const std::string& name, bool& flag,
                               const std::string& description) {
    return command.add_flag(name, flag, description)->disable_flag_override();
}

CLI::Option* CommandLine::Repeated(CLI::App& command, const std::string& name, std::vector<std::string>& values,
                                   const std::string& description) {
    // TakeAll replaces the TakeLast default from Prepare. Without allow_extra_args(false), one use
    // of a vector option would also swallow the words after it.
    return command.add_option(name, values, description)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
}

CLI::Validator CommandLine::PositiveWholeNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // An empty return means accepted. The number must fill the whole text, so "12x", "+5",
            // an empty text and a value too large for long are refused, as is "0".
            long value = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (ec == std::errc{} && end == text.data() + text.size() && value > 0) return {};
            return "must be a positive whole number, not \"" + text + "\"";
        },
        "");
}

}  // namespace brindle

#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace brindle {

// What every Brindlemoor program's command line shares, on top of CLI11:
// "--name value" and "--name=value", -h/--help for the program and for each
// subcommand, --version, and a bad line named on stderr with status 2.
class CommandLine {
public:
    static constexpr int kUsageStatus = 2;

    // Gives `program` its --version answer and the help layout.
    static void Prepare(CLI::App& program, const std::string& versionLine);

    // Parses `args` (the program name left out) into what `program` binds.
    // Returns the exit status when the program ends here: 0 once the help or
    // the version is printed on `out`; kUsageStatus once the problem (or, for
    // a program of subcommands given none, the help) is written to `err`.
    // nullopt when the program goes on.
    static std::optional<int> Parse(CLI::App& program, const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err);
    // The same for main()'s arguments, on std::cout and std::cerr.
    static std::optional<int> Parse(CLI::App& program, int argc, char** argv);

    // Writes "PROGRAM [SUBCOMMAND]: problem" and where the options are
    // described to `err`; returns kUsageStatus.
    static int Refuse(const CLI::App& program, const std::string& problem, std::ostream& err);

    // A flag that takes no value ("--window=yes" is refused).
    static CLI::Option* Flag(CLI::App& command, const std::string& name, bool& flag, const std::string& description);

    // An option that may repeat, one value each time; every value is kept in order.
    static CLI::Option* Repeated(CLI::App& command, const std::string& name, std::vector<std::string>& values,
                                 const std::string& description);

    // Accepts a whole number of at least 1.
    static CLI::Validator PositiveWholeNumber();

    // "brindle-pack publish": the program and the subcommands chosen on its line.
    static std::string Name(const CLI::App& program);
};

}  // namespace brindle

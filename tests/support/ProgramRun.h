#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace brindle::test {

// How a program run to its end finished: its exit status (-1 when it did not
// exit by itself) and what it wrote on each stream.
struct ProgramOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// One row of a command-line table test: the arguments and how the program ends.
struct ProgramLine {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;  // found in stdout
    std::string err;  // found in stderr; empty: stderr stays empty
};

// Parameterised cases print as their names.
void PrintTo(const ProgramLine& line, std::ostream* out);

// Runs the build's programs as their users do.
class ProgramRun {
public:
    // A program of the build tree, e.g. Built("tools/pack/brindle-pack");
    // throws when the tests do not run through ctest.
    static std::filesystem::path Built(const std::filesystem::path& relative);
    // Runs `program` with `args` to its end, stdout and stderr kept apart.
    static ProgramOutcome Run(const std::filesystem::path& program, const std::vector<std::string>& args);
    // Checks `outcome` against what `line` expects, as test failures.
    static void ExpectEnding(const ProgramOutcome& outcome, const ProgramLine& line);
};

}  // namespace brindle::test

/*
 * Runs a program through the shell and checks how it ended. Run quotes the program and its
 * arguments into one command, reads stdout from a pipe and stderr from a temporary file, and
 * returns both with the exit status for ExpectEnding to compare.
 */
#include "ProgramRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "TempDir.h"

namespace brindle::test {
namespace {

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    // A single quote cannot be escaped within single quotes, so it closes them, adds an escaped
    // quote and opens them again: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::filesystem::path ProgramRun::Built(const std::filesystem::path& relative) {
    const char* build = std::getenv("BRINDLE_BUILD_DIR");
    if (!build) throw std::runtime_error("BRINDLE_BUILD_DIR is not set; run the tests through ctest");
    return std::filesystem::path(build) / relative;
}

ProgramOutcome ProgramRun::Run(const std::filesystem::path& program, const std::vector<std::string>& args) {
    TempDir scratch;
    const std::filesystem::path errFile = scratch / "stderr.txt";
    std::string command = Quote(program.string());
    for (const auto& arg : args) command += " " + Quote(arg);
    // popen carries stdout only, hence the file for stderr. A program that reads stdin meets its
    // end at once instead of waiting on the terminal.
    command += " 2>" + Quote(errFile.string()) + " </dev/null";
    ProgramOutcome outcome;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.out.append(buffer, n);
    const int status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile, std::ios::binary);
    std::ostringstream text;
    text << err.rdbuf();
    outcome.err = text.str();
    return outcome;
}

void PrintTo(const ProgramLine& line, std::ostream* out) { *out << line.name; }

void ProgramRun::ExpectEnding(const ProgramOutcome& outcome, const ProgramLine& line) {
    EXPECT_EQ(outcome.status, line.status) << line.name << ": " << outcome.err;
    // An empty line.out is found in any output, so it checks nothing, unlike an empty line.err.
    EXPECT_NE(outcome.out.find(line.out), std::string::npos) << line.name << ": " << outcome.out;
    if (line.err.empty()) {
        EXPECT_EQ(outcome.err, "") << line.name;
    } else {
        EXPECT_NE(outcome.err.find(line.err), std::string::npos) << line.name << ": " << outcome.err;
    }
}

}  // namespace brindle::test

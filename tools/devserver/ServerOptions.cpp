/*
 * Binds command-line options to the fields of a ServerOptions, which parsing then fills in, so the
 * object must stay in place until parsing is over.
 */
#include "ServerOptions.h"

#include "platform/cli/CommandLine.h"

namespace brindle {

void ServerOptions::AddTo(CLI::App& command, const Texts& texts) {
    // The default shown in the help is the field's value at this moment, set by the constructor.
    command.add_option("--http-port", httpPort, texts.httpPort)->type_name("N")->capture_default_str();
    command.add_option("--https-port", httpsPort, texts.httpsPort)->type_name("N")->capture_default_str();
    command.add_option("--cert-dir", certDir,
                       "where ca.pem, server.pem and server-key.pem are made or reused; clients trust ca.pem")
        ->type_name("DIR");
    command.add_option("--ready-file", readyFile, texts.readyFile)->type_name("FILE");
    command.add_option("--journal", journal, texts.journal)->type_name("FILE");
    CommandLine::Repeated(command, "--fault", faults, texts.fault)->type_name("RULE");
}

// Resolves against the working directory at the time of the call.
std::optional<std::filesystem::path> ServerOptions::Absolute(const std::optional<std::string>& given) {
    if (!given) return std::nullopt;
    return std::filesystem::absolute(*given);
}

}  // namespace brindle

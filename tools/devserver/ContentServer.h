#pragma once

#include <filesystem>
#include <string>

#include "FaultRules.h"
#include "HttpHandler.h"
#include "RequestJournal.h"
#include "RequestPath.h"

namespace brindle {

// The content half of the dev server: static files below a root, a few
// synthetic paths for the HTTP JSON tests (POST /echo/..., GET /status/<code>,
// GET /text/<text>), ETag/Last-Modified validators with single Range
// requests guarded by If-Range, fault injection, and the /__control/ endpoints that let a
// test change the faults of a running server and read its journal.
class ContentServer : public HttpHandler {
public:
    ContentServer(std::filesystem::path root, FaultRules& faults, RequestJournal& journal);

    HttpReply Handle(const HttpRequest& request) override;
    // The listening ports, for redirect faults; 0 = not listening.
    void SetPorts(unsigned short httpPort, unsigned short httpsPort);

private:
    HttpReply Control(const HttpRequest& request, const RequestPath& path);
    // `ranges` false answers as a server without range support does.
    HttpReply Route(const HttpRequest& request, const RequestPath& path, bool ranges) const;
    HttpReply Echo(const HttpRequest& request, const RequestPath& path) const;
    HttpReply Status(const RequestPath& path) const;
    HttpReply ServeFile(const HttpRequest& request, const RequestPath& path, bool ranges) const;
    // Adds the file's validators, and turns the reply into the one range asked for when allowed.
    static void AnswerRange(const HttpRequest& request, const std::filesystem::path& file, HttpReply& reply);
    void Record(const HttpRequest& request, const std::string& path, const HttpReply& reply);

    std::filesystem::path root_;
    FaultRules& faults_;
    RequestJournal& journal_;
    unsigned short httpPort_ = 0;
    unsigned short httpsPort_ = 0;
};

}  // namespace brindle

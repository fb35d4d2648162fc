#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "ReplyBody.h"

namespace brindle {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;

struct HttpReply {
    boost::beast::http::status status = boost::beast::http::status::ok;
    std::string contentType = "text/plain; charset=utf-8";
    ReplyBody::value_type body;
    std::chrono::milliseconds delay{0};  // wait this long before answering
    std::string location;                // a redirect's target, when not empty
    bool stall = false;                  // headers only, then silence
    // Further header fields (validators, ranges), sent as given.
    std::vector<std::pair<boost::beast::http::field, std::string>> headers;
};

// What a connection asks for each request it reads. Called on the connection's
// strand; different connections call it at the same time.
class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    virtual HttpReply Handle(const HttpRequest& request) = 0;
};

}  // namespace brindle

#pragma once

#include <curl/curl.h>

#include <map>
#include <string>
#include <vector>

namespace brindle::test {

struct CurlReply {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    curl_off_t contentLength = -1;  // the Content-Length header, -1 when absent
    bool reusedConnection = false;
    // Response header fields by lower-case name (the last one of a name wins).
    std::map<std::string, std::string> headers;
};

// A libcurl easy handle kept across requests, so consecutive requests to one
// server go over one kept-alive connection. Paths are sent as given ("..",
// "%2e" untouched) so that the server, not the client, has to refuse them.
class CurlClient {
public:
    CurlClient();
    ~CurlClient();
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    // HTTPS is verified against this CA file instead of the system store.
    void TrustCa(const std::string& caFile);

    // `headers` are request header lines ("Range: bytes=0-9").
    CurlReply Get(const std::string& url, const std::vector<std::string>& headers = {});
    CurlReply Head(const std::string& url);
    CurlReply Post(const std::string& url, const std::string& body, const std::string& contentType);

private:
    CurlReply Perform(const std::string& url);

    CURL* curl_;
};

}  // namespace brindle::test

/*
 * Sends blocking HTTP requests over one libcurl easy handle and returns each outcome as a reply
 * value. Get, Head and Post set the options special to their method, then call Perform for the
 * shared options and the transfer. During the transfer two callbacks write body bytes and header
 * fields straight into the reply being built. Options stay on the handle between requests, so each
 * method clears its header list or no-body flag before it returns.
 */
#include "CurlClient.h"

#include <cctype>
#include <stdexcept>

namespace brindle::test {
namespace {

// libcurl treats a return value other than the byte count it passed as an error and aborts the
// transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Called once per header line. The status line "HTTP/1.1 200 OK" and the closing blank line have
// no colon and are skipped; "ETag: x\r\n" is stored as "etag" with value "x".
size_t KeepHeader(char* data, size_t size, size_t count, void* target) {
    std::string line(data, size * count);
    auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        // The cast comes first because tolower is undefined for negative char values.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of("\r\n") + 1);
        (*static_cast<std::map<std::string, std::string>*>(target))[name] = value;
    }
    return size * count;
}

}  // namespace

CurlClient::CurlClient() : curl_(curl_easy_init()) {
    if (!curl_) throw std::runtime_error("curl_easy_init failed");
}

CurlClient::~CurlClient() { curl_easy_cleanup(curl_); }

void CurlClient::TrustCa(const std::string& caFile) { curl_easy_setopt(curl_, CURLOPT_CAINFO, caFile.c_str()); }

CurlReply CurlClient::Get(const std::string& url, const std::vector<std::string>& headers) {
    // Switches the handle back from the POST method that an earlier Post leaves selected.
    curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
    curl_slist* list = nullptr;
    for (const std::string& header : headers) list = curl_slist_append(list, header.c_str());
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, list);
    CurlReply reply = Perform(url);
    // The handle holds only a pointer to the list, so it is detached before the list is freed.
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(list);
    return reply;
}

CurlReply CurlClient::Head(const std::string& url) {
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    CurlReply reply = Perform(url);
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 0L);
    return reply;
}

CurlReply CurlClient::Post(const std::string& url, const std::string& body, const std::string& contentType) {
    std::string header = "Content-Type: " + contentType;
    curl_slist* headers = curl_slist_append(nullptr, header.c_str());
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
    // Selects POST as well. libcurl does not copy these bytes, so body has to live until Perform
    // returns.
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
    // With an explicit size, a body containing zero bytes is sent in full instead of ending at the
    // first one.
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    CurlReply reply = Perform(url);
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return reply;
}

CurlReply CurlClient::Perform(const std::string& url) {
    CurlReply reply;
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, KeepHeader);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &reply.headers);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 20L);
    // A failed transfer does not throw: the code is returned along with whatever status, headers
    // and body had arrived.
    reply.code = curl_easy_perform(curl_);
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &reply.contentLength);
    long newConnections = 0;
    curl_easy_getinfo(curl_, CURLINFO_NUM_CONNECTS, &newConnections);
    // A transfer that failed before connecting also reports zero new connections, so success is
    // required too.
    reply.reusedConnection = reply.code == CURLE_OK && newConnections == 0;
    return reply;
}

}  // namespace brindle::test

#include "CurlClient.h"

#include <stdexcept>

namespace brindle::test {
namespace {

size_t AppendBody(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

}  // namespace

CurlClient::CurlClient() : curl_(curl_easy_init()) {
    if (!curl_) throw std::runtime_error("curl_easy_init failed");
}

CurlClient::~CurlClient() { curl_easy_cleanup(curl_); }

void CurlClient::TrustCa(const std::string& caFile) { curl_easy_setopt(curl_, CURLOPT_CAINFO, caFile.c_str()); }

CurlReply CurlClient::Get(const std::string& url) {
    curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
    return Perform(url);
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
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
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
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 20L);
    reply.code = curl_easy_perform(curl_);
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &reply.contentLength);
    long newConnections = 0;
    curl_easy_getinfo(curl_, CURLINFO_NUM_CONNECTS, &newConnections);
    reply.reusedConnection = reply.code == CURLE_OK && newConnections == 0;
    return reply;
}

}  // namespace brindle::test

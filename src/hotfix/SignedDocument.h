#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hotfix/ContentSettings.h"

namespace brindle {

class WebRequest;

// One content document (server information, manifest or size list) fetched
// with the document limits and, when the settings name trusted keys, its
// detached signature beside it, so a content server that was taken over
// cannot push code. Both requests start on construction; await Document(),
// then Signature().
class SignedDocument {
public:
    SignedDocument(std::string url, const ContentSettings& settings);

    WebRequest& Document() { return *document_; }
    // The signature request, or the document again when none is checked.
    WebRequest& Signature() { return signature_ ? *signature_ : *document_; }

    // Once both are done and the document arrived: empty when it may be used,
    // else the error line saying why it is refused.
    std::string Refusal() const;

private:
    std::vector<std::string> keys_;
    std::shared_ptr<WebRequest> document_;
    std::shared_ptr<WebRequest> signature_;
};

}  // namespace brindle

/*
 * Starts a document's transfer and its signature's side by side under the same size and time
 * limits, then judges the pair once both have ended. Without keys no signature request is made,
 * and the null pointer tells Refusal there is nothing to check.
 */
#include "hotfix/SignedDocument.h"

#include "crypto/ContentSignature.h"
#include "hotfix/HotFixManager.h"
#include "platform/web/WebRequest.h"

namespace brindle {
namespace {

std::shared_ptr<WebRequest> DocumentRequest(const std::string& url, std::uint64_t maxBytes) {
    auto request = WebRequest::Get(url);
    request->SetMaxBytes(maxBytes);
    request->SetTimeout(HotFixManager::kDocumentSeconds);
    request->Send();
    return request;
}

}  // namespace

SignedDocument::SignedDocument(std::string url, const ContentSettings& settings) : keys_(settings.trustedKeys) {
    if (!keys_.empty()) {
        signature_ = DocumentRequest(url + std::string(ContentSignature::kSuffix), settings.maxDocumentBytes);
    }
    // The address is moved only here, after the signature's address was built from it.
    document_ = DocumentRequest(std::move(url), settings.maxDocumentBytes);
}

std::string SignedDocument::Refusal() const {
    if (!signature_) return "";
    std::string prefix = "content signature refused: ";
    // Tested before Verify so that a failed transfer is reported with its own error, not as a
    // wrong signature.
    if (signature_->Result() != WebResult::Success) {
        return prefix + "no signature " + signature_->Url() + " (" + signature_->Error() +
               "); live content kept";
    }
    if (!ContentSignature::Verify(keys_, document_->Text(), signature_->Text())) {
        return prefix + document_->Url() +
               " is not signed by a ContentPublicKey key; live content kept";
    }
    return "";
}

}  // namespace brindle

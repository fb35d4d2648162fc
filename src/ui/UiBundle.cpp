/*
 * Turns a bundle's JSON bytes into a document with its sprites and animation controllers already
 * decoded, and then answers lookups by name. Parse does all the checking of the envelope and
 * pictures up front and throws on the first problem, so no half-read bundle is returned. Node
 * trees stay as JSON inside the document and are handed out by pointer.
 */
#include "ui/UiBundle.h"

#include "crypto/Base64.h"
#include "ui/AnimatorControllerReader.h"

namespace brindle {

namespace {

constexpr const char* kFormat = "brindle-ui-bundle";

const JsonObject& RequireObject(const JsonObject& object, const char* key) {
    const JsonObject* member = Json::GetObject(object, key);
    if (!member) throw UiBundleError(std::string("UI bundle: missing object \"") + key + "\"");
    return *member;
}

}  // namespace

UiBundle UiBundle::Parse(std::span<const std::uint8_t> bytes) {
    UiBundle bundle;
    bundle.document = Json::Parse({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!bundle.document.is_object()) throw UiBundleError("UI bundle: the document is not an object");
    const JsonObject& root = bundle.document.as_object();
    // The format is checked before the version, so some other JSON document is reported as such
    // and not as a bundle of the wrong version.
    if (Json::GetString(root, "format") != kFormat) throw UiBundleError("UI bundle: not a brindle-ui-bundle");
    if (Json::GetInt32(root, "version") != 1) throw UiBundleError("UI bundle: unsupported version");
    // The result is not needed yet; the call makes a bundle without "objects" fail here and not at
    // its first lookup.
    RequireObject(root, "objects");
    if (const JsonObject* sprites = Json::GetObject(root, "sprites")) {
        for (const auto& [name, value] : *sprites) {
            // Each step runs only if the one before gave a value, so a value that is not text, bad
            // base64 and a bad PNG all end in the single error below.
            auto text = Json::AsString(value);
            auto png = text ? Base64::Decode(*text) : std::nullopt;
            auto sprite = png ? Sprite::FromPng(std::string(name), std::move(*png)) : std::nullopt;
            if (!sprite) throw UiBundleError("UI bundle: sprite \"" + std::string(name) + "\" is not a base64 PNG");
            bundle.sprites.emplace(std::string(name), std::make_shared<const Sprite>(std::move(*sprite)));
        }
    }
    if (const JsonObject* controllers = Json::GetObject(root, "controllers")) {
        for (const auto& [name, value] : *controllers) {
            if (!value.is_object()) throw UiBundleError("UI bundle: controller \"" + std::string(name) + "\" is not an object");
            bundle.controllers.emplace(std::string(name),
                                       AnimatorControllerReader::Read(value.as_object(), "controller " + std::string(name)));
        }
    }
    return bundle;
}

const JsonObject* UiBundle::Object(const std::string& name) const {
    // The node tree belongs to this bundle's document, so the pointer must not be used after the
    // bundle is gone.
    return Json::GetObject(RequireObject(document.as_object(), "objects"), name);
}

std::shared_ptr<const AnimatorController> UiBundle::FindController(const std::string& name) const {
    auto it = controllers.find(name);
    return it == controllers.end() ? nullptr : it->second;
}

// The caller shares ownership, so a sprite found here stays valid after the bundle is destroyed.
SpritePtr UiBundle::FindSprite(const std::string& name) const {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : it->second;
}

}  // namespace brindle

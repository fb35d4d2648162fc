/*
 * Carries pictures between native shared pointers and the opaque handles that script code holds. A
 * handle is a shared_ptr allocated on the heap: Share makes one, SpriteOf and TextureOf copy the
 * pointer out of it, and the release functions delete it, which drops one reference. A native
 * texture reaches script code in two steps: ToScript parks it under a number and invokes a managed
 * method, and ClaimTexture trades the number for a handle before that call returns. Handles are
 * untyped, so a sprite's must not go where a texture's is expected.
 */
#include "scripthost/SpriteBindings.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "platform/log/Log.h"
#include "platform/render/Texture2D.h"
#include "scripthost/ScriptApiAssembly.h"
#include "scripthost/ScriptAssembly.h"
#include "scripthost/ScriptColor.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

// Copies the bytes out, so the result does not depend on the managed array, which the garbage
// collector owns. A null array gives an empty vector. The 1 in the address call is the size of an
// element.
std::vector<std::uint8_t> Bytes(MonoArray* bytes) {
    if (!bytes) return {};
    const auto* data = reinterpret_cast<const std::uint8_t*>(mono_array_addr_with_size(bytes, 1, 0));
    return {data, data + mono_array_length(bytes)};
}

MonoArray* ManagedBytes(const std::vector<std::uint8_t>& bytes) {
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), bytes.size());
    // An empty vector may have a null data pointer, and an empty array has no element 0 to take
    // the address of, so nothing is copied then.
    if (!bytes.empty()) std::memcpy(mono_array_addr_with_size(array, 1, 0), bytes.data(), bytes.size());
    return array;
}

void* FromPngBytes(MonoString* name, MonoArray* png) {
    auto sprite = Sprite::FromPng(ScriptText::FromManaged(name), Bytes(png));
    if (!sprite) {
        Log::Error("Sprite.FromPng: the bytes are not a PNG file");
        return nullptr;
    }
    return SpriteBindings::Share(std::make_shared<const Sprite>(std::move(*sprite)));
}

void* FromTexture(void* texture) {
    std::shared_ptr<Texture2D> picture = SpriteBindings::TextureOf(texture);
    if (!picture) return nullptr;
    // The sprite is built by way of PNG data, so each call pays for an encode and a decode. The
    // result is a picture of its own: later changes to the texture do not show in it.
    auto sprite = Sprite::FromPng("texture", picture->EncodeToPNG());
    return sprite ? SpriteBindings::Share(std::make_shared<const Sprite>(std::move(*sprite))) : nullptr;
}

MonoString* SpriteName(void* sprite) {
    SpritePtr picture = SpriteBindings::SpriteOf(sprite);
    return ScriptText::ToManaged(picture ? picture->name : "");
}

Vec2 SpriteSize(void* sprite) {
    SpritePtr picture = SpriteBindings::SpriteOf(sprite);
    return picture ? Vec2{static_cast<float>(picture->width), static_cast<float>(picture->height)} : Vec2{};
}

// Must run once for each handle, which is dead afterwards. Deleting null does nothing.
void ReleaseSprite(void* sprite) {
    delete static_cast<SpritePtr*>(sprite);
}

int32_t TextureWidth(void* texture) {
    auto picture = SpriteBindings::TextureOf(texture);
    return picture ? picture->Width() : 0;
}

int32_t TextureHeight(void* texture) {
    auto picture = SpriteBindings::TextureOf(texture);
    return picture ? picture->Height() : 0;
}

ScriptColor TexturePixel(void* texture, int32_t x, int32_t y) {
    auto picture = SpriteBindings::TextureOf(texture);
    // The bounds are checked here because x and y come straight from script code. In a picture 4
    // wide, x may be 0 to 3; 4 or -1 gives a default colour.
    if (!picture || x < 0 || y < 0 || x >= picture->Width() || y >= picture->Height()) return {};
    return ScriptColor::From(picture->GetPixel(x, y));
}

MonoArray* TextureEncode(void* texture, MonoBoolean jpeg) {
    auto picture = SpriteBindings::TextureOf(texture);
    // Without a texture the script gets an empty array rather than null.
    if (!picture) return ManagedBytes({});
    return ManagedBytes(jpeg ? picture->EncodeToJPG() : picture->EncodeToPNG());
}

std::map<int32_t, std::shared_ptr<Texture2D>>& Parked() {
    static std::map<int32_t, std::shared_ptr<Texture2D>> parked;
    return parked;
}

void* ClaimTexture(int32_t parked) {
    auto it = Parked().find(parked);
    if (it == Parked().end()) return nullptr;
    // The texture moves into the handle before the entry is erased. A second claim of the same
    // number finds no entry and gets null, so a number yields one handle at most.
    void* handle = SpriteBindings::Share(std::move(it->second));
    Parked().erase(it);
    return handle;
}

void ReleaseTexture(void* texture) {
    delete static_cast<std::shared_ptr<Texture2D>*>(texture);
}

}  // namespace

// An empty pointer gives a null handle, so a handle that is not null holds a picture when it is
// made.
void* SpriteBindings::Share(SpritePtr sprite) {
    return sprite ? new SpritePtr(std::move(sprite)) : nullptr;
}

void* SpriteBindings::Share(std::shared_ptr<Texture2D> texture) {
    return texture ? new std::shared_ptr<Texture2D>(std::move(texture)) : nullptr;
}

SpritePtr SpriteBindings::SpriteOf(void* handle) {
    // Returning a copy raises the count, so the picture outlives the caller's work on it even if
    // the handle is released meanwhile.
    return handle ? *static_cast<SpritePtr*>(handle) : nullptr;
}

std::shared_ptr<Texture2D> SpriteBindings::TextureOf(void* handle) {
    return handle ? *static_cast<std::shared_ptr<Texture2D>*>(handle) : nullptr;
}

ScriptValue SpriteBindings::ToScript(std::shared_ptr<Texture2D> texture) {
    ScriptAssembly* api = ScriptApiAssembly::Get();
    const ScriptMethod* make = api ? api->FindMethod("Brindlemoor.HostObjects", "Texture", 1) : nullptr;
    if (!texture || !make) return {};
    // Numbers count up from 1 and are not reused after a claim, so a late claim cannot pick up
    // another texture.
    static int32_t next = 0;
    const int32_t parked = ++next;
    Parked()[parked] = std::move(texture);
    const std::array<ScriptValue, 1> args{ScriptValue(parked)};
    std::optional<ScriptValue> made = make->Invoke(nullptr, args);
    Parked().erase(parked);  // claimed by then, unless the call failed
    return made ? *made : ScriptValue{};
}

void SpriteBindings::Register() {
    ScriptDomain::BindApi("Sprite", "FromPngBytes", &FromPngBytes);
    ScriptDomain::BindApi("Sprite", "FromTexture", &FromTexture);
    ScriptDomain::BindApi("Sprite", "GetName", &SpriteName);
    ScriptDomain::BindApi("Sprite", "GetSize", &SpriteSize);
    ScriptDomain::BindApi("Sprite", "Release", &ReleaseSprite);
    ScriptDomain::BindApi("Texture2D", "Claim", &ClaimTexture);
    ScriptDomain::BindApi("Texture2D", "GetWidth", &TextureWidth);
    ScriptDomain::BindApi("Texture2D", "GetHeight", &TextureHeight);
    ScriptDomain::BindApi("Texture2D", "GetPixelAt", &TexturePixel);
    ScriptDomain::BindApi("Texture2D", "Encode", &TextureEncode);
    ScriptDomain::BindApi("Texture2D", "Release", &ReleaseTexture);
}

}  // namespace brindle

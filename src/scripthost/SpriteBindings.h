#pragma once

#include <memory>

#include "platform/ui/Sprite.h"
#include "scripthost/ScriptValue.h"

namespace brindle {

class Texture2D;

// The internal calls behind Brindlemoor.Sprite and Texture2D. Script code
// holds a shared reference of its own to each picture (freed by the handle's
// finalizer), so a picture lives while an image or a script handle uses it.
class SpriteBindings {
public:
    static void Register();

    // A new script reference to the picture; nullptr for none.
    static void* Share(SpritePtr sprite);
    static void* Share(std::shared_ptr<Texture2D> texture);
    // The picture a script reference names; empty for nullptr.
    static SpritePtr SpriteOf(void* handle);
    static std::shared_ptr<Texture2D> TextureOf(void* handle);

    // Hands a texture to script code as a Brindlemoor.Texture2D object (null
    // for none): parked here under a number that the script side claims.
    static ScriptValue ToScript(std::shared_ptr<Texture2D> texture);
};

}  // namespace brindle

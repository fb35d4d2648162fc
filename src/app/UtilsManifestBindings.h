#pragma once

namespace brindle {

// The internal calls behind Brindlemoor.UtilsManifest: the differences of two
// manifests (texts or files), handed over as a JSON object of path to
// operation number in the order found.
class UtilsManifestBindings {
public:
    static void Register();
};

}  // namespace brindle

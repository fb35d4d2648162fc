#pragma once

#include <functional>
#include <string>
#include <vector>

namespace brindle {

class SceneNode;
class UiNodeReader;

// The input, group and layout components of a UI template (Toggle,
// ToggleGroup, CanvasGroup, InputField, PointerEvents, RectMask2D, the layout
// groups, LayoutElement, ContentSizeFitter; fields in UiBundle.h). A
// reference that may point anywhere in the template (a toggle's group) is
// resolved by a link run once the whole tree is built.
class UiComponentReader {
public:
    // Takes the template's root node; throws UiBundleError when its path names nothing.
    using Link = std::function<void(SceneNode& root)>;

    // Adds the component of this type to the node from the reader's fields;
    // false for a type it does not know.
    static bool Read(const std::string& type, UiNodeReader& reader, SceneNode& node, std::vector<Link>& links);

private:
    static bool Input(const std::string& type, UiNodeReader& reader, SceneNode& node, std::vector<Link>& links);
    static bool Layout(const std::string& type, UiNodeReader& reader, SceneNode& node);
};

}  // namespace brindle

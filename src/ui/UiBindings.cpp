/*
 * Lets scripts build a UI template by path, optionally under a parent node. Failures reach the
 * script as a null result, and an empty path or an unknown template is logged as well.
 */
#include "ui/UiBindings.h"

#include <mono/metadata/object.h>

#include "hotfix/HotFixManager.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "scripthost/SceneBindings.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"
#include "ui/UiTemplateLoader.h"

namespace brindle {
namespace {

void* InstantiateTemplate(MonoString* path, void* parent) {
    if (!Engine::HasCurrent()) return nullptr;
    const std::string templatePath = ScriptText::FromManaged(path);
    SceneNode* under = parent ? SceneBindings::Writable(parent, "SceneNode.Instantiate") : nullptr;
    // A parent that was given but not accepted ends the call here; otherwise `under` would be null
    // and the template would be built as if no parent had been asked for.
    if (parent && !under) return nullptr;
    if (templatePath.empty()) {
        Log::Error("SceneNode.Instantiate: the template path is empty");
        return nullptr;
    }
    Engine& engine = Engine::Current();
    SceneNode* made = UiTemplateLoader::Instantiate(engine, templatePath, UiTemplateLoader::BundleRoot(engine), under);
    if (!made) Log::Error("SceneNode.Instantiate: no template " + templatePath);
    return made;
}

}  // namespace

void UiBindings::Register() {
    ScriptDomain::BindApi("SceneNode", "InstantiateTemplate", &InstantiateTemplate);
}

}  // namespace brindle

/*
 * Lets script code compare two manifests through native calls that take and return managed
 * strings. Register binds both calls; each converts its arguments, runs the comparison inside
 * Differences and returns the result as JSON text.
 */
#include "app/UtilsManifestBindings.h"

#include <mono/metadata/object.h>

#include <exception>
#include <string>

#include "hotfix/UtilsManifest.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

constexpr auto* Text = &ScriptText::FromManaged;

// "{}" (logged) when a manifest cannot be read.
template <typename Compare>
MonoString* Differences(const char* operation, Compare compare) {
    // The comparison runs inside the try, so failures in converting, parsing or reading end here
    // too. A C++ exception must not unwind into the managed caller, which receives an empty object
    // and cannot tell it from two equal manifests.
    try {
        return ScriptText::ToManaged(Json::Serialize(compare().ToJson()));
    } catch (const std::exception& error) {
        Log::Error(std::string(operation) + ": " + error.what());
        return ScriptText::ToManaged("{}");
    }
}

MonoString* TextDifferences(MonoString* from, MonoString* to) {
    return Differences("UtilsManifest.ManifestDifferences", [&] {
        return UtilsManifest::ManifestDifferences(UtilsManifest::ParseManifest(Text(from)),
                                                  UtilsManifest::ParseManifest(Text(to)));
    });
}

MonoString* FileDifferences(MonoString* fromPath, MonoString* toPath) {
    return Differences("UtilsManifest.ManifestManifestDifferences", [&] {
        return UtilsManifest::ManifestManifestDifferences(Text(fromPath), Text(toPath));
    });
}

}  // namespace

void UtilsManifestBindings::Register() {
    // Script code reaches these functions by the class and method names given here, so renaming
    // either side alone breaks the call.
    ScriptDomain::BindApi("UtilsManifest", "TextDifferences", &TextDifferences);
    ScriptDomain::BindApi("UtilsManifest", "FileDifferences", &FileDifferences);
}

}  // namespace brindle

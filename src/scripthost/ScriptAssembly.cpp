/*
 * Resolves script classes and methods in one Mono image and invokes them. Invoke checks the
 * thread, FindMethod consults the cache, and Resolve asks Mono on a miss. The cache belongs to the
 * instance and is never emptied here.
 */
#include "scripthost/ScriptAssembly.h"

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/loader.h>

#include <functional>

#include "scripthost/ScriptDomain.h"

namespace brindle {

ScriptAssembly::ScriptAssembly(std::string name, MonoImage* image)
    : name_(std::move(name)), image_(image) {}

MonoClass* ScriptAssembly::FindClass(std::string_view fullName) const {
    // Splits at the last dot: "A.B.C" is class C in namespace A.B, and a name without a dot has an
    // empty namespace. The copies are needed because Mono takes null-terminated strings.
    const size_t dot = fullName.rfind('.');
    const std::string space(dot == std::string_view::npos ? std::string_view()
                                                          : fullName.substr(0, dot));
    const std::string name(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
    return mono_class_from_name(image_, space.c_str(), name.c_str());
}

const ScriptMethod* ScriptAssembly::FindMethod(std::string_view className,
                                               std::string_view methodName, size_t argc) {
    // The key only views the caller's text, so a hit allocates no strings; a miss copies them into
    // a StoredKey that outlives the call.
    const Key key{className, methodName, argc};
    auto found = methods_.find(key);
    if (found == methods_.end()) {
        StoredKey stored{std::string(className), std::string(methodName), argc};
        found = methods_.emplace(std::move(stored), Resolve(key)).first;
    }
    // The pointer stays valid as the cache grows, because unordered_map does not move its elements
    // on a rehash.
    return found->second ? &*found->second : nullptr;
}

std::optional<ScriptValue> ScriptAssembly::Invoke(std::string_view className,
                                                  std::string_view methodName,
                                                  std::span<const ScriptValue> args) {
    // Checked before the look-up too: Mono must not be entered off its thread.
    if (!ScriptDomain::CheckMainThread(className, methodName)) {
        return std::nullopt;
    }
    const ScriptMethod* method = FindMethod(className, methodName, args.size());
    // The null instance is right because Resolve lets only static methods through.
    return method ? method->Invoke(nullptr, args) : std::nullopt;
}

std::optional<ScriptMethod> ScriptAssembly::Resolve(const Key& key) const {
    MonoClass* klass = FindClass(key.className);
    if (!klass) {
        return std::nullopt;
    }
    const std::string name(key.methodName);
    MonoMethod* method =
        mono_class_get_method_from_name(klass, name.c_str(), static_cast<int>(key.argc));
    if (!method) {
        return std::nullopt;
    }
    // Only a public static method may be called without an instance.
    const uint32_t flags = mono_method_get_flags(method, nullptr);
    const bool isStatic = flags & MONO_METHOD_ATTR_STATIC;
    // Access is a number in several bits, not a flag of its own, so it is masked and compared as a
    // whole.
    const bool isPublic = (flags & MONO_METHOD_ATTR_ACCESS_MASK) == MONO_METHOD_ATTR_PUBLIC;
    if (!isStatic || !isPublic) {
        return std::nullopt;
    }
    return ScriptMethod(method, std::string(key.className) + "." + name);
}

// Stored keys convert to Key before hashing, so both forms of a key give the same hash. Mixing in
// the running seed makes the order of the names count.
size_t ScriptAssembly::KeyHash::operator()(const Key& key) const {
    const std::hash<std::string_view> hash;
    size_t seed = hash(key.className);
    seed ^= hash(key.methodName) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed ^ (key.argc + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

bool ScriptAssembly::KeyEqual::operator()(const Key& a, const Key& b) const {
    return a.argc == b.argc && a.className == b.className && a.methodName == b.methodName;
}

}  // namespace brindle

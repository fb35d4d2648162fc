/*
 * Sorts and filters script lists natively, answering with indices or flags instead of a rearranged
 * list. Both calls copy the managed array into handles, run the script delegate over them through
 * ScriptCallback and build a new managed array of the same length. Exceptions derived from
 * std::exception are caught and logged here, so they do not travel on into the managed caller.
 */
#include "scripthost/ScriptListBindings.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <exception>
#include <numeric>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "scripthost/ScriptCallback.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

// A null array gives an empty vector, so both callers then answer with an empty array, not null.
std::vector<ScriptHandle> Items(MonoArray* items) {
    std::vector<ScriptHandle> held;
    const uintptr_t count = items ? mono_array_length(items) : 0;
    for (uintptr_t i = 0; i < count; ++i) held.emplace_back(mono_array_get(items, MonoObject*, i));
    return held;
}

// T must have the element size of klass, because mono_array_set writes a whole T into each
// element: int32_t goes with Int32, MonoBoolean with Boolean.
template <typename T>
MonoArray* Managed(MonoClass* klass, const std::vector<T>& values) {
    MonoArray* array = mono_array_new(mono_domain_get(), klass, values.size());
    for (std::size_t i = 0; i < values.size(); ++i) mono_array_set(array, T, i, values[i]);
    return array;
}

// The items' order after a stable sort; the identity (logged) when the
// comparison cannot be used.
MonoArray* Order(MonoArray* items, MonoObject* comparison, MonoString* converter) {
    const std::vector<ScriptHandle> held = Items(items);
    std::vector<int32_t> order(held.size());
    std::iota(order.begin(), order.end(), 0);
    try {
        const ScriptCallback compare = ScriptCallback::ForConverter(comparison, ScriptText::FromManaged(converter));
        if (compare.Fits()) {
            auto call = compare.Function<int32_t, ScriptHandle, ScriptHandle>();
            // Only the sign of the script's answer counts, and zero keeps two items in their old
            // order. The items b, c, a give 2, 0, 1: each entry is the old index of the item that
            // belongs at that place.
            std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return call(held[a], held[b]) < 0; });
        } else {
            compare.Invoke({});  // logs the invalid cast
        }
    } catch (const std::exception& error) {
        Log::Error(std::string("ScriptList.StableSort: ") + error.what());
    }
    return Managed(mono_get_int32_class(), order);
}

MonoArray* Matches(MonoArray* items, MonoObject* match) {
    const std::vector<ScriptHandle> held = Items(items);
    // The flags are MonoBoolean because std::vector<bool> packs its bits and would not match the
    // managed element type. They start false, so items not reached before an exception count as
    // rejected.
    std::vector<MonoBoolean> keep(held.size(), false);
    try {
        auto accepts = ScriptCallback::ForConverter(match, "System.Predicate<script object>").Function<bool, ScriptHandle>();
        for (std::size_t i = 0; i < held.size(); ++i) keep[i] = accepts(held[i]);
    } catch (const std::exception& error) {
        Log::Error(std::string("ScriptList.FindAll: ") + error.what());
    }
    return Managed(mono_get_boolean_class(), keep);
}

}  // namespace

void ScriptListBindings::Register() {
    ScriptDomain::BindApi("ScriptList", "Order", &Order);
    ScriptDomain::BindApi("ScriptList", "Matches", &Matches);
}

}  // namespace brindle

/*
 * Lets C# script code, running on Mono, drive LoopScrollView. Register binds the functions by
 * name; each finds the view from the node and component pointers, converts the arguments and calls
 * it. Rows cross as JSON text in both directions, an item template as a path, and a delegate as a
 * ScriptCallback wrapped in a std::function that the view keeps. Functions that parse rows or wrap
 * delegates catch standard exceptions and log them, so these do not unwind into the Mono caller.
 */
#include "ui/LoopScrollViewBindings.h"

#include <mono/metadata/object.h>

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "scripthost/ComponentBindings.h"
#include "scripthost/SceneBindings.h"
#include "scripthost/ScriptApiObjects.h"
#include "scripthost/ScriptCallback.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"
#include "ui/LoopScrollView.h"
#include "ui/UiTemplateLoader.h"

namespace brindle {
namespace {

using Bindings = ComponentBindings;
using JsonList = LoopScrollView::JsonList;

// How the rows are given, as the script API numbers the forms.
enum Form : int32_t { kCount = 0, kList = 1, kArray = 2 };

// Serialises the row and has the script side parse it again, so the script gets a copy and its
// changes do not reach the view's rows. This cost falls on each fill and each measurement of a row
// with data. A row without data gives an empty value.
ScriptValue ManagedJson(const JsonValue* data) {
    if (!data) return {};
    // Looked up once, at the first row that has data.
    static MonoMethod* parse = ScriptApiObjects::Method("Brindlemoor.JsonValue", "Parse", 1);
    return ScriptApiObjects::Call(parse, ScriptText::ToManaged(Json::Serialize(*data)), "JsonValue.Parse");
}

LoopScrollView::UpdateItemDelegate Uniform(MonoObject* delegate) {
    // An empty function makes Init refuse the call with "OnUpdateItem == null".
    if (!delegate) return {};
    ScriptCallback callback = ScriptCallback::ForConverter(delegate, "LoopScrollView.UpdateItemDelegate");
    // Captured by value, so the callback lives as long as the view, or a loop holding the
    // function, needs it.
    return [callback](SceneNode& item, int row, const JsonValue* data) {
        const std::array<ScriptValue, 3> args{ScriptApiObjects::Node(item), row, ManagedJson(data)};
        callback.Invoke(args);
    };
}

// Serves both uses of the callback: measuring, where the result is the row's extent, and filling,
// where the view ignores it.
LoopScrollView::UpdateItemCustomHeightDelegate Measured(MonoObject* delegate) {
    if (!delegate) return {};
    ScriptCallback callback = ScriptCallback::ForConverter(delegate, "LoopScrollView.UpdateItemCustomHeightDelegate");
    return [callback](SceneNode& item, int row, const JsonValue* data, bool isCalcHeight) {
        const std::array<ScriptValue, 4> args{ScriptApiObjects::Node(item), row, ManagedJson(data), isCalcHeight};
        const std::optional<ScriptValue> result = callback.Invoke(args);
        // Only a float counts. No result or one of another type gives an extent of 0, so with
        // Spacing 10 and no padding such rows would start at 0, 10, 20.
        const float* extent = result ? std::get_if<float>(&*result) : nullptr;
        return extent ? *extent : 0.0f;
    };
}

// The template is read at the first object made from it, and once for all
// the objects of the initialisation (and of later rebuilds with it).
LoopScrollView::ItemTemplate TemplateOf(MonoString* path) {
    std::string templatePath = path ? ScriptText::FromManaged(path) : "";
    // A null or empty path gives an empty template, which Init reports as "itemTemplate == null".
    if (templatePath.empty()) return {};
    // Shared, because the view copies the std::function; each copy then sees the template that any
    // of them loaded.
    auto loaded = std::make_shared<std::optional<UiTemplate>>();
    return [templatePath, loaded](SceneNode& parent) -> SceneNode* {
        Engine& engine = parent.GetEngine();
        // A load that yields nothing leaves this empty, so the next call tries again.
        if (!*loaded) *loaded = UiTemplateLoader::Load(templatePath, UiTemplateLoader::BundleRoot(engine));
        if (!*loaded) return nullptr;
        try {
            return (*loaded)->Instantiate(engine, &parent);
        } catch (const std::exception& error) {
            Log::Error("LoopScrollView: template " + templatePath + " unusable: " + error.what());
            // Build stops making objects at the first nullptr, so a broken template is not tried
            // for each object.
            return nullptr;
        }
    };
}

// Script code passes rows as JSON text (null for none); a list always as an array.
std::optional<JsonValue> RowsOf(MonoString* text) {
    if (!text) return std::nullopt;
    return Json::Parse(ScriptText::FromManaged(text));
}

// Rows that are not an array become none, so the list form reports "list == null"; the array form
// passes them on and reports "jsonDataList is not Array".
std::optional<JsonList> ListOf(const std::optional<JsonValue>& rows) {
    if (!rows || !rows->is_array()) return std::nullopt;
    return JsonList(rows->as_array().begin(), rows->as_array().end());
}

// The type of callback selects the uniform or the measured Init. The count matters only in the
// last branch, as the other two take it from the rows; a form that is neither list nor array ends
// there as well.
template <typename Callback>
void InitForm(LoopScrollView& view, const LoopScrollView::ItemTemplate& itemTemplate, int32_t form, int32_t count,
              const std::optional<JsonValue>& rows, Callback callback) {
    if (form == kList) {
        std::optional<JsonList> list = ListOf(rows);
        view.Init(itemTemplate, list ? &*list : nullptr, std::move(callback));
    } else if (form == kArray) {
        view.Init(itemTemplate, rows ? &*rows : nullptr, std::move(callback));
    } else {
        view.Init(itemTemplate, count, std::move(callback));
    }
}

void InitRows(void* node, void* component, MonoString* itemTemplate, int32_t form, int32_t count, MonoString* rows,
              MonoObject* callback, MonoBoolean measured) {
    auto* view = Bindings::Writable<LoopScrollView>(node, component, "LoopScrollView.Init");
    if (!view) return;
    try {
        // Kept for the whole call: Init gets pointers to rows and copies them before it returns.
        std::optional<JsonValue> given = RowsOf(rows);
        if (measured) {
            InitForm(*view, TemplateOf(itemTemplate), form, count, given, Measured(callback));
        } else {
            InitForm(*view, TemplateOf(itemTemplate), form, count, given, Uniform(callback));
        }
    } catch (const std::exception& error) {
        Log::Error(std::string("LoopScrollView.Init: ") + error.what());
    }
}

void SetRows(void* node, void* component, int32_t form, int32_t count, MonoString* rows, MonoBoolean keep) {
    // In the order of Form, whose value is the index.
    static constexpr const char* kCalls[] = {"LoopScrollView.SetTotalCount", "LoopScrollView.SetList",
                                             "LoopScrollView.SetJsonDataList"};
    // Checked before form indexes kCalls; an unknown form does nothing here.
    if (form < kCount || form > kArray) return;
    auto* view = Bindings::Writable<LoopScrollView>(node, component, kCalls[form]);
    if (!view) return;
    try {
        std::optional<JsonValue> given = RowsOf(rows);
        if (form == kList) {
            std::optional<JsonList> list = ListOf(given);
            // A null list is refused by Init with an error line, and the view keeps its rows.
            view->SetList(list ? &*list : nullptr, keep);
        } else if (form == kArray) {
            view->SetJsonDataList(given ? &*given : nullptr, keep);
        } else {
            view->SetTotalCount(count, keep);
        }
    } catch (const std::exception& error) {
        Log::Error(std::string(kCalls[form]) + ": " + error.what());
    }
}

int32_t TotalCount(void* node, void* component) {
    auto* view = Bindings::As<LoopScrollView>(node, component);
    return view ? view->GetTotalCount() : 0;
}

// Returns the rows only in the form they were given, else null, so a list is not reported as an
// array. The text is a snapshot of the rows at this moment.
MonoString* RowsText(void* node, void* component, int32_t form) {
    auto* view = Bindings::As<LoopScrollView>(node, component);
    if (!view) return nullptr;
    if (form == kList && view->GetList()) {
        const JsonList& list = *view->GetList();
        return ScriptText::ToManaged(Json::Serialize(JsonArray(list.begin(), list.end())));
    }
    if (form == kArray && view->GetJsonDataList()) {
        return ScriptText::ToManaged(Json::Serialize(*view->GetJsonDataList()));
    }
    return nullptr;
}

// The layout fields by number: Spacing, ItemHeight, CreateItemCount,
// IsVertical, then Padding left, right, top, bottom.
float GetNumber(void* node, void* component, int32_t field) {
    auto* view = Bindings::As<LoopScrollView>(node, component);
    if (!view) return 0;
    const RectOffset& padding = view->Padding;
    // The order has to match the cases in SetNumber, and the bound of 8 below the number of
    // entries.
    const float values[] = {view->Spacing, view->ItemHeight, static_cast<float>(view->CreateItemCount),
                            view->IsVertical ? 1.0f : 0.0f, static_cast<float>(padding.left),
                            static_cast<float>(padding.right), static_cast<float>(padding.top),
                            static_cast<float>(padding.bottom)};
    return field >= 0 && field < 8 ? values[field] : 0;
}

// Stores the value without a rebuild. ItemHeight and CreateItemCount take effect at the next
// initialisation. Spacing, Padding and IsVertical are read at each placement, so they reach rows
// placed from now on, while rows already placed and the content's length wait for a rebuild.
void SetNumber(void* node, void* component, int32_t field, float value) {
    auto* view = Bindings::Writable<LoopScrollView>(node, component, "LoopScrollView layout");
    if (!view) return;
    // Whole-number fields drop the fraction: 12.7 becomes 12 and -0.5 becomes 0.
    int whole = static_cast<int>(value);
    switch (field) {
        case 0: view->Spacing = value; break;
        case 1: view->ItemHeight = value; break;
        case 2: view->CreateItemCount = whole; break;
        case 3: view->IsVertical = value != 0; break;
        case 4: view->Padding.left = whole; break;
        case 5: view->Padding.right = whole; break;
        case 6: view->Padding.top = whole; break;
        case 7: view->Padding.bottom = whole; break;
        default: break;
    }
}

void ScrollToRow(void* node, void* component, int32_t row) {
    if (auto* view = Bindings::Writable<LoopScrollView>(node, component, "LoopScrollView.ScrollTo")) view->ScrollTo(row);
}

void* ItemOfRow(void* node, void* component, int32_t row) {
    auto* view = Bindings::As<LoopScrollView>(node, component);
    // Null when no object shows the row now, which is usual for rows scrolled out of the window.
    return view ? view->ItemOf(row) : nullptr;
}

int32_t RowOfItem(void* node, void* component, void* item) {
    auto* view = Bindings::As<LoopScrollView>(node, component);
    // The script may still hold an object that was destroyed, so it is checked before RowOf
    // compares it.
    SceneNode* live = SceneBindings::Live(item);
    return view && live ? view->RowOf(*live) : -1;
}

// The callback runs for objects made by later initialisations; those already there are not
// announced. A null delegate removes it.
void SetItemCreated(void* node, void* component, MonoObject* delegate) {
    auto* view = Bindings::Writable<LoopScrollView>(node, component, "LoopScrollView.SetItemCreated");
    if (!view) return;
    if (!delegate) {
        view->OnItemCreated = nullptr;
        return;
    }
    try {
        // The signature is spelled out: one scene node in, no result.
        ScriptCallback callback(delegate, {{ScriptType::SceneNode}, std::nullopt});
        view->OnItemCreated = [callback](SceneNode& item) {
            const std::array<ScriptValue, 1> args{ScriptApiObjects::Node(item)};
            callback.Invoke(args);
        };
    } catch (const std::exception& error) {
        Log::Error(std::string("LoopScrollView.SetItemCreated: ") + error.what());
    }
}

}  // namespace

// The strings are the names script code is bound by, so they have to stay in step with the script
// side even when a function here is renamed.
void LoopScrollViewBindings::Register() {
    ComponentBindings::RegisterKind<LoopScrollView>("LoopScrollView", true);
    ScriptDomain::BindApi("LoopScrollView", "InitRows", &InitRows);
    ScriptDomain::BindApi("LoopScrollView", "SetRows", &SetRows);
    ScriptDomain::BindApi("LoopScrollView", "TotalCount", &TotalCount);
    ScriptDomain::BindApi("LoopScrollView", "RowsText", &RowsText);
    ScriptDomain::BindApi("LoopScrollView", "GetNumber", &GetNumber);
    ScriptDomain::BindApi("LoopScrollView", "SetNumber", &SetNumber);
    ScriptDomain::BindApi("LoopScrollView", "ScrollToRow", &ScrollToRow);
    ScriptDomain::BindApi("LoopScrollView", "ItemOfRow", &ItemOfRow);
    ScriptDomain::BindApi("LoopScrollView", "RowOfItem", &RowOfItem);
    // Bound under a name that differs from the function's.
    ScriptDomain::BindApi("LoopScrollView", "ItemCreated", &SetItemCreated);
}

}  // namespace brindle

// The callback catalogue: its registered order, and script delegates converted
// to host callbacks, called, checked for shape and kept alive.

#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include <algorithm>

#include "HostScene.h"
#include "assets/TimerManager.h"
#include "scripthost/ScriptApiAssembly.h"
#include "scripthost/ScriptAssembly.h"
#include "scripthost/ScriptCallback.h"
#include "scripthost/ScriptCatalogue.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptError.h"

namespace brindle::test {
namespace {

using Kind = ScriptCatalogue::Kind;
using T = ScriptType;
// The script class that holds the entry points used below, from HandOutCallbacks to StartRoutine.
constexpr const char* kMain = HotFixScriptManager::MainClass;

// A started host whose script has handed out its callbacks: an action
// (string, double, bool), a function of the same parameters returning bool, a
// comparison of script items, one of another shape, and four items.
HostScene& StartedWithCallbacks(HostScene& scene) {
    // The script must be published and the connection flag set before Load, or HandOutCallbacks
    // would reach a host that has not started. The tests pick callbacks by index in the order
    // listed above: 0 the action, 1 the function, 2 the comparison, 3 the other shape.
    scene.Publish();
    scene.connected = true;
    scene.Load();
    scene.host.CallMethod(kMain, "HandOutCallbacks");
    // EXPECT and not ASSERT, because GoogleTest's fatal checks return without a value and this
    // function returns a reference.
    EXPECT_EQ(HeldCallbacks().size(), 4u);
    EXPECT_EQ(HeldObjects().size(), 4u);
    return scene;
}

TEST(ScriptCatalogueTest, RegistersTweenConvertersFirstThenTheSignaturesInOrder) {
    RunIsolated([] {
        ScriptCatalogue::RegisterDelegate();
        ScriptCatalogue::RegisterDelegate();  // once per domain
        const auto& entries = ScriptCatalogue::Registered();
        // Fatal on purpose, since the checks below index into the list.
        ASSERT_EQ(entries.size(),
                  ScriptCatalogue::ConverterCount + ScriptCatalogue::SignatureCount);
        const auto converters = std::count_if(entries.begin(), entries.end(), [](const auto& e) {
            return e.kind == Kind::Converter;
        });
        EXPECT_EQ(converters, 34);
        for (size_t i = 0; i < ScriptCatalogue::TweenConverterCount; ++i) {
            EXPECT_EQ(entries[i].kind, Kind::Converter) << i;
            EXPECT_EQ(entries[i].concrete.rfind("Brindlemoor.Tweening.", 0), 0u)
                << entries[i].concrete;
        }
        // A shape is a parameter list followed by an optional result. Row 1 takes an int and
        // returns nothing; row 20 takes nothing and returns a RectOffset. The fixed indexes pin
        // the order, so a row inserted in the middle fails here.
        EXPECT_EQ(entries[1].shape, (ScriptCallbackShape{{T::Int}, std::nullopt}));
        EXPECT_EQ(entries[20].shape, (ScriptCallbackShape{{}, T::RectOffset}));
        // The first signature, then converter row 22 right after it.
        EXPECT_EQ(entries[21].kind, Kind::FunctionSignature);
        EXPECT_EQ(entries[22].concrete, "System.Comparison<script object>");
        EXPECT_EQ(entries[23].shape, (ScriptCallbackShape{{T::String}, std::nullopt}));
        EXPECT_EQ(entries.back().shape, (ScriptCallbackShape{{T::Transform}, std::nullopt}));
        const ScriptCallbackShape* filler =
            ScriptCatalogue::Converter("LoopScrollView.UpdateItemDelegate");
        ASSERT_NE(filler, nullptr);
        EXPECT_EQ(*filler, (ScriptCallbackShape{{T::SceneNode, T::Int, T::Json}, std::nullopt}));
        // A signature matches as a whole. Three parameters with a bool result are registered, but
        // the same three with an int added and no result are not.
        EXPECT_TRUE(ScriptCatalogue::HasSignature({{T::String, T::Double, T::Bool}, T::Bool}));
        EXPECT_FALSE(
            ScriptCatalogue::HasSignature({{T::String, T::Double, T::Bool, T::Int}, std::nullopt}));
        EXPECT_EQ(ScriptCatalogue::Converter("System.Action"), nullptr);
    });
}

// The API assembly's class of a catalogue name: "Brindlemoor.Events.UIEvent<Boolean>"
// is the generic UIEvent`1, "LoopScrollView.UpdateItemDelegate" a nested delegate.
MonoClass* ApiClass(ScriptAssembly& api, const std::string& concrete) {
    // Cuts off the type argument: "Brindlemoor.Events.UIEvent<Boolean>" leaves
    // "Brindlemoor.Events.UIEvent". Without a bracket, find gives npos and substr keeps the whole
    // name. The argument itself is not looked up.
    const std::size_t open = concrete.find('<');
    const std::string base = concrete.substr(0, open);
    if (base.rfind("LoopScrollView.", 0) == 0) {
        MonoClass* owner = api.FindClass("Brindlemoor.LoopScrollView");
        void* iterator = nullptr;
        // Mono keeps its place in the iterator and returns null after the last nested type. A
        // missing owner class ends the loop at once, so both cases fall through to the null below.
        while (MonoClass* nested = owner ? mono_class_get_nested_types(owner, &iterator) : nullptr) {
            if (base.substr(base.find('.') + 1) == mono_class_get_name(nested)) return nested;
        }
        return nullptr;
    }
    // Metadata names carry the number of type arguments after a backtick, and the generic names in
    // the catalogue are taken to have one.
    const std::string name = open == std::string::npos ? base : base + "`1";
    // Mono wants namespace and name apart, so "System.Comparison`1" loses its first 7 characters
    // and is looked up as "Comparison`1" in the core library, not in the API assembly.
    if (name.rfind("System.", 0) == 0) return mono_class_from_name(mono_get_corlib(), "System", name.substr(7).c_str());
    return api.FindClass(name);
}

// Every converter row names a type script code can see, and so does every
// type of its shape that the script API defines.
TEST(ScriptCatalogueTest, EveryConverterNamesATypeOfTheScriptApi) {
    RunIsolated([] {
        HostScene scene;
        scene.Publish();
        scene.connected = true;
        scene.Load();
        ScriptAssembly* api = ScriptApiAssembly::Get();
        ASSERT_NE(api, nullptr);
        // Counted so that the test cannot pass by checking nothing.
        int converters = 0;
        for (const auto& entry : ScriptCatalogue::Registered()) {
            if (entry.kind != Kind::Converter) continue;
            ++converters;
            EXPECT_NE(ApiClass(*api, entry.concrete), nullptr) << entry.concrete;
            std::vector<T> types = entry.shape.parameters;
            // The result is optional, so it joins the parameter types only when the callback
            // returns something.
            if (entry.shape.result) types.push_back(*entry.shape.result);
            for (T type : types) {
                const std::string name = DisplayName(type);
                // Types such as System.String come from the core library and would not be found in
                // the API assembly, so they are passed over.
                if (name.rfind("Brindlemoor.", 0) == 0) {
                    EXPECT_NE(api->FindClass(name), nullptr) << entry.concrete << ": " << name;
                }
            }
        }
        EXPECT_EQ(converters, 34);
    });
}

TEST(ScriptCatalogueTest, ScriptMethodsRunAsHostCallbacksAndSurviveCollections) {
    RunIsolated([] {
        HostScene scene;
        StartedWithCallbacks(scene);
        const ScriptCallback action(HeldCallbacks()[0].Target(),
                                    {{T::String, T::Double, T::Bool}, std::nullopt});
        const ScriptCallback predicate(HeldCallbacks()[1].Target(),
                                       {{T::String, T::Double, T::Bool}, T::Bool});
        // The C++ types repeat the shape given above: string, double and bool stand for T::String,
        // T::Double and T::Bool. Change both together.
        auto call = action.Action<std::string, double, bool>();
        auto check = predicate.Function<bool, std::string, double, bool>();
        HeldCallbacks().clear();  // the callbacks alone keep the delegates now
        // If the callbacks did not keep their delegates alive, the calls after this collection
        // would run on objects that are gone.
        ScriptDomain::CollectGarbage();
        call("level", 2.5, true);
        EXPECT_EQ(scene.Count("callback: level 2.5 True"), 1);
        // The two refused calls differ from the accepted one in a single argument, the longer
        // string or the false flag, so both are shown to arrive.
        EXPECT_TRUE(check("ab", 3.0, true));
        EXPECT_FALSE(check("abcd", 3.0, true));
        EXPECT_FALSE(check("ab", 3.0, false));
        EXPECT_EQ(scene.Errors(), 0);
    });
}

TEST(ScriptCatalogueTest, AScriptComparisonSortsScriptObjects) {
    RunIsolated([] {
        HostScene scene;
        StartedWithCallbacks(scene);
        // The shape comes from the catalogue row of that name and is not written out here.
        const auto compare = ScriptCallback::ForConverter(HeldCallbacks()[2].Target(),
                                                          "System.Comparison<script object>")
                                 .Function<int32_t, ScriptHandle, ScriptHandle>();
        // A copy of the handles is sorted; the held list keeps its order.
        std::vector<ScriptHandle> items = HeldObjects();
        // A negative result means that a comes first, the convention of System.Comparison, and
        // turns into the less-than that std::sort needs.
        std::sort(items.begin(), items.end(),
                  [&](const auto& a, const auto& b) { return compare(a, b) < 0; });
        std::string names;
        for (const auto& item : items) {
            names += std::get<std::string>(
                *scene.host.Assembly()->Invoke(kMain, "NameOf", {{ScriptValue(item)}}));
        }
        EXPECT_EQ(names, "abcd");
    });
}

TEST(ScriptCatalogueTest, AWrongShapedDelegateFailsWithTheInvalidCastErrorAndRunsNothing) {
    RunIsolated([] {
        HostScene scene;
        StartedWithCallbacks(scene);
        // Wrapping a delegate of the wrong shape succeeds. The mismatch shows in Fits, and Invoke
        // then refuses to run it and logs the error.
        const auto wrong = ScriptCallback::ForConverter(HeldCallbacks()[3].Target(),
                                                        "System.Comparison<script object>");
        EXPECT_FALSE(wrong.Fits());
        // Two valid script objects, as a comparison takes, so only the delegate's own shape can be
        // the cause of the refusal.
        const std::array<ScriptValue, 2> args{ScriptValue(HeldObjects()[0]),
                                              ScriptValue(HeldObjects()[1])};
        EXPECT_FALSE(wrong.Invoke(args));
        // Both sides are named by their general shape: the expected comparison appears as a Func
        // with an Int32 result, the delegate as an Action of string and int.
        EXPECT_EQ(scene.ErrorWith("Specified cast is not valid"),
                  "Specified cast is not valid: expected System.Func`3<script object,script "
                  "object,System.Int32>, "
                  "got System.Action`2<System.String,System.Int32>");
        EXPECT_FALSE(scene.log.Contains("wrong shape called"));
        // A name the catalogue lacks throws at once, unlike a wrong shape, which is only logged
        // when called.
        EXPECT_THROW(ScriptCallback::ForConverter(HeldCallbacks()[0].Target(), "No.Such.Callback"),
                     ScriptError);
    });
}

TEST(ScriptCatalogueTest, AScriptIteratorWaitsFramesGameTimeAndTheEndOfTheFrame) {
    RunIsolated([] {
        HostScene scene;
        scene.Publish();
        scene.connected = true;
        scene.Load();
        Engine& engine = scene.test.engine();
        engine.CreateNode("Runner");
        scene.host.CallMethod(kMain, "StartRoutine", {ScriptValue(std::string("Runner"))});
        // The routine runs up to its first yield inside the call that starts it, before any frame
        // has passed.
        EXPECT_EQ(scene.Count("routine: begin"), 1);
        EXPECT_EQ(scene.Count("routine: after one frame"), 0);
        scene.RunFrames(1);
        EXPECT_EQ(scene.Count("routine: after one frame"), 1);
        EXPECT_EQ(scene.Count("routine: after two frames"), 0);
        scene.RunFrames(1);
        ASSERT_EQ(scene.Count("routine: after two frames"), 1);
        // Taken in the frame where the half-second wait begins, so the differences below measure
        // that wait alone.
        const double waitStart = engine.Time();
        int frames = 0;
        // The cap of 100 frames keeps a routine that never resumes from hanging the test.
        while (scene.Count("routine: after half a second") == 0 && frames < 100) {
            EXPECT_EQ(scene.Count("routine: at the end of the frame"), 0);
            scene.RunFrames(1);
            ++frames;
        }
        // The small tolerance absorbs rounding in the summed frame times. The upper bound, about
        // 0.567, leaves room for two steps of a thirtieth of a second.
        EXPECT_GE(engine.Time() - waitStart, 0.5 - 1e-6);
        EXPECT_LT(engine.Time() - waitStart, 0.5 + 2.0 / 30);
        // The end-of-frame wait resumes within the same frame.
        EXPECT_EQ(scene.Count("routine: at the end of the frame"), 1);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

// Forwards the frame to the host as the launch object does, and runs `once`
// from its Update the first time (as the socket's events arrive from the
// connection's Update).
class Forwarder : public Component {
public:
    explicit Forwarder(HotFixScriptManager& host) : host_(host) {}
    // Set by a test to act inside the frame; empty means there is nothing to do.
    std::function<void()> once;

protected:
    void Update() override {
        // The exchange empties the member before the stored function runs, so it runs one time
        // only. It goes before the host's Update, so what it triggers happens earlier in the same
        // frame.
        if (once) std::exchange(once, nullptr)();
        host_.Update();
    }
    void LateUpdate() override { host_.LateUpdate(); }

private:
    HotFixScriptManager& host_;
};

struct PhaseCase {
    const char* phase;  // what the script's RoutinePhases.Arm takes
};

// GoogleTest prints parameters through this; without it a failure would show the struct's raw
// bytes.
void PrintTo(const PhaseCase& c, std::ostream* out) { *out << c.phase; }

class RoutinePhaseTest : public ::testing::TestWithParam<PhaseCase> {};

// `yield return null` waits one whole frame whatever phase started the routine.
TEST_P(RoutinePhaseTest, YieldReturnNullResumesInTheNextFrame) {
    const std::string phase = GetParam().phase;
    RunIsolated([&] {
        HostScene scene;
        scene.Publish();
        Engine& engine = scene.test.engine();
        engine.CreateNode("Timers")->AddComponent<TimerManager>();
        engine.CreateNode("Runner");
        auto* forwarder = engine.CreateNode("Forwarder")->AddComponent<Forwarder>(scene.host);
        // For "Start" the connection stays closed, so Load leaves the host waiting and the
        // callback below can open the gate from inside a frame.
        scene.connected = phase != "Start";
        scene.Load();
        // Armed before any frame runs, so the script is ready when its phase comes round.
        scene.host.CallMethod("HotFix_Project.RoutinePhases", "Arm", {ScriptValue(phase)});
        if (phase == "Start") {
            // The socket's open event, the start gate's last condition.
            forwarder->once = [&] {
                scene.connected = true;
                scene.host.Start();
            };
        } else if (phase == "Socket") {
            // Hands the host a message from within Update, as the socket would.
            forwarder->once = [&] { scene.host.Recieve(R"({"module":"m"})"); };
        }
        const std::string started = "routine from " + phase + ": started";
        const std::string resumed = "routine from " + phase + ": resumed";
        // Minus one means not seen yet. The log is read after each frame, and the first frame that
        // shows the line is the one kept.
        std::int64_t startedIn = -1, resumedIn = -1;
        for (int i = 0; i < 10 && resumedIn < 0; ++i) {
            scene.RunFrames(1);
            if (startedIn < 0 && scene.Count(started) == 1) startedIn = engine.FrameCount();
            if (scene.Count(resumed) == 1) resumedIn = engine.FrameCount();
        }
        ASSERT_GT(startedIn, 0) << "the routine never started";
        // A routine resumed too early would log both lines in one frame and give equal numbers;
        // one resumed late would give a gap above 1.
        EXPECT_EQ(resumedIn, startedIn + 1);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Phases, RoutinePhaseTest,
                         ::testing::Values(PhaseCase{"Start"}, PhaseCase{"Update"}, PhaseCase{"LateUpdate"},
                                           PhaseCase{"Timer"}, PhaseCase{"Socket"}),
                         [](const auto& test) { return std::string(test.param.phase); });

TEST(ScriptCatalogueTest, DestroyingTheNodeEndsTheIterator) {
    RunIsolated([] {
        HostScene scene;
        scene.Publish();
        scene.connected = true;
        scene.Load();
        SceneNode* runner = scene.test.engine().CreateNode("Runner");
        scene.host.CallMethod(kMain, "StartRoutine", {ScriptValue(std::string("Runner"))});
        // Takes the routine past its first yield, so the node is destroyed while the routine waits
        // for the second.
        scene.RunFrames(1);
        scene.test.engine().DestroyImmediate(runner);
        // More than enough time for the next step to be logged if the routine were still alive.
        scene.test.RunFor(1.0);
        EXPECT_EQ(scene.Count("routine: after one frame"), 1);
        EXPECT_EQ(scene.Count("routine: after two frames"), 0);
    });
}

}  // namespace
}  // namespace brindle::test

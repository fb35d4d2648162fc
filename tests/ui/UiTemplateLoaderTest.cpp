/*
 * Loads UI templates by path and checks the scene nodes built from them, whether they come from a
 * scrambled bundle in the content directory or from the built-in template. The fixture installs
 * the AESByte settings and makes the canvas; a test then writes a bundle with WriteScrambled and
 * calls Load, which hangs the result under that canvas. A bundle that cannot be used costs one
 * error line and the built-in template takes its place. The fixture's log capture is part of the
 * checks, since a plain fallback to the built-in template must log nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "crypto/AESByte.h"
#include "crypto/AESStream.h"
#include "platform/log/LogCapture.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/ChildTools.h"
#include "ui/MyButton.h"
#include "ui/MyScrollRect.h"
#include "ui/MySlider.h"
#include "ui/UiTemplateLoader.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// A 1x1 PNG (signature and IHDR are what the bundle reader checks).
constexpr const char* kPixelPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

// Pastes its arguments in unescaped: object must need no JSON escaping, while node and sprites
// must already be JSON. Bundle("row", R"({"name":"Row"})") gives an objects member of
// {"row":{"name":"Row"}}.
std::string Bundle(const std::string& object, const std::string& node, const std::string& sprites = "{}") {
    return R"({"format":"brindle-ui-bundle","version":1,"sprites":)" + sprites + R"(,"objects":{")" + object +
           R"(":)" + node + "}}";
}

class UiTemplateLoaderTest : public ::testing::Test {
protected:
    // Runs before each test body, so the settings are installed before WriteScrambled opens its
    // first stream. The canvas made here is the scene's one root, which a later test counts on.
    UiTemplateLoaderTest() {
        JsonObject settings;
        settings["orNums"] = JsonArray{90, 165, 60};
        settings["addNums"] = JsonArray{17, 201, 88, 7, 133};
        AESByte::Install(Settings(settings));
        canvas = t.engine().CreateNode("CanvasUI");
    }

    // The relative path has to be in lower case, because the loader lower-cases the template path
    // before it looks for the file. Create replaces an existing file, so a test can write one
    // bundle after another to the same path.
    void WriteScrambled(const std::string& relative, const std::string& text) {
        fs::path path = bundles / relative;
        fs::create_directories(path.parent_path());
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        AESStream stream(path, FileMode::Create);
        stream.Write(bytes, 0, static_cast<std::int32_t>(bytes.size()));
        stream.Close();
    }

    SceneNode* Load(const std::string& templatePath) {
        return UiTemplateLoader::Instantiate(t.engine(), templatePath, bundles, canvas);
    }

    // Must stay above bundles, whose initializer asks it for the temporary directory; members are
    // initialized in the order they are declared.
    test::TestEngine t;
    fs::path bundles = t.dir().Path() / "HotFix" / "AssetBundles";
    SceneNode* canvas = nullptr;
    LogCapture log;
};

TEST_F(UiTemplateLoaderTest, BuiltInLoadingTemplateCarriesEveryChildPath) {
    // No bundle has been written, so this is the built-in template.
    SceneNode* go = Load("Prefabs/UI/LoadingUI/LoadingUI");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Parent(), canvas);
    auto* index = go->GetComponent<ChildTools>();
    ASSERT_NE(index, nullptr);
    // Child paths start below the template's root, so its own name is not part of them.
    EXPECT_NE(index->GetComponent<Slider>("Loading"), nullptr);
    EXPECT_NE(index->GetComponent<Text>("Loading/TextPercent"), nullptr);
    EXPECT_NE(index->GetComponent<Text>("Login"), nullptr);
    // Inactive children are in the index too; looking them up does not depend on their being
    // active.
    EXPECT_FALSE(index->GetChild("Retry")->ActiveSelf());
    EXPECT_FALSE(index->GetChild("ConnectTips")->ActiveSelf());
    // An absent bundle is a normal case and is not logged, unlike one that is present but
    // unusable.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(UiTemplateLoaderTest, ScrambledBundleInTheContentDirectoryWins) {
    WriteScrambled("prefabs/ui/loadingui/loadingui",
                   Bundle("loadingui",
                          R"({"name":"Downloaded","rect":{"sizeDelta":[10,20]},"components":[
                               {"type":"Image","color":"#10203040","sprite":"px"},{"type":"ChildTools"}],
                             "children":[{"name":"Login","active":false,"components":[{"type":"Text","text":"hi"}]}]})",
                          std::string(R"({"px":")") + kPixelPng + "\"}"));
    SceneNode* go = Load("Prefabs/UI/LoadingUI/LoadingUI");
    ASSERT_NE(go, nullptr);
    // The built-in root is called LoadingUI, so this name shows which of the two sources was used.
    EXPECT_EQ(go->Name(), "Downloaded");
    EXPECT_EQ(go->Rect()->sizeDelta, (Vec2{10, 20}));
    auto* image = go->GetComponent<Image>();
    // Two hex digits a channel, in the order red, green, blue, alpha: "#10203040" gives 0x10,
    // 0x20, 0x30, 0x40.
    EXPECT_EQ(image->color, (Color{0x10, 0x20, 0x30, 0x40}));
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->width, 1);
    SceneNode* login = go->GetComponent<ChildTools>()->GetChild("Login");
    EXPECT_FALSE(login->ActiveSelf());
    EXPECT_EQ(login->GetComponent<Text>()->GetText(), "hi");
}

TEST_F(UiTemplateLoaderTest, BundlesCarryTheInputComponentsWithTheFieldsOfTheirBases) {
    WriteScrambled("prefabs/ui/test/inputs",
                   Bundle("inputs", R"({"name":"Root","components":[{"type":"MyButton"}],"children":[
                       {"name":"List","children":[{"name":"Content"}],
                        "components":[{"type":"MyScrollRect","content":"Content","horizontal":false}]},
                       {"name":"Volume","children":[{"name":"Fill"}],
                        "components":[{"type":"MySlider","fill":"Fill","value":0.5,"maxValue":2}]}]})"));
    SceneNode* go = Load("Prefabs/UI/Test/Inputs");
    // On failure the last log line is added to the message, since it tells why the loader turned
    // the bundle down.
    ASSERT_NE(go, nullptr) << (log.Lines().empty() ? "" : log.Lines().back().text);
    EXPECT_NE(go->GetComponent<MyButton>(), nullptr);
    auto* list = go->FindChild("List")->GetComponent<MyScrollRect>();
    ASSERT_NE(list, nullptr);
    // The path in "content" starts at the node that carries the component: "Content" on List means
    // List/Content from the root.
    EXPECT_EQ(list->content, go->FindChild("List/Content"));
    EXPECT_FALSE(list->horizontal);
    // The bundle does not mention vertical, so the component's default stays.
    EXPECT_TRUE(list->vertical);
    auto* slider = go->FindChild("Volume")->GetComponent<MySlider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->fillRect, go->FindChild("Volume/Fill"));
    // The value is taken as written, not as a share of maxValue: 0.5 stays 0.5 although the
    // maximum is 2.
    EXPECT_EQ(slider->Value(), 0.5f);
    EXPECT_EQ(slider->maxValue, 2);
}

TEST_F(UiTemplateLoaderTest, ATemplateLoadedOnceMakesIndependentCopiesFromTheSameSource) {
    WriteScrambled("prefabs/ui/test/row", Bundle("row", R"({"name":"Row","children":[{"name":"Label"}]})"));
    auto loaded = UiTemplateLoader::Load("Prefabs/UI/Test/Row", bundles);
    ASSERT_TRUE(loaded);
    fs::remove(bundles / "prefabs/ui/test/row");  // copies come from what was read
    SceneNode* first = loaded->Instantiate(t.engine(), canvas);
    SceneNode* second = loaded->Instantiate(t.engine(), canvas);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->Name(), "Row");
    // Children are made anew for each copy, so changing one copy's label leaves the other's alone.
    EXPECT_NE(first->FindChild("Label"), second->FindChild("Label"));
    EXPECT_EQ(canvas->ChildCount(), 2u);
    // Neither a bundle nor a built-in template has this path, so the result is empty. The single
    // log line counted next belongs to this call; loading Row adds none.
    EXPECT_FALSE(UiTemplateLoader::Load("Prefabs/UI/Test/Missing", bundles));
    EXPECT_EQ(log.StartingWith("built-in UI template").size(), 1u);
}

TEST_F(UiTemplateLoaderTest, UnusableBundleIsLoggedAndTheBuiltInIsUsed) {
    // The cases fail at different depths: the text, the format, the object's name, a component, a
    // member, a value. A misspelt member is refused, not skipped. In the last case the node itself
    // is fine and uses no sprite, yet one bad sprite entry rejects the whole bundle.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"not JSON", "{ this is not json"},
        {"other format", R"({"format":"zip","version":1,"objects":{}})"},
        {"no such object", Bundle("other", R"({"name":"X"})")},
        {"unknown component", Bundle("loadingui", R"({"name":"X","components":[{"type":"Sparkle"}]})")},
        {"misspelt member", Bundle("loadingui", R"({"name":"X","chlidren":[]})")},
        {"bad colour", Bundle("loadingui", R"({"name":"X","components":[{"type":"Image","color":"red"}]})")},
        {"missing sprite", Bundle("loadingui", R"({"name":"X","components":[{"type":"Image","sprite":"nope"}]})")},
        {"bad slider path", Bundle("loadingui", R"({"name":"X","components":[{"type":"Slider","fill":"Nope"}]})")},
        {"not a PNG", Bundle("loadingui", R"({"name":"X"})", R"({"px":"aGVsbG8="})")},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // A new capture for each case, so the count of one line below covers this case alone.
        LogCapture caseLog;
        WriteScrambled("prefabs/ui/loadingui/loadingui", text);
        SceneNode* go = Load("Prefabs/UI/LoadingUI/LoadingUI");
        ASSERT_NE(go, nullptr);
        // The nodes in these bundles are named X, so this name proves the built-in template was
        // used.
        EXPECT_EQ(go->Name(), "LoadingUI");
        ASSERT_EQ(caseLog.Lines().size(), 1u);
        EXPECT_EQ(caseLog.Lines()[0].level, LogLevel::Error);
        // Removed at once, so that whatever is left under the canvas after the loop could only
        // come from a rejected bundle.
        t.engine().DestroyImmediate(go);
    }
    // Nothing half-built is left in the scene.
    EXPECT_EQ(t.engine().Roots().size(), 1u);
    EXPECT_EQ(canvas->ChildCount(), 0u);
}

TEST_F(UiTemplateLoaderTest, MissingTemplateEverywhereYieldsNoneAndAnError) {
    EXPECT_EQ(Load("Prefabs/UI/Nothing/Nothing"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    // The error names the built-in file that was looked for: the lower-cased template path with
    // .json added.
    EXPECT_NE(log.Lines()[0].text.find("prefabs/ui/nothing/nothing.json"), std::string::npos);
}

TEST_F(UiTemplateLoaderTest, PathsAreLowerCasedAndTheObjectIsTheLastElement) {
    EXPECT_EQ(UiTemplateLoader::Lower("Prefabs/UI/LoadingUI/LoadingUI"), "prefabs/ui/loadingui/loadingui");
    // The object's name is the last path element in lower case, without its extension.
    EXPECT_EQ(UiTemplateLoader::ObjectName("Prefabs/UI/ForceUpdateUI/ForceUpdateUI.prefab"), "forceupdateui");
}

}  // namespace
}  // namespace brindle

// A template's child index from script code on a real scene: the script builds
// or finds the index, looks children up and deactivates what it finds, so each
// case checks the very node on this side.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/ChildTools.h"

namespace brindle::test {
namespace {

constexpr const char* kIndex = "HotFix_Project.ChildIndex";

// Same-named siblings at two levels: two direct children "Panel", and two
// "Panel" under "Content". The first of each carries something the second
// lacks, and the other way round, so a lookup that takes the wrong one shows.
struct Template {
    explicit Template(Engine& engine)
        : root(engine.CreateNode("Template")),
          panel(engine.CreateNode("Panel", root)),
          panelOk(engine.CreateNode("Ok", panel)),
          content(engine.CreateNode("Content", root)),
          contentPanel(engine.CreateNode("Panel", content)),
          label(engine.CreateNode("Label", contentPanel)),
          skippedPanel(engine.CreateNode("Panel", content)),
          hidden(engine.CreateNode("Hidden", skippedPanel)),
          dialog(engine.CreateNode("Dialog", content)),
          dialogOk(engine.CreateNode("Ok", dialog)),
          secondPanel(engine.CreateNode("Panel", root)),
          extra(engine.CreateNode("Extra", secondPanel)) {
        contentPanel->AddComponent<Text>();
        skippedPanel->AddComponent<Button>();
        skippedPanel->AddComponent<ChildTools>();
        dialog->AddComponent<ChildTools>();
    }

    // The nodes the script deactivated (roots of the marks only).
    std::vector<SceneNode*> Marked() const {
        std::vector<SceneNode*> marked;
        for (SceneNode* node : All()) {
            if (!node->ActiveSelf()) marked.push_back(node);
        }
        return marked;
    }

    void Unmark() const {
        for (SceneNode* node : All()) node->SetActive(true);
    }

    std::vector<SceneNode*> All() const {
        return {panel,  panelOk, content,  contentPanel, label, skippedPanel,
                hidden, dialog,  dialogOk, secondPanel,  extra};
    }

    SceneNode* root;
    SceneNode* panel;
    SceneNode* panelOk;
    SceneNode* content;
    SceneNode* contentPanel;
    SceneNode* label;
    SceneNode* skippedPanel;
    SceneNode* hidden;
    SceneNode* dialog;
    SceneNode* dialogOk;
    SceneNode* secondPanel;
    SceneNode* extra;
};

void Started(HostScene& scene) {
    scene.Publish();
    scene.connected = true;
    scene.Load();
}

void Call(HostScene& scene, const char* method, std::vector<ScriptValue> args = {}) {
    scene.host.CallMethod(kIndex, method, args);
}

// Asks the script for goName; expects exactly `found` marked, or a logged miss.
void ExpectLookup(HostScene& scene, const Template& tree, const std::string& goName,
                  SceneNode* found) {
    SCOPED_TRACE(goName);
    const int missesBefore = scene.Count("index: missing " + goName);
    Call(scene, "Mark", {ScriptValue(goName)});
    EXPECT_EQ(tree.Marked(), found ? std::vector<SceneNode*>{found} : std::vector<SceneNode*>{});
    EXPECT_EQ(scene.Count("index: missing " + goName) - missesBefore, found ? 0 : 1);
    tree.Unmark();
}

TEST(ChildToolsScriptTest, ScriptIndexTakesTheFirstOfSameNamedSiblingsWithItsSubtree) {
    RunIsolated([] {
        HostScene scene;
        Started(scene);
        Template tree(scene.test.engine());
        Call(scene, "Build", {ScriptValue(std::string("Template"))});
        EXPECT_EQ(scene.Count("index: built True Template"), 1);
        EXPECT_NE(tree.root->GetComponent<ChildTools>(), nullptr);

        struct Case {
            const char* goName;
            SceneNode* Template::*found;
        };
        const Case cases[] = {
            {"Panel", &Template::panel},
            {"Panel/Ok", &Template::panelOk},
            {"Panel/Extra", nullptr},  // under the second direct Panel
            {"Content/Panel", &Template::contentPanel},
            {"Content/Panel/Label", &Template::label},
            {"Content/Panel/Hidden", nullptr},  // under the second nested Panel
            {"Content/Dialog/Ok", &Template::dialogOk},
            {"Template", nullptr},  // the root's own name is no part of a key
            {"Ok", nullptr},        // a descendant only by its whole path
        };
        for (const Case& c : cases) {
            ExpectLookup(scene, tree, c.goName, c.found ? tree.*c.found : nullptr);
        }
        EXPECT_EQ(scene.Errors(), 0);
    });
}

TEST(ChildToolsScriptTest, ComponentFormsAnswerForTheIndexedChildOnly) {
    RunIsolated([] {
        HostScene scene;
        Started(scene);
        Template tree(scene.test.engine());
        tree.root->AddComponent<ChildTools>();
        Call(scene, "Attached", {ScriptValue(std::string("Template"))});

        // The nested index answers relative to its own root; the first
        // Content/Panel has a Text but neither the Button nor the index of
        // the second; a base-type request comes back as the concrete class.
        Call(scene, "Components");
        EXPECT_EQ(tree.Marked(), std::vector<SceneNode*>{tree.dialogOk});
        EXPECT_EQ(scene.Count("components: True True True True True True True"), 1);
        EXPECT_EQ(scene.Errors(), 0);

        Call(scene, "Misuse");
        EXPECT_EQ(scene.Count("misuse: True True True"), 1);
        EXPECT_NE(scene.ErrorWith("\"Txet\""), "");
        EXPECT_NE(scene.ErrorWith("System.String is not a component type"), "");
        EXPECT_NE(scene.ErrorWith("Component cannot be added by script code"), "");
        EXPECT_EQ(scene.Errors(), 3);
        EXPECT_EQ(tree.root->Components().size(), 1u);
    });
}

TEST(ChildToolsScriptTest, IndexIsBuiltOnceAndNeverReachesDestroyedNodes) {
    RunIsolated([] {
        HostScene scene;
        Started(scene);
        Engine& engine = scene.test.engine();
        Template tree(engine);
        // An inactive template: the component has not woken, so the first
        // lookup builds the index and sees what was added until then.
        tree.root->SetActive(false);
        Call(scene, "Build", {ScriptValue(std::string("Template"))});
        SceneNode* early = engine.CreateNode("Early", tree.root);
        Call(scene, "Mark", {ScriptValue(std::string("Early"))});
        EXPECT_FALSE(early->ActiveSelf());
        EXPECT_EQ(scene.Count("index: missing Early"), 0);

        SceneNode* late = engine.CreateNode("Late", tree.root);
        tree.root->SetActive(true);
        Call(scene, "Rename",
             {ScriptValue(std::string("Content")), ScriptValue(std::string("Body"))});
        EXPECT_EQ(tree.content->Name(), "Body");
        ExpectLookup(scene, tree, "Content/Panel", tree.contentPanel);
        ExpectLookup(scene, tree, "Body/Panel", nullptr);
        Call(scene, "Mark", {ScriptValue(std::string("Late"))});
        EXPECT_TRUE(late->ActiveSelf());
        EXPECT_EQ(scene.Count("index: missing Late"), 1);

        // The first Panel's entry goes with it; the second never takes its key.
        tree.panel->Destroy();
        scene.RunFrames(1);
        Call(scene, "Mark", {ScriptValue(std::string("Panel"))});
        Call(scene, "Mark", {ScriptValue(std::string("Panel/Ok"))});
        EXPECT_TRUE(tree.secondPanel->ActiveSelf());
        EXPECT_EQ(scene.Count("index: missing Panel"), 1);
        EXPECT_EQ(scene.Count("index: missing Panel/Ok"), 1);

        // The script's handle outlives the whole template and answers defaults.
        tree.root->Destroy();
        scene.RunFrames(1);
        Call(scene, "Report");
        EXPECT_EQ(scene.Count("handle: False True True True"), 1);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

}  // namespace
}  // namespace brindle::test

/*
 * Checks that ChildTools finds nodes below its own by slash-separated path, and components on the
 * nodes found. Most tests build the tree first and add the component afterwards, because on an
 * active node that is the moment the index is filled. Later lookups read that fixed index, and a
 * path it doesn't hold gives null.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/ui/Button.h"
#include "ui/ChildTools.h"

namespace brindle {
namespace {

class ChildToolsTest : public ::testing::Test {
protected:
    SceneNode* Add(const char* name, SceneNode* parent) { return t.engine().CreateNode(name, parent); }

    // Declared before root, whose initializer already calls into it; members are initialized in
    // declaration order.
    test::TestEngine t;
    SceneNode* root = t.engine().CreateNode("Root");
};

TEST_F(ChildToolsTest, KeysArePathsBelowTheRootWithoutItsName) {
    SceneNode* panel = Add("Panel", root);
    SceneNode* content = Add("Content", root);
    SceneNode* innerPanel = Add("Panel", content);
    SceneNode* ok = Add("BtnConfirm", innerPanel);
    auto* index = root->AddComponent<ChildTools>();
    EXPECT_EQ(index->GetChild("Panel"), panel);
    EXPECT_EQ(index->GetChild("Content/Panel"), innerPanel);
    EXPECT_EQ(index->GetChild("Content/Panel/BtnConfirm"), ok);
    EXPECT_EQ(index->GetChild("Root/Panel"), nullptr);
    EXPECT_EQ(index->GetChild("BtnConfirm"), nullptr);
    EXPECT_EQ(index->GetChild(""), nullptr);
}

TEST_F(ChildToolsTest, FirstOfSameNamedSiblingsWinsWithItsSubtreeAtEveryLevel) {
    SceneNode* first = Add("Dup", root);
    Add("OnlyInFirst", first);
    SceneNode* second = Add("Dup", root);
    Add("OnlyInSecond", second);
    SceneNode* group = Add("Group", root);
    SceneNode* nestedFirst = Add("Item", group);
    SceneNode* nestedSecond = Add("Item", group);
    // Sits only under the second Item, so the path Group/Item/Deep must not reach it through the
    // shadowed sibling.
    Add("Deep", nestedSecond);
    auto* index = root->AddComponent<ChildTools>();
    EXPECT_EQ(index->GetChild("Dup"), first);
    EXPECT_NE(index->GetChild("Dup/OnlyInFirst"), nullptr);
    EXPECT_EQ(index->GetChild("Dup/OnlyInSecond"), nullptr);
    EXPECT_EQ(index->GetChild("Group/Item"), nestedFirst);
    EXPECT_EQ(index->GetChild("Group/Item/Deep"), nullptr);
}

TEST_F(ChildToolsTest, IndexIsBuiltOnceAndDestroyedEntriesReadAsNone) {
    SceneNode* a = Add("A", root);
    auto* index = root->AddComponent<ChildTools>();
    Add("Late", root);
    // The key was fixed when the index was built: A still finds the node under its old name, and
    // the new name finds nothing.
    a->SetName("Renamed");
    EXPECT_EQ(index->GetChild("Late"), nullptr);
    EXPECT_EQ(index->GetChild("Renamed"), nullptr);
    EXPECT_EQ(index->GetChild("A"), a);
    t.engine().DestroyImmediate(a);
    EXPECT_EQ(index->GetChild("A"), nullptr);
}

TEST_F(ChildToolsTest, LookupOnAnInactiveTemplateBuildsTheIndexOnTheSpot) {
    root->SetActive(false);
    auto* index = root->AddComponent<ChildTools>();  // not awoken while inactive
    // Added after the component and still found, since the first GetChild does the indexing here.
    SceneNode* late = Add("Late", root);
    EXPECT_EQ(index->GetChild("Late"), late);
}

TEST_F(ChildToolsTest, GetComponentFindsTheKindOnTheChildOrNone) {
    SceneNode* button = Add("Btn", root);
    auto* component = button->AddComponent<Button>();
    Add("Plain", root);
    auto* index = root->AddComponent<ChildTools>();
    EXPECT_EQ(index->GetComponent<Button>("Btn"), component);
    EXPECT_EQ(index->GetComponent<Button>("Plain"), nullptr);
    EXPECT_EQ(index->GetComponent<Button>("Missing"), nullptr);
}

}  // namespace
}  // namespace brindle

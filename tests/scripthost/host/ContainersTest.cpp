// The script API's object pool and two-key dictionary, used by script code in
// the host: each step logs what it saw and the cases compare it here.

#include <gtest/gtest.h>

#include "HostScene.h"

namespace brindle::test {
namespace {

constexpr const char* kContainers = "HotFix_Project.Containers";

TEST(ContainersScriptTest, PoolResetsEachObjectOnceBeforeItIsHandedOutAndOnEveryRelease) {
    RunIsolated([] {
        HostScene scene;
        scene.Start();
        scene.host.CallMethod(kContainers, "UsePool");
        EXPECT_EQ(scene.Count("pool: made 3 resets 3"), 1);
        // Last released first, and not reset again on the way out.
        EXPECT_EQ(scene.Count("pool: got 3,2,1 resets 3"), 1);
        EXPECT_EQ(scene.Count("pool: fourth 4 resets 4"), 1);
        // null is ignored; the same object released twice is kept twice.
        EXPECT_EQ(scene.Count("pool: released resets 6"), 1);
        EXPECT_EQ(scene.Count("pool: again 2,2,5 resets 7"), 1);
        EXPECT_EQ(scene.Count("pool: empty gives 6 resets 8"), 1);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

TEST(ContainersScriptTest, ReadingTheDictionaryAddsAnEmptyInnerMapButAskingWithTwoKeysAddsNothing) {
    RunIsolated([] {
        HostScene scene;
        scene.Start();
        scene.host.CallMethod(kContainers, "UseDictionary");
        EXPECT_EQ(scene.Count("dictionary: False 0"), 1);
        EXPECT_EQ(scene.Count("dictionary: read 1 False 0"), 1);
        EXPECT_EQ(scene.Count("dictionary: stored 2 uno True False False 2"), 1);
        EXPECT_EQ(scene.Count("dictionary: outer False True False 2"), 1);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

}  // namespace
}  // namespace brindle::test

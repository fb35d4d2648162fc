/*
 * Tests how the loader turns image files into sprites and keeps their textures in a map keyed by
 * full path. A test writes a small PNG, or bytes that are no image, calls GetSprite with or
 * without the reload flag, and checks the sprite and the map. Images of different sizes tell which
 * version of a file was read.
 */
#include <gtest/gtest.h>

#include <string>

#include "AssetScene.h"
#include "hotfix/HotFixManager.h"
#include "platform/render/Texture2D.h"

namespace brindle {
namespace {

std::string Png(int width, int height) {
    Texture2D image(width, height);
    for (int y = 0; y < height; ++y) {
        // The red value wraps beyond x = 6 (7 * 40 = 280 becomes 24), which is harmless because
        // the tests look only at sizes.
        for (int x = 0; x < width; ++x) image.SetPixel(x, y, {static_cast<std::uint8_t>(x * 40), 90, 200, 255});
    }
    auto bytes = image.EncodeToPNG();
    return {bytes.begin(), bytes.end()};
}

class LoadManagerSpriteTest : public testing::Test {
protected:
    test::AssetScene scene;
    // Built from scene, so it must be declared after it.
    std::string path = (scene.Content() / "ui/star.png").string();
};

TEST_F(LoadManagerSpriteTest, SpriteCoversTheWholeTextureWithACentredPivot) {
    // Width and height differ so that swapping them would be noticed.
    scene.Write(path, Png(5, 3));
    SpritePtr sprite = scene.loader->GetSprite(path, false);
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->width, 5);
    EXPECT_EQ(sprite->height, 3);
    EXPECT_EQ(sprite->texture->Width(), 5);
    EXPECT_EQ(sprite->pivotX, 0.5f);
    EXPECT_EQ(sprite->pivotY, 0.5f);
}

// The second call must not read the file: it answers the first texture even
// though the file changed, in a new sprite. A reload reads it again.
TEST_F(LoadManagerSpriteTest, TextureIsReadOnceUntilAReload) {
    scene.Write(path, Png(2, 2));
    SpritePtr first = scene.loader->GetSprite(path, false);
    scene.Write(path, Png(4, 3));
    SpritePtr second = scene.loader->GetSprite(path, false);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->texture, first->texture);

    SpritePtr reloaded = scene.loader->GetSprite(path, true);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->width, 4);
    // A reload replaces the map entry, so later calls without the flag get the new texture as
    // well.
    EXPECT_EQ(scene.loader->textures.at(path), reloaded->texture);
    EXPECT_EQ(scene.loader->GetSprite(path, false)->texture, reloaded->texture);
}

struct NotImageCase {
    const char* name;
    std::string bytes;
};

// Prints the case name in place of the file's bytes when a test fails.
void PrintTo(const NotImageCase& c, std::ostream* out) { *out << c.name; }

class LoadManagerNotImageTest : public LoadManagerSpriteTest, public testing::WithParamInterface<NotImageCase> {};

TEST_P(LoadManagerNotImageTest, GivesNoneAndIsNotCached) {
    scene.Write(path, GetParam().bytes);
    EXPECT_EQ(scene.loader->GetSprite(path, false), nullptr);
    // A failed load leaves no entry behind, not even an empty one.
    EXPECT_TRUE(scene.loader->textures.empty());
}

TEST_P(LoadManagerNotImageTest, ReloadingIntoItKeepsTheGoodTexture) {
    scene.Write(path, Png(2, 2));
    TexturePtr good = scene.loader->GetSprite(path, false)->texture;
    scene.Write(path, GetParam().bytes);
    // The failed reload returns null and not the old sprite, but the old texture stays in the map.
    EXPECT_EQ(scene.loader->GetSprite(path, true), nullptr);
    EXPECT_EQ(scene.loader->textures.at(path), good);
}

// The first 60 bytes of a PNG include the whole signature and header chunk (8 + 25 bytes), so this
// case fails only once the pixel data is read.
INSTANTIATE_TEST_SUITE_P(Files, LoadManagerNotImageTest,
                         testing::Values(NotImageCase{"Empty", ""}, NotImageCase{"Text", "<html>404</html>"},
                                         NotImageCase{"TruncatedPng", Png(64, 64).substr(0, 60)}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(LoadManagerSpriteTest, MissingFileFallsBackToTheBuiltInPicture) {
    scene.Write(scene.BuiltIn() / "ui/star.png", Png(3, 3));
    // The request says .jpg while the built-in picture is a .png, so the fallback does not depend
    // on the requested extension.
    SpritePtr sprite = scene.loader->GetSprite("ui/star.jpg", false);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->width, 3);
    // In neither place, so the result is null.
    EXPECT_EQ(scene.loader->GetSprite("ui/none.png", false), nullptr);
}

TEST_F(LoadManagerSpriteTest, RelativePathWithAPlatformFlagIsCachedByItsFullPath) {
    // With a platform flag set, a relative path resolves to the content directory, as GetFullPath
    // shows below.
    HotFixManager::ANDROID = true;
    scene.Write(path, Png(2, 2));
    ASSERT_TRUE(scene.loader->GetSprite("ui/star.png", false));
    EXPECT_EQ(scene.loader->GetFullPath("ui/star.png"), path);
    // The key is the full path, so a relative and an absolute request for the same file share one
    // entry.
    EXPECT_EQ(scene.loader->textures.count(path), 1u);
}

}  // namespace
}  // namespace brindle

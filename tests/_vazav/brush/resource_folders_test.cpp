/*
 * Checks that the three brush resource folders read back as they were set, while the script state
 * and newly built brush resources see them with a closing slash. The folders are static and
 * outlive a test, so the fixture empties them after each one.
 */
#include "_vazav/brush/vazav_folder.h"

#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/brush_texture.h"

#include <gtest/gtest.h>

using namespace zelk;

namespace {

struct ResourceFolders : ::testing::Test {
    void TearDown() override
    {
        CVazavFolder::SetBrushScript(L"");
        CVazavFolder::SetBrushBitmap(L"");
        CVazavFolder::SetBrushTexture(L"");
    }
};

} // namespace

TEST_F(ResourceFolders, SettersStoreAndPointTheBrushEngineAtTheFolders)
{
    CVazavFolder::SetBrushScript(L"/data/brush_script");
    // This path already ends in a slash, and the resource built below must not show it doubled.
    CVazavFolder::SetBrushBitmap(L"/data/brush_bitmap/");
    CVazavFolder::SetBrushTexture(L"/data/brush_texture");
    EXPECT_EQ(CVazavFolder::GetBrushScript(), L"/data/brush_script");
    EXPECT_EQ(CVazavFolder::GetBrushBitmap(), L"/data/brush_bitmap/");
    EXPECT_EQ(CVazavFolder::GetBrushTexture(), L"/data/brush_texture");
    EXPECT_EQ(CBrushScriptState::Folder(), L"/data/brush_script/");
    const CVazavBrushResource fresh;
    EXPECT_EQ(fresh.BitmapFolder(), QString("/data/brush_bitmap/"));
    EXPECT_EQ(fresh.TextureFolder(), QString("/data/brush_texture/"));

    // Setting one folder leaves the other.
    CVazavFolder::SetBrushTexture(L"/other");
    // A second object is built because the new folder is checked on a resource constructed after
    // the change.
    const CVazavBrushResource again;
    EXPECT_EQ(again.BitmapFolder(), QString("/data/brush_bitmap/"));
    EXPECT_EQ(again.TextureFolder(), QString("/other/"));
}

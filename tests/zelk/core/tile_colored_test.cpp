// Whether a tiled image holds anything: an allocated cell or a flat cell of a value
// other than 0 anywhere in the grid counts, the last cell as much as the first.
#include "zelk/core/image.h"
#include "zelk/core/tile_colored.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(HasColoredTile, FindsAllocatedAndNonZeroFlatCellsAnywhere)
{
    CImageTile<CImage8> image;
    ASSERT_TRUE(image.Resize(300, 200));
    EXPECT_FALSE(HasColoredTile(image));
    const int lastCol = image.TileCols() - 1, lastRow = image.TileRows() - 1;

    image.SetTileColor(lastCol, lastRow, TBpp8{1});
    EXPECT_TRUE(HasColoredTile(image));
    image.SetTileColor(lastCol, lastRow, TBpp8{0});
    EXPECT_FALSE(HasColoredTile(image));

    // An allocated cell counts even when every pixel of it is 0.
    ASSERT_NE(image.TileAlloc(lastCol, 0), nullptr);
    EXPECT_TRUE(HasColoredTile(image));

    CImageTile<CImage32> colour;
    ASSERT_TRUE(colour.Resize(130, 130));
    EXPECT_FALSE(HasColoredTile(colour));
    colour.Fill(MakeBpp32(0x01000000u));
    EXPECT_TRUE(HasColoredTile(colour));

    CImageTile<CImage8> empty;
    ASSERT_TRUE(empty.Resize(0, 0));
    EXPECT_FALSE(HasColoredTile(empty));
}

} // namespace
} // namespace zelk

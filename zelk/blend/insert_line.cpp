// The list drop marker blends its bands into the picture, so it lives with the
// blended fills rather than beside the rest of CVazav.
#include "zelk/core/image.h"
#include "zelk/core/vazav.h"

namespace zelk {

void CVazav::DrawInsertLine(CImage32* image, int x, int y, int width, TBpp32 colour)
{
    if (!image) return;
    struct Band {
        int top, rows;
        uint8_t opacity;
    };
    static constexpr Band bands[] = {{-2, 4, 192}, {-3, 1, 128}, {2, 1, 128}, {-4, 1, 64},
                                     {3, 1, 64},   {-5, 1, 48},  {4, 1, 48}};
    for (const Band& b : bands) {
        const NRECT r(x, y + b.top, width, b.rows);
        image->Fill(&r, colour, b.opacity);
    }
}

} // namespace zelk

// The plain-image stores that need no blending: copying an image of the same depth
// and storing one colour over a rectangle. They live here rather than with the line
// kernels so that everything of this library, copy construction included, works
// without the blending floor above it.
#include "zelk/core/image.h"

#include "zelk/core/clip.h"
#include "zelk/core/tile_line.h"

#include <cstring>

namespace zelk {

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Copy(const TImage* src)
{
    if (!src) return false;
    if (src == &Self()) return true;
    const bool sized = Self().Resize(src->Width(), src->Height());
    // A Copy blit: whatever of the source the (possibly unchanged) size holds, row by
    // row through the rows' own addresses, as they are.
    TClipBltInfo clip;
    SetClipBltInfo(&clip, 0, 0, src->Width(), src->Height(), 0, 0);
    const TClipSize srcSize = src->ClipSize();
    const TClipSize dstSize = this->ClipSize();
    if (!ClipBltInfo(&srcSize, &dstSize, &clip)) return false;
    for (int i = 0; i < clip.height; ++i) {
        const TPixel* from = src->PixelAddress(0, clip.srcY + i);
        TPixel* to = Self().PixelAddress(0, clip.dstY + i);
        if (from && to && clip.width > 0)
            std::memcpy(to + clip.dstX, from + clip.srcX, size_t(clip.width) * sizeof(TPixel));
    }
    return sized;
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Fill(int x, int y, int w, int h, TPixel c)
{
    TClipFillInfo fill{x, y, w, h};
    const TClipSize size = this->ClipSize();
    if (!ClipFillInfo(&size, &fill)) return false;
    const int bytes = int(size_t(fill.width) * sizeof(TPixel));
    for (int i = 0; i < fill.height; ++i)
        if (TPixel* row = Row(fill.y + i))
            FillTileLine(reinterpret_cast<unsigned char*>(row + fill.x), bytes, c);
    return true;
}

#define ZELK_PLAIN_STORES(P, I, V)                                                                           \
    template bool CImagePlain<P, I, V>::Copy(const I* src);                                                  \
    template bool CImagePlain<P, I, V>::Fill(int x, int y, int w, int h, P c);

ZELK_PLAIN_STORES(TBpp8, CImage8, false)
ZELK_PLAIN_STORES(TBpp16, CImage16, false)
ZELK_PLAIN_STORES(TBpp32, CImage32, true)
ZELK_PLAIN_STORES(TBpp64, CImage64, true)

#undef ZELK_PLAIN_STORES

} // namespace zelk

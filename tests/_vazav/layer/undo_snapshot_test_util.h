// A document described as text, for tests that must see it come back exactly: the
// canvas, the current layer, every layer's properties, pixels of its kind's image
// and mask (as a hash over the cells, a uniform tile reading like a flat cell of
// its colour), and the current selection.
#pragma once

#include "_vazav/document/document_engine.h"
#include "tests/_vazav/layer/layer_kind_test_util.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace zelk::test {

inline void HashBytes(uint64_t& h, const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
}

template <class TImage>
uint64_t ImageHash(const TImage& img)
{
    using Traits = detail::NTileTraits<typename TImage::ImageType>;
    uint64_t h = 0xCBF29CE484222325ull;
    const int size[2] = {img.Width(), img.Height()};
    HashBytes(h, size, sizeof size);
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            const auto* tile = img.Tile(col, row);
            typename TImage::PixelType c = img.TileColor(col, row);
            if (!tile || tile->IsFlat(&c)) {
                HashBytes(h, "F", 1);
                HashBytes(h, &c, sizeof c);
                continue;
            }
            HashBytes(h, "T", 1);
            for (int y = 0; y < TImage::TILE; ++y) HashBytes(h, Traits::Row(tile, y), TImage::TILE_ROW_BYTES);
        }
    return h;
}

// The image of the layer's own pixels; 0 for kinds without one.
inline uint64_t KindImageHash(const CVazavLayer& l)
{
    switch (l.Type()) {
    case Layer1Bpp: return ImageHash(l.Img1());
    case Layer8Bpp: return ImageHash(l.Img8());
    case Layer16Bpp: return ImageHash(l.Img16());
    case Layer32Bpp:
    case LayerText:
    case LayerPen: return ImageHash(l.Img32());
    case Layer64Bpp: return ImageHash(l.Img64());
    default: return 0;
    }
}

inline std::string LayerState(const CVazavLayer& l)
{
    std::ostringstream s;
    s << std::string(l.Name().begin(), l.Name().end()) << " kind " << int(l.Type()) << " id " << l.ID()
      << " parent " << l.ParentID() << " at " << l.OfsX() << "," << l.OfsY() << " visible " << l.Visible()
      << " alpha " << int(l.Alpha()) << " size " << l.Width() << "x" << l.Height() << " pixels "
      << std::hex << KindImageHash(l) << std::dec << " op " << int(l.Op());
    if (const CVazavLayerMask* m = l.Mask())
        s << " mask at " << m->OfsX() << "," << m->OfsY() << " enabled " << m->Enabled() << " size "
          << m->Width() << "x" << m->Height() << " pixels " << std::hex << ImageHash(m->Img()) << std::dec;
    return s.str();
}

inline std::string DocState(const CVazavEngine& e)
{
    std::ostringstream s;
    s << "canvas " << e.Width() << "x" << e.Height() << " layers " << e.LayerNum() << " current "
      << (e.LayerNum() > 0 ? e.ActiveIndex() : -1) << "\n";
    for (int i = 0; i < e.LayerNum(); ++i) s << i << ": " << LayerState(*e.LayerAt(i)) << "\n";
    if (const CVazavSelect* sel = e.CurrentSelect())
        s << "selection kind " << sel->Kind() << " pixels " << std::hex << ImageHash(sel->Mask()) << "\n";
    return s.str();
}

// A few pixels of the layer's kind painted around canvas (x, y), each from seed.
inline void Scribble(CVazavLayer& l, int x, int y, unsigned seed)
{
    for (int i = 0; i < 12; ++i) Paint(l, x + i * 7, y + i * 3, seed + unsigned(i) * 11);
}

template <class TImage>
void Dots(TImage& img, int x, int y, typename TImage::PixelType c)
{
    for (int i = 0; i < 8; ++i) Poke(img, x + i * 9, y + i * 5, c);
}

} // namespace zelk::test

// View tiles of a layer stack with every compositing rule in it (blend modes, a
// folder, a through folder with a mask, a clipping group with a masking layer,
// layer masks, 1-, 8- and 16-bit ink, a material) against the document's own composite: at level
// 0 the composite itself, at coarser levels the composite of a document built from
// the layers' pyramid levels.
#include "_vazav/document/engine_raster.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/view/view_filter.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/view/view_gpu.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/view/view_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelk::test {
namespace {

constexpr uint32_t DESK = 0xff707070u;

// Varied alphas and colours from pixel to pixel and layer to layer.
TBpp32 Colour(int seed, int x, int y)
{
    static const uint8_t alphas[] = {0, 1, 60, 128, 200, 254, 255, 255};
    const unsigned h = unsigned(seed * 73 + x * 29 + y * 113 + 7);
    return Argb(alphas[(h / 3 + unsigned(x)) % 8], uint8_t(h * 37), uint8_t(h * 91 + 17),
                uint8_t(h * 53 + 101));
}

// Builds the same stack into e: painted from formulas when from is null, else
// from the images of from's layers at level (offsets divided down alike), a 1-bit
// layer then becoming an 8-bit one holding its reduction.
class CStackBuilder {
public:
    CStackBuilder(CVazavEngine& e, const CVazavEngine* from, int level)
        : m_e(e), m_from(from), m_level(level)
    {
    }

    void Build()
    {
        CVazavLayer* a = Add(Layer32Bpp);
        Paint32(a, 1);
        AddMaterial(a);

        CVazavLayer* b = Add(Layer8Bpp);
        b->SetColor(Argb(255, 32, 64, 192));
        b->SetMode(BlendScreen);
        b->SetAlpha(200);
        Paint8(b, [](int x, int y) { return uint8_t((x * 7 + y * 3) & 255); });
        AddMask(b, 4, 2, [](int x, int y) { return uint16_t(((x * 11 + y * 5) & 255) * 257); });

        CVazavLayer* c = Add(Layer32Bpp);
        Offset(c, 6, 4);
        Paint32(c, 3);
        CVazavLayer* d = Add(Layer1Bpp);
        d->SetColor(Argb(255, 200, 30, 30));
        Paint1(d, [](int x, int y) { return (x / 3 + y / 2) % 3 == 0; });
        CVazavLayer* folder = Folder({c, d});
        folder->SetMode(BlendNormal);
        folder->SetAlpha(180);

        CVazavLayer* base = Add(Layer32Bpp);
        Paint32(base, 5);
        CVazavLayer* clip = Add(Layer32Bpp);
        clip->SetClipping(true);
        clip->SetMode(BlendMul);
        clip->SetAlpha(220);
        Paint32(clip, 6);
        CVazavLayer* cut = Add(Layer8Bpp);
        cut->SetMasking(true);
        Paint8(cut, [](int x, int y) { return uint8_t(((x + y) * 5) & 255); });

        CVazavLayer* ink = Add(Layer16Bpp);
        ink->SetColor(Argb(255, 10, 150, 90));
        Paint16(ink, [](int x, int y) { return uint16_t((x * y * 97) & 0xffff); });

        CVazavLayer* inner = Add(Layer32Bpp);
        inner->SetAlpha(200);
        Paint32(inner, 9);
        CVazavLayer* through = Folder({inner});
        through->SetMode(BlendThrough);
        through->SetAlpha(128);
        AddMask(through, 0, 0, [](int x, int) { return uint16_t(((x * 3) & 255) * 257); });
    }

private:
    CVazavLayer* Add(TLayerType kind)
    {
        const int index = m_e.LayerNum();
        const CVazavLayer* source = Source(index);
        if (source && kind == Layer1Bpp) kind = Layer8Bpp;
        const int id = m_e.NextLayerID();
        CVazavLayer* layer = AddKind(m_e, kind, L"L");
        EXPECT_NE(layer, nullptr);
        layer->SetID(id);
        return layer;
    }
    CVazavLayer* Folder(const std::vector<CVazavLayer*>& contents)
    {
        CVazavLayer* folder = Add(LayerFolder);
        for (CVazavLayer* layer : contents) layer->SetParentID(folder->ID());
        return folder;
    }
    CVazavLayer* Source(int index) const { return m_from ? m_from->LayerAt(index) : nullptr; }
    int Index(const CVazavLayer* layer) const
    {
        for (int i = 0; i < m_e.LayerNum(); ++i)
            if (m_e.LayerAt(i) == layer) return i;
        return -1;
    }
    int Down(int v) const { return v >> m_level; }
    void Offset(CVazavLayer* layer, int x, int y) { layer->SetOffset(Down(x), Down(y)); }

    // Every pixel of img from value(x, y), then the layer's pyramids; or img a copy of
    // the source layer's image at the level, which from(source) gives.
    template <class Img, class From, class F>
    void Paint(CVazavLayer* layer, Img& img, From from, F value)
    {
        if (CVazavLayer* s = Source(Index(layer))) {
            ASSERT_TRUE(img.Copy(*from(*s)));
            return;
        }
        for (int y = 0; y < m_e.Height(); ++y)
            for (int x = 0; x < m_e.Width(); ++x) Poke(img, x, y, value(x, y));
        layer->OnUpdate(false);
    }
    void Paint32(CVazavLayer* layer, int seed)
    {
        Paint(layer, layer->Img32(), [this](CVazavLayer& s) { return s.Mipmap32().Level(m_level); },
              [seed](int x, int y) { return Colour(seed, x, y); });
    }
    template <class F>
    void Paint8(CVazavLayer* layer, F value)
    {
        Paint(layer, layer->Img8(), [this](CVazavLayer& s) { return s.Mipmap8().Level(m_level); },
              [value](int x, int y) { return TBpp8{value(x, y)}; });
    }
    // A 1-bit layer's reduction lands in the 8-bit layer that stands for it.
    template <class F>
    void Paint1(CVazavLayer* layer, F set)
    {
        if (Source(Index(layer))) {
            Paint(layer, layer->Img8(), [this](CVazavLayer& s) { return s.Mipmap1().Level(m_level); },
                  [](int, int) { return TBpp8{0}; });
            return;
        }
        Paint(layer, layer->Img1(), [](CVazavLayer&) { return static_cast<CImageTile<CImage1>*>(nullptr); },
              [set](int x, int y) { return TBpp1{uint8_t(set(x, y) ? 1 : 0)}; });
    }
    template <class F>
    void Paint16(CVazavLayer* layer, F value)
    {
        Paint(layer, layer->Img16(), [this](CVazavLayer& s) { return s.Mipmap16().Level(m_level); },
              [value](int x, int y) { return TBpp16{value(x, y)}; });
    }
    // An image material over part of the layer.
    void AddMaterial(CVazavLayer* layer)
    {
        CImage32 img;
        ASSERT_TRUE(img.Resize(64, 48));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) img.PixelSetNC(x, y, Colour(11, x, y));
        CVazavLayerOverlayProp p;
        p.SetImg(100, 80, 1, 1, 0);
        CVazavLayer* s = Source(Index(layer));
        ASSERT_NE(layer->Overlay().AddImg(img, p, !s), nullptr);
        if (s) {
            ASSERT_TRUE(layer->Overlay().Img().Copy(*s->Overlay().Mipmap().Level(m_level)));
        }
    }
    template <class F>
    void AddMask(CVazavLayer* layer, int ox, int oy, F value)
    {
        CVazavLayerMask* mask = layer->CreateMask(CVazavLayerProp::OpLayer);
        ASSERT_NE(mask, nullptr);
        mask->SetOffset(Down(ox), Down(oy));
        if (CVazavLayer* s = Source(Index(layer))) {
            ASSERT_TRUE(mask->Img().Copy(*s->Mask()->Mipmap().Level(m_level)));
            return;
        }
        for (int y = 0; y < mask->Height(); ++y)
            for (int x = 0; x < mask->Width(); ++x) Poke(mask->Img(), x, y, TBpp16{value(x, y)});
        mask->OnUpdate();
    }

    CVazavEngine& m_e;
    const CVazavEngine* m_from;
    int m_level;
};

CImage32 Composite(CVazavEngine& e, bool noHalftone = false)
{
    CImage32 img;
    EXPECT_TRUE(img.Resize(e.Width(), e.Height()));
    CRasterizeOption opt;
    opt.SetBGColor(&e);
    opt.noHalftone = noHalftone;
    EXPECT_TRUE(e.Raster()->Rasterize(&img, &opt, nullptr));
    return img;
}

// Every tile pixel that shows canvas against the expected image, the rest desk.
void ExpectTile(const CImage32& tile, const NRECT& rect, double scale, const CImage32& want, int cw,
                int ch, const std::string& what)
{
    int wrong = 0;
    for (int y = 0; y < tile.Height(); ++y)
        for (int x = 0; x < tile.Width(); ++x) {
            const int cx = rect.x + int(x / scale), cy = rect.y + int(y / scale);
            const int wx = int(rect.x * scale) + x, wy = int(rect.y * scale) + y;
            const uint32_t expect = cx < cw && cy < ch ? want.PixelAddress(wx, wy)->argb : DESK;
            const uint32_t got = tile.PixelAddress(x, y)->argb;
            if (got != expect && ++wrong <= 3)
                ADD_FAILURE() << what << " at " << wx << "," << wy << ": got " << std::hex << got
                              << " want " << expect;
        }
    EXPECT_EQ(wrong, 0) << what;
}

class ViewDrawStack : public ::testing::Test {
protected:
    // 6 x 5 tiles at zoom 1: enough for the view's parallel render.
    static constexpr int CW = 700, CH = 520;
    NViewDoc d{CW, CH, 760, 560};

    void SetUp() override { CStackBuilder(d.doc, nullptr, 0).Build(); }
};

TEST_F(ViewDrawStack, TilesAtZoomOneAreTheDocumentComposite)
{
    d.Set(1.0, 0.0, false);
    d.view.UpdateView();
    const CImage32 want = Composite(d.doc);
    const std::vector<NRECT> tiles = d.view.GPU()->TileList();
    ASSERT_GE(tiles.size(), 16u);
    for (const NRECT& t : tiles) {
        bool clean = false;
        const CImage32* tile = d.view.GPU()->Get(d.view.Draw(), t.x, t.y, 0, 1.0, clean);
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(clean) << "rendered by the redraw";
        ExpectTile(*tile, t, 1.0, want, CW, CH, "tile " + std::to_string(t.x) + "," + std::to_string(t.y));
    }
    // The same tiles rendered one by one on this thread.
    d.view.Draw()->Prepare();
    for (const NRECT& t : tiles) {
        CImage32 out;
        ASSERT_TRUE(out.Resize(128, 128));
        d.view.Draw()->GetMipmapTile(&out, t, 0, 1.0, -1);
        ExpectTile(out, t, 1.0, want, CW, CH,
                   "single tile " + std::to_string(t.x) + "," + std::to_string(t.y));
    }
}

TEST_F(ViewDrawStack, CoarserTilesAreTheCompositeOfThePyramidLevels)
{
    d.view.Draw()->Prepare();
    for (int level : {1, 2, 3}) {
        const int lw = CLayerMipmap32::LevelSide(CW, level), lh = CLayerMipmap32::LevelSide(CH, level);
        NDoc reduced(lw, lh);
        reduced.e.SetTransparentBG(false);
        CStackBuilder(reduced.e, &d.doc, level).Build();
        const CImage32 want = Composite(reduced.e);
        const double scale = 1.0 / (1 << level);
        const int t = 128 << level;
        for (int y = 0; y < CH; y += t)
            for (int x = 0; x < CW; x += t) {
                CImage32 out;
                ASSERT_TRUE(out.Resize(128, 128));
                const NRECT rect(x, y, t, t);
                d.view.Draw()->GetMipmapTile(&out, rect, level, scale, 3);
                ExpectTile(out, rect, scale, want, CW, CH,
                           "level " + std::to_string(level) + " tile " + std::to_string(x) + "," +
                               std::to_string(y));
            }
    }
}

// Solo mode shows only the current layer, merged as a plain layer even when it
// clips, and none of the folders around it.
TEST_F(ViewDrawStack, SoloModeShowsTheCurrentLayerAlone)
{
    const int clip = 6;
    ASSERT_TRUE(d.doc.LayerAt(clip)->Clipping());
    d.doc.SetActive(clip);
    d.doc.SetSoloMode(true);
    d.view.Draw()->Prepare();
    CImage32 out;
    ASSERT_TRUE(out.Resize(128, 128));
    d.view.Draw()->GetMipmapTile(&out, NRECT(128, 0, 128, 128), 0, 1.0, -1);

    NDoc alone(CW, CH);
    CVazavLayer* only = AddKind(alone.e, Layer32Bpp, L"s");
    ASSERT_NE(only, nullptr);
    only->SetMode(BlendMul);
    only->SetAlpha(220);
    for (int y = 0; y < 128; ++y)
        for (int x = 128; x < 256; ++x) Poke(only->Img32(), x, y, Colour(6, x, y));
    alone.e.SetTransparentBG(false);
    ExpectTile(out, NRECT(128, 0, 128, 128), 1.0, Composite(alone.e), CW, CH, "solo");
}

// A density layer with a screen tone shows its dots at canvas scale, as the
// document does, and its plain density while a transform or a filter preview is
// under way, since neither has a screen of what it shows.
TEST(ViewDrawHalftone, AScreenedLayerShowsItsDotsUnlessAPreviewIsUnderWay)
{
    NViewDoc d(256, 128, 300, 200);
    CVazavLayer* ink = AddKind(d.doc, Layer8Bpp, L"t");
    ASSERT_NE(ink, nullptr);
    ink->SetColor(Argb(255, 20, 20, 120));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) Poke(ink->Img8(), x, y, TBpp8{uint8_t(x)});
    ink->SetHalftone(HalftoneCircle, 20, true);
    ink->OnUpdate(false);
    ASSERT_TRUE(ink->Img1().IsTileColored(NRECT(0, 0, 256, 128))) << "the screen has dots";

    auto shown = [&d] {
        d.view.Draw()->Prepare();
        CImage32 out;
        EXPECT_TRUE(out.Resize(128, 128));
        d.view.Draw()->GetMipmapTile(&out, NRECT(128, 0, 128, 128), 0, 1.0, -1);
        return out;
    };
    const NRECT tile(128, 0, 128, 128);
    ExpectTile(shown(), tile, 1.0, Composite(d.doc), 256, 128, "screened");
    d.view.Floating()->SetTransformMode(true);
    ExpectTile(shown(), tile, 1.0, Composite(d.doc, true), 256, 128, "while transforming");
    d.view.Floating()->SetTransformMode(false);
    d.view.Filter()->SetActive(true);
    ExpectTile(shown(), tile, 1.0, Composite(d.doc, true), 256, 128, "while filtering");
}

} // namespace
} // namespace zelk::test

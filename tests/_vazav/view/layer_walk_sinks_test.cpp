// The three renderings that walk the layer stack (the document's bands, a view tile
// at level 0 and scale 1, the whole-canvas picture at level 0) agree pixel for pixel
// on the same stacks, blend gamma off; a few pixels whose answer needs no blending
// arithmetic are checked against hand-worked values.
#include "_vazav/document/engine_raster.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/view/view_mipmap.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/view/view_test_util.h"
#include "tests/zelk/core/qt_test_app.h"
#include "zelk/core/vazav.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelk::test {
namespace {

// Two 128-pixel tiles wide and one tall, so the tile loop in the test covers the canvas exactly
// and x = 128 is its only seam.
constexpr int CW = 256, CH = 128;
constexpr uint32_t WHITE = 0xffffffffu;
constexpr uint32_t RED = 0xffff0000u, BLUE = 0xff0000ffu, GREEN = 0xff00ff00u;

// Varied alphas and colours from pixel to pixel and layer to layer.
TBpp32 Colour(int seed, int x, int y)
{
    // Fully clear, nearly clear, middling and opaque alphas all occur, 255 twice as often as the
    // others. Colour(1, 0, 0) has h = 134, and 134 / 5 = 26, 26 % 8 = 2, so its alpha is 60.
    static const uint8_t alphas[] = {0, 1, 60, 128, 200, 254, 255, 255};
    const unsigned h = unsigned(seed * 131 + x * 17 + y * 71 + 3);
    // The arithmetic is unsigned, so the product wraps instead of overflowing, and the same
    // arguments give the same colour on every run. The mask keeps the product out of the alpha
    // byte.
    return MakeBpp32((uint32_t(alphas[(h / 5 + unsigned(y)) % 8]) << 24) | ((h * 2654435761u) & 0xffffffu));
}

// Builds a case's layer stack in an engine it only refers to, which must outlive it. Layers stack
// in call order, the first at the bottom. The returned pointers let a case set mode, opacity and
// flags afterwards.
class CStack {
public:
    explicit CStack(CVazavEngine& e) : m_e(e) {}

    CVazavLayer* Add(TLayerType kind)
    {
        // The id is asked for before the layer exists and then assigned by hand. Folder links its
        // contents by ID(), so a layer needs its own id before it is put in a folder.
        const int id = m_e.NextLayerID();
        CVazavLayer* layer = AddKind(m_e, kind, L"L");
        EXPECT_NE(layer, nullptr);
        layer->SetID(id);
        return layer;
    }
    // The contents must have been added already; the folder layer comes after them in the stack
    // and each one is then pointed at its id.
    CVazavLayer* Folder(const std::vector<CVazavLayer*>& contents, TBlendMode mode = BlendNormal)
    {
        CVazavLayer* folder = Add(LayerFolder);
        for (CVazavLayer* layer : contents) layer->SetParentID(folder->ID());
        folder->SetMode(mode);
        return folder;
    }
    CVazavLayer* Rgb(const std::function<TBpp32(int, int)>& f)
    {
        // Writes every canvas pixel and calls OnUpdate only after the last one, so the layer is
        // never updated from a half-filled image.
        CVazavLayer* layer = Add(Layer32Bpp);
        for (int y = 0; y < CH; ++y)
            for (int x = 0; x < CW; ++x) Poke(layer->Img32(), x, y, f(x, y));
        layer->OnUpdate(false);
        return layer;
    }
    CVazavLayer* Varied(int seed)
    {
        return Rgb([seed](int x, int y) { return Colour(seed, x, y); });
    }
    CVazavLayer* Ink(TLayerType kind, uint32_t colour)
    {
        CVazavLayer* layer = Add(kind);
        layer->SetColor(MakeBpp32(colour));
        for (int y = 0; y < CH; ++y)
            for (int x = 0; x < CW; ++x) {
                // A diagonal ramp that wraps at 256: at (10, 5) it is 70 + 65 = 135.
                const unsigned v = unsigned(x * 7 + y * 13) & 255;
                if (kind == Layer8Bpp) Poke(layer->Img8(), x, y, TBpp8{uint8_t(v)});
                // 135 becomes 135 * 251 = 33885. The largest value is 255 * 251 = 64005, so it
                // fits 16 bits without reaching 0xffff.
                if (kind == Layer16Bpp) Poke(layer->Img16(), x, y, TBpp16{uint16_t(v * 251)});
                // Runs of three pixels, one run in three set, shifted by a run from row to row:
                // row 0 sets x = 0 to 2, then 9 to 11.
                if (kind == Layer1Bpp) Poke(layer->Img1(), x, y, TBpp1{uint8_t((x / 3 + y) % 3 == 0)});
            }
        layer->OnUpdate(false);
        return layer;
    }
    // A vector layer whose objects the builder adds through Object; its own image is
    // rendered once they are all in.
    CVazavLayer* Vector(const std::function<void(CStack&, CVazavLayer*)>& objects)
    {
        CVazavLayer* layer = Add(LayerVector);
        objects(*this, layer);
        layer->OnUpdate(false);
        return layer;
    }
    CVazavVector* Object(CVazavLayer* layer, uint32_t colour)
    {
        // The current count as index appends the object, so the newest one sits at count() - 1;
        // the VectorObjects case relies on that to hide its last rectangle.
        CVazavVector* v = m_e.AddVector(layer, layer->Vector().List().count());
        EXPECT_NE(v, nullptr);
        if (v) v->Prop().m_color = MakeBpp32(colour);
        return v;
    }
    // Returns void because ASSERT_NE leaves the function with a plain return. The callback gets
    // the mask's own coordinates, starting at 0, not canvas ones; the offset does not change what
    // it is passed.
    void Mask(CVazavLayer* layer, int ox, int oy, const std::function<uint16_t(int, int)>& f)
    {
        CVazavLayerMask* mask = layer->CreateMask(CVazavLayerProp::OpLayer);
        ASSERT_NE(mask, nullptr);
        mask->SetOffset(ox, oy);
        for (int y = 0; y < mask->Height(); ++y)
            for (int x = 0; x < mask->Width(); ++x) Poke(mask->Img(), x, y, TBpp16{f(x, y)});
        mask->OnUpdate();
    }

private:
    CVazavEngine& m_e;
};

// Multiplying by 257 spreads 0 to 255 over the full 16-bit range, as 255 * 257 = 65535. At (10,
// 20) the sum is 50 + 60 = 110, giving 28270.
uint16_t Ramp(int x, int y) { return uint16_t(((x * 5 + y * 3) & 255) * 257); }

// A hand-worked pixel of a stack's composite.
struct NPixel {
    int x, y;
    uint32_t argb;
};

// One stack to compare across the three renderings. An empty pixels list means that only their
// agreement is checked.
struct NCase {
    const char* name;
    std::function<void(CStack&)> build;
    std::vector<NPixel> pixels;
};

const std::vector<NCase>& Cases()
{
    // Built on the first call, so the list is ready whether the test registration or a test body
    // asks for it first, and both see the same order.
    static const std::vector<NCase> cases = {
        {"FolderAndMaskedThroughFolder",
         [](CStack& s) {
             // An opaque-to-clear backdrop lies under two folders, one with the default normal
             // mode and one with BlendThrough. Both have an opacity of their own on top of their
             // members' settings.
             s.Varied(1);
             CVazavLayer* a = s.Varied(2);
             a->SetMode(BlendScreen);
             CVazavLayer* b = s.Ink(Layer8Bpp, 0xff2040c0u);
             b->SetAlpha(170);
             s.Mask(b, 5, 3, Ramp);
             s.Folder({a, b})->SetAlpha(200);
             CVazavLayer* inner = s.Varied(3);
             inner->SetAlpha(210);
             // Odd mask columns are full and even ones are at a quarter (0x4000), so a mask offset
             // that is wrong by one pixel in x changes every column.
             s.Mask(inner, -4, 2, [](int x, int) { return uint16_t((x & 1) ? 0xffff : 0x4000); });
             CVazavLayer* through = s.Folder({inner}, BlendThrough);
             through->SetAlpha(150);
             s.Mask(through, 0, 0, [](int x, int y) { return uint16_t(((x * 3 + y) & 255) * 257); });
         },
         {}},
        {"ClippingGroupWithClipAndMaskMembers",
         [](CStack& s) {
             s.Varied(4);
             CVazavLayer* base = s.Varied(5);
             base->SetAlpha(230);
             CVazavLayer* clip = s.Varied(6);
             clip->SetClipping(true);
             clip->SetMode(BlendMul);
             clip->SetAlpha(220);
             CVazavLayer* cut = s.Ink(Layer8Bpp, 0xff000000u);
             cut->SetMasking(true);
             // The hidden member sits between visible ones, so each rendering has to pass over it
             // and still treat the ink layer after it alike.
             CVazavLayer* hidden = s.Varied(7);
             hidden->SetClipping(true);
             hidden->SetVisible(false);
             CVazavLayer* ink = s.Ink(Layer1Bpp, 0xffc81e1eu);
             ink->SetClipping(true);
             s.Mask(ink, 2, 0, Ramp);
             s.Folder({base, clip, cut, hidden, ink})->SetAlpha(240);
         },
         {}},
        {"HiddenLayersOpacityAndInk",
         [](CStack& s) {
             s.Varied(8)->SetAlpha(90);
             s.Varied(9)->SetVisible(false);
             CVazavLayer* ink16 = s.Ink(Layer16Bpp, 0xff0a965au);
             ink16->SetAlpha(120);
             // The layer itself stays visible; only its folder is hidden, which a walk that looks
             // at the layer's own flag alone would miss.
             CVazavLayer* in = s.Varied(10);
             s.Folder({in})->SetVisible(false);
             CVazavLayer* through = s.Varied(11);
             through->SetMode(BlendOverlay);
             CVazavLayer* ink1 = s.Ink(Layer1Bpp, 0xff3030ffu);
             s.Folder({through, ink1}, BlendThrough)->SetAlpha(100);
         },
         {}},
        // Plain colours where the answer is one of them: an opaque layer covers, a
        // mask at full takes its layer away, a clip member shows only over its base.
        {"HandWorkedCoverage",
         [](CStack& s) {
             s.Rgb([](int, int) { return MakeBpp32(RED); });
             CVazavLayer* base = s.Rgb([](int x, int) { return MakeBpp32(x < 128 ? BLUE : 0u); });
             // Green is set only for y < 64 and blue only for x < 128. At (10, 10) both are set
             // and green shows; at (10, 100) only blue is; at (150, 10) the base is clear, so the
             // clipped green is dropped and red remains.
             CVazavLayer* clip = s.Rgb([](int, int y) { return MakeBpp32(y < 64 ? GREEN : 0u); });
             clip->SetClipping(true);
             s.Varied(12)->SetVisible(false);
             CVazavLayer* top = s.Rgb([](int, int) { return MakeBpp32(WHITE); });
             s.Mask(top, 0, 0, [](int x, int) { return uint16_t(x < 200 ? 0xffff : 0); });
             (void)base;
         },
         {{10, 10, GREEN},
          {10, 100, BLUE},
          {150, 10, RED},
          {150, 100, RED},
          {220, 10, WHITE},
          {250, 120, WHITE}}},
        // Vector layers: an opaque rectangle across the tile seam covers, a panel's
        // band of line lies inside its outline, a text balloon, a translucent and a
        // turned object, a hidden one; a second vector layer clips to a raster base.
        {"VectorObjects",
         [](CStack& s) {
             s.Rgb([](int, int) { return MakeBpp32(RED); });
             s.Vector([](CStack& s, CVazavLayer* layer) {
                  // Spans x = 20 to 170 and so crosses the seam at 128.
                  s.Object(layer, BLUE)->SetRect(20, 20, 150, 30);
                  // The left side of the band covers x = 100 to 103, so the sample at 101 is green
                  // and the one at 104 is red again.
                  s.Object(layer, GREEN)->SetFrameRect(100, 60, 120, 60, 4);
                  CVazavVector* frame = s.Object(layer, 0xff202020u);
                  frame->SetFrame({{10, 70}, {80, 64}, {70, 120}, {14, 110}}, 3);
                  CVazavVector* soft = s.Object(layer, 0xffc0a000u);
                  soft->SetEllipse(150, 5, 90, 50);
                  soft->Prop().m_opacity = 128;
                  soft->Prop().m_aa = true;
                  CVazavVector* turned = s.Object(layer, 0xff00c0c0u);
                  turned->SetRect(180, 80, 40, 30);
                  turned->SetRotation(0.3);
                  s.Object(layer, WHITE)->SetRect(0, 0, CW, CH);
                  // Must directly follow the white rectangle, since it hides whichever object is
                  // last. Left visible, that rectangle would cover every object before it.
                  layer->Vector().List()[layer->Vector().List().count() - 1]->Prop().m_visible = false;
                  // Text is added only when a Qt application is available; without one the case
                  // still runs with its other objects.
                  if (QtTestGuiApplication()) {
                      CVazavVector* text = s.Object(layer, 0xff102030u);
                      text->SetText(L"Ab");
                      text->Text().m_unit = 1;
                      text->Text().m_charSize = 20;
                      text->Text().AddLine(L"Ab");
                      text->Rect().x = 120;
                      text->Rect().y = 90;
                      EXPECT_TRUE(text->UpdateText());
                  }
              })->SetAlpha(230);
             CVazavLayer* base = s.Rgb([](int x, int) { return MakeBpp32(x >= 200 ? WHITE : 0u); });
             base->SetAlpha(255);
             // The rectangle spans x = 180 to 240 and y = 0 to 20. At (185, 2) the base is clear
             // and red stays, (210, 10) is blue, and (210, 30) lies below the rectangle and shows
             // the white base.
             CVazavLayer* clipped = s.Vector(
                 [](CStack& s, CVazavLayer* layer) { s.Object(layer, BLUE)->SetRect(180, 0, 60, 20); });
             clipped->SetClipping(true);
         },
         // Opacity 230 over red: blue (0, 0, 230) + red (25, 0, 0); the panel's line is
         // its outline's inner four pixels; the clipped rectangle shows only over x >= 200.
         {{30, 30, 0xff1900e6u},
          {5, 5, RED},
          {101, 90, 0xff19e600u},
          {104, 90, RED},
          {210, 10, BLUE},
          {185, 2, RED},
          {210, 30, WHITE}}},
    };
    return cases;
}

// The parameter is an index into Cases(). Blend gamma is a process-wide setting, so it is saved
// before each test and put back afterwards, also when an assertion has ended the test early.
class LayerWalkSinks : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override
    {
        m_gamma = CVazav::BlendGamma();
        CVazav::SetBlendGamma(false);
    }
    void TearDown() override { CVazav::SetBlendGamma(m_gamma); }

    bool m_gamma = false;
};

void ExpectSame(const CImage32& got, const CImage32& want, const std::string& what)
{
    ASSERT_EQ(got.Width(), want.Width()) << what;
    ASSERT_EQ(got.Height(), want.Height()) << what;
    int wrong = 0;
    for (int y = 0; y < want.Height(); ++y)
        for (int x = 0; x < want.Width(); ++x) {
            const uint32_t g = got.PixelAddress(x, y)->argb, w = want.PixelAddress(x, y)->argb;
            // Every mismatch is counted but only the first three are printed, so a wholly wrong
            // image does not flood the log with 32768 lines.
            if (g != w && ++wrong <= 3)
                ADD_FAILURE() << what << " at " << x << "," << y << ": got " << std::hex << g << " want " << w;
        }
    EXPECT_EQ(wrong, 0) << what;
}

TEST_P(LayerWalkSinks, DocumentViewTileAndPictureAgree)
{
    const NCase& c = Cases()[GetParam()];
    NViewDoc d(CW, CH, 300, 200);
    CStack stack(d.doc);
    c.build(stack);

    CImage32 document;
    ASSERT_TRUE(document.Resize(CW, CH));
    CRasterizeOption opt;
    // The background comes from the document here and for the picture below; different backgrounds
    // would show through wherever the stack is not opaque.
    opt.SetBGColor(&d.doc);
    ASSERT_TRUE(d.doc.Raster()->Rasterize(&document, &opt, nullptr));

    CImage32 tiles;
    ASSERT_TRUE(tiles.Resize(CW, CH));
    d.view.Draw()->Prepare();
    for (int tx = 0; tx < CW; tx += 128) {
        CImage32 out;
        ASSERT_TRUE(out.Resize(128, 128));
        // The tile rectangle is in canvas pixels at level 0 and scale 1, so pixel (x, y) of the
        // tile belongs at (tx + x, y).
        d.view.Draw()->GetMipmapTile(&out, NRECT(tx, 0, 128, 128), 0, 1.0, -1);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) tiles.PixelSetNC(tx + x, y, out.PixelGetNC(x, y));
    }

    CImage32 picture;
    ASSERT_TRUE(picture.Resize(CW, CH));
    CVazavViewMisc::DrawMipmap(&d.view, &picture, 1.0, d.doc.BGColor());

    ExpectSame(tiles, document, std::string(c.name) + ": view tile vs document");
    ExpectSame(picture, document, std::string(c.name) + ": picture vs document");
    // Checking the document alone is enough, as the two comparisons above already tie the other
    // renderings to it.
    for (const NPixel& p : c.pixels)
        EXPECT_EQ(document.PixelAddress(p.x, p.y)->argb, p.argb)
            << c.name << " at " << p.x << "," << p.y << std::hex << ": got "
            << document.PixelAddress(p.x, p.y)->argb;
}

// Range leaves out its end, so the indices run to size() - 1. Case names become test names and
// must be unique, using only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stacks, LayerWalkSinks, ::testing::Range<size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return Cases()[info.param].name; });

} // namespace
} // namespace zelk::test

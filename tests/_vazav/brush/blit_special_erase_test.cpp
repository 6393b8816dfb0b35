// Erasing through the document: which layers an erase-through stroke reaches by
// kind, visibility, lock, clipping setting, folder and selection; layer offsets; and
// that every blit restores each layer from its own stroke-start copy first, so a
// stroke erases once however often it is blitted. Also the unified brush's
// erase-through with one and with several unified strokes.
#include "tests/_vazav/brush/blit_special_test_util.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr int kW = 256;
constexpr int kH = 128;
constexpr int kFolderID = 100;

// Bottom to top: A 32, B 8, C 1, D 16, E 32 hidden, F 32 locked, K 32 clipping,
// L 64 at offset (-128, 0), H 32 and I 8 inside folder G, G.
const char* const kNames = "ABCDEFKLHIG";

class EraseThrough : public ::testing::Test {
protected:
    EraseThrough() : doc(nullptr, nullptr, nullptr, &system), density(kW, kH)
    {
        doc.OnResize(kW, kH);
        const TLayerType kinds[] = {Layer32Bpp, Layer8Bpp, Layer1Bpp,  Layer16Bpp, Layer32Bpp, Layer32Bpp,
                                    Layer32Bpp, Layer64Bpp, Layer32Bpp, Layer8Bpp,  LayerFolder};
        for (int i = 0; i < 11; ++i) {
            CVazavLayer* layer = doc.AppendLayer(nullptr);
            layer->Initialize(kinds[i], kW, kH, &doc);
            layer->SetName(std::wstring(1, wchar_t(kNames[i])));
            layer->SetID(i == 10 ? kFolderID : i + 1);
            Paint(*layer);
        }
        At('E')->SetVisible(false);
        At('F')->SetLocked(true);
        At('K')->SetClipping(true);
        At('L')->SetOffset(-128, 0);
        At('H')->SetParentID(kFolderID);
        At('I')->SetParentID(kFolderID);
        for (int i = 0; i < doc.LayerNum(); ++i) doc.LayerAt(i)->UpdateBoundRect();
        FillRect(*density.UnifiedDensity(0), kStroke, TBpp16{65535});
        brush.SetEraser();
        brush.m_prop.m_value[0] = 1;
        engine.SetType(BrushEraser);
        Current('A');
    }

    static void Paint(CVazavLayer& layer)
    {
        layer.Img64().Fill(Argb64(65535, 1000, 2000, 3000));
        layer.Img32().Fill(Argb(255, 10, 20, 30));
        layer.Img16().Fill(TBpp16{30000});
        layer.Img8().Fill(TBpp8{200});
        layer.Img1().Fill(TBpp1{1});
    }
    int Index(char name) const { return int(std::string(kNames).find(name)); }
    CVazavLayer* At(char name) const { return doc.LayerAt(Index(name)); }
    // Binds the engine to a layer as the brush tool does: its image of the depth and
    // a stroke-start copy of it.
    void Current(char name)
    {
        doc.SetActive(Index(name));
        CVazavLayer* layer = At(name);
        boundCopy.Copy(layer->Img32());
        engine.Set32(&doc, &layer->Img32(), &boundCopy, nullptr, &density);
        engine.SetLayerOfs(layer->OfsX(), layer->OfsY());
    }
    void Blit()
    {
        const NRECT all(kW, kH);
        engine.UpdateBlt32(&brush, &info, &all);
    }
    // The pixel at canvas point (x, y) of a layer holds something.
    bool Painted(char name, int x, int y) const
    {
        const CVazavLayer* layer = At(name);
        x -= layer->OfsX();
        y -= layer->OfsY();
        if (layer->Is64Bpp()) return Px(layer->Img64(), x, y).a != 0;
        if (layer->Is32Bpp()) return Px(layer->Img32(), x, y).a != 0;
        if (layer->Is16Bpp()) return Px(layer->Img16(), x, y).v != 0;
        if (layer->Is8Bpp()) return Px(layer->Img8(), x, y).v != 0;
        if (layer->Is1Bpp()) return Px(layer->Img1(), x, y).v != 0;
        return true;
    }
    // The names of the raster layers erased at (10, 10), bottom to top; every layer
    // must still be painted outside the stroke.
    std::string Erased() const
    {
        std::string out;
        for (const char* n = kNames; *n; ++n) {
            if (*n == 'G') continue;
            if (!Painted(*n, 10, 10)) out += *n;
            EXPECT_TRUE(Painted(*n, 100, 10)) << *n;
        }
        return out;
    }

    static inline const NRECT kStroke{0, 0, 64, 64};
    CVazavSystem system;
    CVazavEngine doc;
    CVazavBrushDensity density;
    CImageTile<CImage32> boundCopy;
    CVazavBrush engine;
    CBrushInfo brush;
    CVazavBrushUpdateInfo info;
};

TEST_F(EraseThrough, LayersReachedByKindStateFolderAndSelection)
{
    struct Case {
        const char* name;
        int throughType;
        bool unified;
        bool clipExclusion;
        char current;
        std::vector<char> alsoSelected;
        const char* erased;
    };
    const Case cases[] = {
        {"all layers", CBrushUnified::EraseThroughAll, false, false, 'A', {}, "ABCKLHI"},
        {"clipping layers left out", CBrushUnified::EraseThroughAll, false, true, 'A', {}, "ABCLHI"},
        {"a unified brush leaves 1-bit layers", CBrushUnified::EraseThroughAll, true, false, 'A', {}, "ABKLHI"},
        {"same folder, inside it", CBrushUnified::EraseThroughFolder, false, false, 'H', {}, "HI"},
        {"same folder, on the folder", CBrushUnified::EraseThroughFolder, false, false, 'G', {}, "HI"},
        {"same folder, at the root", CBrushUnified::EraseThroughFolder, false, false, 'A', {}, "ABCKL"},
        {"selected layers", CBrushUnified::EraseThroughSelected, false, false, 'A', {'L', 'D'}, "AL"},
        {"a selected folder's contents", CBrushUnified::EraseThroughSelected, false, false, 'G', {}, "HI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < doc.LayerNum(); ++i) {
            Paint(*doc.LayerAt(i));
            doc.LayerAt(i)->CopyClear();
        }
        system.SetClippingExclusion(c.clipExclusion);
        if (c.unified) {
            brush.SetUnified();
            brush.m_unified.SetEraser(true);
            brush.m_unified.SetEraseThrough(true);
            brush.m_unified.Stroke(0).SetEnabled(true);
            brush.m_unified.Stroke(1).SetEnabled(false);
            brush.m_unified.Stroke(2).SetEnabled(false);
            engine.SetType(BrushUnified);
        } else {
            brush.SetEraser();
            brush.m_prop.m_value[0] = 1;
            engine.SetType(BrushEraser);
        }
        ASSERT_TRUE(brush.TypeEraseThrough());
        brush.m_unified.SetEraseThroughType(c.throughType);
        Current(c.current);
        std::vector<int> more;
        for (char n : c.alsoSelected) more.push_back(Index(n));
        doc.AddSelected(more);
        Blit();
        EXPECT_EQ(Erased(), c.erased);
    }
}

TEST_F(EraseThrough, EveryBlitStartsFromEachLayersStrokeStartPixels)
{
    // Half opacity: erasing the same place twice in one stroke takes half once. A
    // later blit with a smaller density gives back what the earlier one had erased.
    brush.m_opacity = 0.5;
    Blit();
    const uint8_t once = Px(At('A')->Img32(), 10, 10).a;
    const uint8_t inkOnce = Px(At('B')->Img8(), 10, 10).v;
    EXPECT_GT(once, 0);
    EXPECT_LT(once, 255);
    EXPECT_LT(inkOnce, 200);
    Blit();
    EXPECT_EQ(Px(At('A')->Img32(), 10, 10).a, once);
    EXPECT_EQ(Px(At('B')->Img8(), 10, 10).v, inkOnce);
    // The layers' own copies hold the pixels from before the stroke.
    EXPECT_EQ(Hex(Px(At('A')->ImgCopy32(), 10, 10)), Hex(Argb(255, 10, 20, 30)));

    density.UnifiedDensity(0)->Clear();
    FillRect(*density.UnifiedDensity(0), NRECT(0, 0, 8, 8), TBpp16{65535});
    Blit();
    EXPECT_EQ(Hex(Px(At('A')->Img32(), 10, 10)), Hex(Argb(255, 10, 20, 30)));
    EXPECT_EQ(Px(At('B')->Img8(), 10, 10).v, 200);
    EXPECT_EQ(Px(At('A')->Img32(), 5, 5).a, once);
}

TEST_F(EraseThrough, NothingWithoutADocument)
{
    engine.Set32(nullptr, &At('A')->Img32(), &boundCopy, nullptr, &density);
    const NRECT all(kW, kH);
    EXPECT_FALSE(UpdateBlt_EraseThrough(engine, &brush, &all, density.UnifiedDensity(0), nullptr));
    Blit();
    EXPECT_EQ(Erased(), "");
}

// ---- through the unified blit ----

class UnifiedEraseThrough : public EraseThrough {
protected:
    UnifiedEraseThrough()
    {
        brush.SetUnified();
        brush.m_unified.SetEraser(true);
        brush.m_unified.SetEraseThrough(true);
        engine.SetType(BrushUnified);
        for (int n = 0; n < 3; ++n) {
            brush.m_unified.Stroke(n).SetEnabled(false);
            density.UnifiedDensity(n)->Clear();
        }
    }
    // Unified stroke n draws a square at (x, 0).
    void Stroke(int n, int x)
    {
        brush.m_unified.Stroke(n).SetEnabled(true);
        FillRect(*density.UnifiedDensity(n), NRECT(x, 0, 20, 20), TBpp16{65535});
    }
};

TEST_F(UnifiedEraseThrough, OneStrokeErasesByItsOwnDensity)
{
    // Only the second unified stroke is enabled: its density is the one that erases.
    Stroke(1, 40);
    Blit();
    for (char n : {'A', 'B', 'H'}) {
        EXPECT_FALSE(Painted(n, 45, 5)) << n;
        EXPECT_TRUE(Painted(n, 5, 5)) << n;
    }
}

TEST_F(UnifiedEraseThrough, SeveralStrokesEraseAsOneDoes)
{
    // Two unified strokes, the second merged normally: both squares erase through
    // every eligible layer, the current one included.
    Stroke(0, 0);
    Stroke(1, 40);
    Blit();
    for (char n : {'A', 'B', 'K', 'H'}) {
        EXPECT_FALSE(Painted(n, 5, 5)) << n;
        EXPECT_FALSE(Painted(n, 45, 5)) << n;
        EXPECT_TRUE(Painted(n, 25, 5)) << n;
    }
    EXPECT_TRUE(Painted('C', 5, 5));
    EXPECT_TRUE(Painted('D', 5, 5));

    // A mask-merged second stroke takes its square out of the first one's.
    for (int i = 0; i < doc.LayerNum(); ++i) {
        Paint(*doc.LayerAt(i));
        doc.LayerAt(i)->CopyClear();
    }
    density.UnifiedDensity(1)->Clear();
    FillRect(*density.UnifiedDensity(1), NRECT(10, 0, 20, 20), TBpp16{65535});
    brush.m_unified.Stroke(1).SetMerge(CBrushUnifiedStroke::MergeMask_);
    Blit();
    EXPECT_FALSE(Painted('A', 5, 5));
    EXPECT_TRUE(Painted('A', 15, 5));
    EXPECT_TRUE(Painted('A', 25, 5));
}

} // namespace

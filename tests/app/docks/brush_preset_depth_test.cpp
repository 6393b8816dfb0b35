// Every preset of the brush list and every unified preset on every depth of layer and
// on a layer mask. A stroke across a layer half covered leaves it as undo found it and
// redo brings the stroke back exactly, whatever the size, opacity and protect-alpha;
// the inking presets mark a blank layer of each depth they draw on.
#include "_vazav/brush/brush_texture.h"
#include "_vazav/heron/heron_bench.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "app/docks/brush_list.h"
#include "tests/_vazav/heron/thread/tiled_equal.h"
#include "tests/app/docks/temp_brush_folders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace preset_depth_test {
namespace {

using zelk::test::TiledEqual;

struct NLayerCopy {
    zelk::CImageTile<zelk::CImage32> img32;
    zelk::CImageTile<zelk::CImage8> img8;
    zelk::CImageTile<zelk::CImage1> img1;
    zelk::CImageTile<zelk::CImage16> mask;
    explicit NLayerCopy(zelk::CVazavLayer& l)
    {
        img32.Copy(l.Img32());
        img8.Copy(l.Img8());
        img1.Copy(l.Img1());
        if (l.HasMask()) mask.Copy(l.Mask()->Img());
    }
    bool Same(zelk::CVazavLayer& l) const
    {
        return TiledEqual(img32, l.Img32()) && TiledEqual(img8, l.Img8()) && TiledEqual(img1, l.Img1()) &&
               (!l.HasMask() || TiledEqual(mask, l.Mask()->Img()));
    }
};

constexpr int kW = 512, kH = 256;

// Undo of the last stroke gives back the layer as before, redo as after.
void ExpectUndoRedo(zelk::NStrokeRoad& road, const NLayerCopy& before, const NLayerCopy& after)
{
    ASSERT_TRUE(road.Canvas().CanUndo());
    road.Canvas().OnUndo();
    EXPECT_TRUE(before.Same(*road.Layer())) << "undo";
    road.Canvas().OnRedo();
    EXPECT_TRUE(after.Same(*road.Layer())) << "redo";
}

// A wavy drag from x = 100 to 420 about row 128, at full pressure.
std::vector<zelk::NStrokeEvent> Drag()
{
    std::vector<zelk::NStrokeEvent> events;
    for (int x = 100; x <= 420; x += 8) events.push_back({double(x), 128.0 + (x % 32) / 4, 1.0});
    return events;
}

// The presets take their tip pictures and scripts from the user's folders: a
// temporary set for the test.
template <class TParam>
class PresetFolders : public ::testing::TestWithParam<TParam> {
protected:
    // A preset as the dock makes it current: with its tip picture and texture loaded.
    // The numbers past the list's presets are the five unified presets.
    void MakePreset(zelk::CBrushInfo* brush, int preset)
    {
        if (preset < WidgetBrushList::PRESET_COUNT) {
            WidgetBrushList::SetPreset(brush, preset);
        } else {
            WidgetBrushList::SetPresetUnified(brush, preset - WidgetBrushList::PRESET_COUNT + 1);
        }
        resources.LoadBrushFiles(brush);
    }
    QTemporaryDir dir;
    NTempBrushFolders folders{dir.path()};
    zelk::CVazavBrushResource resources;
};

struct NDepth {
    const char* name;
    zelk::TLayerType type;
};

const NDepth kDepths[] = {{"32", zelk::Layer32Bpp}, {"8", zelk::Layer8Bpp}, {"1", zelk::Layer1Bpp}};

constexpr int kUnifiedPresets = 5;

enum TExtreme : int { AsMade, SmallestSize, LargestSize, FaintestOpacity };

// The layers a user can draw on with their protect-alpha (only 32-bit layers offer
// it), and a layer mask drawn on in place of its layer.
struct NLayerCase {
    NDepth depth;
    bool protect;
    bool mask;
};

const NLayerCase kLayers[] = {{kDepths[0], false, false}, {kDepths[0], true, false},
                              {kDepths[1], false, false}, {kDepths[2], false, false},
                              {kDepths[0], false, true},  {kDepths[1], false, true}};

using TSweep = std::tuple<int, NLayerCase, int>;
class PresetDepth : public PresetFolders<TSweep> {};

TEST_P(PresetDepth, UndoBringsBackTheLayerAndRedoTheStroke)
{
    const auto [preset, layerCase, extreme] = GetParam();
    const NDepth depth = layerCase.depth;
    zelk::CBrushInfo brush;
    this->MakePreset(&brush, preset);
    if (extreme == SmallestSize) brush.SetSize(zelk::CBrushInfo::MIN_SIZE, true);
    if (extreme == LargestSize) brush.SetSize(zelk::CBrushInfo::MAX_SIZE, true);
    if (extreme == FaintestOpacity) brush.m_opacity = 0.01;
    // The left half covered by a wide pen first, so erasers, blurs and smudges have
    // something to move.
    zelk::CBrushInfo cover;
    WidgetBrushList::SetPreset(&cover, WidgetBrushList::PresetPen);
    cover.SetSize(60, true);
    zelk::NStrokeRoad road(kW, kH, kW, kH, cover, depth.type);
    if (layerCase.mask) {
        ASSERT_NE(road.Layer()->CreateMask(zelk::CVazavLayerProp::OpMask), nullptr);
    }
    std::vector<zelk::NStrokeEvent> zigzag;
    for (int y = 0; y <= kH; y += 40) {
        zigzag.push_back({0.0, double(y), 1.0});
        zigzag.push_back({220.0, double(y), 1.0});
    }
    road.Replay(zigzag, false);
    road.Manager().SetBrushInfo(&brush);
    zelk::CVazavLayer& layer = *road.Layer();
    layer.SetProtectAlpha(layerCase.protect);

    const NLayerCopy before(layer);
    road.Replay(Drag(), false);
    const NLayerCopy after(layer);
    // Every preset of the list leaves its mark on a plain 32-bit layer.
    if (preset < WidgetBrushList::PRESET_COUNT && depth.type == zelk::Layer32Bpp && !layerCase.protect &&
        !layerCase.mask && extreme == AsMade) {
        EXPECT_FALSE(before.Same(layer)) << "no mark";
    }
    if (!before.Same(layer)) ExpectUndoRedo(road, before, after);
}

INSTANTIATE_TEST_SUITE_P(
    All, PresetDepth,
    ::testing::Combine(::testing::Range(0, int(WidgetBrushList::PRESET_COUNT) + kUnifiedPresets),
                       ::testing::ValuesIn(kLayers),
                       ::testing::Values(AsMade, SmallestSize, LargestSize, FaintestOpacity)));

struct NInkPreset {
    const char* name;
    int preset;
};

using TInk = std::tuple<NInkPreset, NDepth>;
class InkOnBlank : public PresetFolders<TInk> {};

// How many pixels of row 128 between the drag's ends the layer holds.
int MarkedAlongPath(zelk::CVazavLayer& l, zelk::TLayerType type)
{
    int marked = 0;
    for (int x = 120; x < 400; ++x) {
        if (type == zelk::Layer32Bpp) marked += l.Img32().PixelGetAverage(x, 128, 0).a != 0;
        if (type == zelk::Layer8Bpp) marked += l.Img8().PixelGetAverage(x, 128, 0).v != 0;
        if (type == zelk::Layer1Bpp) marked += l.Img1().PixelGetAverage(x, 128, 0).v != 0;
    }
    return marked;
}

TEST_P(InkOnBlank, TheStrokeMarksItsPathAndUndoTakesItAway)
{
    const auto [ink, depth] = GetParam();
    zelk::CBrushInfo brush;
    WidgetBrushList::SetPreset(&brush, ink.preset);
    brush.SetSize(40, true);
    brush.m_opacity = 1.0;
    zelk::NStrokeRoad road(kW, kH, kW, kH, brush, depth.type);
    zelk::CVazavLayer& layer = *road.Layer();
    const NLayerCopy blank(layer);
    road.Replay(Drag(), false);
    const NLayerCopy after(layer);
    // Even a dithered airbrush sets most pixels of its centre line at full opacity.
    EXPECT_GT(MarkedAlongPath(layer, depth.type), 140);
    ExpectUndoRedo(road, blank, after);
}

INSTANTIATE_TEST_SUITE_P(
    Presets, InkOnBlank,
    ::testing::Combine(::testing::Values(NInkPreset{"Pen", WidgetBrushList::PresetPen},
                                         NInkPreset{"Pencil", WidgetBrushList::PresetPencil},
                                         NInkPreset{"AirBrush", WidgetBrushList::PresetAir},
                                         NInkPreset{"AirBrushBold", WidgetBrushList::PresetAir2}),
                       ::testing::ValuesIn(kDepths)),
    [](const ::testing::TestParamInfo<TInk>& i) {
        return std::string(std::get<0>(i.param).name) + "On" + std::get<1>(i.param).name + "Bit";
    });

} // namespace
} // namespace preset_depth_test

// The panel refresh by update flags: every bit runs exactly its refreshes, in the fixed
// order, once per bit, with or without an active canvas, and always the closing steps.
// The expected refreshes per bit are written down in tests/data/panel_refresh.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/widget_color.h"
#include "app/mainwindow/panel_refresh.h"
#include "tests/app/mainwindow/main_window_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using TCalls = std::vector<std::string>;

// Records every call by name, in order.
class CCountingTargets : public IPanelRefreshTargets {
public:
    // The flag is fixed for the life of the recorder: it is the answer RunPanelRefresh gets from
    // HasActiveCanvas, and Call judges by it which names are out of place.
    explicit CCountingTargets(bool canvas) : m_canvas(canvas) {}
    TCalls calls;

    // A query, not a refresh, so it is not recorded; how often the code under test asks does not
    // affect the expected lists.
    bool HasActiveCanvas() const override { return m_canvas; }
    void CanvasCheckRepaint() override { Call("CanvasCheckRepaint"); }
    void CanvasUpdate() override { Call("CanvasUpdate"); }
    void CanvasResize() override { Call("CanvasResize"); }
    void CanvasInitScrollBar() override { Call("CanvasInitScrollBar"); }
    void CanvasOpenActiveFolders() override { Call("CanvasOpenActiveFolders"); }
    void LayerListUpdateView() override { Call("LayerListUpdateView"); }
    void LayerListResize() override { Call("LayerListResize"); }
    void LayerListShowActiveCenter() override { Call("LayerListShowActiveCenter"); }
    void LayerPanelUpdate() override { Call("LayerPanelUpdate"); }
    void LayerBottomUpdate() override { Call("LayerBottomUpdate"); }
    void NaviUpdateView() override { Call("NaviUpdateView"); }
    void NaviResize() override { Call("NaviResize"); }
    void ColorUpdateView() override { Call("ColorUpdateView"); }
    void ColorReload() override { Call("ColorReload"); }
    void BrushPreviewUpdateView() override { Call("BrushPreviewUpdateView"); }
    void BrushPreviewUpdateBrush() override { Call("BrushPreviewUpdateBrush"); }
    void BrushControlUpdate() override { Call("BrushControlUpdate"); }
    void BrushListUpdateView() override { Call("BrushListUpdateView"); }
    void BrushListClearCache() override { Call("BrushListClearCache"); }
    void OnionInitCache() override { Call("OnionInitCache"); }
    void ApplySnapButton() override { Call("ApplySnapButton"); }
    void UpdateUndoRedo() override { Call("UpdateUndoRedo"); }
    void UpdateControl() override { Call("UpdateControl"); }

private:
    // Without a canvas, a name that begins with "Canvas" is recorded twice, first with a "!" in
    // front. CanvasUpdate then leaves "!CanvasUpdate", "CanvasUpdate", which matches no expected
    // list, and the mark shows up in the failure text.
    void Call(const char* name)
    {
        // A canvas refresh without a canvas would touch a window that is not there.
        if (!m_canvas && std::string(name).rfind("Canvas", 0) == 0) calls.push_back(std::string("!") + name);
        calls.push_back(name);
    }
    bool m_canvas;
};

// Each call uses a fresh recorder, so the returned list holds the calls of this one run, in order.
TCalls Refresh(int32_t flags, bool canvas)
{
    CCountingTargets t(canvas);
    RunPanelRefresh(flags, t);
    return t.calls;
}

// These four end every run, whatever the flags. LayerPanelUpdate and LayerBottomUpdate are also
// refreshes of the LAYERACTIVE bit, so with that bit they appear twice.
const TCalls kClosing = {"LayerPanelUpdate", "LayerBottomUpdate", "UpdateUndoRedo", "UpdateControl"};

// Takes the first list by value and appends to the copy, so kClosing and the rows of the table
// stay unchanged.
TCalls Join(TCalls a, const TCalls& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Turns a row written for an active canvas into what must remain without one. The test is on the
// start of the name, and remove_if keeps the rest in order, which the list comparisons depend on.
TCalls WithoutCanvasCalls(TCalls c)
{
    c.erase(
        std::remove_if(c.begin(), c.end(), [](const std::string& s) { return s.rfind("Canvas", 0) == 0; }),
        c.end());
    return c;
}

// bit -> its refreshes with a canvas, as the data file lists them.
std::map<int32_t, TCalls> FlagEffects()
{
    std::map<int32_t, TCalls> out;
    QFile f(MH_SOURCE_DIR "/tests/data/panel_refresh/flag_effects.txt");
    // A file that does not open gives an empty table; the size check in the test that reads it
    // turns this into a failure.
    if (!f.open(QIODevice::ReadOnly)) return out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        bool ok = false;
        // Base 16 accepts the number with or without a leading 0x. The line is trimmed and not
        // empty here, so there is a first part to read.
        const int32_t bit = int32_t(parts[0].toUInt(&ok, 16));
        if (!ok) continue;
        TCalls calls;
        // A lone "-" stands for a bit with no refreshes of its own: the row is still stored, with
        // an empty list, and counts towards the table's size.
        for (int i = 1; i < parts.size(); ++i)
            if (parts[i] != "-") calls.push_back(parts[i].toStdString());
        // A bit listed twice keeps the later row and counts once.
        out[bit] = calls;
    }
    return out;
}

TEST(PanelRefresh, EachBitRunsExactlyItsRefreshesThenTheClosingSteps)
{
    const std::map<int32_t, TCalls> table = FlagEffects();
    // Stops here on a short table, since the loop below would pass over missing bits, or over an
    // empty table, without checking anything.
    ASSERT_EQ(table.size(), 22u) << "every bit from 0x1 to 0x200000 is listed";
    for (const auto& [bit, effects] : table) {
        SCOPED_TRACE("bit 0x" + QString::number(bit, 16).toStdString());
        // With a canvas the repaint check comes before the bit's own refreshes; without one it is
        // absent, as the next expectation shows.
        EXPECT_EQ(Refresh(bit, true), Join(Join({"CanvasCheckRepaint"}, effects), kClosing));
        EXPECT_EQ(Refresh(bit, false), Join(WithoutCanvasCalls(effects), kClosing));
    }
}

TEST(PanelRefresh, NoBitsRunOnlyTheClosingStepsAndTheRepaintCheck)
{
    EXPECT_EQ(Refresh(0, false), kClosing);
    EXPECT_EQ(Refresh(0, true), Join({"CanvasCheckRepaint"}, kClosing));
}

TEST(PanelRefresh, ARefreshSharedByTwoBitsRunsOncePerBit)
{
    const TCalls calls = Refresh(UPDATE_BRUSHCONTROL | UPDATE_BRUSHLIST, false);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "BrushPreviewUpdateView"), 2);
    // One each, because of these two bits only BRUSHCONTROL runs them, and neither is among the
    // closing steps.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "BrushPreviewUpdateBrush"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "BrushControlUpdate"), 1);
    // The layer list's layout runs for LAYER_R and again for LAYERACTIVE.
    const TCalls layer = Refresh(UPDATE_LAYER_R | UPDATE_LAYERACTIVE, true);
    EXPECT_EQ(std::count(layer.begin(), layer.end(), "LayerListResize"), 2);
    // One of the two comes from LAYERACTIVE, the other from the closing steps.
    EXPECT_EQ(std::count(layer.begin(), layer.end(), "LayerPanelUpdate"), 2);
}

TEST(PanelRefresh, AllBitsRunInTheFixedOrder)
{
    // Repeats are part of the expectation: CanvasUpdate stands once for the canvas's own bit and
    // once for ALIGN, and the brush preview is refreshed for three bits. Nothing may be merged or
    // moved.
    const TCalls expected = {"CanvasCheckRepaint",
                             // the canvas's own bits
                             "CanvasUpdate", "CanvasResize", "CanvasInitScrollBar",
                             // LAYER, LAYER_R, NAVI, NAVI_R, ALIGN, COLOR, COLOR_CHANGE
                             "LayerListUpdateView", "LayerListResize", "NaviUpdateView", "NaviResize",
                             "CanvasUpdate", "ApplySnapButton", "ColorUpdateView", "ColorReload",
                             // LAYERACTIVE
                             "CanvasOpenActiveFolders", "LayerListResize", "LayerListShowActiveCenter",
                             "LayerPanelUpdate", "LayerBottomUpdate",
                             // BRUSHCONTROL, BRUSHCONTROLFIXED, BRUSHLIST, the onion cache
                             "BrushPreviewUpdateView", "BrushControlUpdate", "BrushPreviewUpdateBrush",
                             "BrushPreviewUpdateView", "BrushControlUpdate", "BrushPreviewUpdateBrush",
                             "BrushPreviewUpdateView", "BrushListUpdateView", "BrushListClearCache",
                             "OnionInitCache",
                             // closing
                             "LayerPanelUpdate", "LayerBottomUpdate", "UpdateUndoRedo", "UpdateControl"};
    // 0x3FFFFF is 0x400000 - 1, the 22 bits from 0x1 to 0x200000 set together.
    EXPECT_EQ(Refresh(0x3FFFFF, true), expected);
}

TEST(PanelRefresh, TheActiveLayerBitWithoutACanvasStillRefreshesTheLayerDock)
{
    // Of the bit's refreshes only CanvasOpenActiveFolders drops out. The panel and bottom updates
    // then follow twice in a row, for the bit and for the closing.
    const TCalls expected = Join(
        {"LayerListResize", "LayerListShowActiveCenter", "LayerPanelUpdate", "LayerBottomUpdate"}, kClosing);
    EXPECT_EQ(Refresh(UPDATE_LAYERACTIVE, false), expected);
    // The snap buttons follow ALIGN without a canvas too.
    EXPECT_EQ(Refresh(UPDATE_ALIGN, false), Join({"ApplySnapButton"}, kClosing));
}

// ---- through the main window ----

TEST(PanelRefreshWindow, ColourChangeReloadsTheColourDockFromTheControlRecord)
{
    NWindow f(1);
    WidgetColor* dock = f.w->ColorDock();
    ASSERT_NE(dock, nullptr);
    WidgetRGBCode* rgb = dock->Info()->RGBCode();
    if (!rgb || !rgb->m_red) GTEST_SKIP() << "the colour dock has no fields in this build";
    zelk::CVazavControl& control = *zelk::HM()->Control();
    control.SetColor(zelk::MakeBpp32(0xFF123456u));
    f.w->vazavUpdate(UPDATE_COLOR_CHANGE);
    // The fields are decimal: 0x12 is 18, 0x34 is 52 and 0x56 is 86.
    EXPECT_EQ(rgb->m_red->text(), "18");
    EXPECT_EQ(rgb->m_green->text(), "52");
    EXPECT_EQ(rgb->m_blue->text(), "86");
    // A repaint alone does not reload.
    control.SetColor(zelk::MakeBpp32(0xFF00FF00u));
    f.w->vazavUpdate(UPDATE_COLOR);
    // The control's red is 0 by now, so 18 can only be the text left from the earlier reload.
    EXPECT_EQ(rgb->m_red->text(), "18");
    control.InitColor();
}

TEST(PanelRefreshWindow, TheActiveLayerBitOpensTheFoldersThatHoldTheActiveLayer)
{
    NWindow f(1);
    auto* canvas = new WidgetCanvas(nullptr, nullptr);
    ASSERT_TRUE(canvas->Initialize(64, 64, 72, zelk::Layer32Bpp));
    f.w->AfterInitChild(canvas, L"doc");
    // The folders are opened only through an active canvas, so the new one must be the window's
    // current canvas before any flag is sent.
    ASSERT_EQ(f.w->AC(), canvas);
    zelk::CVazavLayer* folder = nullptr;
    // A failed ASSERT inside the lambda leaves the lambda, not the test; that is why folder is
    // checked again after RunEdit, before it is used.
    ASSERT_EQ(canvas->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) {
        ASSERT_TRUE(zelk::EventLayerAdd(e, zelk::LayerAddFolder));
        zelk::CVazavEngine& doc = *e.Core();
        for (int i = 0; i < doc.LayerNum(); ++i)
            if (doc.LayerAt(i)->IsFolder()) folder = doc.LayerAt(i);
        ASSERT_NE(folder, nullptr);
        for (int i = 0; i < doc.LayerNum(); ++i)
            if (!doc.LayerAt(i)->IsFolder()) {
                // Each layer that is no folder moves under the folder and becomes active in turn,
                // so the last of them ends as the active layer, inside the folder.
                doc.LayerAt(i)->SetParentID(folder->ID());
                doc.SetActive(i);
            }
        // Closed as the last step of the edit, so the refreshes below start from a closed folder.
        folder->SetOpenFolder(false);
    }),
              zelk::THeronGuard::Done);
    ASSERT_NE(folder, nullptr);
    // Redrawing and laying out the layer list must not open the folder; that separates these two
    // bits from LAYERACTIVE.
    f.w->vazavUpdate(UPDATE_LAYER | UPDATE_LAYER_R);
    EXPECT_FALSE(folder->OpenFolder());
    f.w->vazavUpdate(UPDATE_LAYERACTIVE);
    EXPECT_TRUE(folder->OpenFolder());
}

} // namespace

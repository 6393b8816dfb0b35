// The brush editor offscreen over a stand-in for the docks: counted refreshes and
// saves, a brush thread that is busy when told, the blend names as numbers, and a
// driven clock for the editor's timers. Each test gets a new editor; the docks'
// services are put back afterwards.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_texture.h"
#include "app/dialogs/brush/dialog_brush_edit.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush_control.h"
#include "app/shell/brush_edit_dock.h"
#include "tests/_vazav/brush/brush_record_compare.h"
#include "zelk/core/libzelk_sys.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brush_edit_test {

inline uint64_t g_now = 0;
inline uint64_t DrivenClock() { return g_now; }

// The record with what the brush file keeps of it compared, the type included.
inline void ExpectSame(const zelk::CBrushInfo& expected, const zelk::CBrushInfo& actual)
{
    EXPECT_EQ(expected.Type(), actual.Type());
    const zelk::TBrushType t = expected.Type();
    if (t == zelk::BrushDot || t == zelk::BrushStamp || t == zelk::BrushLiquify) {
        EXPECT_EQ(expected.Size(), actual.Size());
        EXPECT_EQ(expected.m_opacity, actual.m_opacity);
        EXPECT_EQ(expected.m_name, actual.m_name);
        return;
    }
    if (!expected.IsUnified()) {
        zelk::test::ExpectSameBrush(expected, actual, true, true);
        return;
    }
    // Stroke by stroke in place: the file comparison moves the enabled strokes up.
    zelk::CBrushInfo a = expected, b = actual;
    for (int s = 0; s < zelk::CBrushUnified::STROKE_COUNT; ++s) {
        EXPECT_EQ(a.m_unified.Stroke(s).Enabled(), b.m_unified.Stroke(s).Enabled()) << "stroke " << s;
        a.m_unified.Stroke(s).SetEnabled(true);
        b.m_unified.Stroke(s).SetEnabled(true);
    }
    zelk::test::ExpectSameBrush(a, b, true, true);
}

class BrushEditFixture : public ::testing::Test {
protected:
    NBrushEditDock before;
    zelk::CVazavBrushResource resources;
    int applied = 0;
    int saves = 0;
    bool saveOk = true;
    bool busy = false;
    bool eraser = false;
    std::vector<QString> log;
    std::unique_ptr<DialogBrushEdit> dialog;
    zelk::CBrushInfo brush;

    void SetUp() override
    {
        g_now = 1000000;
        zelk::NSetTickSource(&DrivenClock);
        before = BrushEditDock();
        NBrushEditDock dock;
        dock.applyInfo = [this](bool) { ++applied; };
        dock.resources = [this]() { return &resources; };
        dock.loadBrushFiles = [this](zelk::CBrushInfo* b) {
            if (b->IsUnified())
                resources.LoadBrushTipUnified(b);
            else
                resources.LoadBrushFiles(b);
        };
        dock.loadBrushTexture = [](zelk::CBrushInfo*) {};
        dock.initSizeTrackbarRange = [](WidgetTrackbarSimple2* bar) {
            WidgetBrushControl::InitBrushSizeTrackbarRange(bar);
        };
        dock.saveBrushList = [this]() {
            ++saves;
            return saveOk;
        };
        dock.waitBrushIdle = [this]() { return !busy; };
        dock.brushBusy = [this]() { return busy; };
        dock.addBlendNames = [](QComboBox* combo) {
            for (int i = 0; i < zelk::CBrushInfo::BlendListCount(); ++i) combo->addItem(QString::number(i));
        };
        dock.eraserTool = [this]() { return eraser; };
        dock.log = [this](const QString& line) { log.push_back(line); };
        InstallBrushEditDock(dock);
        dialog = std::make_unique<DialogBrushEdit>();
        dialog->resize(900, 700);
        dialog->show();
    }
    void TearDown() override
    {
        dialog.reset();
        InstallBrushEditDock(before);
        zelk::NSetTickSource(nullptr);
    }
    void LoadPreset(int preset)
    {
        WidgetBrushList::SetPreset(&brush, preset);
        dialog->getBrushInfo(&brush, true);
    }
    void Load(const zelk::CBrushInfo& record)
    {
        brush = record;
        dialog->getBrushInfo(&brush, true);
    }
    // The combo entry chosen as the user does.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
};

} // namespace brush_edit_test

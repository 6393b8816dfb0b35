// What the layer dock tests share: a recording main window in place of the real one,
// canvas windows of the test's own with layers made through the engine's actions,
// and a text form of every layer's properties to compare documents by.
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/layer_dock_host.h"
#include "app/shell/message_box.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Readable failure messages for Qt strings, for this file's tests only.
[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace layerdocktest {

struct NTestLayerHost : ILayerDockHost {
    WidgetCanvas* window = nullptr;
    std::vector<int32_t> updates;
    int undoRedo = 0, floating = 0, listViews = 0, bottoms = 0;
    // The layer commands run, by name.
    QStringList commands;
    // The opacity dialog's answer: accepted with this opacity, or cancelled when negative.
    int opacityAnswer = -1;

    WidgetCanvas* activeCanvas() override { return window; }
    void vazavUpdate(int32_t flags) override { updates.push_back(flags); }
    void updateUndoRedo() override { ++undoRedo; }
    void endFloating() override { ++floating; }
    void updateLayerList() override { ++listViews; }
    void updateLayerBottom() override { ++bottoms; }
    void layerAddARGB() override { commands << "add"; }
    void layerAdd8() override { commands << "add8"; }
    void layerAdd1() override { commands << "add1"; }
    void layerAddFolder() override { commands << "folder"; }
    void layerAddMask() override { commands << "mask"; }
    void layerDuplicate() override { commands << "duplicate"; }
    void layerMerge() override { commands << "merge"; }
    void layerRemove() override { commands << "remove"; }
    bool execLayerOpacity(int* alpha) override
    {
        if (opacityAnswer < 0) return false;
        *alpha = opacityAnswer;
        return true;
    }
};

// One line per layer, bottom to top: every property the dock's edits may touch.
inline QStringList Describe(const zelk::CVazavEngine& e)
{
    QStringList rows;
    for (int i = 0; i < e.LayerNum(); ++i) {
        const zelk::CVazavLayer* l = e.LayerAt(i);
        if (!l) {
            rows << "-";
            continue;
        }
        rows << QString("%1 id%2 p%3 t%4 m%5 v%6 a%7 c%8 d%9 k%10 cl%11 pr%12 h%13/%14 fx%15/%16 f%17")
                    .arg(QString::fromStdWString(l->Name()))
                    .arg(l->ID())
                    .arg(l->ParentID())
                    .arg(int(l->Type()))
                    .arg(int(l->Mode()))
                    .arg(l->Visible())
                    .arg(int(l->Alpha()))
                    .arg(l->Color().argb, 8, 16)
                    .arg(l->Draft())
                    .arg(l->Locked())
                    .arg(l->Clipping())
                    .arg(l->ProtectAlpha())
                    .arg(int(l->HalftoneType()))
                    .arg(l->HalftoneLine())
                    .arg(int(l->Effect().Type()))
                    .arg(l->Effect().WcPixel())
                    .arg(l->FrameNum());
    }
    return rows;
}

class LayerDockFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLayerDockHost(&m_host);
        m_previousRunner = SetMessageBoxRunner([this](const NMessage& m) {
            m_messages << m.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        SetMessageBoxRunner(m_previousRunner);
        SetLayerDockHost(nullptr);
        for (auto& w : m_windows) w->Canvas()->ThreadBusy().store(false);
        m_windows.clear();
    }

    // A 64 x 64 canvas window with one 32-bit layer; the first one made is active.
    WidgetCanvas* OpenCanvas()
    {
        m_windows.push_back(std::make_unique<WidgetCanvas>(nullptr, nullptr));
        WidgetCanvas* w = m_windows.back().get();
        EXPECT_TRUE(w->Initialize(64, 64, 72, zelk::Layer32Bpp));
        if (!m_host.window) m_host.window = w;
        return w;
    }
    static zelk::HeronCanvas& C(WidgetCanvas* w) { return *w->Canvas(); }
    static const zelk::CVazavEngine& E(WidgetCanvas* w) { return w->Canvas()->Engine(); }
    static zelk::CVazavUndo& U(WidgetCanvas* w) { return *w->Canvas()->Data()->Undo(); }
    // The steps that undo can take back now.
    static int Steps(WidgetCanvas* w) { return U(w).Count() + U(w).Undone(); }

    // Runs an engine step directly on the canvas, as a twin of a dock edit.
    static void Edit(WidgetCanvas* w, const std::function<void(zelk::CVazavEditContext&)>& step)
    {
        ASSERT_EQ(w->Canvas()->RunEdit(step), zelk::THeronGuard::Done);
    }
    static void AddLayer(WidgetCanvas* w, zelk::TLayerAddType kind)
    {
        Edit(w, [kind](zelk::CVazavEditContext& e) { ASSERT_TRUE(zelk::EventLayerAdd(e, kind)); });
    }
    static void SetActive(WidgetCanvas* w, int index)
    {
        Edit(w, [index](zelk::CVazavEditContext& e) { e.Core()->SetActive(index); });
    }
    // Undoes every step of the canvas.
    static void UndoAll(WidgetCanvas* w)
    {
        while (w->Canvas()->CanUndo()) ASSERT_NE(w->Canvas()->OnUndo(), -1);
    }

    NTestLayerHost m_host;
    QStringList m_messages;

private:
    TMessageBoxRunner m_previousRunner;
    std::vector<std::unique_ptr<WidgetCanvas>> m_windows;
};

} // namespace layerdocktest

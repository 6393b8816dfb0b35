// The snap guides: choosing the kind from the snap bar and the Snap menu, editing the
// guide on the canvas, drawing along it, and the document's list of saved guides.
//
// The alignment record is read by a stroke on the brush thread: every write here
// waits for a canvas that is not busy.
#include "_vazav/brush/brush_align.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/snap_data.h"
#include "_vazav/edit/edit_shape_outline.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/command_prompts.h"
#include "app/mainwindow/main_misc_material.h"
#include "app/mainwindow/mainwindow.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QMetaObject>

#include <algorithm>

namespace {

// The saved guides a document keeps.
constexpr size_t SNAP_LIST_MAX = 10;

constexpr int32_t UPDATE_SNAP_DRAW = 0x920;

zelk::HeronCanvas* ActiveDocument(MainWindow* w)
{
    WidgetCanvas* c = w ? w->AC() : nullptr;
    if (!c || !c->Canvas() || !c->Canvas()->Data()) return nullptr;
    return c->Canvas();
}

// The guide is being placed on the canvas: the flag the canvas's pointer rules read
// and clear when the placement is done.
bool Editing(const zelk::HeronCanvas* doc) { return doc && doc->Event()->GuidePlacing(); }

void SetEditing(zelk::HeronCanvas* doc, bool on)
{
    if (doc) doc->Event()->SetGuidePlacing(on);
}

} // namespace

void MainWindow::onSnap(int type)
{
    if (isMenuForbidden()) {
        // The triggered action checked itself: the checks go back to the kind in force.
        applySnapButton();
        return;
    }
    for (int i = 0; i < SNAP_SETTING_ACTION; ++i)
        if (QAction* a = m_bars.snap[size_t(i)]) a->setChecked(i == type - 1);
    zelk::CVazavAlign& align = *zelk::HM()->Align();
    zelk::HeronCanvas* doc = ActiveDocument(this);
    if (type >= 1 && type <= 9) align.SetBrush(type - 1);
    if (type == 7 && Editing(doc) && !align.m_curve.empty()) SetEditing(doc, false);
    if (QAction* setting = m_bars.snap[SNAP_SETTING_ACTION]) setting->setEnabled(align.TypeBrushSettings());
    if ((type == 4 && align.m_vanishSel <= 3) || (type == 7 && align.m_curveBase.size() <= 2))
        onSnapSettingButton();
    if (WidgetCanvas* w = AC()) w->onUpdateDirty();
}

void MainWindow::onSnapWrapper(int type)
{
    onSnap(type);
    updateSnapButton();
}

void MainWindow::onSnapOff() { onSnapWrapper(1); }
void MainWindow::onSnapParaButton() { onSnapWrapper(2); }
void MainWindow::onSnapXY() { onSnapWrapper(3); }
void MainWindow::onSnapFour() { onSnapWrapper(4); }
void MainWindow::onSnapRadial() { onSnapWrapper(5); }
void MainWindow::onSnapCircle() { onSnapWrapper(6); }
void MainWindow::onSnapCurve() { onSnapWrapper(7); }
void MainWindow::onSnap3D() { onSnapWrapper(8); }
void MainWindow::onSnapGrid() { onSnapWrapper(9); }

void MainWindow::onSnapParaShortcut()
{
    onSnap(2);
    zelk::HeronCanvas* doc = ActiveDocument(this);
    if (doc && !isMenuForbidden()) {
        SetEditing(doc, !Editing(doc));
        AC()->onUpdate();
    }
    updateSnapButton();
}

void MainWindow::onSnapSettingButton()
{
    zelk::HeronCanvas* doc = ActiveDocument(this);
    if (!doc || isMenuForbidden()) return;
    SetEditing(doc, true);
    zelk::CVazavAlign& align = *zelk::HM()->Align();
    if (align.BrushPara()) {
        double x = 0, y = 0;
        doc->View()->GetViewCenter(&x, &y);
        align.m_originX = int(x);
        align.m_originY = int(y);
    } else if (align.BrushFour()) {
        align.m_vanishSel = 0;
    } else if (align.BrushCurve()) {
        align.m_curve.clear();
        align.m_curveBase.clear();
    }
    AC()->onUpdate();
    updateSnapButton();
}

void MainWindow::onSnapAdd3D()
{
    // The Layer menu owns adding layers; its command is reached by name.
    if (metaObject()->indexOfMethod("onLayerAdd3D()") < 0) {
        qWarning("Snap menu: the Layer menu's 3D layer command is missing");
        return;
    }
    QMetaObject::invokeMethod(this, "onLayerAdd3D");
    setPathTool();
}

void MainWindow::onSnapDraw() { MainMisc::OnSnapDraw(false); }

void MainWindow::onSnapDrawFade() { MainMisc::OnSnapDraw(true); }

void MainWindow::onSnapSave() { MainMisc::OnSnapSave(); }

void MainWindow::loadSnap(int index)
{
    zelk::HeronCanvas* doc = ActiveDocument(this);
    if (!doc || index < 0 || size_t(index) >= doc->Engine().Snaps().size() || isMenuForbidden()) return;
    const zelk::THeronGuard ran = doc->RunEdit([index](zelk::CVazavEditContext& e) {
        std::vector<zelk::CSnapData>& list = e.Core()->Snaps();
        if (size_t(index) >= list.size()) return;
        // Most recently used first.
        std::rotate(list.begin(), list.begin() + index, list.begin() + index + 1);
        list.front().Set(zelk::HM()->Align());
    });
    if (ran != zelk::THeronGuard::Done) return;
    // The recalled guide is finished: a placing still under way would reshape it with
    // the next pointer move or press.
    SetEditing(doc, false);
    applySnapButton();
    updateSnapButton();
    AC()->onUpdateDirty();
}

bool MainWindow::darkMode() const { return zelk::CVazav::DarkMode(); }

namespace MainMisc {

void OnSnapDraw(bool fade)
{
    MainWindow* w = Main();
    zelk::HeronCanvas* doc = ActiveDocument(w);
    if (!doc || w->isMenuForbidden()) return;
    const int cursor = zelk::BeginWaitCursor();
    const std::vector<zelk::CVector2<double>> points = zelk::HM()->Align()->m_curve;
    if (doc->RunEdit([&](zelk::CVazavEditContext& e) { zelk::EventFillBrush(e, points, fade, true); }) ==
        zelk::THeronGuard::Done)
        w->vazavUpdate(UPDATE_SNAP_DRAW);
    zelk::EndWaitCursor(cursor);
}

void OnSnapSave()
{
    MainWindow* w = Main();
    zelk::HeronCanvas* doc = ActiveDocument(w);
    if (!doc || w->isMenuForbidden()) return;
    QString name;
    if (!PromptSnapName(w, MainWindow::Str(72), &name)) return;
    w->AfterShowDialog();
    zelk::CSnapData snap;
    snap.Get(zelk::HM()->Align());
    snap.m_name = name.toStdWString();
    const zelk::THeronGuard ran = doc->RunEdit([&snap](zelk::CVazavEditContext& e) {
        std::vector<zelk::CSnapData>& list = e.Core()->Snaps();
        list.insert(list.begin(), snap);
        if (list.size() > SNAP_LIST_MAX) list.resize(SNAP_LIST_MAX);
    });
    // The list is written with the document but is no step of its history: without
    // the mark, closing would not ask and the saved guide would be gone.
    if (ran == zelk::THeronGuard::Done) w->AC()->SetUnsavedMark(true);
}

} // namespace MainMisc

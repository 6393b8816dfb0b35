/*
 * Carries the transform commands from the shell to the canvas window of the current tab. A start
 * goes through the canvas's edit guard first, and only when the floating content then reports a
 * running transform is the option panel filled and shown, so a refused start leaves the panels
 * alone. The preview filter comes from the panel, or from the shell's stored setting when there is
 * no panel. Menu goes through the shell's own ApplyTransform and BeginTransform rather than
 * calling Apply and Begin here, and InstallTransformCommands is what gives the shell these
 * entries.
 */
#include "app/canvas/transform_commands.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_draw.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/canvas/widget_transform.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/libzelk_sys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace TransformCommands {

namespace {

bool InTransform(WidgetCanvas* w)
{
    const zelk::CVazavViewFloating* f = FloatingOf(w);
    return f && f->TransformMode();
}

// Only the raster kinds the resampler filters (and folders, rendered as such) let
// the user choose the interpolation.
bool FilterChoosable(const zelk::CVazavEngine& engine)
{
    const int current = engine.ActiveIndex();
    if (current < 0 || current >= engine.LayerNum()) return false;
    const zelk::CVazavLayer* layer = engine.ActiveLayer();
    return layer && (layer->Is32Bpp() || layer->Is8Bpp() || layer->IsFolder());
}

// The transform already runs when this is called. Without a panel, the shell's stored filter and
// anchor are applied directly, so the preview and the centre are set either way. Anchor index 0
// turns the transform centre on; another index turns it off.
void ShowTransformPanel(WidgetCanvas* w, zelk::CVazavViewFloating* f, bool filterEnabled)
{
    zelk::HeronQt* hq = zelk::HQ();
    WidgetTransform* panel = WidgetCentral::TransformPanel();
    if (!panel) {
        SetPreviewFilter(w, hq->m_transformFilter);
        f->SetTransformCenter(hq->m_transformAnchor == 0);
        return;
    }
    panel->FilterBox()->setEnabled(filterEnabled);
    panel->FilterBox()->setCurrentIndex(hq->m_transformFilter);
    panel->AnchorBox()->setCurrentIndex(hq->m_transformAnchor);
    panel->PerspectiveBox()->setChecked(f->Perspective());
    panel->show();
    panel->updateCaption();
    // The filter is read back from the box, not from the setting, so that the preview uses what
    // the panel shows.
    SetPreviewFilter(w, panel->FilterBox()->currentIndex());
    f->SetTransformCenter(hq->m_transformAnchor == 0);
}

void ShowMeshPanel(WidgetCanvas* w, zelk::CVazavViewFloating* f, bool filterEnabled)
{
    zelk::HeronQt* hq = zelk::HQ();
    WidgetTransformMesh* panel = WidgetCentral::MeshPanel();
    if (!panel) {
        SetPreviewFilter(w, hq->m_meshFilter);
        return;
    }
    panel->FilterBox()->setEnabled(filterEnabled);
    panel->FilterBox()->setCurrentIndex(hq->m_meshFilter);
    panel->LockBox()->setChecked(f->MeshLock());
    panel->SymmetryXBox()->setChecked(f->MeshSymmX());
    panel->SymmetryYBox()->setChecked(f->MeshSymmY());
    panel->show();
    // Comes after both symmetry boxes are filled, as it gets no state passed in.
    panel->applySymm();
    SetPreviewFilter(w, panel->FilterBox()->currentIndex());
}

// The mesh size the panel's boxes ask for: divisions + 1 points on each axis.
void MeshSize(int& cols, int& rows)
{
    // Stands when no mesh panel exists. It equals box index 3: 3 + 2 = 5 points, or 4 divisions;
    // index 0 gives 2 points, a single division.
    cols = rows = 5;
    if (WidgetTransformMesh* panel = WidgetCentral::MeshPanel()) {
        panel->ColumnBox()->setEnabled(true);
        panel->RowBox()->setEnabled(true);
        cols = panel->ColumnBox()->currentIndex() + 2;
        rows = panel->RowBox()->currentIndex() + 2;
    }
}

} // namespace

WidgetCanvas* ActiveWindow()
{
    QMdiArea* area = zelk::HQ()->CentralArea();
    QMdiSubWindow* sub = area ? area->currentSubWindow() : nullptr;
    WidgetCanvas* w = sub ? qobject_cast<WidgetCanvas*>(sub->widget()) : nullptr;
    return w && w->HasDocument() ? w : nullptr;
}

void SetPreviewFilter(WidgetCanvas* w, int index)
{
    if (zelk::CVazavViewDraw* draw = w->Canvas()->View()->Draw()) draw->SetTransformFilter(index);
}

zelk::CVazavViewFloating* FloatingOf(WidgetCanvas* w)
{
    return w && w->Canvas() && w->Canvas()->View() ? w->Canvas()->View()->Floating() : nullptr;
}

void Menu(int mode)
{
    WidgetCanvas* w = ActiveWindow();
    if (!w) return;
    // The running transform is looked for first, so CanBeginTransformLayer is not asked when the
    // command is to commit.
    if (InTransform(w)) {
        zelk::NWaitCursor busy;
        zelk::HQ()->ApplyTransform();
    } else if (w->Canvas()->Engine().CanBeginTransformLayer()) {
        zelk::NWaitCursor busy;
        zelk::HQ()->BeginTransform(mode);
    }
}

bool Begin(int mode)
{
    WidgetCanvas* w = ActiveWindow();
    zelk::CVazavViewFloating* f = FloatingOf(w);
    if (!f) return false;
    zelk::NWaitCursor busy;
    // Taken from the layer that is active before the transform starts; the panel is filled with it
    // afterwards.
    const bool filterEnabled = FilterChoosable(w->Canvas()->Engine());
    if (mode == ModeRotZoom || mode == ModeFree) {
        const zelk::THeronGuard ran = w->Canvas()->RunEdit([&](zelk::CVazavEditContext&) {
            if (mode == ModeRotZoom)
                f->BeginTransform();
            else
                f->BeginTransformFree();
        });
        // A lift that memory refused left the layers as they were: no panel to show.
        if (ran != zelk::THeronGuard::Done || !f->TransformMode()) return false;
        ShowTransformPanel(w, f, filterEnabled);
    } else if (mode == ModeMesh) {
        int cols = 0, rows = 0;
        MeshSize(cols, rows);
        const zelk::THeronGuard ran = w->Canvas()->RunEdit([&](zelk::CVazavEditContext&) {
            // Sizing comes first, within the same edit, so the mesh transform starts on the grid
            // the panel asks for.
            f->MeshResize(cols, rows);
            f->BeginTransformMesh();
        });
        // Done tells only that the edit ran through; TransformMode tells whether a transform came
        // of it.
        if (ran != zelk::THeronGuard::Done || !f->TransformMode()) return false;
        ShowMeshPanel(w, f, filterEnabled);
    }
    w->onResize();
    return true;
}

bool Apply()
{
    WidgetCanvas* w = ActiveWindow();
    return w && w->EndTransform();
}

void Cancel()
{
    if (WidgetCanvas* w = ActiveWindow()) w->CancelTransform();
}

void InstallTransformCommands()
{
    zelk::HeronQt::NTransformEntries entries;
    entries.menu = &Menu;
    entries.begin = &Begin;
    entries.apply = &Apply;
    entries.cancel = &Cancel;
    zelk::HeronQt::InstallTransformEntries(entries);
}

} // namespace TransformCommands

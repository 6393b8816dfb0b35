// The selection commands (see edit_select.h).
#include "_vazav/edit/edit_select.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/edit/edit_paint.h"
#include "_vazav/edit/edit_select_common.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/selection.h"
#include "zelk/blend/disc_ops.h"
#include "zelk/blend/mask_grow.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/gauss_blur.h"

namespace zelk {

using namespace edit_detail;

namespace {

void Deselect(CVazavEditContext& event, CVazavSelect& select)
{
    PushSelectStep(event, select, WholeMask(select), "Select (Clear)");
    select.Clear();
    select.SetKind(CVazavSelect::TypeNone);
    CVazavAct::SelectEditClear(event.View(), &select);
}

// A command on the whole mask: the lock flag held, a pending liquify edit closed
// and the whole mask recorded under name before body changes it.
template <class Body>
void RunWholeMask(CVazavEditContext& event, const char* name, Body body)
{
    NEditLock lock(event);
    if (!lock) return;
    CVazavSelect* select = BeginSelectCommand(event);
    if (!select) return;
    PushSelectStep(event, *select, WholeMask(*select), name);
    body(*select, select->Mask());
}

// Grow or shrink in place; the mask is left as it was when the worker fails.
void Morph(CVazavEditContext& event, int radius, bool round, TProgressCallback progress, bool grow)
{
    RunWholeMask(event, grow ? "Select (Extend)" : "Select (Shrink)",
                 [&](CVazavSelect& select, CImageTile<CImage8>& mask) {
                     const NRECT before = mask.ColoredRect();
                     if (grow) {
                         if (round) ExtendRound(&mask, radius, progress);
                         else Extend(&mask, radius, progress);
                     } else {
                         if (round) _ShrinkRound(&mask, radius, 1, progress);
                         else Shrink(&mask, radius, progress);
                     }
                     select.Ants().GetRegion(&mask);
                     select.SetKind(CVazavSelect::TypeShape);
                     // A shrunk mask only loses ground: what it covered before changed.
                     CVazavAct::SelectEdit(event.View(), &select, grow ? mask.ColoredRect() : before);
                 });
}

} // namespace

namespace edit_detail {

void SelectDeselectHeld(CVazavEditContext& event)
{
    if (CVazavSelect* select = BeginSelectCommand(event)) Deselect(event, *select);
}

} // namespace edit_detail

void EventSelectAll(CVazavEditContext& event)
{
    RunWholeMask(event, "Select (All)", [&](CVazavSelect& select, CImageTile<CImage8>& mask) {
        mask.Fill(TBpp8{255});
        select.SetKind(CVazavSelect::TypeAll);
        CVazavAct::SelectEditFill(event.View(), &select);
        select.Ants().GetRegionAll(&mask);
    });
}

void EventSelectDeselect(CVazavEditContext& event)
{
    NEditLock lock(event);
    if (!lock) return;
    SelectDeselectHeld(event);
}

void EventSelectInverse(CVazavEditContext& event)
{
    RunWholeMask(event, "Select (Inverse)", [&](CVazavSelect& select, CImageTile<CImage8>& mask) {
        mask.Filter(TFilterType::Not, TBpp8{0});
        select.Ants().GetRegion(&mask);
        select.SetKind(CVazavSelect::TypeShape);
        CVazavAct::SelectEdit(event.View(), &select);
    });
}

void EventSelectExtend(CVazavEditContext& event, int radius, bool round, TProgressCallback progress)
{
    Morph(event, radius, round, progress, true);
}

void EventSelectShrink(CVazavEditContext& event, int radius, bool round, TProgressCallback progress)
{
    Morph(event, radius, round, progress, false);
}

void EventSelectGauss(CVazavEditContext& event, int radius, TProgressCallback progress)
{
    RunWholeMask(event, "Select (Gauss)", [&](CVazavSelect& select, CImageTile<CImage8>& mask) {
        CFilterInfo info;
        info.Set(mask, progress);
        GaussBlurBox(&info, mask, double(radius));
        select.Ants().GetRegion(&mask);
        select.SetKind(CVazavSelect::TypeShape);
        CVazavAct::SelectEdit(event.View(), &select, mask.ColoredRect());
    });
}

// Refused while the lock flag is set, like every other command: a grow in progress
// works on a copy of this mask and would write it back over the rectangle.
void EventSelectRectize(CVazavEditContext& event)
{
    RunWholeMask(event, "Select (to Rect)", [&](CVazavSelect& select, CImageTile<CImage8>& mask) {
        // Flat cells first, so that a tile holding only zeros does not widen the box.
        OptimizeAll(mask);
        const NRECT r = mask.ColoredRectDetail();
        mask.Clear();
        FillSelectRect(mask, r);
        select.Ants().GetRegionRect(&mask, r.x, r.y, r.width, r.height);
        select.SetKind(CVazavSelect::TypeRect);
        CVazavAct::SelectEdit(event.View(), &select, r);
    });
}

void EventSelectMove(CVazavEditContext& event, int dx, int dy)
{
    RunWholeMask(event, "Select (Move)", [&](CVazavSelect& select, CImageTile<CImage8>& mask) {
        NWaitCursor cursor;
        // A move by the canvas's size or more leaves nothing on it.
        const bool away = dx <= -mask.Width() || dx >= mask.Width() || dy <= -mask.Height() || dy >= mask.Height();
        CImageTile<CImage8> copy;
        if (away) {
            mask.Clear();
        } else if (copy.Copy(mask)) {
            mask.Clear();
            CBltInfo<TBpp8> info;
            info.cacheIndex = 0;
            info.type = TBltType::Or;
            info.opacity = 255;
            mask.Blt(&info, dx, dy, copy, 0, 0, copy.Width(), copy.Height());
            OptimizeAll(mask);
        }
        select.Ants().GetRegion(&mask);
        select.SetKind(CVazavSelect::TypeShape);
        CVazavAct::SelectEditNew(event.View(), &select, mask.ColoredRect());
    });
}

} // namespace zelk

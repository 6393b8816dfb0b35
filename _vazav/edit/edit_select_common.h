// Inside the selection actions (and the wand of the fills) only: the start every selection command shares, its
// undo step and the whole-pixel rectangle fill of a mask.
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_paint.h"
#include "_vazav/edit/select_op.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <string>

namespace zelk::edit_detail {

// A pending liquify edit closed; the current selection, null without a document or
// a selection slot (then the command does nothing).
inline CVazavSelect* BeginSelectCommand(CVazavEditContext& event)
{
    CVazavAct::EndLiquify(event);
    CVazavEngine* engine = event.Core();
    return engine ? engine->CurrentSelect() : nullptr;
}

inline NRECT WholeMask(const CVazavSelect& select)
{
    return NRECT(select.Mask().Width(), select.Mask().Height());
}

// The mask inside rect and the selection's kind before the change, under name.
inline void PushSelectStep(CVazavEditContext& event, const CVazavSelect& select, const NRECT& rect,
                           const std::string& name)
{
    CVazavUndo* undo = event.Undo();
    CVazavEngine* engine = event.Core();
    if (!undo || !engine) return;
    undo->PushUndoSelectRect(select.Mask(), &rect, engine->CurrentSelectIndex(), select.Kind(), name);
}

// The step name of a selection made with op from shape: "Select (Rect)",
// "Select (+Rect)", "Select (-Rect)", "Select (&Rect)".
inline std::string SelectStepName(TSelectOp op, const char* shape)
{
    static const char* const prefix[] = {"", "+", "-", "&"};
    return std::string("Select (") + prefix[int(op) & 3] + shape + ")";
}

// The union of two rectangles, an empty one adding nothing.
inline NRECT JoinRect(const NRECT& a, const NRECT& b)
{
    if (RectEmpty(a)) return b;
    if (RectEmpty(b)) return a;
    NRECT r = a;
    r.Add(&b);
    return r;
}

// Every pixel of r (clipped to the mask) fully selected.
inline void FillSelectRect(CImageTile<CImage8>& mask, const NRECT& r)
{
    if (RectEmpty(r)) return;
    CBltInfo<TBpp8> info;
    info.cacheIndex = 0;
    info.type = TBltType::Copy;
    info.opacity = 255;
    info.color = TBpp8{255};
    mask.Fill(&info, r.x, r.y, r.width, r.height);
}

} // namespace zelk::edit_detail

// Whole-document edits of the canvas geometry, each one undo step: crop to the
// selection, quarter and half turns and flips, resampling to a new pixel size,
// resizing without scaling, and the removal of every draft layer. The layers,
// masks, selections and guides are changed by the engine; these actions record the
// step, hold the context's lock flag for the run and mark the document edited.
//
// Every action refuses (false, nothing recorded) while the lock flag is set and
// without a document.
#pragma once

#include "_vazav/edit/edit_context.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"

namespace zelk {

// The turn asked of EventRotate; the same numbers as the undo step's kind.
enum TCanvasRotateType : int {
    CanvasRotateRight = 0,
    CanvasRotateLeft = 1,
    CanvasRotate180 = 2,
    CanvasRotateMirror = 3,
    CanvasRotateUpsideDown = 4,
};

// The canvas becomes the exact bounds of the selection ("Trimming"). A single
// rectangle selection is cleared, any other is cropped with the canvas. With
// deleteOutside the pixels outside the new canvas are dropped, else kept beside it.
// Refused without a selected pixel: the bounds would be an empty canvas.
bool EventTrim(CVazavEditContext& event, bool deleteOutside, TProgressCallback progress);
// False, and nothing recorded, for a kind outside 0 .. 4.
bool EventRotate(CVazavEditContext& event, TCanvasRotateType kind, TProgressCallback progress);
// Everything scaled to width x height and the resolution set to dpi (the step named
// "Resolution" unless named otherwise). undoMs: the time of the snapshot and the
// resolution change; resampleMs and the result: the time of the scaling (0 when
// refused). A layer that memory or a cancel left unscaled takes the step back: the
// document as it was, nothing recorded, false (0).
unsigned long EventCanvasResample(CVazavEditContext& event, int width, int height, int dpi,
                                  unsigned long& undoMs, unsigned long& resampleMs,
                                  TProgressCallback progress, const char* name = "Resolution");
bool EventCanvasResample(CVazavEditContext& event, int width, int height, int dpi, TProgressCallback progress);
// The canvas becomes width x height placed by anchor 0 .. 8 in reading order of a
// 3 x 3 grid (any other: top left) ("Resize").
bool EventCanvasResize(CVazavEditContext& event, int anchor, int width, int height, bool deleteOutside,
                       TProgressCallback progress);
// rect, in current canvas coordinates, becomes the canvas.
bool EventCanvasResize(CVazavEditContext& event, const NRECT* rect, bool deleteOutside, TProgressCallback progress);
// Every draft layer removed (a draft folder with its contents), then the topmost
// layer made current ("Delete Draft"). Refused unless CanEventDraftDelete.
bool EventDraftDelete(CVazavEditContext& event);
// At least one layer is a draft and at least one is not.
bool CanEventDraftDelete(const CVazavEditContext& event);

} // namespace zelk

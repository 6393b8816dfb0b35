// How the undo replayer brings a document up to date after it restored data: the
// after-edit steps of the edit actions, which the edit floor installs
// (CVazavAct::InstallUndoRefresh), so that undo and redo refresh pyramids, working
// copies, the view's dirty records and the edited marks exactly as the edit did.
// Until they are installed the replayer refreshes the document itself and leaves
// the view alone.
#pragma once

#include "zelk/core/rect.h"

namespace zelk {

class CVazavLayer;
class CVazavView;

struct NUndoRefreshService {
    // A layer's pixels restored inside r (layer coordinates).
    void (*layerEdit)(CVazavView* view, CVazavLayer* layer, const NRECT& r) = nullptr;
    // A layer's mask restored inside r (mask coordinates).
    void (*layerMaskEdit)(CVazavView* view, CVazavLayer* layer, const NRECT& r) = nullptr;
    // Anything else changed: the whole view goes stale.
    void (*viewEdit)(CVazavView* view) = nullptr;
};

// Replaces the installed service; safe from any thread.
void SetUndoRefreshService(const NUndoRefreshService& service);
NUndoRefreshService UndoRefreshService();

} // namespace zelk

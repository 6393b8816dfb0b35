// Changed areas of the merged canvas since the navigator last redrew its miniature.
//
// The canvas view reports every area it repaints; the navigator reads DirtyRect(),
// redraws its miniature when the rectangle is not null and then resets it with
// SetNull. The engine keeps no merged copy of the canvas: MergedReady is always
// false, so the view composes from the layers, and a change of canvas size leaves
// the accumulated rectangle as it is.
#pragma once

#include "zelk/core/rect.h"

#include <cstdint>

namespace zelk {

class CVazavEngine;

class CVazavEngineMerged {
public:
    explicit CVazavEngineMerged(CVazavEngine* engine) : m_engine(engine) {}
    CVazavEngineMerged(const CVazavEngineMerged&) = delete;
    CVazavEngineMerged& operator=(const CVazavEngineMerged&) = delete;

    CVazavEngine* Engine() const { return m_engine; }

    // The dirty rectangle grows to the bounding box of itself and (x, y, w, h); a
    // null rectangle on either side is ignored. The flag changes nothing; the
    // callers' repaint code passes it along.
    void AddDirty(int x, int y, int w, int h) { AddDirty(x, y, w, h, true); }
    void AddDirty(int x, int y, int w, int h, bool flag);
    // The same with r's four values; nothing for a null pointer.
    void AddDirty(const NRECT* r, bool flag);
    // The whole canvas, (0, 0, width, height).
    void AddDirty();

    // Writable: the navigator resets it after redrawing.
    NRECT& DirtyRect() { return m_dirty; }
    const NRECT& DirtyRect() const { return m_dirty; }

    bool MergedReady() const { return false; }
    // Called after every change of the canvas size.
    void OnResize(int w, int h);
    // Bytes held for a merged copy of the canvas.
    int64_t Size() const { return 0; }

private:
    CVazavEngine* m_engine;
    NRECT m_dirty;
};

} // namespace zelk

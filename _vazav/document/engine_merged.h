// Changed areas of the merged canvas since the navigator last redrew its miniature.
// The engine keeps no merged copy of the canvas, so a change of size leaves the
// accumulated rectangle as it is.
#pragma once

#include "zelk/core/rect.h"

namespace zelk {

class CVazavEngine;

class CVazavEngineMerged {
public:
    explicit CVazavEngineMerged(CVazavEngine* engine) : m_engine(engine) {}
    CVazavEngineMerged(const CVazavEngineMerged&) = delete;
    CVazavEngineMerged& operator=(const CVazavEngineMerged&) = delete;

    CVazavEngine* Engine() const { return m_engine; }
    NRECT& DirtyRect() { return m_dirty; }
    void OnResize(int w, int h)
    {
        (void)w;
        (void)h;
    }

private:
    CVazavEngine* m_engine;
    NRECT m_dirty;
};

} // namespace zelk

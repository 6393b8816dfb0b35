// What the document edit actions need of the edit context of one canvas: its view,
// document, undo history, control and tool, whether a pointer button is held on
// the canvas, and the lock flag. The canvas's edit context (CVazavEvent) is one;
// the actions take it by this face so that they need nothing above their floor.
//
// The lock flag: an action holds it for its whole run (NEditLock); while it is set,
// on any thread, every other document-changing action refuses at once with 0 and
// records nothing. Taking it is one test-and-set, because the brush input thread
// and the GUI thread both reach it, and a progress callback that runs the event
// loop may start a second action on the thread that holds it. An action called
// from inside another action's run goes through the caller's hold (the actions'
// own internal steps), never through a second NEditLock.
//
// The view is reached through NEditViewService, which the canvas floor installs;
// until it is installed the after-edit steps mark only the document's composite.
#pragma once

#include <atomic>

namespace zelk {

class CVazavControl;
class CVazavEngine;
class CVazavTool;
class CVazavUndo;
class CVazavView;
class CVazavViewFloating;
class CVazavVector;

class CVazavEditContext {
public:
    virtual ~CVazavEditContext() = default;

    virtual CVazavView* View() const = 0;
    // The document the view shows; null without one.
    virtual CVazavEngine* Core() const = 0;
    // Null records nothing.
    virtual CVazavUndo* Undo() const = 0;
    virtual CVazavControl* Control() const = 0;
    virtual CVazavTool* Tool() const = 0;
    // A pointer button is held down on the canvas.
    virtual bool MouseButtonHeld() const = 0;

    // True when this call set the flag; false when it was set already.
    bool TryLock() { return !m_locked.exchange(true, std::memory_order_acq_rel); }
    void Unlock() { m_locked.store(false, std::memory_order_release); }
    bool Locked() const { return m_locked.load(std::memory_order_acquire); }

    // The view's floating content (a move or transform being dragged); null without
    // a view.
    virtual CVazavViewFloating* Floating() const { return nullptr; }

protected:
    CVazavEditContext() = default;
    CVazavEditContext(const CVazavEditContext&) = delete;
    CVazavEditContext& operator=(const CVazavEditContext&) = delete;

private:
    std::atomic<bool> m_locked{false};

    // ---- the view's turn, for shapes dragged on the canvas ----
public:
    // The view's rotation in radians: shapes dragged on a turned view stand upright
    // on screen. 0 without a view.
    virtual double ViewRotation() const { return 0.0; }

    // ---- layer move: the pending nudged move ----
public:
    // A move nudged onto the layers' moving offsets waits for its commit.
    virtual bool LayerMoveFlag() const { return m_layerMoveFlag; }
    virtual void SetLayerMoveFlag(bool on) { m_layerMoveFlag = on; }
    // A vector object the move tool has just moved, snapped to the canvas's alignment
    // settings; a context without a canvas leaves it where it is.
    virtual void SnapMovedVector(CVazavVector& object) const { (void)object; }

private:
    bool m_layerMoveFlag = false;
};

// The hold of one action on the lock flag, released when it goes out of scope.
// An action starts with
//     NEditLock lock(event);
//     if (!lock) return 0;
class NEditLock {
public:
    explicit NEditLock(CVazavEditContext& context) : m_context(context), m_held(context.TryLock()) {}
    ~NEditLock()
    {
        if (m_held) m_context.Unlock();
    }
    NEditLock(const NEditLock&) = delete;
    NEditLock& operator=(const NEditLock&) = delete;
    explicit operator bool() const { return m_held; }

private:
    CVazavEditContext& m_context;
    bool m_held;
};

// The view calls of the after-edit steps (canvas rectangles). Unset entries do
// nothing; the canvas floor installs all of them (InstallEditViewService).
struct NEditViewService {
    void (*addDirty)(CVazavView* view, int x, int y, int w, int h) = nullptr;
    void (*addDirtyAll)(CVazavView* view) = nullptr;
    // index -1: every layer.
    void (*updateVectorCache)(CVazavView* view, int index) = nullptr;
    // Drops the view's pending stroke points.
    void (*clearStroke)(CVazavView* view) = nullptr;
};

// Replaces the installed service; safe from any thread.
void SetEditViewService(const NEditViewService& service);
NEditViewService EditViewService();

} // namespace zelk

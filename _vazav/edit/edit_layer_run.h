// One run of a layer-stack action: the context's lock flag held for the whole run,
// the document at hand, the undo pushes guarded, the busy cursor and the whole-view
// repaint. Shared by the layer creation, stack, merge and property actions.
//
// A run that cannot take the lock flag, or finds no document, refuses: the action
// returns at once and records nothing. A snapshot push that fails (memory ran out)
// refuses too, with std::bad_alloc for the window's warning: an edit without its step
// would leave the later steps, which name layers by index, pointing at the wrong
// layers, and an action that silently did nothing would leave the user guessing.
#pragma once

#include "_vazav/edit/edit_context.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/wait_cursor.h"

#include <new>

namespace zelk {

class CVazavEngine;
class CVazavUndo;

class NLayerRun {
public:
    explicit NLayerRun(CVazavEditContext& event) : m_event(event), m_lock(event), m_engine(event.Core()) {}
    NLayerRun(const NLayerRun&) = delete;
    NLayerRun& operator=(const NLayerRun&) = delete;

    explicit operator bool() const { return m_lock && m_engine; }
    CVazavEngine& E() const { return *m_engine; }
    CVazavUndo* Undo() const { return m_event.Undo(); }
    CVazavEditContext& Event() const { return m_event; }

    // Runs push on the history: true once the step is recorded, and without a history
    // (nothing to record). A push that fails throws std::bad_alloc instead: the layer
    // actions' pushes fail only when memory runs out, as they pack without a progress
    // callback that could cancel them. The document counts as changed from here on, so
    // that closing asks even where the action's own work marks nothing.
    template <class Push>
    bool Record(Push push) const
    {
        CVazavUndo* undo = m_event.Undo();
        if (undo && !push(*undo)) throw std::bad_alloc();
        MarkEdited();
        return true;
    }

    // Runs work after its step has been recorded. Work that throws (memory ran out)
    // must leave the document as the step found it: the step is forgotten, and the
    // failure goes on to the window's warning.
    template <class Work>
    void OrNoStep(Work&& work) const
    {
        try {
            work();
        } catch (...) {
            DropNewestStep();
            throw;
        }
    }

    // The whole composite and every cached view tile marked for repaint (without a
    // view, the document's own composite).
    void DirtyAll() const;

    // For work that failed part way after its step was recorded: the document put back
    // as the step found it and the step forgotten.
    void TakeBackStep() const;

private:
    void DropNewestStep() const;
    void MarkEdited() const;

    CVazavEditContext& m_event;
    NEditLock m_lock;
    CVazavEngine* m_engine;
};

} // namespace zelk

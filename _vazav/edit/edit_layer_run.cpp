/*
 * Carries out a run's repaint, revert and edit marking through the engine and undo types that its
 * header only forward-declares.
 */
#include "_vazav/edit/edit_layer_run.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"

namespace zelk {

void NLayerRun::DirtyAll() const { CVazavAct::DirtyAll(m_event.View(), m_engine); }

void NLayerRun::TakeBackStep() const
{
    CVazavUndoAct::Revert(m_engine, m_event.View(), m_event.Undo());
    // Comes after the revert, so that the restored layers are what gets repainted.
    DirtyAll();
}

void NLayerRun::MarkEdited() const { m_engine->CVazavCore::Edit(); }

void NLayerRun::DropNewestStep() const
{
    if (CVazavUndo* undo = m_event.Undo()) undo->DropNewest();
}

} // namespace zelk

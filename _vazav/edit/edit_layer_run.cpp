#include "_vazav/edit/edit_layer_run.h"

#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/undo.h"

namespace zelk {

void NLayerRun::DirtyAll() const { CVazavAct::DirtyAll(m_event.View(), m_engine); }

void NLayerRun::DropNewestStep() const
{
    if (CVazavUndo* undo = m_event.Undo()) undo->DropNewest();
}

} // namespace zelk

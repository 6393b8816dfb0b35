#include "_vazav/edit/edit_layer_run.h"

#include "_vazav/edit/vazav_act.h"

namespace zelk {

void NLayerRun::DirtyAll() const { CVazavAct::DirtyAll(m_event.View(), m_engine); }

} // namespace zelk

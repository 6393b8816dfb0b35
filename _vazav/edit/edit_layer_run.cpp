#include "_vazav/edit/edit_layer_run.h"

namespace zelk {

void NLayerRun::DirtyAll() const
{
    const NEditViewService service = EditViewService();
    if (service.addDirtyAll && m_event.View()) service.addDirtyAll(m_event.View());
}

} // namespace zelk

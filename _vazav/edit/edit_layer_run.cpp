#include "_vazav/edit/edit_layer_run.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_merged.h"

namespace zelk {

void NLayerRun::DirtyAll() const
{
    const NEditViewService service = EditViewService();
    if (m_event.View() && service.addDirtyAll) service.addDirtyAll(m_event.View());
    else if (m_engine && m_engine->Merged()) m_engine->Merged()->AddDirty();
}

} // namespace zelk

// The canvas controller's floating edits: what a command ends before it runs.
#include "_vazav/edit/vazav_act.h"
#include "_vazav/event/event_handlers.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"

namespace zelk {

int32_t HeronCanvas::EndFloating(bool endLiquify)
{
    if (GuiRefused()) return 0;
    m_event->Anchor().EndOperation();
    const int32_t result = m_event->Mouse()->OnLayerMoveDone();
    if (endLiquify) CVazavAct::EndLiquify(*m_event);
    return result;
}

void HeronCanvas::EndLiquify()
{
    if (!GuiRefused()) CVazavAct::EndLiquify(*m_event);
}

void HeronCanvas::EndLiquifyBeforeEdit()
{
    if (!GuiRefused()) CVazavAct::EndLiquifyBeforeEdit(*m_event);
}

} // namespace zelk

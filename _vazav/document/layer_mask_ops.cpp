// The current layer's mask applied to its pixels, as a menu command does it.
#include "_vazav/document/document_engine.h"

namespace zelk {

bool CVazavEngine::ApplyLayerLM()
{
    CVazavLayer* layer = ActiveLayer();
    if (!layer || !layer->ApplyMask()) return false;
    layer->OnUpdate(true);
    AfterSetActive(ActiveIndex());
    SaveLastSelectedLayerID();
    return true;
}

} // namespace zelk

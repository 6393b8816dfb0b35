// The working copies of the active layer, the current selection and the layer mask:
// the state before a stroke that the brush engine, undo and cancelling read.
#include "_vazav/document/document_engine.h"

namespace zelk {

void CVazavEngine::UpdateCopy()
{
    CopyImg64().Clear();
    CopyImg32().Clear();
    CopyImg16().Clear();
    CopyImg8().Clear();
    CopyImg1().Clear();
    const CVazavLayer* layer = ActiveLayer();
    if (!layer) return;
    SetCopyLayerID(layer->ID());
    if (layer->TypeBrush64())
        CopyImg64().Copy(layer->Img64());
    else if (layer->TypeBrush32())
        CopyImg32().Copy(layer->Img32());
    else if (layer->Is16Bpp())
        CopyImg16().Copy(layer->Img16());
    else if (layer->Is8Bpp())
        CopyImg8().Copy(layer->Img8());
    else if (layer->Is1Bpp())
        CopyImg1().Copy(layer->Img1());
    m_density.ResizeGauss(layer->Width(), layer->Height());
}

void CVazavEngine::UpdateCopySelect()
{
    CopySelectImg().Clear();
    if (const CVazavSelect* select = CurrentSelect()) CopySelectImg().Copy(select->Mask());
}

void CVazavEngine::UpdateCopyLM()
{
    CopyMaskImg().Clear();
    const CVazavLayer* layer = ActiveLayer();
    if (layer && layer->HasMask()) CopyMaskImg().Copy(layer->Mask()->Img());
}

} // namespace zelk

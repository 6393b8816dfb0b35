// The current layer, the hooks that follow it and the stepping through frames.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/layer_tree.h"

#include <algorithm>

namespace zelk {

void CVazavEngine::SetActive(int i)
{
    const int n = LayerNum();
    if (n == 0) {
        AfterSetActive(-1);
        SaveLastSelectedLayerID();
        return;
    }
    i = std::clamp(i, 0, n - 1);
    m_layers.set_current(i);
    for (int k = 0; k < n; ++k) m_layers.set_selected(k, k == i);
    m_layers.select_adjust();
    AfterSetActive(i);
    SaveLastSelectedLayerID();
}

void CVazavEngine::SetActiveTo(int i)
{
    const int n = LayerNum();
    if (n == 0) {
        AfterSetActive(-1);
        return;
    }
    i = std::clamp(i, 0, n - 1);
    m_layers.set_current(i);
    if (!m_layers.selected(i)) {
        for (int k = 0; k < n; ++k) m_layers.set_selected(k, k == i);
        m_layers.select_adjust();
    }
    AfterSetActive(i);
}

void CVazavEngine::SetActive()
{
    AfterSetActive(ActiveLayer() ? ActiveIndex() : -1);
    SaveLastSelectedLayerID();
}

void CVazavEngine::SetActiveByID(int id)
{
    const int i = FindLayerIndexByID(id);
    if (i >= 0) SetActive(i);
}

void CVazavEngine::AfterSetActive(int i)
{
    UpdateCopy();
    UpdateCopySelect();
    UpdateCopyLM();
    m_density.ResizeDensity(Width(), Height());
    if (m_animation->Enabled()) {
        const int root = RootLayerIndex(i);
        m_animation->SetActiveFromLayer(root);
        m_animation->UpdateOnion(root);
    }
}

void CVazavEngine::SaveLastSelectedLayerID()
{
    const CVazavLayer* current = ActiveLayer();
    if (!current || current->IsFolder()) return;
    const int id = current->ID();
    WalkFolders(*this, ActiveIndex(), [&](int p) {
        LayerAt(p)->SetLastSelectedID(id);
        return true;
    });
}

void CVazavEngine::SetActiveAnime(int i)
{
    const CVazavLayer* layer = LayerAt(i);
    if (!layer) return;
    if (!layer->IsFolder()) {
        SetActive(i);
        return;
    }
    const int last = layer->LastSelectedID();
    if (const int k = last != -1 ? FindLayerIndexByID(last) : -1; k >= 0) {
        // The remembered layer counts only while it lies inside this folder: a copy of
        // a folder carries its original's memory, and a layer moved out keeps its ID.
        bool inside = false;
        WalkFolders(*this, k, [&](int p) {
            inside = p == i;
            return !inside;
        });
        if (inside) {
            SetActive(k);
            return;
        }
    }
    // The folder's bottom-most direct child; a folder with none (its layers deleted)
    // is selected itself, so that stepping goes on past it.
    for (int k = 0; k < LayerNum(); ++k)
        if (const CVazavLayer* child = LayerAt(k); child && child->ParentID() == layer->ID()) {
            SetActive(k);
            return;
        }
    SetActive(i);
}

bool CVazavEngine::RefreshOnion(int changed)
{
    if (!m_animation->Enabled()) return false;
    const int current = m_animation->FrameIndex(ActiveIndex());
    if (changed >= 0) {
        // The onion skin shows the frames on either side of the current one only.
        const int frame = m_animation->FrameIndex(changed);
        if (current < 0 || frame < 0 || (frame != current - 1 && frame != current + 1)) return false;
    }
    m_animation->UpdateOnion(RootLayerIndex(ActiveIndex()));
    return true;
}

void CVazavEngine::SetActiveNextPrev(bool next)
{
    const std::vector<int> frames = m_animation->GetFrameLayerIndex();
    if (frames.size() < 2) return;
    int index = next ? m_animation->NextIndex() : m_animation->PrevIndex();
    if (index == -1) index = next ? frames.front() : frames.back();
    if (index != -1) SetActiveAnime(index);
}

} // namespace zelk

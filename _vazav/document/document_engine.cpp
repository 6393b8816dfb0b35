/*
 * Builds, sizes, copies and tears down one open document, and keeps its layer stack and selection
 * masks consistent. Construction creates the six sub-objects but leaves the row cache empty;
 * OnResize then gives the canvas-sized buffers their dimensions and drops what was cached.
 * CopyProp reproduces another document's shape through OnResize, AppendLayer and AppendSelect, and
 * Copy fills that shape with content. NewShapeCopy and CopyShape offer the same shape copy to the
 * undo history, without pixels.
 */
#include "_vazav/document/document_engine.h"

#include "_vazav/brush/brush_align.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_merged.h"
#include "_vazav/document/engine_overlay.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/engine_timeline.h"
#include "_vazav/document/tool.h"

#include <algorithm>

namespace zelk {

CVazavEngine::CVazavEngine(CVazavTool* tool, CVazavControl* control, CVazavAlign* align,
                           CVazavSystem* system)
    : CVazavCore(tool, control, align, system)
{
    InitConstructor();
}

CVazavEngineParam::CVazavEngineParam() = default;

CVazavEngineParam::CVazavEngineParam(TDefaults)
    : m_tool(std::make_unique<CVazavTool>()),
      m_control(std::make_unique<CVazavControl>()),
      m_align(std::make_unique<CVazavAlign>()),
      m_system(std::make_unique<CVazavSystem>())
{
    // The engine constructor reads these public pointers, not the owning members, so a bundle made
    // without Defaults passes null for each record its caller does not set.
    tool = m_tool.get();
    control = m_control.get();
    align = m_align.get();
    system = m_system.get();
}

CVazavEngineParam::~CVazavEngineParam()
{
    // In reverse of construction.
    m_system.reset();
    m_align.reset();
    m_control.reset();
    m_tool.reset();
}

CVazavEngine::CVazavEngine(CVazavEngineParam& param)
    : CVazavEngine(param.tool, param.control, param.align, param.system)
{
}

CVazavEngine::~CVazavEngine()
{
    // Five of the sub-objects were built with a pointer to this engine, so they are released
    // explicitly while the layers and selections still exist.
    ClearCache();
    m_rowCache.clear();
    m_fallbackRow.clear();
    m_animation.reset();
    m_timeline.reset();
    m_merged.reset();
    m_raster.reset();
    m_overlay.reset();
    m_cms.reset();
    ClearSelect();
    m_layers.clear();
}

void CVazavEngine::InitConstructor()
{
    m_working = false;
    m_uiState = NDocumentUIState();
    m_liquifyData.SetPending(false);
    m_soloMode = false;
    m_layerChannel = LayerChannel8;
    m_rowCache.clear();
    m_fallbackRow.clear();
    // OnResize dereferences m_merged, so these must exist before the first size change.
    m_animation = std::make_unique<CVazavEngineAnimation>(this);
    m_timeline = std::make_unique<CVazavEngineTimeline>(this);
    m_merged = std::make_unique<CVazavEngineMerged>(this);
    m_raster = std::make_unique<CVazavEngineRaster>(this);
    m_overlay = std::make_unique<CVazavEngineOverlay>(this);
    m_cms = std::make_unique<CVazavEngineCMS>();
}

void CVazavEngine::SetLC(TLayerType t)
{
    m_layerChannel = (t == Layer16Bpp || t == Layer64Bpp) ? LayerChannel16 : LayerChannel8;
}

// ============================================================ caches and size

void CVazavEngine::ClearCache()
{
    // Only the entries become null: after a 600-row canvas is cleared, RowCount() is still 600 and
    // row indices stay valid.
    for (auto& row : m_rowCache) row.reset();
    m_pixelCache.Clear();
}

void CVazavEngine::OnResize(int w, int h)
{
    ForceCanvasSize(w, h);
    Resize(w, h);
    ClearCache();
    m_pixelCache.Resize(w, h);
    m_merged->OnResize(w, h);
    m_rowCache.clear();
    // The casts to size_t would turn a negative side into a huge count, so both sides must be in
    // range by this point.
    m_rowCache.resize(size_t(h));
    m_fallbackRow.assign(size_t(w), MakeBpp32(0));
    m_density.ResizeDensity(w, h);
    CopyImg64().Resize(w, h);
    CopyImg32().Resize(w, h);
    CopyImg16().Resize(w, h);
    CopyImg8().Resize(w, h);
    CopyImg1().Resize(w, h);
    CopySelectImg().Resize(w, h);
    CopyMaskImg().Resize(w, h);
    // Taken when a preview is first drawn, not by every engine.
    SetPreviewMipSize(w / 4, h / 4);
}

// ============================================================ copying documents

void CVazavEngine::CopyProp(const CVazavEngine& src)
{
    // A document already has its own shape; emptying it first would lose it.
    if (&src == this) return;
    CVazavCore::Copy(src);
    m_layerChannel = src.m_layerChannel;
    OnResize(src.Width(), src.Height());
    m_layers.clear();
    // Each append makes the new layer the only selected one, so the top layer ends up current
    // whatever src had; Copy sets the active index itself afterwards.
    for (int i = 0; i < src.LayerNum(); ++i) AppendLayer(nullptr);
    ClearSelect();
    for (int i = 0; i < src.SelectNum(); ++i) AppendSelect();
}

std::unique_ptr<CVazavUndoDocument> CVazavEngine::NewShapeCopy() const
{
    auto copy = std::make_unique<CVazavEngine>(Tool(), Control(), Align(), System());
    copy->CopyProp(*this);
    return copy;
}

void CVazavEngine::CopyShape(const CVazavUndoDocument& src)
{
    // The history passes only the interface; a document of another class gives null here and this
    // one stays untouched.
    const auto* engine = dynamic_cast<const CVazavEngine*>(&src);
    if (!engine) return;
    // The file is where the document was last saved, not part of the step taken back:
    // a save between the step and its undo still names where the next save goes.
    const std::wstring file = FileName();
    CopyProp(*engine);
    SetFileName(file);
}

void CVazavEngine::Copy(CVazavEngine& src)
{
    if (&src == this) return;
    CopyProp(src);
    for (int i = 0; i < LayerNum(); ++i) {
        CVazavLayer* layer = LayerAt(i);
        const CVazavLayer* from = src.LayerAt(i);
        // A slot within the count can hold null, since ReleaseLayer puts null there without
        // erasing the slot.
        if (!layer || !from) continue;
        layer->Copy(from, this);
        // Base 0 shifts the smallest id to 1: ids 5, 7 and 9 become 1, 3 and 5, with parent ids
        // shifted alike so folders still match.
        AdjustLayerID(layer, &src, from, 0);
    }
    for (int i = 0; i < SelectNum(); ++i) {
        CVazavSelect* select = SelectAt(i);
        select->Copy(src.SelectAt(i));
        // The copy belongs to this document, not to src.
        select->SetOwner(this);
    }
    // CopyProp leaves overlays alone, so the old ones must go before src's are appended.
    m_overlay->ClearOverlay();
    for (int i = 0; i < src.Overlay()->OverlayNum(); ++i)
        if (COverlayImage* overlay = m_overlay->AddOverlay()) overlay->Copy(src.Overlay()->Overlay(i));
    // Comes last because the working copies follow the active layer and need its final pixels; -1
    // stands for an empty stack.
    SetActive(src.LayerNum() > 0 ? src.ActiveIndex() : -1);
}

// ============================================================ the layer stack

void CVazavEngine::BindLayer(CVazavLayer* layer)
{
    layer->SetCore(this);
}

void CVazavEngine::SelectOnlyCurrent()
{
    // Clearing every flag breaks the stack's invariant until select_adjust restores it: with 1, 3
    // and 4 selected and 3 current, only 3 remains selected.
    for (int i = 0; i < m_layers.count(); ++i) m_layers.set_selected(i, false);
    m_layers.select_adjust();
}

CVazavLayer* CVazavEngine::AppendLayer(int* index)
{
    CVazavLayer* layer = m_layers.add(index);
    if (!layer) {
        SelectOnlyCurrent();
        return nullptr;
    }
    BindLayer(layer);
    return layer;
}

CVazavLayer* CVazavEngine::InsertLayer(int pos)
{
    CVazavLayer* layer = m_layers.add(pos);
    if (!layer) {
        SelectOnlyCurrent();
        return nullptr;
    }
    BindLayer(layer);
    return layer;
}

CVazavVector* CVazavEngine::VectorAt(int i, int n) const
{
    CVazavLayer* layer = LayerAt(i);
    return layer ? layer->Vector().List().item(n) : nullptr;
}

CVazavLayerVector* CVazavEngine::ActiveVectors() const
{
    CVazavLayer* layer = ActiveLayer();
    return layer && layer->IsVector() ? &layer->Vector() : nullptr;
}

void CVazavEngine::SetLayer(int i, CVazavLayer* layer)
{
    if (i < 0 || i >= LayerNum()) return;
    // The array hands back the old layer, but that result is dropped here, so the caller must
    // already hold the pointer it is to own.
    m_layers.set(i, layer);
    if (layer) layer->SetCore(this);
    SelectOnlyCurrent();
}

void CVazavEngine::InitCutState()
{
    for (int i = 0; i < LayerNum(); ++i) {
        CVazavLayer* layer = LayerAt(i);
        if (!layer || !layer->IsVector()) continue;
        CVazavLayerVector::TObjectList& list = layer->Vector().List();
        for (int k = 0; k < list.count(); ++k)
            if (CVazavVector* object = list.item(k)) object->SetCut(false);
    }
}

void CVazavEngine::ClearLayerEdited()
{
    for (int i = 0; i < LayerNum(); ++i)
        if (CVazavLayer* layer = LayerAt(i)) layer->SetEdited(false);
}

void CVazavEngine::EditAllLayer()
{
    for (int i = 0; i < LayerNum(); ++i)
        if (CVazavLayer* layer = LayerAt(i)) layer->Edit();
}

// ============================================================ selection masks

CVazavSelect* CVazavEngine::AppendSelect()
{
    // Slots 0 to m_selectNum - 1 are the filled ones; a full table returns before the count or the
    // current index changes.
    if (m_selectNum >= SELECT_MAX) return nullptr;
    m_selects[m_selectNum] = std::make_unique<CVazavSelect>();
    CVazavSelect* select = m_selects[m_selectNum].get();
    select->SetOwner(this);
    // With two masks present, the new one sits in slot 2, the current index becomes 2 and the
    // count 3.
    m_selectCurrent = m_selectNum++;
    return select;
}

CVazavSelect* CVazavEngine::AddSelect(int w, int h)
{
    CVazavSelect* select = AppendSelect();
    if (!select) return nullptr;
    select->Resize(w, h);
    select->ResizeThumb();
    select->ClearThumb();
    return select;
}

void CVazavEngine::ClearSelect()
{
    for (auto& select : m_selects) select.reset();
    m_selectNum = 0;
    // Index 0 with a count of 0 is outside SelectAt's range, so CurrentSelect answers null until a
    // mask is appended.
    m_selectCurrent = 0;
}

} // namespace zelk

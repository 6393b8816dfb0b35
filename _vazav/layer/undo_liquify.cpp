// The liquify steps: a series of liquify dabs saves the displacement field from
// before it; the finished stroke also saves the layers it changed. Undoing restores
// the field and redraws the listed layers from their stroke-start copies through
// it, so the pixels follow the field exactly.
#include "_vazav/layer/undo_document.h"
#include "_vazav/layer/undo_edit.h"

#include <memory>
#include <utility>

namespace zelk {

namespace {

constexpr int FLAGS_LIQUIFY = 0xAA0;

std::unique_ptr<CTilePacker64> PackField(const CImageTile<CImage64>& field, const NRECT& r, int compress)
{
    auto packer = std::make_unique<CTilePacker64>(compress);
    if (!packer->Encode(field, &r)) return nullptr;
    return packer;
}

// The field back from the record, its companion following it tile by tile.
bool RestoreField(CVazavUndoDocument& e, const CUndoData& r)
{
    CImageTile<CImage64>* field = e.LiquifyBuffer();
    if (!field || !r.m_packer64 || !r.m_packer64->Decode(*field)) return false;
    CImageTile<CImage64>* companion = e.LiquifyCompanion(field->Width(), field->Height());
    if (companion)
        for (int row = 0; row < field->TileRows(); ++row)
            for (int col = 0; col < field->TileCols(); ++col) companion->CopyTile(col, row, *field);
    return true;
}

} // namespace

bool CVazavUndo::PushUndoLayerLiquify(CVazavUndoDocument& e, const std::vector<int>& idx, const CImageTile<CImage64>& disp,
                                      const NRECT& r, std::string name)
{
    return PushLiquify(UndoLayerLiquify, e, idx, disp, r, std::move(name));
}

bool CVazavUndo::PushUndoLayerLiquifyDone(CVazavUndoDocument& e, const std::vector<int>& idx,
                                          const CImageTile<CImage64>& disp, const NRECT& r, std::string name)
{
    return PushLiquify(UndoLayerLiquifyDone, e, idx, disp, r, std::move(name));
}

bool CVazavUndo::PushLiquify(int kind, CVazavUndoDocument& e, const std::vector<int>& idx,
                             const CImageTile<CImage64>& disp, const NRECT& r, std::string name)
{
    if (r.width <= 0 || r.height <= 0) return false;
    // Packed first: a step that could not be packed leaves the history as it was.
    auto packer = PackField(disp, r, m_compress);
    if (!packer) return false;
    std::unique_ptr<CVazavEnginePacked> layers;
    if (kind == UndoLayerLiquifyDone) {
        layers = std::make_unique<CVazavEnginePacked>();
        if (!layers->EncodeIndexedRect(&e, idx, r, true)) return false;
    }
    CUndoData* record = BeforePush();
    record->m_kind = kind;
    record->m_name = std::move(name);
    record->m_list = idx;
    record->m_values[0] = e.LayerNum() > 0 ? e.ActiveIndex() : -1;
    record->m_rect = r;
    record->m_packer64 = std::move(packer);
    record->m_enginePacked = std::move(layers);
    AfterPush();
    return true;
}

namespace undo_edit {

bool CaptureLiquify(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& e, int compress)
{
    if (undo.m_kind == UndoLayerLiquifyDone) {
        auto layers = std::make_unique<CVazavEnginePacked>();
        if (!layers->EncodeIndexedRect(&e, undo.m_list, undo.m_rect, true)) return false;
        redo.m_enginePacked = std::move(layers);
    }
    const CImageTile<CImage64>* field = e.LiquifyBuffer();
    if (!field) return false;
    redo.m_packer64 = PackField(*field, undo.m_rect, compress);
    if (!redo.m_packer64) return false;
    redo.m_list = undo.m_list;
    redo.m_values[0] = undo.m_values[0];
    redo.m_rect = undo.m_rect;
    return true;
}

int ApplyLiquify(int dir, CVazavUndoDocument& e, CUndoData& record)
{
    if (record.m_values[0] >= 0 && record.m_values[0] < e.LayerNum()) e.SetActive(record.m_values[0]);
    e.AddSelected(record.m_list);
    if (record.m_kind == UndoLayerLiquify) {
        if (RestoreField(e, record)) e.ApplyLiquify(nullptr, &record.m_rect, dir == 1);
    } else {
        if (record.m_enginePacked) record.m_enginePacked->DecodeIndexedRect(&e, record.m_list);
        if (dir == 0) {
            if (RestoreField(e, record)) e.ApplyLiquify(nullptr, &record.m_rect, false);
        } else {
            e.ClearLiquifyBuffer();
        }
    }
    e.UpdateCopy();
    e.Edit();
    return FLAGS_LIQUIFY;
}

} // namespace undo_edit
} // namespace zelk

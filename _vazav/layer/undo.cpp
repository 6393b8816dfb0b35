/*
 * Keeps the undo history in two parallel rings of STEP_MAX records, where one slot holds a step's
 * undo record and its redo record. m_position is the slot the next push fills, m_count the number
 * of steps kept, and m_undone is zero or minus the number of steps currently undone. A push is a
 * pair of calls: BeforePush hands out an emptied record to fill, and AfterPush makes it part of
 * the history and trims by size. PopUndo saves the current state into the redo record before it
 * hands out the undo record, so it must be called before the document is changed back.
 */
#include "_vazav/layer/undo.h"

#include "_vazav/layer/undo_document.h"
#include "zelk/core/libzelk_sys.h"

#include <algorithm>

namespace zelk {

// Releases the payload only. Kind, rectangle, values and reals keep their old contents, and
// PopUndo overwrites them when it reuses a redo record.
void CUndoData::Clear()
{
    m_name.clear();
    m_material.reset();
    m_packer64.reset();
    m_packer32.reset();
    m_packer16.reset();
    m_packer8.reset();
    m_packer1.reset();
    m_enginePacked.reset();
    m_layerPacked.reset();
    m_layerPacked2.reset();
    m_vector.reset();
    m_layerProp.reset();
    m_vectorProp.reset();
    m_effectProp.reset();
    m_penObject.reset();
    m_propList.clear();
    m_list.clear();
    m_list2.clear();
}

CVazavUndo::CVazavUndo(CVazavUndoDocument* core) : m_core(core) {}

CVazavUndo::~CVazavUndo() { Clear(); }

void CVazavUndo::Clear()
{
    for (int i = 0; i < STEP_MAX; ++i) {
        m_undo[i].Clear();
        m_redo[i].Clear();
    }
    m_count = 0;
    m_position = 0;
    m_undone = 0;
    m_stepBalance = 0;
}

CUndoData* CVazavUndo::NextUndo()
{
    // With m_position 5 and m_undone -2, slots 3 and 4 are undone: the next undo is slot 5 - 2 - 1
    // = 2 and the next redo slot 3.
    return CanUndo() ? &m_undo[Slot(int64_t(m_position) + m_undone - 1)] : nullptr;
}

CUndoData* CVazavUndo::NextRedo()
{
    return CanRedo() ? &m_redo[Slot(int64_t(m_position) + m_undone)] : nullptr;
}

CUndoData* CVazavUndo::BeforePush()
{
    m_pushStart = int64_t(NTick());
    // Holds the start tick until AfterPush turns it into the elapsed time.
    m_pushDuration = m_pushStart;
    if (m_undone != 0) {
        // The undone steps can no longer be redone: the next push takes their place.
        m_position = Slot(int64_t(m_position) + m_undone);
        // m_undone is negative, so this subtracts: 5 steps with 2 undone leave 3.
        m_count += m_undone;
        m_undone = 0;
    }
    // Once the ring is full this slot holds the oldest step, which is given up here.
    m_undo[m_position].Clear();
    m_redo[m_position].Clear();
    return &m_undo[m_position];
}

void CVazavUndo::AfterPush()
{
    // A full ring stays at STEP_MAX, since the new step has replaced the oldest.
    m_count = std::min(m_count + 1, STEP_MAX);
    m_position = Slot(int64_t(m_position) + 1);
    ++m_changeCounter;
    if (m_core) m_core->PushEditID();
    m_pushDuration = int64_t(NTick()) - m_pushDuration;
    // Must follow the advance of m_position, because the sizes are summed backwards from the slot
    // before it.
    CutBySize();
    ++m_stepBalance;
}

void CVazavUndo::CutBySize()
{
    if (m_count <= 0) return;
    uint64_t sum = 0;
    int k = 0;
    // Sums from the newest step to older ones. With a limit of 100 and sizes 40, 50 and 30, the
    // sum passes the limit at k = 2, so two steps stay. A negative limit counts as 0.
    for (; k < m_count; ++k) {
        const int slot = Slot(int64_t(m_position) - 1 - k);
        sum += Size(&m_undo[slot]) + Size(&m_redo[slot]);
        if (sum > uint64_t(std::max(m_cutSize, 0))) break;
    }
    if (k == m_count) return;
    // The step that crosses the limit goes with everything older; the newest stays.
    const int keep = std::max(k, 1);
    m_count = keep;
    // Starting at m_position and going round the ring, this reaches every slot except the keep
    // newest ones, which lie just before m_position.
    for (int i = 0; i < STEP_MAX - keep; ++i) {
        const int slot = Slot(int64_t(m_position) + i);
        m_undo[slot].Clear();
        m_redo[slot].Clear();
    }
}

bool CVazavUndo::DropNewest()
{
    // With steps undone, the slot before m_position is a redoable step and not the latest applied
    // one, so the call is refused.
    if (m_undone != 0 || m_count <= 0) return false;
    m_position = Slot(int64_t(m_position) - 1);
    m_undo[m_position].Clear();
    m_redo[m_position].Clear();
    --m_count;
    --m_stepBalance;
    ++m_changeCounter;
    if (m_core) m_core->PopEditID();
    return true;
}

void CVazavUndo::DropUndone()
{
    if (m_undone == 0) return;
    // Runs from the oldest undone slot up to the one before m_position. The step balance and edit
    // ID stay as they are, since PopUndo already moved them back for these steps.
    for (int i = m_undone; i < 0; ++i) {
        const int slot = Slot(int64_t(m_position) + i);
        m_undo[slot].Clear();
        m_redo[slot].Clear();
    }
    m_position = Slot(int64_t(m_position) + m_undone);
    m_count += m_undone;
    m_undone = 0;
    ++m_changeCounter;
}

CUndoData* CVazavUndo::PopUndo(CVazavUndoDocument& engine)
{
    if (!CanUndo()) return nullptr;
    const int s = Slot(int64_t(m_position) + m_undone - 1);
    const CUndoData& undo = m_undo[s];
    CUndoData& redo = m_redo[s];
    redo.Clear();
    redo.m_kind = undo.m_kind;
    redo.m_name = undo.m_name;
    redo.m_rect = undo.m_rect;
    std::copy(std::begin(undo.m_values), std::end(undo.m_values), std::begin(redo.m_values));
    std::copy(std::begin(undo.m_reals), std::end(undo.m_reals), std::begin(redo.m_reals));
    // Without the current state saved the step could not be redone: refuse it (the
    // packers note a shortage, which the window tells).
    if (!CaptureRedo(undo, redo, engine)) {
        // No counter has moved yet, so the step remains the next one to undo.
        redo.Clear();
        return nullptr;
    }
    if (m_core) m_core->PopEditID();
    ++m_changeCounter;
    // The slot just undone is now m_position + m_undone, exactly where NextRedo and PopRedo look.
    --m_undone;
    --m_stepBalance;
    return &m_undo[s];
}

CUndoData* CVazavUndo::PopRedo()
{
    if (!CanRedo()) return nullptr;
    if (m_core) m_core->PushEditID();
    ++m_changeCounter;
    // The slot is taken before m_undone rises; afterwards the same expression would name the
    // following step.
    CUndoData* redo = &m_redo[Slot(int64_t(m_position) + m_undone)];
    ++m_undone;
    ++m_stepBalance;
    return redo;
}

// The kind selects the capture routine; a false result makes PopUndo refuse the step.
bool CVazavUndo::CaptureRedo(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& engine) const
{
    switch (undo.m_kind) {
    case UndoRect64:
    case UndoRect32:
    case UndoRect8:
    case UndoRect1:
        return CaptureRedoPixels(undo, redo, engine);
    default:
        return UndoSnapshotKind(undo.m_kind) ? CaptureRedoSnapshot(undo, redo, engine)
                                             : CaptureRedoEdit(undo, redo, engine);
    }
}

// Counts material tiles, packers and packed engine or layer data. Vector, property, pen object and
// list contents add nothing, so they do not weigh on the limit in CutBySize.
uint64_t CVazavUndo::Size(const CUndoData* record)
{
    if (!record) return 0;
    uint64_t bytes = 0;
    if (const CImageTile<CImage32>* m = record->m_material.get())
        for (int row = 0; row < m->TileRows(); ++row)
            for (int col = 0; col < m->TileCols(); ++col)
                if (m->Tile(col, row)) bytes += MATERIAL_TILE_BYTES;
    const auto add = [&bytes](const auto& packer) {
        // Capacity is what counts here, so reserved but unfilled space is included.
        if (packer) bytes += uint64_t(packer->Capacity());
    };
    add(record->m_packer64);
    add(record->m_packer32);
    add(record->m_packer16);
    add(record->m_packer8);
    add(record->m_packer1);
    if (record->m_enginePacked) bytes += record->m_enginePacked->Size();
    if (record->m_layerPacked) bytes += record->m_layerPacked->Size();
    if (record->m_layerPacked2) bytes += record->m_layerPacked2->Size();
    return bytes;
}

uint64_t CVazavUndo::Size() const
{
    uint64_t bytes = 0;
    for (int i = 0; i < STEP_MAX; ++i) bytes += Size(&m_undo[i]) + Size(&m_redo[i]);
    return bytes;
}

} // namespace zelk

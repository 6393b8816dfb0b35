/*
 * Keeps the open documents in a fixed table of counted slots and carries layers between them
 * through a private clipboard. Every engine made here receives raw pointers to the manager's tool,
 * control, guide and settings records, so the manager must outlive its engines. A document enters
 * the table with one reference, gains more through ReferenceData and is deleted when FreeData
 * drops the last. A copy builds a whole new document from the selected layers; a paste adds its
 * layers to the target, moves them to the remembered origin, renumbers them and records an undo
 * step.
 */
#include "_vazav/heron/heron_manager.h"

#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_clipboard.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_clipboard.h"
#include "zelk/core/vazav.h"

#include <algorithm>

namespace zelk {

// ---- HeronData ----

HeronData::HeronData(HeronManager* manager)
    : m_core(manager->CreateCore()), m_undo(std::make_unique<CVazavUndo>(m_core.get()))
{
}

HeronData::~HeronData()
{
    // The history was built on a raw pointer to the engine, so it goes first.
    m_undo.reset();
    m_core.reset();
}

// The former engine is deleted here, so pointers obtained earlier from Core() are no longer valid
// afterwards.
void HeronData::SetCore(CVazavEngine* core)
{
    m_core.reset(core);
    m_undo->SetCore(core);
}

// ---- HeronClipboard ----

HeronClipboard::~HeronClipboard() { Clear(); }

void HeronClipboard::Clear() { m_data.reset(); }

// The old content is dropped first, so a null source, or a copy that throws, leaves the clipboard
// empty.
void HeronClipboard::Copy(HeronManager* manager, HeronData* source)
{
    Clear();
    if (!source || !source->Core()) return;
    CVazavEngine& src = *source->Core();
    // Kept only once whole: the copy throws when memory runs out midway.
    auto data = std::make_unique<HeronData>(manager);
    data->Core()->CopySelected(src);
    m_data = std::move(data);
    // Without a selection, or with one whose bounding rectangle is null, the origin is the canvas
    // corner and a paste moves the layers by 0, 0. A selection starting at 40, 25 makes that the
    // offset.
    m_origin = NRECT(0, 0, src.Width(), src.Height());
    if (const CVazavSelect* sel = src.CurrentSelect()) {
        const NRECT bound = sel->Mask().ColoredRectDetail();
        if (!bound.IsNull()) m_origin = bound;
    }
}

bool HeronClipboard::IsSimpleLayer() const
{
    // An empty clipboard counts as simple, so a true answer does not promise that Data() is set.
    if (!m_data) return true;
    const CVazavEngine& e = *m_data->Core();
    if (e.LayerNum() != 1) return false;
    const CVazavLayer* l = e.LayerAt(0);
    // The system picture holds a tone layer's ink levels but not its screen.
    const bool tone = l && l->TypeHalftone() && l->HalftoneType() != HalftoneNone;
    return l && !l->HasMask() && !l->Overlay().Exists() && !l->IsVector() && !l->IsFolder() && !tone;
}

// ---- HeronManager ----

HeronManager::HeronManager()
    : m_tool(std::make_unique<CVazavTool>()), m_align(std::make_unique<CVazavAlign>()),
      m_control(std::make_unique<CVazavControl>()), m_system(std::make_unique<CVazavSystem>()),
      m_tablet(std::make_unique<CTablet>())
{
}

HeronManager::~HeronManager()
{
    // Documents and the clipboard hold engines that point at the shared records.
    for (HeronData*& d : m_data) {
        // Documents are deleted whatever their reference count, so no HeronData pointer may be
        // used after the manager is gone.
        delete d;
        d = nullptr;
    }
    // Cleared by hand while the shared records still exist, since the clipboard's document has an
    // engine too.
    m_clipboard.Clear();
}

CVazavEngine* HeronManager::CreateCore()
{
    return new CVazavEngine(m_tool.get(), m_control.get(), m_align.get(), m_system.get());
}

CVazavEngine* HeronManager::CreateCore(int width, int height, TLayerType type, int dpi)
{
    CVazavEngine* e = CreateCore();
    e->Initialize(width, height, type);
    e->SetDpi(dpi);
    return e;
}

CVazavEngine* HeronManager::CreateCore(CImageTile<CImage64>* i64, CImageTile<CImage32>* i32,
                                       CImageTile<CImage8>* i8, CImageTile<CImage1>* i1, int dpi)
{
    CVazavEngine* e = CreateCore();
    // Several images may be given, and each Initialize starts the document over. With both i32 and
    // i8 set, the 8-bit one is what remains.
    if (i64) e->Initialize(i64);
    if (i32) e->Initialize(i32);
    if (i8) e->Initialize(i8);
    if (i1) e->Initialize(i1);
    // The resolution is set last, after any Initialize.
    e->SetDpi(dpi);
    return e;
}

CVazavEngine* HeronManager::CreateCore(CImage32* i32, CImage8* i8, CImage1* i1, int dpi)
{
    CVazavEngine* e = CreateCore();
    if (i32) e->Initialize(i32);
    if (i8) e->Initialize(i8);
    if (i1) e->Initialize(i1);
    e->SetDpi(dpi);
    return e;
}

// Compares addresses only and never reads through data, so an unknown pointer gives -1 instead of
// being followed.
int HeronManager::SlotOf(const HeronData* data) const
{
    if (!data) return -1;
    for (int i = 0; i < DATA_MAX; ++i)
        if (m_data[i] == data) return i;
    return -1;
}

bool HeronManager::CanCreateData() const
{
    return std::find(m_data.begin(), m_data.end(), nullptr) != m_data.end();
}

HeronData* HeronManager::CreateData()
{
    const auto free = std::find(m_data.begin(), m_data.end(), nullptr);
    if (free == m_data.end()) return nullptr;
    *free = new HeronData(this);
    // The count is set after the constructor has succeeded; if that throws, the slot is still null
    // and stays free.
    m_refs[size_t(free - m_data.begin())] = 1;
    return *free;
}

HeronData* HeronManager::ReferenceData(HeronData* data)
{
    const int i = SlotOf(data);
    // A document that this manager does not hold cannot gain a reference.
    if (i < 0) return nullptr;
    ++m_refs[i];
    return data;
}

int HeronManager::ReferenceCount(const HeronData* data) const
{
    const int i = SlotOf(data);
    return i < 0 ? 0 : m_refs[i];
}

int64_t HeronManager::IssueAutosaveNumber(int64_t now)
{
    // Looks through all slots, since the front end sets m_creationTime itself and may have put in
    // a number not issued here.
    auto held = [this](int64_t n) {
        for (const HeronData* d : m_data)
            if (d && d->m_creationTime == n) return true;
        return false;
    };
    // Numbers keep rising even when the clock stands still or is set back. With 1000 issued last
    // and now 1000 or 990, the search starts at 1001; if an open document holds 1001, the answer
    // is 1002.
    int64_t n = m_lastAutosaveNumber == INT64_MIN ? now : std::max(now, m_lastAutosaveNumber + 1);
    while (held(n) || (m_autosaveTaken && m_autosaveTaken(n))) ++n;
    m_lastAutosaveNumber = n;
    return n;
}

void HeronManager::FreeData(HeronData* data)
{
    const int i = SlotOf(data);
    if (i < 0) return;
    // The test sees the count before the decrement: at 2 it drops to 1 and the document stays, at
    // 1 the document is deleted. Clearing the slot makes it available to CreateData.
    if (m_refs[i]-- <= 1) {
        delete m_data[i];
        m_data[i] = nullptr;
        m_refs[i] = 0;
    }
}

// ---- clipboard ----

void HeronManager::EventCopy(HeronCanvas* canvas)
{
    if (!canvas) return;
    // The qualified name calls the free function; the plain one would find this member. Both
    // clipboards are filled, so a later paste can use either.
    if (CVazavEvent* event = canvas->Event()) zelk::EventCopy(*event);
    if (canvas->Data()) m_clipboard.Copy(this, canvas->Data());
}

bool HeronManager::HasClipboardSystem() const { return ClipboardIsImage(); }

int32_t HeronManager::EventPaste(HeronCanvas* canvas, int own, TClipRead* read)
{
    // Preset for the paths that return without pasting, such as an empty private clipboard or an
    // own value other than 0 and 1.
    if (read) *read = TClipRead::NoImage;
    if (own == 0 && canvas && canvas->Event() && ClipboardIsImage()) {
        zelk::EventPaste(*canvas->Event(), nullptr, read);
        return PASTE_UPDATE;
    }
    if (own != 1 || !canvas || !canvas->Data() || !m_clipboard.Data()) return PASTE_UPDATE;
    CVazavEngine& target = *canvas->Data()->Core();
    CVazavUndo& undo = *canvas->Data()->Undo();
    CVazavEngine& clip = *m_clipboard.Data()->Core();
    // Part of a folder or of a selection would pass for the whole copy.
    if (target.LayerNum() + clip.LayerNum() > CVazavEngine::LAYER_MAX) {
        // Reaching LAYER_MAX exactly is still accepted; only going past it is refused, before
        // anything is changed.
        if (read) *read = TClipRead::NoRoom;
        return PASTE_UPDATE;
    }
    if (read) *read = TClipRead::Read;
    const NRECT& origin = m_clipboard.Origin();
    // New IDs start above the largest in use: if that is 7, a single pasted layer gets 8, and
    // AdjustLayerID below receives 7.
    const int next = target.MaxLayerID() + 1;
    static const char* const name = "Paste Own Clipboard";
    if (clip.LayerNum() == 1) {
        // The insert position and the parent are read before AddLayer makes the new layer current.
        // The new layer thus shares the parent of the layer that was active, or gets -1 when there
        // was none.
        const int i = target.LayerNum() > 0 ? target.ActiveIndex() : -1;
        const CVazavLayer* current = target.ActiveLayer();
        const int parent = current ? current->ParentID() : -1;
        if (CVazavLayer* l = target.AddLayer(i, clip.LayerAt(0))) {
            l->Move(origin.x, origin.y);
            l->SetID(next);
            l->SetParentID(parent);
            undo.PushUndoLayerAdd(target.ActiveIndex(), i, name);
            target.Edit();
            // The pasted layer is current: its working copies and, in an animation,
            // the frame shown and the onion skin around it follow.
            target.SetActive();
        }
        return PASTE_UPDATE;
    }
    // Recorded before the layers go in, while the single-layer path records its step after the
    // add.
    const bool recorded = undo.PushUndoCore(target, name, nullptr);
    const int before = target.LayerNum();
    try {
        // All the layers or none, as the step records them.
        target.InsertAllOrNone(size_t(clip.LayerNum()), [&](auto&& keep) {
            // The last index is computed anew on each pass, because every added layer raises the
            // count.
            for (int k = 0; k < clip.LayerNum(); ++k) {
                const CVazavLayer* source = clip.LayerAt(k);
                CVazavLayer* l = target.AddLayer(target.LayerNum() - 1, source);
                if (!l) continue;
                keep(l);
                l->Move(origin.x, origin.y);
                CVazavEngine::AdjustLayerID(l, &clip, source, next - 1);
            }
        });
    } catch (...) {
        // Only the step pushed above is taken back; without this test an older, unrelated step
        // would be dropped when none was recorded.
        if (recorded) undo.DropNewest();
        throw;
    }
    // The document now holds layers no file has: closing it must ask.
    if (target.LayerNum() != before) {
        target.Edit();
        target.SetActive();
    }
    return PASTE_UPDATE;
}

bool HeronManager::HeapTestForSave(const CVazavEngine* e, unsigned long* bytes) const
{
    // 64 shifted left by 20 is 67108864 bytes. A null engine counts as 0 and so reports this
    // floor.
    const int64_t floor = int64_t(64) << 20;
    *bytes = (unsigned long)std::max<int64_t>(e ? e->MaxSizeLayerImg() : 0, floor);
    return true;
}

void HeronManager::SetBrushInfo(CBrushInfo* brush)
{
    CBrushInfo* chosen = brush;
    // The tests run in turn and a later match replaces an earlier one, so the brush passed in is
    // used only when none of the three holds.
    if (m_tool->IsBrushStamp()) chosen = &m_control->StampInfo();
    if (m_tool->IsBrushLiquify()) chosen = &m_control->LiquifyInfo();
    if (m_tool->IsBrushDot()) chosen = &m_control->DotInfo();
    m_control->SetBrushInfo(chosen);
}

// ---- default settings ----

void HeronManager::SetMistHeronDefault()
{
    CVazavSystem& s = *m_system;
    s.SetRuler(false);
    s.Grid().SetEnabled(false);
    s.SetSelectDisplayMode(3);
    s.SetWheel(false);
    s.SetRotateStep(30);
    s.SetRightSpoit(true);
    s.SetZoomType(1);
    s.SetLayerFolderType(1);
    CVazav::SetUpdateDirty(true);
}

void HeronManager::SetIPadProDefault()
{
    // The common defaults come first, and the lines after it adjust them for this device.
    SetMistHeronDefault();
    m_control->lowBrushLatency = true;
    m_system->Grid().SetPixelGrid(false);
    m_system->SetLiveRedraw(false);
    m_system->SetClippingExclusion(true);
}

void HeronManager::SetQvoappDefault()
{
    m_control->lowBrushLatency = true;
    HM()->SetSingleTouchPaint(true);
    HM()->SetMultiTouchRotate(true);
    m_system->SetEventThread(true);
    CVazav::SetUpdateDirty(true);
}

void HeronManager::SetSketchOption() { m_system->SetTransformHandle(false); }

// ---- the process-wide manager ----

HeronManager* HM()
{
    // Allocated and never deleted, so it stays usable while other static objects are destroyed at
    // exit.
    static HeronManager* const manager = new HeronManager();
    return manager;
}

HeronManager* GetHeronManager() { return HM(); }

} // namespace zelk

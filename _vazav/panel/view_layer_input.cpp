// The layer list under the pointer and the keys: visibility clicks and painting
// across rows, folder toggles, selection requests, activation and row drags.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_props.h"
#include "_vazav/edit/edit_layer_stack.h"
#include "_vazav/edit/select_import.h"
#include "_vazav/layer/layer.h"
#include "_vazav/panel/view_layer.h"
#include "_vazav/view/vazav_view.h"
#include "zelk/core/button_type.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"

#include <algorithm>

namespace zelk {

namespace {

// These are Qt's values for Key_Shift, Key_Control and Key_Alt.
constexpr int kKeyShift = 0x01000020;
constexpr int kKeyControl = 0x01000021;
constexpr int kKeyAlt = 0x01000023;

bool AnimationDocument(const CVazavEngine& e) { return e.Animation() && e.Animation()->Enabled(); }

bool OnionShown(const CVazavEngine& e) { return AnimationDocument(e) && e.Animation()->ShowNextPrev(); }

int FlaggedCount(const CVazavEngine& e)
{
    int k = 0;
    for (int i = 0; i < e.LayerNum(); ++i) k += e.Layers().selected(i) ? 1 : 0;
    return k;
}

} // namespace

// With Command and Shift both held none of the three tests is true, so PressRow then makes no
// selection request and goes on to activation.
bool CVazavViewLayer::KeyActiving()
{
    return !ModifierKeydown(MODIFIER_COMMAND) && !ModifierKeydown(MODIFIER_SHIFT);
}

bool CVazavViewLayer::KeyMultiSelecting()
{
    return ModifierKeydown(MODIFIER_SHIFT) && !ModifierKeydown(MODIFIER_COMMAND);
}

bool CVazavViewLayer::KeyInvertSelecting()
{
    return ModifierKeydown(MODIFIER_COMMAND) && !ModifierKeydown(MODIFIER_SHIFT);
}

void CVazavViewLayer::Activate(CVazavEngine& engine, int i)
{
    const int token = BeginWaitCursor();
    engine.SetActive(i);
    EndWaitCursor(token);
}

int32_t CVazavViewLayer::OnMouseDown(QPainter* painter, CVazavEditContext* event, int x, int y, int button,
                                     CVazavViewLayerEvent* out)
{
    // Stands in for a null out, so that the code below can write its request without checking.
    CVazavViewLayerEvent ignored;
    if (!out) out = &ignored;
    m_pressX = x;
    m_pressY = y;
    m_pressed = true;
    out->Reset();
    CVazavView* view = event ? event->View() : nullptr;
    CVazavEngine* engine = event ? event->Core() : nullptr;
    // An action holding the document (one whose progress runs the event loop) must
    // not see its layers change under it.
    if (!view || !engine || view->Core() != engine || event->Locked()) {
        // A locked context gets an empty list, as drawing rows would read the layers of the held
        // document. A view that merely belongs to another engine is still painted.
        UpdateView(painter, view && !event->Locked() ? view : nullptr);
        return 0;
    }

    const int p = CurrentPos(view);
    int32_t flags = 0;
    bool child = true;
    if (button == ButtonPrimary && p != -1) {
        flags |= PressRow(*event, *engine, p, x, out, child);
        // Set by the last move or key press with Control held over the thumbnail column. The test
        // comes after PressRow, so this request replaces one that PressRow left in out.
        if (m_selectSource != -1) {
            out->kind = IsKeydown(kKeyShift) ? 7 : 6;
            out->target = AbsIndex(view, m_selectSource);
            // 0xA1 is UPDATE_LAYER, UPDATE_NAVI_R and UPDATE_OBJECT_R together; the 0x81 below
            // lacks UPDATE_NAVI_R.
            flags |= 0xA1;
        }
    } else if (button == ButtonSecondary && p != -1) {
        // Activates only while a single layer is flagged, so a selection of several survives a
        // secondary press.
        if (FlaggedCount(*engine) == 1) Activate(*engine, AbsIndex(view, p));
    }
    flags |= child ? UPDATE_CHILD : 0;
    flags |= AnimationDocument(*engine) ? 0xA1 : 0x81;
    UpdateView(painter, view);
    return flags;
}

// Tries the targets in order: visibility column, folder icon, selection keys, then activation with
// the thumbnail, mask and link. The first three return early and leave m_dragSource unset, so only
// a press that reaches the end can start a row drag. The caller passes child as true; a folder
// toggle clears it.
int32_t CVazavViewLayer::PressRow(CVazavEditContext& event, CVazavEngine& engine, int p, int x,
                                  CVazavViewLayerEvent* out, bool& child)
{
    CVazavView* view = event.View();
    const int L = AbsIndex(view, p);
    CVazavLayer* layer = engine.LayerAt(L);
    if (!layer) return 0;
    const int hx = x - IndentOfs(view, p);

    if (hx >= 0 && hx < CVazav::MagInt(20) && !IsKeydown(kKeyAlt)) {
        // The undo call has to come before the first SetVisible, while the flags still hold their
        // old values.
        if (engine.System() && engine.System()->UndoLayerVisible())
            EventBeforeChangeLayerVisible(&engine, event.Undo());
        // The whole canvas is the dirty area when Shift flips all layers but this one; a single
        // flip narrows it to that layer's own rectangle.
        NRECT area(0, 0, engine.Width(), engine.Height());
        if (IsKeydown(kKeyShift)) {
            for (int i = 0; i < engine.LayerNum(); ++i)
                if (i != L) engine.LayerAt(i)->SetVisible(!engine.LayerAt(i)->Visible());
        } else {
            const size_t n = size_t(engine.LayerNum());
            m_visibleAtPress.assign(n, false);
            m_visibleToggled.assign(n, false);
            for (size_t i = 0; i < n; ++i) m_visibleAtPress[i] = engine.LayerAt(int(i))->Visible();
            // Marks the pressed row as done, otherwise the first move within it would run the flip
            // in OnMouseMove again.
            m_visibleToggled[size_t(L)] = true;
            m_visibleDrag = true;
            layer->SetVisible(!layer->Visible());
            area = layer->ColoredRectCanvas();
        }
        // A visibility change is saved with the document, so it counts as an edit
        // whichever way the rows were flipped.
        engine.Edit();
        int32_t flags = UPDATE_DISPOSE_CACHE | UPDATE_NAVI_R;
        if (OnionShown(engine)) {
            engine.SetActive(engine.LayerNum() > 0 ? engine.ActiveIndex() : -1);
            flags |= UPDATE_ONION;
        }
        view->AddDirty(area.x, area.y, area.width, area.height);
        return flags;
    }

    const bool command = ModifierKeydown(MODIFIER_COMMAND), shift = ModifierKeydown(MODIFIER_SHIFT);
    if (layer->IsFolder() && !command && !shift && hx - CVazav::MagInt(20) < CVazav::MagInt(41)) {
        layer->SetOpenFolder(!layer->OpenFolder());
        // The toggle changes the number of rows, and positions count from the bottom. With 5 rows
        // the folder in row 1 is at position 3; opening it on two children makes 7 rows and the
        // same place position 5. The layer index L is not affected.
        m_hoverPos = CurrentPos(view);
        Activate(engine, L);
        child = false;
        return UPDATE_LAYER_R;
    }
    if (KeyMultiSelecting()) {
        // Only the request is recorded here; ApplyRequest carries it out on the document.
        out->kind = 4;
        out->layer = L;
        return 0xA1;
    }
    if (KeyInvertSelecting()) {
        out->kind = 5;
        out->layer = L;
        return 0xA1;
    }

    int32_t flags = 0;
    const int token = BeginWaitCursor();
    const int cur = engine.ActiveIndex(), k = FlaggedCount(engine);
    // Nothing is activated when the pressed layer is already current and at most one layer is
    // flagged. If several are flagged and this is one of them, activation waits for a release that
    // moved nothing, so that a drag can start with the selection as it stands. In the other cases
    // the layer becomes active at once.
    if (L != cur || k > 1) {
        m_deferredActive = -1;
        if (k == 1)
            engine.SetActive(L);
        else if (engine.Layers().selected(L))
            m_deferredActive = L;
        else
            engine.SetActive(L);
    }
    if (engine.SoloMode() || AnimationDocument(engine)) flags |= UPDATE_CHILD_R;
    EndWaitCursor(token);

    // The hit rectangles are measured in the panel image, which is shown m_top pixels down the
    // widget, so the offset is taken off first. A null rectangle has no width and is passed over.
    const int ix = x, iy = m_pressY - m_top;
    if (!layer->IsFolder()) {
        if (m_thumbRect.width > 0 && m_thumbRect.Inside(ix, iy))
            EventLayerOp(event, L, CVazavLayerProp::OpLayer, "Layer Activated");
        else if (m_maskRect.width > 0 && m_maskRect.Inside(ix, iy))
            EventLayerOp(event, L, CVazavLayerProp::OpMask, "Mask Activated");
    } else if (m_maskRect.width > 0 && m_maskRect.Inside(ix, iy)) {
        // A folder has no thumbnail test here, so its mask rectangle works as a switch: from layer
        // to mask, and back on the next press.
        if (layer->OpLayer())
            EventLayerOp(event, L, CVazavLayerProp::OpMask, "Mask Activated");
        else
            EventLayerOp(event, L, CVazavLayerProp::OpLayer, "Layer Activated");
    }
    if (m_linkRect.width > 0 && m_linkRect.Inside(ix, iy))
        EventLayerMaskLink(event, L, "LayerMask Link Changed");

    m_dragSource = L;
    m_dragSourcePos = p;
    m_dragArmed = true;
    return flags;
}

int32_t CVazavViewLayer::OnMouseMove(CVazavView* view, int x, int y)
{
    m_pointerX = x;
    m_pointerY = y;
    m_hoverPos = CurrentPos(view);
    CVazavEngine* engine = view ? view->Core() : nullptr;
    if (m_visibleDrag && m_hoverPos != -1 && engine) {
        const int L = AbsIndex(view, m_hoverPos);
        CVazavLayer* layer = engine->LayerAt(L);
        // Each row flips at most once per drag, and a layer index beyond the snapshot taken at the
        // press is ignored.
        if (layer && size_t(L) < m_visibleToggled.size() && !m_visibleToggled[size_t(L)]) {
            // The new state is the opposite of the row's own state at the press, not a copy of the
            // first row's: dragging over a visible and a hidden layer hides the one and shows the
            // other.
            layer->SetVisible(!m_visibleAtPress[size_t(L)]);
            m_visibleToggled[size_t(L)] = true;
            const NRECT area = layer->ColoredRectCanvas();
            view->AddDirty(area.x, area.y, area.width, area.height);
            // 0x220 is UPDATE_CHILD_R with UPDATE_NAVI_R; 0x200220 adds UPDATE_ONION.
            return OnionShown(*engine) ? 0x200220 : 0x220;
        }
    }
    m_folderPreview = CurrentRegion(view) == 2 ? AbsIndex(view, m_hoverPos) : -1;
    UpdateThumbIndex(view, m_hoverPos, x);
    return 0;
}

void CVazavViewLayer::UpdateThumbIndex(CVazavView* view, int listPos, int x)
{
    m_selectSource = -1;
    if (listPos == -1 || !IsKeydown(kKeyControl)) return;
    const int s = IndentOfs(view, listPos);
    // Unindented and at magnification 1 this is x 20 to 59. A list position is stored, and
    // OnMouseDown turns it into a layer index.
    if (x >= s + CVazav::MagInt(20) && x < s + CVazav::MagInt(20) + CVazav::MagInt(40))
        m_selectSource = listPos;
}

// Repeats the test at the last pointer position, so that pressing Control over a resting pointer
// takes effect without a move.
void CVazavViewLayer::OnKeyDown(CVazavView* view) { UpdateThumbIndex(view, m_hoverPos, m_pointerX); }

int32_t CVazavViewLayer::OnMouseUp(QPainter* painter, CVazavEditContext* event, int x, int y, int button,
                                   CVazavViewLayerEvent* out)
{
    (void)painter;
    (void)y;
    (void)button;
    CVazavViewLayerEvent ignored;
    if (!out) out = &ignored;
    out->Reset();
    CVazavView* view = event ? event->View() : nullptr;
    CVazavEngine* engine = event ? event->Core() : nullptr;
    int32_t flags = 0;
    if (view && engine && view->Core() == engine && !event->Locked()) {
        std::vector<CVazavLayer*> layers;
        std::vector<int> rows;
        LayerList(view, layers, rows);
        int rp = -1;
        TDestType dest = DEST_TOP;
        const int p = InsertPos(view, rows, &rp, &dest);
        if (p != -1) {
            int d = engine->LayerIndexAbs(rows, p);
            const int b = engine->LayerIndexAbs(rows, rp);
            CVazavLayer* dl = engine->LayerAt(d);
            if (dest != DEST_CENTER && dl && dl->IsFolder() && !dl->OpenFolder())
                d = p == 0 ? 0 : engine->LayerIndexAbs(rows, p - 1) + 1;
            int parent = -1;
            const int count = engine->LayerNum();
            // A drop in the lower part of a row takes the parent of the layer one index below the
            // pointed one, a centre drop on a folder takes the folder itself, and a top drop keeps
            // -1. The test on b keeps b - 1 within the stack.
            if ((dest == DEST_BOTTOM_ABOVE || dest == DEST_BOTTOM_BELOW) && b >= 1 && b <= count)
                parent = engine->LayerAt(b - 1)->ParentID();
            else if (dest == DEST_BOTTOM_ABOVE && b == 0)
                parent = count > 0 ? engine->LayerAt(0)->ParentID() : -1;
            else if (dest == DEST_CENTER && engine->LayerAt(d) && engine->LayerAt(d)->IsFolder())
                parent = engine->LayerAt(d)->ID();
            int32_t moved = 0;
            // Checked against the adjusted d. A release within half a row of the press is a click
            // and moves nothing.
            if (MovedHalfRow() && engine->CanLayerInsert(d, m_dragSource))
                moved = EventLayerInsert(*event, d, m_dragSource, parent);
            if (moved) {
                flags = moved;
                out->kind = 8;
                m_debugInsertSrc = m_dragSource;
                m_debugInsertDest = d;
                m_debugInsertDestType = dest;
                m_debugInsertParent = parent;
            } else if (m_deferredActive != -1) {
                Activate(*engine, m_deferredActive);
                flags = UPDATE_CHILD;
            }
        }
        CImage32* gear = m_icons[9];
        const int over = CurrentPos(view);
        // Tested after the drop, so kind 3 would replace kind 8. The x is that of the release,
        // while the row comes from the last move.
        if (gear && x >= m_image.Width() - gear->Width() - 4 && over != -1) {
            out->kind = 3;
            out->layer = AbsIndex(view, rows, over);
        }
    }
    // Reset outside the check above, so that a release without a document or during a lock also
    // ends the drag.
    m_dragSource = -1;
    m_dragSourcePos = -1;
    m_dragArmed = false;
    m_pressed = false;
    m_visibleDrag = false;
    m_deferredActive = -1;
    return flags;
}

bool CVazavViewLayer::ApplyRequest(CVazavEditContext& event, const CVazavViewLayerEvent& request)
{
    CVazavEngine* engine = event.Core();
    // At least one layer is needed below: std::clamp is undefined when its upper bound, n - 1,
    // falls under 0.
    if (!engine || engine->LayerNum() <= 0) return false;
    const int n = engine->LayerNum();
    const int current = engine->ActiveIndex();
    switch (request.kind) {
    case 4: {
        if (request.layer < 0) return false;
        const int lo = std::clamp(std::min(current, request.layer), 0, n - 1);
        const int hi = std::clamp(std::max(current, request.layer), 0, n - 1);
        // Flags are only added: with layer 4 current and a request for 1, layers 1 to 4 are set
        // and flags outside that range stay as they were.
        for (int i = lo; i <= hi; ++i) engine->Layers().set_selected(i, true);
        return true;
    }
    case 5:
        if (request.layer < 0 || request.layer >= n || request.layer == current) return false;
        engine->Layers().set_selected(request.layer, !engine->Layers().selected(request.layer));
        return true;
    case 6:
    case 7:
        if (request.target < 0 || request.target >= n) return false;
        EventSelectImportLayer(event, request.target, 0, request.kind == 7);
        return true;
    // Kinds 3 and 8 end here as well, since they ask for no change to the document.
    default: return false;
    }
}

} // namespace zelk

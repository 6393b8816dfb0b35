// The layer list the engine draws for the layer dock: one row per entry of the
// document's UI layer list (every layer, bottom first, without the contents of closed
// folders), the top layer drawn first. The dock owns one panel, hands it its scroll
// bar, forwards paint, resize, pointer and key events and acts on the requests the
// panel returns in a CVazavViewLayerEvent.
//
// The panel keeps no copy of the stack: every paint and every hit test rebuilds the
// rows from the document (UILayerList, LayerIndent, LayerIndexAbs). Hit tests use the
// pointer position of the last move, not the position handed to a press.
//
// Lengths are interface units through CVazav::MagInt: a row is H = MagInt(40) high,
// the visibility column VISIBLE_W = MagInt(20) wide, a folder level indents by
// MagInt(20), a clipping or masking layer by MagInt(10) more.
//
// The press, move and release handlers change the document through the edit actions
// on the edit context they are given; the caller makes sure the brush thread is not
// working on it. GUI thread only.
#pragma once

#include "_vazav/layer/layer_prop.h"
#include "zelk/core/image.h"
#include "zelk/core/image_view.h"
#include "zelk/core/rect.h"
#include "zelk/panel/text_render.h"

#include <cstdint>
#include <string>
#include <vector>

class QPainter;
class QScrollBar;

namespace zelk {

class CVazavEditContext;
class CVazavEngine;
class CVazavLayer;
class CVazavView;

// What a press or a release asks of the dock. kind -1: nothing; 3 open the property
// popup of layer; 4 select from the current layer to layer; 5 flip the selection of
// layer; 6 a new selection from the pixels of layer target, 7 the same added; 8 a
// drop moved layers.
struct CVazavViewLayerEvent {
    int kind = -1;
    int layer = -1;
    int target = -1;
    void Reset() { kind = layer = target = -1; }
};

class CVazavViewLayer {
public:
    enum TDestType : int { DEST_TOP = 0, DEST_CENTER = 1, DEST_BOTTOM_ABOVE = 2, DEST_BOTTOM_BELOW = 3 };

    // The record of one row handed to DrawList.
    struct TDrawListInfo {
        int listPos = -1;
        int layerIndex = -1;
        int currentIndex = -1;
        bool active = false;
        int x = 0;
        int y = 0;
        bool clipped = false;
        int level = 0;
        bool notLast = false;
        TBpp32 separator = MakeBpp32(0xFF202020u);
    };

    // Update flags of the handlers.
    static constexpr int32_t UPDATE_LAYER = 0x1;
    static constexpr int32_t UPDATE_NAVI_R = 0x20;
    static constexpr int32_t UPDATE_OBJECT_R = 0x80;
    static constexpr int32_t UPDATE_CHILD = 0x100;
    static constexpr int32_t UPDATE_CHILD_R = 0x200;
    static constexpr int32_t UPDATE_LAYER_R = 0x800;
    static constexpr int32_t UPDATE_DISPOSE_CACHE = 0x8000;
    static constexpr int32_t UPDATE_ONION = 0x200000;

    CVazavViewLayer();
    CVazavViewLayer(const CVazavViewLayer&) = delete;
    CVazavViewLayer& operator=(const CVazavViewLayer&) = delete;

    // The bar (not owned, may be null) gives the scroll offset in pixels.
    void Initialize(QScrollBar* bar, int topOffset);
    void Initialize(int topOffset) { m_top = topOffset; }

    // Slots 0 .. 6 (layer kinds), pins 0 linked and 1 unlinked, the gear: pointers
    // kept, not owned. The rows draw only the gear.
    void SetLayerIcon(CImage32* image, int slot);
    void SetPinIcon(CImage32* image, int slot);
    void SetGearIcon(CImage32* image) { m_icons[9] = image; }
    // Copied and brought to the interface magnification.
    void SetLockIcon(const CImage32& image);
    void SetDraftIcon(const CImage32& image);
    // Also builds the inverted copy for the dark scheme.
    void SetClipIcon(const CImage32& image);
    // 0 open, 1 closed.
    void SetFolderIcon(const CImage32& image, int slot);

    // ---- size and drawing ----
    void OnResize(QPainter* painter, CVazavView* view, int width, int height);
    // Redraws the whole list and shows it at (0, top offset); without a view the
    // list is empty.
    void UpdateView(QPainter* painter, CVazavView* view);
    void DrawList(CImageView& row, CVazavLayer* layer, CVazavView* view, TDrawListInfo* info, int zone);
    // The row's label: the name with the markers of the row (opacity, halftone,
    // mask kind, frames, depth), or the diagnostic form while layer ids are shown.
    static std::wstring LabelText(CVazavEngine& engine, int index);

    // ---- metrics ----
    static int H();
    static int VISIBLE_W();
    static int INDENT_X();
    static int CLIP_W();
    static int FOLDER_W();
    int GearLeft() const;
    int GearOfsY() const;

    // ---- geometry (the last move's pointer position) ----
    int CurrentPos(CVazavView* view, int* offset) const;
    int CurrentPos(CVazavView* view) const { return CurrentPos(view, nullptr); }
    // -1 no row; 4 indent, 0 visibility column, 2 a folder's icon, 3 elsewhere.
    int CurrentRegion(CVazavView* view) const;
    int InsertPos(CVazavView* view, const std::vector<int>& rows, int* rowPos, TDestType* dest) const;
    int AbsIndex(CVazavView* view, int listPos) const;
    int AbsIndex(CVazavView* view, const std::vector<int>& rows, int listPos) const;
    CVazavLayer* AbsLayer(CVazavView* view, int listPos, const std::vector<CVazavLayer*>& layers,
                          const std::vector<int>& rows) const;
    static void LayerList(CVazavView* view, std::vector<CVazavLayer*>& layers, std::vector<int>& rows);
    int IndentOfs(CVazavView* view, int listPos) const;
    bool CanInsert(CVazavView* view, int dest, int source) const;
    int BarPos() const;

    // ---- pointer and keys (positions in the list widget's pixels) ----
    // A null context (no document) changes nothing.
    int32_t OnMouseDown(QPainter* painter, CVazavEditContext* event, int x, int y, int button,
                        CVazavViewLayerEvent* out);
    int32_t OnMouseMove(CVazavView* view, int x, int y);
    int32_t OnMouseUp(QPainter* painter, CVazavEditContext* event, int x, int y, int button,
                      CVazavViewLayerEvent* out);
    void OnKeyDown(CVazavView* view);
    void OnKeyUp() { m_selectSource = -1; }
    void UpdateThumbIndex(CVazavView* view, int listPos, int x);

    // What a press asks of the document carried out on it: kind 4 flags every layer
    // from the current one to layer, both kept within the stack; kind 5 flips layer's
    // flag unless it is the current layer; kinds 6 and 7 make or add to the selection
    // from the pixels of layer target. False when nothing changed.
    static bool ApplyRequest(CVazavEditContext& event, const CVazavViewLayerEvent& request);

    static bool KeyActiving();
    static bool KeyMultiSelecting();
    static bool KeyInvertSelecting();

    // ---- state the dock reads ----
    bool InsertPossible() const { return m_insertPossible; }
    int DragSource() const { return m_dragSource; }
    int HoverPos() const { return m_hoverPos; }
    bool VisibleDrag() const { return m_visibleDrag; }
    const CImageView& Image() const { return m_image; }
    const NRECT& ThumbRect() const { return m_thumbRect; }
    const NRECT& MaskRect() const { return m_maskRect; }
    const NRECT& LinkRect() const { return m_linkRect; }

    int m_debugInsertSrc = -1;
    int m_debugInsertDest = -1;
    int m_debugInsertDestType = -1;
    int m_debugInsertParent = -1;

private:
    int RowCount(CVazavView* view) const;
    int ThumbSize() const;
    // The pointer has moved at least half a row vertically since the press.
    bool MovedHalfRow() const;
    // Activates layer i under the wait cursor.
    static void Activate(CVazavEngine& engine, int i);
    void DrawThumbSlot(CImageView& row, CVazavLayer* layer, const TDrawListInfo& info, bool hover, int zone,
                       NRECT& thumb);
    void DrawMaskSlot(CImageView& row, CVazavLayer* layer, const TDrawListInfo& info, bool hover,
                      const NRECT& thumb);
    void DrawBadges(CImageView& row, CVazavLayer* layer, const TDrawListInfo& info, bool hover);
    void DrawFolderPreview(CImageView& row, CVazavView* view, const TDrawListInfo& info);
    int32_t PressRow(CVazavEditContext& event, CVazavEngine& engine, int p, int x, CVazavViewLayerEvent* out,
                     bool& child);

    QScrollBar* m_bar = nullptr;
    CTextRender m_text;
    int m_top = 0;
    CImageView m_image;
    CImageView m_row;
    bool m_pressed = false;
    int m_pointerX = -1, m_pointerY = -1;
    int m_pressX = 0, m_pressY = 0;
    bool m_dragArmed = false;
    int m_dragSource = -1;
    int m_dragSourcePos = -1;
    int m_deferredActive = -1;
    int m_folderPreview = -1;
    int m_hoverPos = -1;
    bool m_insertPossible = false;
    int m_selectSource = -1;
    bool m_visibleDrag = false;
    std::vector<bool> m_visibleAtPress;
    std::vector<bool> m_visibleToggled;
    CImage32* m_icons[10] = {};
    CImage32 m_lock, m_draft, m_clip, m_clipInverted, m_folderOpen, m_folderClosed;
    NRECT m_thumbRect, m_maskRect, m_linkRect;
};

} // namespace zelk

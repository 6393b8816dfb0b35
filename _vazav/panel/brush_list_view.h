// The brush list of the brush dock: groups with their brushes, then the brushes of no
// group, drawn as simple rows (a type colour square, the size and the name) or as
// preview rows (a thumbnail stroke and a label). The dock binds it to one list, its
// groups, its active index and its scroll position, forwards paint, pointer, resize and
// timer events and acts on the results: a new active brush, a reorder, a gear click.
//
// Rows are HL pixels high: MagInt(20) simple, MagInt(35) preview. Group members are
// indented by GI = MagInt(20). A brush whose group index names no group has no row.
//
// Thumbnails: 256 slots keyed by the brushes' unique ids, replaced least recently used.
// A paint draws only finished thumbnails and notes which brushes it showed; the timer
// sends the missing ones to the thread pool, each task drawing a copy of the record
// into an image of its own, and takes the finished ones in. Dropping a brush's
// thumbnail (ClearCache) also drops a result still under way for it, so a changed
// brush never shows its old stroke.
//
// GUI thread only, apart from the pool tasks, which share nothing with the panel but
// their result queue.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "_vazav/codec/file_brush_list.h"
#include "zelk/core/button_type.h"
#include "zelk/core/image.h"
#include "zelk/core/image_view.h"
#include "zelk/panel/text_render.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QScrollBar;

namespace zelk {

// Finished thumbnails on their way from the pool to the list.
struct NBrushThumbQueue;

// What a press or a release asks of the dock. Press: code 1 a brush was selected.
// Release: code 1 the list was reordered and index is the moved brush's new place
// (now active), 2 the release fell in a brush row's gear zone.
struct NBrushListClick {
    int code = 0;
    int index = 0;
};

class CVazavBrushListView {
public:
    static constexpr int CACHE_SLOTS = 256;

    CVazavBrushListView();
    // Waits for the thumbnails still drawing.
    ~CVazavBrushListView();
    CVazavBrushListView(const CVazavBrushListView&) = delete;
    CVazavBrushListView& operator=(const CVazavBrushListView&) = delete;

    // ---- binding and layout ----

    // Stores the bindings (none owned), refits the bar and, with a bar and a scroll
    // setting, sets the bar to the stored position.
    void Initialize(QScrollBar* bar, int topOffset, std::vector<CBrushInfo>* brushes,
                    std::vector<CBrushListGroup>* groups, int* activeIndex, int* scrollPos);
    void Initialize(int topOffset, std::vector<CBrushInfo>* brushes, std::vector<CBrushListGroup>* groups,
                    int* activeIndex, int* scrollPos);
    std::vector<CBrushInfo>* List() const { return m_brushes; }
    std::vector<CBrushListGroup>* Groups() const { return m_groups; }
    void UpdateScrollbar();
    int OnResize(int w, int h, int previewW, int previewH);
    int BarPos() const;
    void SaveScrollPos();
    void SetEndScrollbar();
    void SetIconGear(CImage32* icon) { m_gear = icon; }

    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    void SetPreviewEnabled(bool on) { m_previewEnabled = on; }

    int HL() const { return m_mode == 1 ? HL2() : HL1(); }
    static int HL1();
    static int HL2();
    static int GI();
    int ThumbWidth() const { return 5 * HL(); }
    int ListNum() const;
    int ListHeight() const { return ListNum() * HL(); }
    int GearLeft() const;
    int GearOfsY() const;
    std::vector<int> GetGroup(int group) const;

    // ---- painting and cache ----

    // Paints the list (a null painter only rebuilds the image) and shows it.
    void UpdateView(QPainter* painter, bool dim);
    void UpdateBrushPreview();
    // The thumbnail of brush drawn at once (GUI thread), as the pool would draw it.
    CImage32* GetCache(const CBrushInfo* brush, int* slot, bool create, bool* created);
    void ClearCache(const CBrushInfo* brush);
    void ClearCache() { InitCache(); }
    void InitCache();
    void InitCache(int slot);
    void UpdateSeed();
    // Takes finished thumbnails in and sends the missing ones of the last paint to the
    // pool; true when one was taken in (the caller repaints). Mode 0: false at once.
    bool OnTimer();
    // Thumbnails sent to the pool and not yet taken in.
    int PendingThumbnails() const;
    static TBpp32 ThumbColor(TBrushType type);

    // ---- selection and pointer ----

    void SetActiveIndex(int i);
    void ClearIndex();
    void SetOnIndex(int i);
    void SetOnIndexGroup(int g);
    int GetIndex(int x, int y, bool* isHeader) const;
    int OnIndex(int x, int y, bool* isHeader) const { return GetIndex(x, y, isHeader); }
    int IndexToOrder(int index) const;
    void GetIndexOrder(std::vector<int>& order, int* pos) const;
    int PrevIndex() const;
    int NextIndex() const;
    bool CanDragInsert() const { return m_dragDistance > int(HL() * 0.65); }
    NBrushListClick OnMouseDown(int x, int y, TButtonType button);
    int OnMouseMove(int x, int y, TButtonType button);
    NBrushListClick OnMouseUp(int x, int y, TButtonType button);
    void OnDoubleClick() { m_swallow = true; }

    // ---- state, for the dock ----

    bool Pressed() const { return m_pressed; }
    int OnIndexValue() const { return m_onIndex; }
    int OnGroupValue() const { return m_onGroup; }
    bool OnHeader() const { return m_onHeader; }
    int ActiveIndex() const { return m_active ? *m_active : -1; }
    const CImageView& Image() const { return m_image; }
    const CImageView& PreviewImage() const { return m_preview; }
    // Brushes the last preview-mode paint drew, in drawing order.
    const std::vector<CBrushInfo*>& Visible() const { return m_visible; }
    // The size text of a row: one decimal unless whole, none from 100 on.
    static std::wstring SizeText(double size);
    // The text a row shows for brush b: its name, past 256 characters cut there with an
    // ellipsis, and its blend mode in brackets unless it is normal.
    std::wstring Label(const CBrushInfo& b) const;

private:
    int Count() const { return m_brushes ? int(m_brushes->size()) : 0; }
    int GroupCount() const { return m_groups ? int(m_groups->size()) : 0; }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    bool Expanded(int g) const { return (*m_groups)[size_t(g)].m_expanded; }
    // Whether the brush shows as a member of group g (-1: no group).
    bool InGroup(const CBrushInfo& b, int g) const;
    void DrawItem(int index, int x, int y, bool active, bool hover);
    void DrawItemString(CImage32& row, const CBrushInfo& b, bool active);
    void DrawItemPreview(CImage32& row, CBrushInfo& b, int x, bool active);
    void DrawTypeSquare(CImage32& row, const CBrushInfo& b, int x, int y, int side);
    void DrawRowFrame(CImage32& row);
    void DrawGear(CImage32& row, int x, bool active, bool hover);
    void DrawHeader(int g, int y);
    void DrawTriangle(CImage32& row, bool expanded, int opacity);
    void DrawDrag();
    int FindSlot(int key) const;
    int OldestSlot() const;
    void Store(int slot, int key, const CImage32& thumb);

    QScrollBar* m_bar = nullptr;
    CTextRender m_text;
    int m_top = 0;
    bool m_previewEnabled = true;
    int m_mode = 0;
    CImage32 m_cache[CACHE_SLOTS];
    uint64_t m_cacheTime[CACHE_SLOTS];
    int m_cacheKey[CACHE_SLOTS];
    std::vector<CBrushInfo*> m_visible;
    int m_seed = 0;
    std::vector<CBrushInfo>* m_brushes = nullptr;
    std::vector<CBrushListGroup>* m_groups = nullptr;
    int* m_active = nullptr;
    int* m_scroll = nullptr;
    CImageView m_image;
    CImageView m_preview;
    bool m_previewShown = false;
    int m_lastX = 0, m_lastY = 0;
    bool m_pressed = false;
    int m_pressIndex = -1;
    bool m_swallow = false;
    int m_dragDistance = 0;
    int m_onIndex = -1;
    int m_onGroup = -1;
    bool m_onHeader = false;
    CImage32* m_gear = nullptr;
    std::shared_ptr<NBrushThumbQueue> m_queue;
};

} // namespace zelk

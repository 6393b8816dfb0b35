// The engine-drawn gradient pieces: the tool's gradient chip picture, the scrolling list
// of all gradients (one cached preview row per gradient, reordered by drag) and the
// gradient bar with one marker per colour stop (anchor).
//
// The strips are drawn over the white / 0xFFD0D0D0 checkerboard of period
// CVazav::MagShift(8), so transparency shows. The list and bar draw into their own
// image and show it with the caller's painter; pointer handlers take widget pixels.
#pragma once

#include "_vazav/document/brush_control.h"
#include "zelk/core/image_view.h"
#include "zelk/effect/grad_map_maker.h"

#include <cstddef>
#include <vector>

class QPainter;
class QScrollBar;

namespace zelk {

// The picture of the gradient tool's current setting. In the Custom colour mode (3) the
// gradient is drawn with its own shape and spread, which with its anti-alias flag go into
// the control's table settings; the control's 32- and 64-bit tables are rebuilt from it
// in the current colours, so the gradient tool finds both current. Other modes draw the
// control's two-colour gradient with the control's shape and spread.
// Without writeTables the control's Custom tables are left alone (a stroke may be
// reading them) and the preview is drawn from tables of its own.
void DrawGradPreview(CImage32& image, CVazavControl* control, const CGradMapMaker& gradient,
                     bool writeTables = true);

// A few images kept by key; when every slot is taken, the least recently used one goes.
template <class T, class K>
class CImageCache {
public:
    // Applies the capacity (at least one slot): every slot empty, the use count reset.
    void Resize()
    {
        if (m_capacity < 1) m_capacity = 1;
        m_valid.assign(m_capacity, 0);
        m_keys.assign(m_capacity, K());
        m_images.resize(m_capacity);
        for (T& image : m_images) image.Resize(1, 1);
        m_stamps.assign(m_capacity, 0);
        m_counter = 0;
    }
    void SetCapacity(unsigned capacity) { m_capacity = capacity < 1 ? 1 : capacity; }
    unsigned Capacity() const { return m_capacity; }

    // A key already held only has its use refreshed; its image is not replaced.
    void SetCache(const T& image, K key)
    {
        if (const int hit = Find(key); hit >= 0) {
            m_stamps[size_t(hit)] = m_counter++;
            return;
        }
        size_t slot = m_valid.size();
        for (size_t i = 0; i < m_valid.size() && slot == m_valid.size(); ++i)
            if (!m_valid[i]) slot = i;
        if (slot == m_valid.size()) {
            slot = 0;
            for (size_t i = 1; i < m_valid.size(); ++i)
                if (m_stamps[i] < m_stamps[slot]) slot = i;
        }
        if (slot >= m_valid.size()) return;
        m_valid[slot] = 1;
        m_keys[slot] = key;
        m_images[slot].Copy(image);
        m_stamps[slot] = m_counter++;
    }
    // A hit copies the image into out and counts as a use.
    bool GetCache(T& out, K key)
    {
        const int hit = Find(key);
        if (hit < 0) return false;
        m_stamps[size_t(hit)] = m_counter++;
        return out.Copy(m_images[size_t(hit)]);
    }
    bool Has(K key) const { return Find(key) >= 0; }
    void Clear()
    {
        for (size_t i = 0; i < m_valid.size(); ++i) Drop(i);
    }
    void Clear(K key)
    {
        if (const int hit = Find(key); hit >= 0) Drop(size_t(hit));
    }

private:
    int Find(K key) const
    {
        for (size_t i = 0; i < m_valid.size(); ++i)
            if (m_valid[i] && m_keys[i] == key) return int(i);
        return -1;
    }
    void Drop(size_t i)
    {
        m_valid[i] = 0;
        m_images[i].Resize(1, 1);
    }

    unsigned m_capacity = 1;
    std::vector<unsigned char> m_valid;
    std::vector<K> m_keys;
    std::vector<T> m_images;
    unsigned long m_counter = 0;
    std::vector<unsigned long> m_stamps;
};

class CVazavGradList {
public:
    static int RowHeight();

    void Init(std::vector<CGradMapMaker>* grads, QScrollBar* bar);
    // Renders in the control's colours; does not show.
    void UpdateView(const CVazavControl* control);
    void Display(QPainter* painter, int x, int y);
    // Also fits the scroll bar and empties the cache, sized to twice the visible rows.
    void OnResize(int w, int h);
    void OnMouseDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnMouseUp(int x, int y);

    void SetIndex(int i);
    int GetIndex() const { return m_index; }
    // The selected gradient and gradient i; an index outside the list throws out_of_range.
    CGradMapMaker& Maker() { return Maker(m_index); }
    CGradMapMaker& Maker(int i) { return m_grads->at(size_t(i)); }
    // The gradient under the pointer, -1 when none.
    int InsertIndex() const;
    bool Dragging() const { return m_dragging; }
    void ClearCache() { m_cache.Clear(); }
    void ClearCache(int i) { m_cache.Clear((unsigned long)i); }
    const CImageView& Image() const { return m_image; }
    const CImageCache<CImage32, unsigned long>& Cache() const { return m_cache; }

private:
    int Count() const { return m_grads ? int(m_grads->size()) : 0; }
    int Scroll() const;
    // (y + scroll) / row height when that names a gradient, else -1.
    int RowAt(int y) const;

    QScrollBar* m_bar = nullptr;
    std::vector<CGradMapMaker>* m_grads = nullptr;
    CImageView m_image;
    int m_index = 0;
    int m_dragSource = -1;
    int m_pressIndex = -1;
    int m_x = 0, m_y = 0;
    int m_pressX = 0, m_pressY = 0;
    bool m_dragging = false;
    CImageCache<CImage32, unsigned long> m_cache;
};

class CVazavGradEdit {
public:
    // The strip's margin on each side, in pixels not scaled by the interface.
    static constexpr int MARGIN = 10;

    void UpdateView(QPainter* painter, const CVazavControl* control, CGradMapMaker& gradient,
                    TBpp32 background, int x, int y);
    void Display(QPainter* painter, int x, int y);
    void OnResize(int w, int h);
    // The first anchor within MagDouble(7) of the point (not the nearest), else -1.
    int NearestIndex(const CGradMapMaker& gradient, int x, int y) const;
    bool UponAnchor(const CGradMapMaker& gradient, int x, int y, int& index) const;
    void OnMouseDown(const CGradMapMaker& gradient, int x, int y);
    // Anchors never pass or touch their neighbours; the ends stay at 0 and 1.
    void OnMouseMove(CGradMapMaker& gradient, int x, int y);
    void OnMouseUp(const CGradMapMaker& gradient, int x, int y);

    int Selected() const { return m_selected; }
    void SetSelected(int i) { m_selected = i; }
    int Dragged() const { return m_dragged; }
    const CImageView& Image() const { return m_image; }
    int StripWidth() const { return m_strip.Width(); }

private:
    CImageView m_image;
    CImage32 m_strip;
    int m_selected = 0;
    int m_dragged = -1;
};

// A panel of the same family that only shows the background colour; nothing uses it yet.
class CVazavGradCurve {
public:
    void UpdateView(QPainter* painter, const CVazavControl* control, CGradMapMaker& gradient,
                    TBpp32 background, int x, int y);
    void Display(QPainter* painter, int x, int y);
    void OnResize(int w, int h);

private:
    CImageView m_image;
};

} // namespace zelk

// The live filter preview as the canvas view sees it: while active, working copies
// of some layers (or of their masks) at the level the view displays, which the
// display compositor draws instead of the layers' own images. A copy has the full
// size of the layer's image at that level and sits where that image sits; only its
// shown part (the visible canvas plus a margin) holds pixels, so a preview costs
// what the window shows, not the canvas size. The layers are never changed.
//
// The view owns one, inactive and empty until a filter dialog fills it. It is read
// without locks while tiles render, so it must not change meanwhile.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <memory>
#include <vector>

namespace zelk {

class CVazavLayer;
class CVazavView;
struct CFilterInfo;

class CVazavViewFilter {
public:
    // One previewed layer; each copy is null when the entry has none of that kind.
    struct Data {
        int layerIndex = -1;
        std::unique_ptr<CImageTile<CImage64>> image64;
        std::unique_ptr<CImageTile<CImage32>> image32;
        // An 8-bit layer's copy, or a 1-bit layer's 8-bit reduction.
        std::unique_ptr<CImageTile<CImage8>> image8;
        // A 1-bit layer at full size.
        std::unique_ptr<CImageTile<CImage1>> image1;
        // A 16-bit layer's copy.
        std::unique_ptr<CImageTile<CImage16>> image16;
        std::unique_ptr<CImageTile<CImage16>> mask16;
    };

    // Which offset ShownMipmapRect measures from.
    enum TOperand : int { OperandEdit = 0, OperandLayer = 1, OperandMask = 2 };
    // Every caller previews with this margin around the shown region.
    static constexpr int MARGIN = 32;

    explicit CVazavViewFilter(CVazavView* view) : m_view(view) {}
    CVazavViewFilter(const CVazavViewFilter&) = delete;
    CVazavViewFilter& operator=(const CVazavViewFilter&) = delete;

    CVazavView* View() const { return m_view; }
    bool Active() const { return m_active; }
    void SetActive(bool on) { m_active = on; }
    // Scale of the preview level to the canvas (1, 1/2 ... 1/512).
    double Scale() const { return m_scale; }
    void SetScale(double s) { m_scale = s; }
    // The current selection's mask at the preview level, as the last
    // ShownMipmapRect found it; null without a selection or a level.
    CImageTile<CImage8>* SelectionImage() const { return m_selectionImage; }
    void MaskOfs(int* x, int* y) const
    {
        if (x) *x = m_maskOfsX;
        if (y) *y = m_maskOfsY;
    }

    // Active, every old copy freed, then one entry per listed layer index in that
    // order (an entry without images for an index outside the document).
    void WorkUpdate(std::vector<int> layers, int margin);
    // The same for the current layer alone.
    void WorkUpdate(int margin);
    // The visible region in the operand's pixels at the preview level, a 128-pixel
    // allowance on the far sides; stores the scale, the selection image and the
    // operand's scaled offset.
    NRECT ShownMipmapRect(CVazavLayer* layer, int which);

    // A new entry for layer index i, appended.
    Data& AddWork(int layerIndex)
    {
        m_work.emplace_back();
        m_work.back().layerIndex = layerIndex;
        return m_work.back();
    }
    int WorkNum() const { return int(m_work.size()); }
    Data* WorkAt(int k) { return k >= 0 && k < WorkNum() ? &m_work[size_t(k)] : nullptr; }
    const Data* WorkAt(int k) const { return k >= 0 && k < WorkNum() ? &m_work[size_t(k)] : nullptr; }
    // The entry's layer index, -1 out of range.
    int LayerIndex(int k) const { return WorkAt(k) ? m_work[size_t(k)].layerIndex : -1; }
    // The first entry for layer index i, -1 for none.
    int WorkIndex(int i) const
    {
        for (int k = 0; k < WorkNum(); ++k)
            if (m_work[size_t(k)].layerIndex == i) return k;
        return -1;
    }
    // Inactive and every copy freed.
    void WorkClear()
    {
        m_active = false;
        ClearData();
    }
    // Every copy of every entry freed (each entry owns its images) and the list
    // emptied.
    void ClearData() { std::vector<Data>().swap(m_work); }
    // Bytes held by every copy.
    int64_t WorkBytes() const;

private:
    void AddLayerWork(int index, int margin, int level);

    CVazavView* m_view;
    CImageTile<CImage8>* m_selectionImage = nullptr;
    int m_maskOfsX = 0;
    int m_maskOfsY = 0;
    double m_scale = 1.0;
    bool m_active = false;
    std::vector<Data> m_work;
};

// The filter context of one previewed layer: its shown region at the preview
// level, and the selection at that level when the selection holds anything.
void SetFilterInfoPreview(CVazavView* view, CVazavLayer* layer, CFilterInfo* info);

} // namespace zelk

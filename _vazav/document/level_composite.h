// The layer walk's sink for pictures drawn from the layers' mip levels into one
// 32-bit image: every source is the image at the level, placed at its output
// position, so nothing is resampled. The whole-canvas pictures and the view's tiles
// draw through it; a clip buffer's changed area is tracked so that closing a group
// blends only that area.
#pragma once

#include "_vazav/document/layer_walk.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/rect_runs.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <cmath>
#include <cstdint>

namespace zelk {

// Output pixel of canvas (x, y): (floor((x - originX) * scale), floor((y - originY) * scale) + dy).
struct NLevelPlace {
    int originX = 0;
    int originY = 0;
    double scale = 1.0;
    int dy = 0;
};

class CLevelComposite : public CLayerWalkSink {
public:
    // masks and folderCopy are scratch the caller keeps between renderings.
    CLevelComposite(CImage32& out, int level, const NLevelPlace& place, int slot, CBltRectMask& masks,
                    CImageTile<CImage32>& folderCopy)
        : m_out(out), m_level(level), m_place(place), m_slot(slot), m_masks(masks), m_folderCopy(folderCopy)
    {
    }

protected:
    bool Group(const NLayerStep& s) override;
    bool Target(const NLayerStep& s) override;
    void OpenGroup(const NLayerStep& s) override;
    void Prepare(const NLayerStep& s) override;
    void DrawImage(const NLayerStep& s) override { DrawLevel(s, ImageMasks(s)); }
    void DrawMaterial(const NLayerStep& s) override;
    void CloseFolder(const NLayerStep& s) override;
    void CloseGroup(const NLayerStep& s, CVazavLayer& base) override;
    int PlaceX(int x) const override { return Place(x, m_place.originX); }
    int PlaceY(int y) const override { return Place(y, m_place.originY) + m_place.dy; }
    const CImageTile<CImage16>* ThroughMask(CVazavLayer& folder, int& qx, int& qy) override;
    const CImageTile<CImage16>* OwnMask(const NLayerStep& s) override;

    // The mask route draws plain (NormalDA) instead of taking alpha away.
    virtual bool MaskPlain(const NLayerStep&) const { return false; }

    // The masks over the step's image at its output position; null for none.
    const CBltRectMask* ImageMasks(const NLayerStep& s);
    // The step's image at the level.
    void DrawLevel(const NLayerStep& s, const CBltRectMask* masks);
    // src whole at output (x, y) into the destination of the step's route.
    template <class Src>
    void Blit(const NLayerStep& s, Src& src, int x, int y, const CBltRectMask* masks)
    {
        CImage32* dst = s.route == TLayerRoute::Target ? m_target : m_clip;
        if (!dst) return;
        CBltInfo<TBpp32>& info = m_info[int(s.route)];
        info.changed.SetNull();
        BltRectRuns(&info, *dst, x, y, src, 0, 0, src.Width(), src.Height(), masks);
        if (s.route == TLayerRoute::Base && m_area) m_area->Add(&info.changed);
    }

    CImage32& m_out;
    const int m_level;
    const NLevelPlace m_place;
    const int m_slot;
    CBltRectMask& m_masks;
    CImageTile<CImage32>& m_folderCopy;
    // The step's target, its group's clip buffer and that buffer's changed area.
    CImage32* m_target = nullptr;
    CImage32* m_clip = nullptr;
    NRECT* m_area = nullptr;

private:
    int Place(int64_t c, int origin) const { return int(std::floor(double(c - origin) * m_place.scale)); }

    CBltInfo<TBpp32> m_info[LAYER_ROUTES];
};

} // namespace zelk

// The marching ants: the dashed outline of a selection drawn over the canvas.
//
// The outline is the list of pixel borders where the selection mask changes
// between zero and non-zero (outside the mask counts as zero), taken once per
// zoom level from the mask (level 0) or from its pyramid level k (levels 1 ... 9)
// and kept until the selection changes. Drawing puts each border into the view
// image as a run of pixels coloured by a four-pixel dash of two colours; the
// caller advances the phase to make the dashes march.
//
// One selection owns one CVazavAnts; it takes no locks and is used by the thread
// that draws the view.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/mipmap.h"

#include <cstdint>
#include <vector>

namespace zelk {

// One border between two pixels of the level image. A vertical point at (x, y)
// separates pixels (x - 1, y) and (x, y); a horizontal one (x, y - 1) and (x, y).
struct TAntsData {
    int32_t x;
    int32_t y;
    bool vertical;
};

// The outline of one level and where it is drawn.
class CAnts {
public:
    // The clip when nothing narrower was set.
    static constexpr int CLIP_OPEN = 99999;

    const std::vector<TAntsData>& Points() const { return m_points; }
    void ClearPoints() { m_points.clear(); }
    // Size of the image the outline was taken from.
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }

    // Where the level's origin lands in the view image, the view's turn (radians),
    // the zoom relative to the level's resolution and the left-right mirror.
    void SetPosition(int x, int y, double angle, double scale, bool mirror);
    int PositionX() const { return m_posX; }
    int PositionY() const { return m_posY; }
    double Angle() const { return m_angle; }
    double Scale() const { return m_scale; }
    bool Mirror() const { return m_mirror; }

    // Points whose place in the view image falls outside this rectangle are not drawn.
    void SetClip(int w, int h);
    void SetClip(int x, int y, int w, int h);
    NRECT Clip() const { return NRECT(m_clipX, m_clipY, m_clipW, m_clipH); }

    // The outline of an 8-bit image: its borders between zero and non-zero pixels.
    // Tile by tile over the coloured area, skipping cells that are empty together
    // with their left and upper neighbours and reading flat cells only along their
    // edges, then the borders along the image's own edges. Points on the image's
    // left and top edges (and on the right and bottom ones when a side is a
    // multiple of the tile) are listed twice; drawing them twice paints the same.
    void GetRegion(const CImageTile<CImage8>& image);

    // Draws the outline into a 32-bit view image: colour b where (phase + c) has
    // bit 2 set and colour a elsewhere, c being each pixel's x when the view's turn
    // runs the dash along x, else its y. (ox, oy) moves the whole outline.
    void PutRegionFast(CImage32* image, int phase, TBpp32 a, TBpp32 b, int ox, int oy);

    // Points and the size they were taken at.
    void Copy(const CAnts& other);

private:
    std::vector<TAntsData> m_points;
    int m_clipX = 0;
    int m_clipY = 0;
    int m_clipW = CLIP_OPEN;
    int m_clipH = CLIP_OPEN;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_posX = 0;
    int m_posY = 0;
    double m_angle = 0;
    double m_scale = 1.0;
    bool m_mirror = false;
};

// The outline cache of a selection, one CAnts per zoom level.
class CVazavAnts {
public:
    static constexpr int LEVEL_COUNT = 10;

    // Binds the selection's pyramid (not owned): level 0 reads its source, the
    // mask itself, level k its level k.
    void Set(CMipmapTile8* mipmap) { m_source = mipmap; }
    CMipmapTile8* Source() const { return m_source; }

    // Whether the mask holds anything: a tile, or a cell of a non-zero flat value
    // (a select-all has no tile but is a selection).
    bool Enabled() const;

    // The selection changed: every level is taken again when next drawn. The
    // arguments tell what changed and are not needed for that.
    void GetRegion(const CImageTile<CImage8>* mask);
    void GetRegionRect(const CImageTile<CImage8>* mask, int x, int y, int w, int h);
    void GetRegionAll(const CImageTile<CImage8>* mask);
    // Empties every level's outline; a level taken before stays marked as taken,
    // so the outline stays empty until the selection is marked changed.
    void Clear();
    // Every level's outline, and whether it was taken, from other.
    void Copy(const CVazavAnts& other);

    // Null outside 0 ... LEVEL_COUNT - 1.
    CAnts* Ants(int level) { return ValidLevel(level) ? &m_levels[level] : nullptr; }
    const CAnts* Ants(int level) const { return ValidLevel(level) ? &m_levels[level] : nullptr; }
    bool Computed(int level) const { return ValidLevel(level) && m_computed[level]; }
    // The level drawn, -1 for none.
    int CurrentLevel() const { return m_current; }
    double Zoom() const { return m_zoom; }

    // Level 0 above zoom 1/2, level k for zooms in (2^-(k+1), 2^-k], -1 at 2^-10
    // and below (and for a zoom that is not a number or not finite).
    static int LevelForZoom(double zoom);

    // Makes the zoom's level current; true when it still has to be taken, so the
    // caller shows a wait cursor before SetPosition.
    bool NeedWaitCursor(double zoom);
    // Makes the zoom's level current, places it and takes its outline when that
    // was not done yet. The level; 0 (with no current level) below the smallest zoom.
    int SetPosition(int x, int y, double angle, double zoom, bool mirror);
    void SetClip(int w, int h);
    void SetClip(int x, int y, int w, int h);
    // Draws the current level when it has been taken.
    void PutRegionFast(CImage32* image, int phase, TBpp32 a, TBpp32 b, int ox, int oy);

private:
    static bool ValidLevel(int level) { return level >= 0 && level < LEVEL_COUNT; }
    const CImageTile<CImage8>* LevelImage(int level) const;
    void Invalidate();

    CMipmapTile8* m_source = nullptr;
    CAnts m_levels[LEVEL_COUNT];
    bool m_computed[LEVEL_COUNT] = {};
    double m_zoom = 1.0;
    int m_current = -1;
};

} // namespace zelk

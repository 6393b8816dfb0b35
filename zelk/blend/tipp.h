// The per-tile instruction list: many small drawing instructions into one tiled
// image, drawn tile by tile in parallel without locks. Instructions (TippFunc) are
// recorded first; Push files one under every tile its box, grown by one pixel,
// touches; Execute gives every tile holding instructions to one worker of the
// parallel runner, which runs that tile's instructions in push order, each clipped to
// the tile and written into the tile's own 128 x 128 image. Tiles never share
// pixels; sources are only read and must stay alive and unchanged until the run
// ends. An instruction covering several tiles runs once per tile, so each of its
// pixels is drawn once, and the result is that of drawing the instructions one after
// another into the whole image.
//
// Codes: 1 test fill (red = job id mod 255), 2 rectangle fill, 3 polygon fill, 4 round
// dab, 7 and 8 rectangle blit of a plain resp. tiled 32-bit source, all into 32-bit
// targets; 5 and 6 round dabs into 8- and 1-bit targets; 9 ... 13 a
// textured cell (Texmap) from a tiled source of 64, 32, 16, 8, 1 bits into a target
// of the same depth, rasterised in the whole target's coordinates (TexmapWindow) so
// that every tile gets exactly the pixels and samples of one whole drawing. Tiles
// are allocated on the calling thread before any worker starts.
#pragma once

#include "zelk/blend/circle_dab.h"
#include "zelk/blend/polygon_fill.h"
#include "zelk/blend/texmap.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"
#include "zelk/core/runner.h"

#include <memory>
#include <vector>

namespace zelk {

class TippFunc {
public:
    enum Inst : int {
        InstNone = 0,
        InstFillTest = 1,
        InstFillRect = 2,
        InstFillPolygon = 3,
        InstFillCircle32 = 4,
        InstFillCircle8 = 5,
        InstFillCircle1 = 6,
        InstBltRect = 7,
        InstBltRectTiled = 8,
        InstTexmap64 = 9,
        InstTexmap32 = 10,
        InstTexmap16 = 11,
        InstTexmap8 = 12,
        InstTexmap1 = 13,
    };
    struct NRectBlt {
        CBltInfo<TBpp32> info;
        int x = 0, y = 0;
        const CImage32* plain = nullptr;
        const CImageTile<CImage32>* tiled = nullptr;
        int sx = 0, sy = 0, sw = 0, sh = 0;
    };
    struct NTexmap {
        CTexmapInfo info;
        CTexmapVertex cell;
        const void* src = nullptr;
    };
    struct NPolygon {
        CPolygonInfo info;
        TBpp32 colour{};
        uint8_t alpha = 0;
        CPolyPoints points;
    };
    struct NCircle {
        CCircleInfo<TBpp32> info32;
        CCircleInfo<TBpp8> info8;
        CCircleInfo<TBpp1> info1;
        CCirclePos pos;
    };

    int Code() const { return m_code; }
    void Clear();
    void SetInst(int code);
    void FillTest(int x, int y, int w, int h);
    void FillRect(const CBltInfo<TBpp32>& info, int x, int y, int w, int h);
    void FillPolygon(const CPolygonInfo& info, const CPolyPoints& points, TBpp32 colour, uint8_t alpha);
    void FillCircle(const CCircleInfo<TBpp32>& info, const CCirclePos& pos);
    void FillCircle(const CCircleInfo<TBpp8>& info, const CCirclePos& pos);
    void FillCircle(const CCircleInfo<TBpp1>& info, const CCirclePos& pos);
    void BltRect(const CBltInfo<TBpp32>& info, int x, int y, const CImage32* src, int sx, int sy, int sw, int sh);
    void BltRect(const CBltInfo<TBpp32>& info, int x, int y, const CImage32* src);
    void BltRect(const CBltInfo<TBpp32>& info, int x, int y, const CImageTile<CImage32>* src, int sx, int sy,
                 int sw, int sh);
    void BltRect(const CBltInfo<TBpp32>& info, int x, int y, const CImageTile<CImage32>* src);
    void BltTexmap(const CTexmapInfo& info, const CTexmapVertex& cell, const CImageTile<CImage64>* src);
    void BltTexmap(const CTexmapInfo& info, const CTexmapVertex& cell, const CImageTile<CImage32>* src);
    void BltTexmap(const CTexmapInfo& info, const CTexmapVertex& cell, const CImageTile<CImage16>* src);
    void BltTexmap(const CTexmapInfo& info, const CTexmapVertex& cell, const CImageTile<CImage8>* src);
    void BltTexmap(const CTexmapInfo& info, const CTexmapVertex& cell, const CImageTile<CImage1>* src);

    const NRECT& Rect() const { return m_rect; }
    const CBltInfo<TBpp32>& FillInfo() const { return m_fill; }
    const NRectBlt& Blt() const { return m_blt; }
    const NTexmap& Tex() const { return m_tex; }
    const NPolygon& Polygon() const { return m_polygon; }
    const NCircle& Circle() const { return m_circle; }

private:
    void Texture(int code, const CTexmapInfo& info, const CTexmapVertex& cell, const void* src);
    template <class P>
    void Circle(int code, CCircleInfo<P> NCircle::*slot, const CCircleInfo<P>& info, const CCirclePos& pos);

    int m_code = InstNone;
    NRECT m_rect;
    CBltInfo<TBpp32> m_fill;
    NRectBlt m_blt;
    NTexmap m_tex;
    NPolygon m_polygon;
    NCircle m_circle;
};

// One entry of a tile's list: the instruction it runs.
struct TippUnit {
    int code = 0;
    const TippFunc* func = nullptr;
    int number = 0;
};

class TippThread {
public:
    // One tile: its origin, its image of the target's depth and its list.
    struct Param {
        int x = 0, y = 0;
        CImage64* t64 = nullptr;
        CImage32* t32 = nullptr;
        CImage16* t16 = nullptr;
        CImage8* t8 = nullptr;
        CImage1* t1 = nullptr;
        // The target's size: cells are rasterised in its coordinates, clipped to it.
        int width = 0, height = 0;
        const std::vector<TippUnit>* units = nullptr;
    };
    // The runner's work function over a Param.
    static void Func(void* param);
    static void Run(const Param& p, int id, int thread);
};

class Tipp {
public:
    static constexpr int TILE = IMAGE_TILE_SIZE;

    Tipp() = default;
    template <class T>
    explicit Tipp(CImageTile<T>* target)
    {
        SetDest(target);
    }
    Tipp(const Tipp&) = delete;
    Tipp& operator=(const Tipp&) = delete;
    ~Tipp();

    // The target; null does nothing. Sizes the tile lists to its grid.
    void SetDest(CImageTile<CImage64>* t);
    void SetDest(CImageTile<CImage32>* t);
    void SetDest(CImageTile<CImage16>* t);
    void SetDest(CImageTile<CImage8>* t);
    void SetDest(CImageTile<CImage1>* t);

    // A new empty instruction, owned by the Tipp.
    TippFunc* CreateFunc();
    // Deletes every instruction; only while every tile list is empty.
    void ClearFunc();
    // Files the instruction under every tile of its box grown by one pixel that lies
    // in the grid; codes without a drawing here file nothing.
    void Push(const TippFunc* f);

    int TileCols() const { return m_cols; }
    int TileRows() const { return m_rows; }
    // The instructions filed under a tile; null outside the grid.
    const std::vector<TippUnit>* List(int col, int row) const;
    void ClearList();
    void ClearList(int col, int row);
    // The tile range (columns x .. x + width - 1, rows likewise) that a box of
    // pixels x0 .. x1, y0 .. y1 grown by one pixel covers, clipped to the grid; empty
    // when it misses the grid.
    NRECT CoveredTile(int x0, int y0, int x1, int y1) const;

    // The work list, once: one item per tile holding instructions, in row order, its
    // tile allocated. False when a tile could not be allocated (that tile gets no
    // item).
    bool PrepareThread();
    // Runs the work list through the parallel runner, then empties the tile lists.
    // False when the callback cancelled the run (later tiles keep their content) or a
    // tile could not be allocated.
    bool Execute(TProgressCallback callback = nullptr);
    // The same with the caller's job (its work function set to TippThread::Func or
    // left null), keeping the lists so that a run stopped at its time limit can go
    // on with the same job. False unless the job ran to its end and every tile was
    // allocated.
    bool ExecuteEx(NRunInfo* info);
    size_t WorkItems() const { return m_work.size(); }

    // A one-shot parallel blit of a tiled source into a tiled target.
    static bool BltRect(const CBltInfo<TBpp32>& info, CImageTile<CImage32>* target, int x, int y,
                        const CImageTile<CImage32>* src, int sx, int sy, int sw, int sh);
    static bool BltRect(const CBltInfo<TBpp32>& info, CImageTile<CImage32>* target, int x, int y,
                        const CImageTile<CImage32>* src);

private:
    void InitList(int cols, int rows, int width, int height);
    template <class T>
    void Bind(CImageTile<T>* t, CImageTile<T>*& slot);

    CImageTile<CImage64>* m_t64 = nullptr;
    CImageTile<CImage32>* m_t32 = nullptr;
    CImageTile<CImage16>* m_t16 = nullptr;
    CImageTile<CImage8>* m_t8 = nullptr;
    CImageTile<CImage1>* m_t1 = nullptr;
    int m_cols = 0, m_rows = 0, m_width = 0, m_height = 0;
    int m_counter = 0;
    std::vector<std::vector<TippUnit>> m_lists;
    std::vector<std::unique_ptr<TippFunc>> m_pool;
    std::vector<TippThread::Param> m_work;
    bool m_prepared = false;
    bool m_allocated = true;
};

} // namespace zelk

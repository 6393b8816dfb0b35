// The per-depth entry points of the transform commit: the floating content's
// transform turned into textured cells and drawn into one destination image. The
// five depths share one template; only the image type differs.
#include "_vazav/edit/vazav_act.h"

#include "_vazav/document/floating_content.h"
#include "zelk/blend/free_transform.h"
#include "zelk/blend/texmap.h"
#include "zelk/blend/tipp.h"
#include "zelk/core/libzelk_sys.h"

#include <algorithm>
#include <vector>

namespace zelk {

namespace {

// Plain free-transform cells: one per 64 source pixels of the longer side, at least
// 10 a side; perspective cells: 2^6 a side.
constexpr int FREE_MIN_DIVISIONS = 10;
constexpr int FREE_PIXELS_PER_DIVISION = 64;
constexpr int PERSPECTIVE_LEVELS = 6;

// Serially over the whole image, or tile by tile in parallel: both draw the same
// cells in the same order onto the same pixel centres. False when progress stopped
// the parallel run.
template <class T>
bool DrawCells(const CTexmapInfo& info, CImageTile<T>* dest, const CImageTile<T>* src,
               const std::vector<CTexmapVertex>& cells, TProgressCallback progress)
{
    // A missing image counts as a finished run, because false is reserved for a stop asked for
    // through progress.
    if (!dest || !src) return true;
    if (!NMultiThread()) {
        // The serial path never consults progress, so it cannot return false.
        for (const CTexmapVertex& cell : cells) Texmap(&info, dest, src, nullptr, &cell);
        return true;
    }
    // The runner asks between batches only: a run of one batch would miss a stop
    // that was asked for before it began.
    if (progress) {
        CCallbackInfo start;
        start.SetPercent(0);
        if (!progress(start)) return false;
    }
    // The queued functions take info, each cell and src, all of which belong to the callers and
    // stay alive until Execute returns. Cells are pushed in list order, the same order the serial
    // loop draws them in.
    Tipp tipp(dest);
    for (const CTexmapVertex& cell : cells) {
        TippFunc* f = tipp.CreateFunc();
        f->BltTexmap(info, cell, src);
        tipp.Push(f);
    }
    return tipp.Execute(progress);
}

// Turns the floating content's control points into source-mapped rows, lets the mesh engine divide
// them into cells and hands those to DrawCells. A missing image or floating content is reported as
// finished with nothing drawn.
template <class T>
bool MeshCommit(const CTexmapInfo& info, CImageTile<T>* dest, CImageTile<T>* src, const CVazavViewFloating* floating,
                int subdivisions, TProgressCallback progress)
{
    if (!dest || !src || !floating) return true;
    CTexmapGrid rows;
    // Rows stay empty when the mesh has fewer than two columns or rows.
    CVazavAct::GetMeshVertex(rows, floating, src->Width(), src->Height());
    CFreeTransformMesh mesh;
    mesh.subdiv = subdivisions;
    std::vector<CTexmapVertex> cells;
    mesh.Export(rows, cells);
    return DrawCells(info, dest, src, cells, progress);
}

// Maps the four free corners to the source rectangle, then cuts that quad into cells with the
// perspective engine or, failing that, the plain one.
template <class T>
bool FreeCommit(const CTexmapInfo& info, CImageTile<T>* dest, CImageTile<T>* src, const CVazavViewFloating* floating,
                TProgressCallback progress)
{
    if (!dest || !src || !floating) return true;
    CTexmapVertex corners;
    CVazavAct::GetFreeVertex(corners, floating, src->Width(), src->Height());
    std::vector<CTexmapVertex> cells;
    CFreeTransformPersp persp;
    persp.depth = PERSPECTIVE_LEVELS;
    // A refusal adds nothing, so the two engines never mix.
    if (!floating->Perspective() || !persp.Export(corners, cells)) {
        CFreeTransform plain;
        // The divisions truncate before the larger is taken. A 1000 x 300 source gives max(15, 4)
        // = 15 divisions; a 200 x 100 source gives max(3, 1) = 3, which the next line raises to
        // 10.
        const int m = std::max(src->Width() / FREE_PIXELS_PER_DIVISION, src->Height() / FREE_PIXELS_PER_DIVISION);
        plain.subdiv = m > FREE_MIN_DIVISIONS ? m : FREE_MIN_DIVISIONS;
        plain.Export(corners, cells);
    }
    return DrawCells(info, dest, src, cells, progress);
}

// Rotation, zoom and flip about one centre form an affine map, which a single quad reproduces
// exactly, so no subdivision is needed here.
template <class T>
bool RotZoomCommit(const CTexmapInfo& info, CImageTile<T>* dest, CImageTile<T>* src, double cx, double cy,
                   double angle, double zoomX, double zoomY, bool flip, TProgressCallback progress)
{
    if (!dest || !src) return true;
    CRotZoomTransform t;
    t.cx = cx;
    t.cy = cy;
    t.angle = angle;
    t.sx = zoomX;
    t.sy = zoomY;
    t.flip = flip;
    // The one element must exist before Export, which writes into cells[0] instead of appending to
    // the list.
    std::vector<CTexmapVertex> cells(1);
    t.Export(0, 0, src->Width(), src->Height(), cells[0]);
    return DrawCells(info, dest, src, cells, progress);
}

} // namespace

void CVazavAct::GetFreeVertex(CTexmapVertex& out, const CVazavViewFloating* floating, int width, int height)
{
    if (!floating) return;
    const double w = width, h = height;
    const double u[4] = {0, w, w, 0}, v[4] = {0, 0, h, h};
    for (int k = 0; k < 4; ++k) {
        // k ^ 1 swaps corners 0 with 1 and 2 with 3. Each pair shares its v, so only u is
        // mirrored: at width 100, flipped corner 0 takes (100, 0) in place of (0, 0).
        const int s = floating->TransformFlip() ? (k ^ 1) : k;
        out.Add(floating->FreeV(k).x, floating->FreeV(k).y, u[s], v[s]);
    }
}

void CVazavAct::GetMeshVertex(std::vector<std::vector<TTexmapVertex>>& rows, const CVazavViewFloating* floating,
                              int width, int height)
{
    if (!floating) return;
    const int cols = floating->MeshColumns(), n = floating->MeshRows();
    // Below two points a side there is no cell to span, and the divisions by cols - 1 and n - 1
    // could divide by zero.
    if (cols < 2 || n < 2) return;
    // Dividing by the number of gaps, not points, puts the last column and row on the source's far
    // edges: width 300 with 4 columns gives du = 100 and u = 0, 100, 200, 300.
    const double du = double(width) / (cols - 1), dv = double(height) / (n - 1);
    for (int i = 0; i < n; ++i) {
        std::vector<TTexmapVertex> row;
        row.reserve(size_t(cols));
        for (int j = 0; j < cols; ++j) {
            // Mesh takes the column first, then the row.
            const CVector2<double>& p = floating->Mesh(j, i);
            row.push_back(TTexmapVertex{p.x, p.y, j * du, i * dv});
        }
        rows.push_back(std::move(row));
    }
}

// Bits is pasted into both the member name and the image type, and the templates deduce their type
// from dest and src. A new parameter has to be added here, in the template and in the header's
// declarations for each depth.
#define MH_TRANSFORM_COMMIT(Bits)                                                                                  \
    bool CVazavAct::Mesh##Bits(CTexmapInfo& info, CImageTile<CImage##Bits>* dest, CImageTile<CImage##Bits>* src, \
                               CVazavViewFloating* floating, int subdivisions, TProgressCallback progress)        \
    {                                                                                                              \
        return MeshCommit(info, dest, src, floating, subdivisions, progress);                                     \
    }                                                                                                              \
    bool CVazavAct::FreeTransform##Bits(CTexmapInfo& info, CImageTile<CImage##Bits>* dest,                        \
                                        CImageTile<CImage##Bits>* src, CVazavViewFloating* floating,              \
                                        TProgressCallback progress)                                               \
    {                                                                                                              \
        return FreeCommit(info, dest, src, floating, progress);                                                   \
    }                                                                                                              \
    bool CVazavAct::RotZoom##Bits(CTexmapInfo& info, CImageTile<CImage##Bits>* dest, CImageTile<CImage##Bits>* src, \
                                  double centreX, double centreY, double angle, double zoomX, double zoomY,       \
                                  bool flip, TProgressCallback progress)                                          \
    {                                                                                                              \
        return RotZoomCommit(info, dest, src, centreX, centreY, angle, zoomX, zoomY, flip, progress);             \
    }

// Each line defines three members, one mesh, one free transform and one rotate-zoom, for its
// depth.
MH_TRANSFORM_COMMIT(64)
MH_TRANSFORM_COMMIT(32)
MH_TRANSFORM_COMMIT(16)
MH_TRANSFORM_COMMIT(8)
MH_TRANSFORM_COMMIT(1)

#undef MH_TRANSFORM_COMMIT

} // namespace zelk

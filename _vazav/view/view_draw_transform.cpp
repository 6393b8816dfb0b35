// The floating transform's preview in a view tile: the lifted images at the tile's
// level mapped through the rotate/zoom quad, the free transform's four corners or
// the mesh, by the texture mapper with the view's transform filter.
//
// The free transform is drawn as 8 x 8 perspective cells, or as 10 x 10 bilinear
// ones without perspective or where the corners refuse it; each mesh control cell
// as 8 x 8 cells of its patch.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_draw.h"
#include "zelk/blend/free_transform.h"

#include <cstdint>

namespace zelk {

namespace {

constexpr int FREE_CELLS = 10;
// Unlike the two cell counts around it this is a subdivision depth: 3 gives 2^3 = 8 cells a side.
constexpr int PERSPECTIVE_DEPTH = 3;
constexpr int MESH_CELLS = 8;

} // namespace

// Draws src into dst by whichever transform type the floating content has. It reads only shared
// state that stays fixed during a render, so workers can run it at once with their own dst. When
// no branch applies dst keeps what it held, and the callers still report success.
template <class D, class S>
void CVazavViewDraw::Transform(D& dst, const S& src, const CTexmapInfo& info, const NPlace& place,
                               const std::vector<CTexmapVertex>& mesh) const
{
    const CVazavViewFloating* fl = m_view ? m_view->Floating() : nullptr;
    if (!fl) return;
    const int w = src.Width(), h = src.Height();
    if (fl->TypeRotZoom()) {
        // A copy, so the shared transform stays in canvas coordinates. Only the centre is
        // converted: src is already reduced to the tile's level, so the zoom needs no further
        // scaling. With cx 300, rect.x 256 and scale 0.5 the centre lands at output x 22.
        CRotZoomTransform t = fl->RotZoom();
        t.cx = (t.cx - place.rect.x) * place.scale;
        t.cy = (t.cy - place.rect.y) * place.scale;
        CTexmapVertex quad;
        t.Export(0, 0, w, h, quad);
        Texmap(&info, &dst, &src, nullptr, &quad);
    } else if (fl->TypeFree()) {
        CTexmapVertex quad;
        GetFreeVertex(quad, fl, w, h, place.scale, place.rect);
        if (quad.Num() != 4) return;
        CFreeTransformPersp persp;
        persp.depth = PERSPECTIVE_DEPTH;
        // A false result means the corners don't suit perspective, and the bilinear cells below
        // draw the quad instead.
        if (fl->Perspective() && persp.Blt(info, &dst, &src, quad)) return;
        CFreeTransform bilinear;
        bilinear.subdiv = FREE_CELLS;
        bilinear.Blt(info, &dst, &src, quad);
    } else if (fl->TypeMesh() && place.level == m_meshLevel) {
        // Each cell is copied because the cached mesh is in canvas coordinates and shared by all
        // tiles; only the copy is moved into this tile. The cached sources are in pixels of the
        // level they were built for, hence the level check above.
        for (CTexmapVertex cell : mesh) {
            cell.MulAddDest(place.scale, -place.rect.x, -place.rect.y);
            Texmap(&info, &dst, &src, nullptr, &cell);
        }
    }
}

bool CVazavViewDraw::TransformLayer(CImageTile<CImage32>& dst, CVazavViewFloating::Data& data,
                                    TLayerType type, TBpp32 colour, const NPlace& place, int w,
                                    int h) const
{
    CTexmapInfo info;
    info.color = colour;
    info.sampling = m_transformFilter;
    info.opacity = 255;
    const int level = place.level;
    // Generic because each depth has its own tile type. A missing image returns before dst is
    // resized.
    auto draw = [&](const auto* src) {
        if (!src || !dst.Resize(w, h)) return false;
        Transform(dst, *src, info, place, m_layerMesh);
        return true;
    };
    if (Trans64(type)) return draw(data.Img64(level));
    if (Trans32(type)) return draw(data.Img32(level));
    if (Trans16(type)) return draw(data.Img16(level));
    if (Trans8(type)) return draw(data.Img8(level));
    if (Trans1(type)) {
        // Reduced levels of a 1-bit image are 8-bit, so they are tried first as a different type.
        // PrepareTransformCache chooses the same way, which keeps the mesh's source coordinates in
        // step with the image drawn here.
        if (const CImageTile<CImage8>* reduced = data.Img1Reduced(level)) return draw(reduced);
        return draw(static_cast<const CImageTile<CImage1>*>(data.Img1()));
    }
    return false;
}

template <class D>
bool CVazavViewDraw::TransformMaskInto(D& dst, CVazavViewFloating::Data& data, const NPlace& place,
                                       int w, int h, TBpp32 colour) const
{
    const CImageTile<CImage16>* src = data.Mask(place.level);
    if (!src || !dst.Resize(w, h)) return false;
    CTexmapInfo info;
    info.color = colour;
    info.sampling = m_transformFilter;
    info.opacity = 255;
    Transform(dst, *src, info, place, m_maskMesh);
    return true;
}

bool CVazavViewDraw::TransformMask(CImageTile<CImage16>& dst, CVazavViewFloating::Data& data,
                                   const NPlace& place, int w, int h) const
{
    // The result is not shown itself: the layer stack keeps it in the worker's scratch and draws
    // the transformed image through it.
    return TransformMaskInto(dst, data, place, w, h, MakeBpp32(0xff000000u));
}

bool CVazavViewDraw::TransformMaskPreview(CImageTile<CImage32>& dst, CVazavViewFloating::Data& data,
                                          const NPlace& place, int w, int h) const
{
    // The mask's values become the alpha of a grey shape.
    return TransformMaskInto(dst, data, place, w, h, MakeBpp32(0xff808080u));
}

// A canvas corner at (300, 200) in a tile at (256, 128) with scale 0.5 becomes (22, 36). The quad
// ends up with four corners, or empty without floating content.
void CVazavViewDraw::GetFreeVertex(CTexmapVertex& quad, const CVazavViewFloating* floating, int w,
                                   int h, double scale, const NRECT& rect) const
{
    quad.Clear();
    if (!floating) return;
    const double su[4] = {0, double(w), double(w), 0}, sv[4] = {0, 0, double(h), double(h)};
    for (int k = 0; k < 4; ++k) {
        const CVector2<double> p = floating->FreeV(k);
        // k ^ 1 swaps corners 0 with 1 and 2 with 3, which share their v, so a flip mirrors the
        // source left to right only.
        const int s = floating->TransformFlip() ? (k ^ 1) : k;
        quad.Add((p.x - rect.x) * scale, (p.y - rect.y) * scale, su[s], sv[s]);
    }
}

void CVazavViewDraw::GetMeshVertex(std::vector<std::vector<TTexmapVertex>>& grid,
                                   const CVazavViewFloating* floating, int w, int h) const
{
    grid.clear();
    if (!floating) return;
    const int cols = floating->MeshColumns(), rows = floating->MeshRows();
    grid.resize(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        grid[size_t(r)].resize(size_t(cols));
        for (int c = 0; c < cols; ++c) {
            const CVector2<double> p = floating->Mesh(c, r);
            TTexmapVertex& v = grid[size_t(r)][size_t(c)];
            v.x = p.x;
            v.y = p.y;
            // The last column lands exactly on w: 5 columns over a width of 128 give 0, 32, 64,
            // 96, 128. A single column gets 0 and avoids dividing by zero.
            v.u = cols > 1 ? double(c) * w / (cols - 1) : 0.0;
            v.v = rows > 1 ? double(r) * h / (rows - 1) : 0.0;
        }
    }
}

void CVazavViewDraw::PrepareTransformCache(int level)
{
    // Set before the early return, so it names the latest level asked for even when no mesh is
    // built.
    m_meshLevel = level;
    CVazavEngine* e = Core();
    CVazavViewFloating* fl = m_view ? m_view->Floating() : nullptr;
    if (!e || !fl || !fl->TransformMode() || !fl->TypeMesh()) return;
    std::vector<std::vector<TTexmapVertex>> grid;
    CFreeTransformMesh mesh;
    mesh.subdiv = MESH_CELLS;
    for (int i = 0; i < e->LayerNum(); ++i) {
        CVazavLayer* layer = e->LayerAt(i);
        // The same test as the layer walk's Transforming: a layer under a selected parent is not
        // transformed by itself.
        if (!layer || !e->LayerSelected(i) || e->ParentSelected(i)) continue;
        CVazavViewFloating::Data* data = fl->DataAt(fl->IndexByLayerID(layer->ID()));
        if (!data) continue;
        bool lop = false, mop = false;
        layer->OpLinked(lop, mop);
        if (mop && layer->MergeMask())
            if (const CImageTile<CImage16>* mask = data->Mask(level)) {
                GetMeshVertex(grid, fl, mask->Width(), mask->Height());
                mesh.Export(grid, m_maskMesh);
            }
        // The mask mesh comes first because a mask can be transformed while its layer's image
        // stays put.
        if (!lop) continue;
        const TLayerType t = layer->Type();
        // A width still at -1 after the choice below means no image at this level.
        int w = -1, h = -1;
        auto size = [&](const auto* img) {
            if (img) {
                w = img->Width();
                h = img->Height();
            }
        };
        if (Trans64(t)) size(data->Img64(level));
        else if (Trans32(t)) size(data->Img32(level));
        else if (Trans16(t)) size(data->Img16(level));
        else if (Trans8(t)) size(data->Img8(level));
        else if (Trans1(t)) {
            if (const CImageTile<CImage8>* reduced = data->Img1Reduced(level)) size(reduced);
            else size(data->Img1());
        }
        if (w < 0) continue;
        GetMeshVertex(grid, fl, w, h);
        mesh.Export(grid, m_layerMesh);
    }
}

} // namespace zelk

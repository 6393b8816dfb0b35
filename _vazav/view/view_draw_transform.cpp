// The floating transform's preview in a view tile: the lifted images at the tile's
// level mapped through the rotate/zoom quad, the free transform's four corners or
// the mesh, by the texture mapper with the view's transform filter.
//
// The free transform is drawn as 10 x 10 cells and each mesh cell as 8 x 8, every
// cell a quad whose corners are interpolated bilinearly between its four corners.
// A perspective free transform has no drawing of its own yet and takes the cells.
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/view/view_floating.h"

#include <cstdint>

namespace zelk {

namespace {

constexpr int FREE_CELLS = 10;
constexpr int MESH_CELLS = 8;

// The point at (a, b) of the quad c[0] (top-left) ... c[3] (bottom-left), both sides.
TTexmapVertex Bilinear(const TTexmapVertex c[4], double a, double b)
{
    const double w0 = (1 - a) * (1 - b), w1 = a * (1 - b), w2 = a * b, w3 = (1 - a) * b;
    TTexmapVertex p;
    p.x = w0 * c[0].x + w1 * c[1].x + w2 * c[2].x + w3 * c[3].x;
    p.y = w0 * c[0].y + w1 * c[1].y + w2 * c[2].y + w3 * c[3].y;
    p.u = w0 * c[0].u + w1 * c[1].u + w2 * c[2].u + w3 * c[3].u;
    p.v = w0 * c[0].v + w1 * c[1].v + w2 * c[2].v + w3 * c[3].v;
    return p;
}

// The quad cut into n x n cells, each handed to emit in rows.
template <class F>
void SplitQuad(const TTexmapVertex c[4], int n, F&& emit)
{
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double a0 = double(i) / n, a1 = double(i + 1) / n;
            const double b0 = double(j) / n, b1 = double(j + 1) / n;
            CTexmapVertex cell;
            for (const TTexmapVertex& p :
                 {Bilinear(c, a0, b0), Bilinear(c, a1, b0), Bilinear(c, a1, b1), Bilinear(c, a0, b1)})
                cell.Add(p.x, p.y, p.u, p.v);
            emit(cell);
        }
    }
}

// Every cell of the grid split n x n, appended to out after emptying it; nothing for
// a grid of fewer than two rows or columns.
void ExportMesh(const std::vector<std::vector<TTexmapVertex>>& grid, int n,
                std::vector<CTexmapVertex>& out)
{
    out.clear();
    if (grid.size() < 2) return;
    for (size_t r = 0; r + 1 < grid.size(); ++r) {
        const std::vector<TTexmapVertex>& top = grid[r];
        const std::vector<TTexmapVertex>& bottom = grid[r + 1];
        for (size_t c = 0; c + 1 < top.size() && c + 1 < bottom.size(); ++c) {
            const TTexmapVertex corners[4] = {top[c], top[c + 1], bottom[c + 1], bottom[c]};
            SplitQuad(corners, n, [&out](const CTexmapVertex& cell) { out.push_back(cell); });
        }
    }
}

} // namespace

template <class D, class S>
void CVazavViewDraw::Transform(D& dst, const S& src, const CTexmapInfo& info, const NPlace& place,
                               const std::vector<CTexmapVertex>& mesh) const
{
    const CVazavViewFloating* fl = m_view ? m_view->Floating() : nullptr;
    if (!fl) return;
    const int w = src.Width(), h = src.Height();
    if (fl->TypeRotZoom()) {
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
        SplitQuad(quad.vertex, FREE_CELLS,
                  [&](const CTexmapVertex& cell) { Texmap(&info, &dst, &src, nullptr, &cell); });
    } else if (fl->TypeMesh() && place.level == m_meshLevel) {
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
    auto draw = [&](const auto* src) {
        if (!src || !dst.Resize(w, h)) return false;
        Transform(dst, *src, info, place, m_layerMesh);
        return true;
    };
    if (Trans64(type)) return draw(data.Img64(level));
    if (Trans32(type)) return draw(data.Img32(level));
    if (Trans8(type)) return draw(data.Img8(level));
    if (Trans1(type)) {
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
    return TransformMaskInto(dst, data, place, w, h, MakeBpp32(0xff000000u));
}

bool CVazavViewDraw::TransformMaskPreview(CImageTile<CImage32>& dst, CVazavViewFloating::Data& data,
                                          const NPlace& place, int w, int h) const
{
    // The mask's values become the alpha of a grey shape.
    return TransformMaskInto(dst, data, place, w, h, MakeBpp32(0xff808080u));
}

void CVazavViewDraw::GetFreeVertex(CTexmapVertex& quad, const CVazavViewFloating* floating, int w,
                                   int h, double scale, const NRECT& rect) const
{
    quad.Clear();
    if (!floating) return;
    const double su[4] = {0, double(w), double(w), 0}, sv[4] = {0, 0, double(h), double(h)};
    for (int k = 0; k < 4; ++k) {
        const CVector2<double> p = floating->FreeV(k);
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
            v.u = cols > 1 ? double(c) * w / (cols - 1) : 0.0;
            v.v = rows > 1 ? double(r) * h / (rows - 1) : 0.0;
        }
    }
}

void CVazavViewDraw::PrepareTransformCache(int level)
{
    m_meshLevel = level;
    CVazavEngine* e = Core();
    CVazavViewFloating* fl = m_view ? m_view->Floating() : nullptr;
    if (!e || !fl || !fl->TransformMode() || !fl->TypeMesh()) return;
    std::vector<std::vector<TTexmapVertex>> grid;
    for (int i = 0; i < e->LayerNum(); ++i) {
        CVazavLayer* layer = e->LayerAt(i);
        if (!layer || !e->LayerSelected(i) || e->ParentSelected(i)) continue;
        CVazavViewFloating::Data* data = fl->DataAt(fl->IndexByLayerIndex(i));
        if (!data) continue;
        bool lop = false, mop = false;
        layer->OpLinked(lop, mop);
        if (mop && layer->MergeMask())
            if (const CImageTile<CImage16>* mask = data->Mask(level)) {
                GetMeshVertex(grid, fl, mask->Width(), mask->Height());
                ExportMesh(grid, MESH_CELLS, m_maskMesh);
            }
        if (!lop) continue;
        const TLayerType t = layer->Type();
        int w = -1, h = -1;
        auto size = [&](const auto* img) {
            if (img) {
                w = img->Width();
                h = img->Height();
            }
        };
        if (Trans64(t)) size(data->Img64(level));
        else if (Trans32(t)) size(data->Img32(level));
        else if (Trans8(t)) size(data->Img8(level));
        else if (Trans1(t)) {
            if (const CImageTile<CImage8>* reduced = data->Img1Reduced(level)) size(reduced);
            else size(data->Img1());
        }
        if (w < 0) continue;
        GetMeshVertex(grid, fl, w, h);
        ExportMesh(grid, MESH_CELLS, m_layerMesh);
    }
}

} // namespace zelk

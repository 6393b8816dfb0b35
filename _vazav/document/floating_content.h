// The floating content of a move or transform: while the user moves a selected part
// or transforms the selected layers, their pixels inside the floating rectangle are
// lifted out of the layers (cut or copied), held at the layer's own depth with a
// copy masked by the selection and its display pyramid, and put back exactly on
// cancel. The object also holds the rotate-zoom, free-corner and mesh parameters the
// tools edit and the view and the commit read.
//
// Each view owns one and reads it without locks: it must not change while tiles of
// a view update are rendered. It lives below the view and the transform code so
// that both, and the commit, reach the same object.
//
// Records name their layer by id: an undo, delete or reorder while floating moves
// layers to other indices, and a record whose layer is gone is skipped. 16-bit
// layers are lifted, cut and restored like 8-bit layers, at 16 bits.
//
// Rotate-zoom: the floating rectangle scaled by (zoom x, zoom y), turned by the
// rotation (radians, clockwise on screen) about its centre, which moves by the
// offset; flip mirrors the source left to right. Free: four corners in canvas
// pixels, 0 top-left then clockwise. Mesh: columns x rows control points in canvas
// pixels, row by row.
#pragma once

#include "_vazav/layer/layer_mipmap.h"
#include "_vazav/layer/layer_type.h"
#include "zelk/blend/texmap.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <cmath>
#include <memory>
#include <vector>

namespace zelk {

class CVazavEngine;
class CVazavLayer;

// The quad of a rotate-zoom transform: the source rectangle scaled, turned about
// its centre and placed on (cx, cy).
struct CRotZoomTransform {
    double cx = 0.0, cy = 0.0;
    double angle = 0.0;
    double sx = 1.0, sy = 1.0;
    bool flip = false;

    // Appends the four corners to quad (which must have room for them), top-left
    // first and clockwise on screen.
    void Export(double x, double y, double w, double h, CTexmapVertex& quad) const
    {
        const double c = std::cos(angle), s = std::sin(angle);
        const double hw = w * 0.5 * sx, hh = h * 0.5 * sy;
        const double dx[4] = {-hw, hw, hw, -hw}, dy[4] = {-hh, -hh, hh, hh};
        const double u[4] = {x, x + w, x + w, x}, v[4] = {y, y, y + h, y + h};
        for (int k = 0; k < 4; ++k) {
            const int src = flip ? (k ^ 1) : k;
            quad.Add(cx + c * dx[k] - s * dy[k], cy + s * dx[k] + c * dy[k], u[src], v[src]);
        }
    }
};

class CVazavViewFloating {
public:
    enum TType : int { TypeRotZoomKind = 0, TypeFreeKind = 1, TypeMeshKind = 2 };

    // One lifted layer. The backups hold its images as they were before the lift,
    // whole, so that restoring them undoes the lift and anything drawn into the
    // layer since, tile for tile. The masked copies, the part of the floating
    // rectangle inside the selection, with their pyramids, are what the view and the
    // commit draw; pixel (0, 0) of each is the floating rectangle's corner.
    // An image of each depth and a mask image.
    struct NImages {
        CImageTile<CImage64> img64;
        CImageTile<CImage32> img32;
        CImageTile<CImage16> img16;
        CImageTile<CImage8> img8;
        CImageTile<CImage1> img1;
        CImageTile<CImage16> mask;
    };

    struct Data : NImages {
        // The images of one layer before the lift: the one of its depth and its mask.
        struct Backup : NImages {
            int id = 0;
            // The layer's kind when its image was copied; 0 when only the mask was.
            int type = 0;
            bool hasMask = false;
        };
        int layerId = 0;
        // The kind whose image was lifted (a folder's is its rendering); 0 when only
        // the mask was.
        int imageType = 0;
        bool maskLifted = false;
        Backup lifted;
        // A folder: every layer inside it and the folder itself, as they were.
        std::vector<std::unique_ptr<Backup>> backups;

        // The masked copies are the inherited images.
        CLayerMipmap64 mm64;
        CLayerMipmap32 mm32;
        CLayerMipmap16 mm16;
        CLayerMipmap8 mm8;
        // 8-bit reductions of the 1-bit image.
        CLayerMipmap1 mm1;
        CLayerMipmap16 mmMask;

        Data();
        ~Data();
        // Level 0 the masked image itself, 1 .. 10 its reductions; null at other levels.
        CImageTile<CImage64>* Img64(int level) { return Pick(img64, mm64, level); }
        CImageTile<CImage32>* Img32(int level) { return Pick(img32, mm32, level); }
        CImageTile<CImage16>* Img16(int level) { return Pick(img16, mm16, level); }
        CImageTile<CImage8>* Img8(int level) { return Pick(img8, mm8, level); }
        CImageTile<CImage16>* Mask(int level) { return Pick(mask, mmMask, level); }
        CImageTile<CImage1>* Img1() { return &img1; }
        CImageTile<CImage8>* Img1Reduced(int level) { return level >= 1 ? mm1.Level(level) : nullptr; }

    private:
        template <class I, class M>
        static I* Pick(I& image, M& mipmap, int level)
        {
            return level == 0 ? &image : mipmap.Level(level);
        }
    };

    // engine: the document lifted from; may be set later.
    explicit CVazavViewFloating(CVazavEngine* engine = nullptr);
    ~CVazavViewFloating();
    CVazavViewFloating(const CVazavViewFloating&) = delete;
    CVazavViewFloating& operator=(const CVazavViewFloating&) = delete;

    CVazavEngine* Engine() const { return m_engine; }
    void SetEngine(CVazavEngine* engine) { m_engine = engine; }

    // ---- floating mode ----

    // Lifts the selected layers: each flagged layer of a transformable kind whose
    // folders are not flagged, its image when edits reach it and its mask when they
    // reach the mask; with cut the lifted pixels are erased from the image (never
    // from a mask). Resets the rotate-zoom parameters and the symmetry flags.
    // False when memory ran out for a copy the lift makes (std::bad_alloc included):
    // every layer is then as it was, no record stays and the shortage is noted for
    // the window to tell.
    bool CreateFloating(bool cut);
    // Floating mode is turned on only when the lift went through.
    bool BeginTransform();
    bool BeginTransformFree();
    bool BeginTransformMesh();
    bool BeginMovePart(bool cut);
    // Writes every record's lifted pixels back into its layer (found by id; a record
    // whose layer is gone or changed kind is skipped) and refreshes what was written.
    // May run again, also after the layers were partly drawn into: each run puts
    // back the pixels of before the lift. The records stay. False when memory
    // refused a tile of the copy back: that layer is not as it was, and only
    // GiveBackFloating puts it back.
    bool RestoreFloating();
    // As RestoreFloating, but the records' own copies are moved into the layers, so
    // nothing is allocated and the layers always end as they were before the lift.
    // The records are spent: only ClearFloatingData may follow.
    void GiveBackFloating();
    // Releases the records and turns floating mode off; the parameters stay.
    void ClearFloatingData();
    void EndTransform() { ClearFloatingData(); }
    void CancelMovePart()
    {
        GiveBackFloating();
        ClearFloatingData();
    }

    bool TransformMode() const { return m_mode; }
    void SetTransformMode(bool on) { m_mode = on; }
    // Turned on by BeginMovePart: no turn or zoom anchors, the ants still shown.
    bool MoveOnly() const { return m_movePart; }
    void SetMoveOnly(bool on) { m_movePart = on; }
    bool Cut() const { return m_cut; }
    TType Type() const { return m_type; }
    void SetType(TType t) { m_type = t; }
    bool TypeRotZoom() const { return m_type == TypeRotZoomKind; }
    bool TypeFree() const { return m_type == TypeFreeKind; }
    bool TypeMesh() const { return m_type == TypeMeshKind; }
    // Any kind but rotate-zoom, or a rotate-zoom away from rest.
    bool Transformed() const;

    // ---- records ----

    // A new empty record for the layer with id layerId, appended.
    Data& AddData(int layerId);
    int Num() const { return int(m_data.size()); }
    int DataNum() const { return Num(); }
    Data* DataAt(int k) const { return k >= 0 && k < Num() ? m_data[size_t(k)].get() : nullptr; }
    int LayerID(int k) const { return k >= 0 && k < Num() ? m_data[size_t(k)]->layerId : 0; }
    // The current stack index of record k's layer; -1 when it is gone.
    int LayerIndex(int k) const;
    // The first record of the layer with that id, or of the layer now at that
    // index; -1 for none.
    int IndexByLayerID(int id) const;
    int IndexByLayerIndex(int index) const;
    void ClearData() { ClearFloatingData(); }

    // ---- rotate-zoom ----

    // The floating rectangle in canvas pixels.
    const NRECT& SourceRect() const { return m_src; }
    void SetSourceRect(const NRECT& r) { m_src = r; }
    double TransformOfsX() const { return m_ofsX; }
    double TransformOfsY() const { return m_ofsY; }
    void SetTransformOfsX(double x) { m_ofsX = x; }
    void SetTransformOfsY(double y) { m_ofsY = y; }
    void SetTransformOfs(double x, double y)
    {
        m_ofsX = x;
        m_ofsY = y;
    }
    // The offsets drawn, anchored and committed: whole pixels at zoom (1, 1) or with
    // the centre flag, else as stored.
    double TransformOfsX_Align() const { return Align(m_ofsX); }
    double TransformOfsY_Align() const { return Align(m_ofsY); }
    double TransformRot() const { return m_rot; }
    // Kept in 0 .. 2 pi (2 pi itself stays); a non-finite angle stores 0.
    void SetTransformRot(double r);
    double TransformZoomX() const { return m_zoomX; }
    double TransformZoomY() const { return m_zoomY; }
    void SetTransformZoomX(double x) { m_zoomX = std::isfinite(x) ? x : 1.0; }
    void SetTransformZoomY(double y) { m_zoomY = std::isfinite(y) ? y : 1.0; }
    void SetTransformZoom(double x, double y)
    {
        SetTransformZoomX(x);
        SetTransformZoomY(y);
    }
    bool TransformFlip() const { return m_flip; }
    void SetTransformFlip(bool on) { m_flip = on; }
    bool TransformSymmX() const { return m_symmX; }
    bool TransformSymmY() const { return m_symmY; }
    void SetTransformSymmX(bool on) { m_symmX = on; }
    void SetTransformSymmY(bool on) { m_symmY = on; }
    bool TransformCenter() const { return m_center; }
    void SetTransformCenter(bool on) { m_center = on; }
    bool MeshLock() const { return m_meshLock; }
    void SetMeshLock(bool on) { m_meshLock = on; }
    // The eight rotate-zoom handle points taken at the press of a drag, in handle
    // order; the scaling drags measure from them so the held side stays put.
    std::vector<CVector2<double>>& AnchorSnapshot() { return m_anchors; }
    const std::vector<CVector2<double>>& AnchorSnapshot() const { return m_anchors; }
    // The base offsets of a moved part: where the Shift-constrained move measures
    // from. Zero at each lift; the release of a drag stores the offsets reached.
    CVector2<double>& MoveStart() { return m_moveStart; }
    double TransformBaseOfsX() const { return m_moveStart.x; }
    double TransformBaseOfsY() const { return m_moveStart.y; }
    void SetTransformBaseOfs(double x, double y) { m_moveStart = CVector2<double>(x, y); }
    // Set to 1 by a Control-press on a rotate-zoom handle; 0 at each lift.
    int Mode() const { return m_ctrlMode; }
    void SetMode(int mode) { m_ctrlMode = mode; }
    // The rotate-zoom parameters in canvas coordinates, aligned offsets.
    CRotZoomTransform RotZoom() const;

    // ---- free ----

    bool Perspective() const { return m_perspective; }
    void SetPerspective(bool on) { m_perspective = on; }
    // Corner k, clamped to 0 .. 3.
    CVector2<double>& FreeV(int k) { return m_free[Corner(k)]; }
    const CVector2<double>& FreeV(int k) const { return m_free[Corner(k)]; }
    void SetFreeV(int k, double x, double y) { m_free[Corner(k)] = CVector2<double>(x, y); }
    static int FreeIndexSymmX(int k);
    static int FreeIndexSymmY(int k);
    // Mean diagonal of the corners over the floating rectangle's diagonal; 1 when
    // either is 0.
    double FreeZoom() const;
    void FreeCenter(double* x, double* y) const;
    void FreeRotate(double cx, double cy, double angle);
    // The corners become those of the rotate-zoom box (flip not applied).
    void StoreVertexFree();

    // ---- mesh ----

    int MeshColumns() const { return m_cols; }
    int MeshRows() const { return m_rows; }
    // Control point (column, row), both clamped into the grid.
    CVector2<double>& Mesh(int c, int r) { return m_mesh[MeshCell(c, r)]; }
    const CVector2<double>& Mesh(int c, int r) const { return m_mesh[MeshCell(c, r)]; }
    void SetMesh(int c, int r, double x, double y) { Mesh(c, r) = CVector2<double>(x, y); }
    // A cols x rows grid (each at least 2) evenly over the rotate-zoom box; the kind
    // becomes mesh. Earlier point edits are dropped.
    void MeshResize(int cols, int rows);
    // The same grid evenly over the floating rectangle itself, the kind unchanged.
    void ResetMesh(int cols, int rows);
    // The grid evenly over the free corners after StoreVertexFree.
    void StoreVertexMesh();
    double MeshZoom() const { return 1.0; }
    void MeshMove(double dx, double dy);
    void MeshCenter(double* x, double* y) const;
    void MeshRotate(double cx, double cy, double angle);
    bool MeshSymmX() const { return m_meshSymmX; }
    bool MeshSymmY() const { return m_meshSymmY; }
    void SetMeshSymmX(bool on) { m_meshSymmX = on; }
    void SetMeshSymmY(bool on) { m_meshSymmY = on; }

    // The free corners and every mesh point moved; the rotate-zoom offsets stay.
    void MoveOffset(double dx, double dy);
    // The rotate-zoom box's corners and edge middles from the top left, clockwise.
    void GetTransformAnchor8(std::vector<CVector2<double>>& out) const;
    void GetTransformAnchor4(std::vector<CVector2<double>>& out) const;

private:
    static int Corner(int k) { return k < 0 ? 0 : k > 3 ? 3 : k; }
    size_t MeshCell(int c, int r) const;
    double Align(double v) const
    {
        return (m_zoomX == 1.0 && m_zoomY == 1.0) || m_center ? std::floor(v + 0.5) : v;
    }
    // The grid evenly (bilinearly) over four corners.
    void MeshOver(const CVector2<double> corners[4]);
    bool LiftAll(CImageTile<CImage8>* selection);
    bool Lift(int index, CVazavLayer& layer, CImageTile<CImage8>* selection);
    bool LiftFolder(int index, CVazavLayer& folder, CImageTile<CImage8>* selection, Data& d);
    bool Restore(Data& d);

    CVazavEngine* m_engine = nullptr;
    bool m_mode = false;
    bool m_movePart = false;
    bool m_cut = false;
    TType m_type = TypeRotZoomKind;
    bool m_center = true;
    bool m_meshLock = false;
    NRECT m_src;
    bool m_flip = false;
    double m_ofsX = 0.0, m_ofsY = 0.0;
    double m_rot = 0.0;
    double m_zoomX = 1.0, m_zoomY = 1.0;
    bool m_symmX = false, m_symmY = false;
    std::vector<CVector2<double>> m_anchors;
    CVector2<double> m_moveStart;
    int m_ctrlMode = 0;
    bool m_perspective = true;
    CVector2<double> m_free[4];
    std::vector<CVector2<double>> m_mesh = std::vector<CVector2<double>>(25);
    int m_cols = 5, m_rows = 5;
    bool m_meshSymmX = false, m_meshSymmY = false;
    std::vector<std::unique_ptr<Data>> m_data;
};

} // namespace zelk

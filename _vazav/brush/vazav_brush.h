// The brush stroke engine: turns a growing brush stroke into paint on one target
// layer. Per update it starts the stroke when a new one begins, lists the dabs of
// the new stretch for each enabled unified stroke with their symmetric copies,
// draws each dab through the brush type's dab function into the work buffers and
// blits the touched rectangles onto the layer by the layer's depth.
//
// Coordinates: stroke points, fragments, rectangles and dirty sets are in target
// layer coordinates; the canvas-sized work buffers and the symmetry are in canvas
// coordinates (layer coordinates plus the layer offset).
//
// One instance serves the application's current layer (re-bound before each
// stroke); every pen layer keeps another. Used by one thread at a time.
#pragma once

#include "_vazav/brush/brush_document.h"
#include "_vazav/brush/brush_draw_func.h"
#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/brush_lua.h"
#include "_vazav/brush/brush_param_type.h"
#include "_vazav/brush/brush_roller.h"
#include "_vazav/brush/brush_snap.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/brush_wc.h"
#include "_vazav/brush/symmetry.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/installed_service.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zelk {

class CBrushInfo;
class CVazavAlign;
class CVazavBrushDensity;
class CVazavEngine;

class CVazavBrush {
public:
    static constexpr int UNIFIED_COUNT = 3;
    // No brush type chosen yet.
    static constexpr int TYPE_NONE = 21;
    // The last end index of a stroke that must restart at its next update.
    static constexpr int RESTART_INDEX = 999999;
    // Cell size of the dirty sets the engine sizes itself.
    static constexpr int DIRTY_UNIT = IMAGE_TILE_SIZE;

    // A stand-in for the per-depth blit of one rectangle, for callers that must see
    // or replace it (the blit of the target depth runs when none is set).
    using TBltHook = std::function<void(CVazavBrush* brush, const CBrushInfo* info,
                                        const CVazavBrushUpdateInfo* update, const NRECT* rect)>;

    CVazavBrush();
    ~CVazavBrush();
    CVazavBrush(const CVazavBrush&) = delete;
    CVazavBrush& operator=(const CVazavBrush&) = delete;

    // ---- binding to a target (before a stroke) ----

    // Target kind 5, 4, 3, 2, 1; the bundle is cleared, then the density set's work
    // images, the engine, the layer and stroke-start copy tiles of that depth and
    // the selection mask (null when nothing is selected) are bound.
    void Set64(CVazavEngine* engine, CImageTile<CImage64>* layer, CImageTile<CImage64>* copy,
               CImageTile<CImage8>* select, CVazavBrushDensity* density);
    void Set32(CVazavEngine* engine, CImageTile<CImage32>* layer, CImageTile<CImage32>* copy,
               CImageTile<CImage8>* select, CVazavBrushDensity* density);
    void Set16(CVazavEngine* engine, CImageTile<CImage16>* layer, CImageTile<CImage16>* copy,
               CImageTile<CImage8>* select, CVazavBrushDensity* density);
    void Set8(CVazavEngine* engine, CImageTile<CImage8>* layer, CImageTile<CImage8>* copy,
              CImageTile<CImage8>* select, CVazavBrushDensity* density);
    void Set1(CVazavEngine* engine, CImageTile<CImage1>* layer, CImageTile<CImage1>* copy,
              CImageTile<CImage8>* select, CVazavBrushDensity* density);
    // The target kind and the work images only.
    void ClearSet(int kind, CVazavBrushDensity* density);

    void SetLayerOfs(int x, int y)
    {
        m_layerOfsX = x;
        m_layerOfsY = y;
    }
    void SetCanvas(int width, int height, int dpi, double angle, double zoom);
    void SetAlign(CVazavAlign* align) { m_align = align; }
    void SetSymmetry(const CVazavBrushSymmetry& symmetry) { m_symmetry = symmetry; }
    void SetStampPattern(CImage32* colour, CImage8* density, CImage1* mono);
    void SetType(int type) { m_type = type; }
    void SetProtectAlpha(bool on) { m_protectAlpha = on; }
    void SetTmpEraser(bool on) { m_tmpEraser = on; }
    void SetSeed(uint64_t seed) { m_seed = seed; }
    // The seed from the clock.
    void UpdateSeed();
    void SetFirstDraw(bool on);
    // Forgets what the stroke drew: its rectangle null, its dirty set empty, the
    // next update its first.
    void ResetStroke();
    void SetFollowDir(bool on) { m_followDir = on; }

    // ---- accessors ----

    int Type() const { return m_type; }
    bool TypeDot() const { return m_type == BrushDot; }
    bool TypeScatter() const { return m_type >= BrushScatter && m_type <= BrushScatterMix; }
    // Types that draw from the layer itself and so need the temporary eraser off.
    bool TypeTmpEraser() const;
    int TargetKind() const { return m_targetKind; }
    CVazavAlign* Align() const { return m_align; }
    CVazavBrushSnap& Snap() { return m_snap; }
    int CanvasWidth() const { return m_canvasWidth; }
    int CanvasHeight() const { return m_canvasHeight; }
    int CanvasDpi() const { return m_canvasDpi; }
    double CanvasAngle() const { return m_canvasAngle; }
    double CanvasZoom() const { return m_canvasZoom; }
    bool ShapeMode() const { return m_shapeMode; }
    double ExtendFactor() const { return m_extendFactor; }
    bool ProtectAlpha() const { return m_protectAlpha; }
    bool TmpEraser() const { return m_tmpEraser; }
    uint64_t Seed() const { return m_seed; }
    double StrokeRand() const { return m_strokeRand; }
    bool FollowDir() const { return m_followDir; }
    int LayerOfsX() const { return m_layerOfsX; }
    int LayerOfsY() const { return m_layerOfsY; }
    CVazavBrushBuffer& Buffer() { return m_buffer; }
    const CVazavBrushBuffer& Buffer() const { return m_buffer; }
    CVazavEngine* Engine() const { return m_buffer.m_engine; }
    CImage32* StampPattern32() const { return m_stamp32; }
    CImage8* StampPattern8() const { return m_stamp8; }
    CImage1* StampPattern1() const { return m_stamp1; }
    const NRECT& StrokeRect() const { return m_strokeRect; }
    const CDirtyRect& StrokeDirty() const { return m_strokeDirty; }
    // Set 0 for the plain types, 1..3 for unified strokes 0..2; null outside.
    CDirtyRect* DirtyDensity(int i) { return i >= 0 && i < DIRTY_DENSITY_COUNT ? &m_dirtyDensity[i] : nullptr; }

    const CVazavBrushSymmetry& GetSymmetry() const { return m_symmetry; }
    // Copies of every dab; at least 1, so a rotation of no copies still draws.
    int SymmNum() const;
    int SymmIndex() const { return int(m_copyIndex); }
    bool SingleSymm() const { return SymmNum() == 1; }
    bool IsFirstSymm() const { return m_copyIndex == 0; }
    bool IsLastSymm() const { return int(m_copyIndex) == SymmNum() - 1; }

    // Per unified stroke u (0..2; anything else reads as 0).
    CVazavFragmentList& FragList(int u) { return m_fragList[Unified(u)]; }
    const CVazavFragmentList& FragList(int u) const { return m_fragList[Unified(u)]; }
    // Whether the fragment list keeps every pass of the stroke (the default) or only
    // the last: a long stroke's whole list outgrows the cache, and the walk then waits
    // on its stores. Counts, serials and lengths still run over the whole stroke.
    void SetKeepStroke(bool on) { m_keepStroke = on; }
    bool KeepStroke() const { return m_keepStroke; }
    // Fragments the stroke listed so far, kept or not.
    size_t ListedCount(int u) const { return m_dropped[Unified(u)].count + FragList(u).size(); }
    // Null outside the vectors.
    CVazavBrushRoller* Roller(int u, int copy);
    CVazavBrushWC* WC(int copy);
    CVazavBrushLua* Lua(int copy);
    int LuaSize() const { return int(m_lua.size()); }
    TBpp64 StrokeColor(int u) const { return m_strokeColor[Unified(u)]; }
    double UnifiedRand(int u) const { return m_unifiedRand[Unified(u)]; }
    int TextureOfsX(int u) const { return m_textureOfs[Unified(u)].x; }
    int TextureOfsY(int u) const { return m_textureOfs[Unified(u)].y; }
    bool FirstDraw(int u) const { return m_firstDraw[Unified(u)]; }
    bool DirSettled(int u) const { return m_dirSettled[Unified(u)]; }
    CVazavBrushProgramParam& ProgramParam() { return m_programParam; }

    // Size of the bound layer tiles of the target depth; 1 when none is bound.
    int DestWidth() const;
    int DestHeight() const;

    // Maps a layer point into a symmetric copy (about the start of unified stroke 0).
    void GetSymmetricPos(int copy, double& x, double& y) const;

    // Sum of the distances between consecutive fragment centres; 0 below two.
    double FragListLength(int u) const;
    // Sum of the fragments' distances from their previous dab; 0 below two.
    double FragListLength2(int u) const;

    // Whether a brush type may draw on a target of that many bits.
    static bool Drawable(int type, int bits);

    // ---- drawing ----
    // rect receives the bound of what one call blitted (null when nothing) and
    // dirty every dab's rectangle; the caller sizes dirty to the target. Both are
    // added to the stroke rect and stroke dirty.

    // Lists, draws and blits point indices [from, to); a from below the previous
    // update's end starts a new stroke. False when nothing was drawn.
    bool Update(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, int from, int to, NRECT* rect, CDirtyRect* dirty);
    // Restarts the stroke and draws [0, to).
    bool Update(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, int to, NRECT* rect, CDirtyRect* dirty);
    // The core Update over [0, number of points).
    bool Update(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, NRECT* rect, CDirtyRect* dirty);
    // The stretch the points since done settled. With no new point nothing is drawn
    // and false returned: the stroke and its spacing go on at the next point.
    bool UpdateCurrent(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, int done, NRECT* rect, CDirtyRect* dirty);
    // Points up to i are final: i - 2, or i - 3 for a Catmull-Rom stroke.
    static int GetUpdateIndex(const CBrushStroke* stroke, int i);
    // The core Update with shape mode on for the call.
    bool UpdateShape(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, int from, int to, NRECT* rect,
                     CDirtyRect* dirty);
    // The whole fragment list of unified stroke u for the stroke, without drawing.
    bool GetFragList(std::vector<CVazavBrushFragment>& out, CBrushStroke* stroke, CVazavBrushUpdateInfo* info,
                     CDirtyRect* dirty, int u);
    // Draws a precomputed list at once.
    bool DrawFragList(std::vector<CVazavBrushFragment>& list, CBrushStroke* stroke, CVazavBrushUpdateInfo* info,
                      NRECT* rect, CDirtyRect* dirty);
    // The engine's own list, drawn from a copy: the stroke set-up empties it.
    bool DrawFragList(const CVazavFragmentList& list, CBrushStroke* stroke, CVazavBrushUpdateInfo* info,
                      NRECT* rect, CDirtyRect* dirty);
    // Draws a precomputed list from cursor until more than budget ticks have passed
    // (at least one fragment), blits, and leaves cursor at the next fragment (0 after
    // the last). False for a cursor outside the list or a fragment that drew nothing.
    bool DrawFragList(std::vector<CVazavBrushFragment>& list, CBrushStroke* stroke, CVazavBrushUpdateInfo* info,
                      NRECT* rect, CDirtyRect* dirty, int& cursor, uint64_t budget);

    // ---- stages ----

    // False for an empty stroke; a from below the last end index starts the stroke.
    bool Update_Init(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, int from, int to, CDirtyRect* dirty);
    void InitUpdateBuffer(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, CDirtyRect* dirty,
                          const CStrokePoint& point);
    void ResizeStrokeBuffer(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, const CStrokePoint& point);
    // The stroke-start pick-up of a colour-mixing brush for one copy (point mapped).
    void InitWC(int copy, CBrushStroke* stroke, CVazavBrushUpdateInfo* info, const CStrokePoint& point);
    // Mean colour under the points (truncated to pixels; outside ones transparent):
    // alpha-weighted channels and the mean alpha; the 8-bit form the mean value.
    static TBpp64 PixelGetAverage(const CImageTile<CImage64>& tiles, const std::vector<CVector2<double>>& points);
    static TBpp32 PixelGetAverage(const CImageTile<CImage32>& tiles, const std::vector<CVector2<double>>& points);
    static TBpp8 PixelGetAverage(const CImageTile<CImage8>& tiles, const std::vector<CVector2<double>>& points);
    // Appends a 17 x 17 grid over the square of side w centred on (x, y), rows outer.
    static void SetAveragePos(std::vector<CVector2<double>>& points, double x, double y, double w);
    // Lists the dabs of [from, to) for unified stroke u into out (copy 0 first, then
    // each symmetric copy) and appends them to its fragment list. False only when a
    // fragment cannot be built.
    bool Update_List(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, int from, int to,
                     std::vector<CVazavBrushFragment>& out, int u);
    // As Update_List; without out the dabs are built in the fragment list alone.
    // Folds the list of unified stroke u into what the stroke dropped, and empties it.
    void DropListed(int u);
    bool ListDabs(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, int from, int to,
                  std::vector<CVazavBrushFragment>* out, int u);
    // Fills the template for stroke position i + f; length gets the length of
    // segment i and ratio the spacing ratio to the previous dab.
    bool GetFragment(CVazavBrushFragment& fragment, int i, double f, double& length, double& ratio, int u);
    // The next sampling increment in point-index units.
    double GetUpdateDelta(const CBrushInfo* info, double r, double length, double step, bool scatter) const;
    bool Update_Draw(std::vector<CVazavBrushFragment>& list, CDirtyRect* dirty);
    // Draws the fragments the list holds from first on where they lie, each left
    // with the rectangle it was listed with.
    bool Update_Draw(CVazavFragmentList& list, size_t first, CDirtyRect* dirty);
    bool Update_Draw(TFuncDraw func, CVazavBrushFragment* fragment, CDirtyRect* dirty);
    bool Update_Blt(const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, NRECT* rect, CDirtyRect* dirty);

    // The blit of one rectangle (layer coordinates) onto a target of 64, 32, 16, 8
    // and 1 bits: restore from the stroke-start copy, then the stroke's whole work
    // buffer over it.
    void UpdateBlt64(const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, const NRECT* rect);
    void UpdateBlt32(const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, const NRECT* rect);
    void UpdateBlt16(const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, const NRECT* rect);
    void UpdateBlt8(const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, const NRECT* rect);
    void UpdateBlt1(const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, const NRECT* rect);

    // Forgets which cells of the mixing brushes' working copies were seeded from the
    // layer (brush_blit_density.h), so that the next seeding reads the layer again.
    void ClearDirtyDensity();

    // Replaces the per-depth blit of every rectangle while set; an empty hook
    // restores it.
    void SetBltHook(TBltHook hook) { m_bltHook = std::move(hook); }

    // scripts
    // The script context of the current copy is (re)made: for copy 0 every context
    // is closed first and the host record set up for the stroke. A context's state
    // holds the brush's script, loaded and run, when loaded is set.
    void InitLua(CBrushStroke* stroke);
    // Closes every context and frees the scratch images.
    void FreeLua();
    // A limit stopped the script: the brush fails for the rest of the stroke (no
    // context runs again, none is set up anew) with reason as its error.
    void StopProgram(const std::string& reason);
    // Grows the current context's dab rectangle and dirty set (layer coordinates).
    void AddLuaRect(const NRECT& rect);
    void AddLuaRect(int x, int y);
    // The large-update flag of context 0.
    bool LuaMouseEvent() const { return !m_lua.empty() && m_lua[0].m_largeUpdate; }
    // The script's declarations, each read from a fresh context 0 that is closed
    // again afterwards. False when the script or the function is missing or fails;
    // the outputs are then untouched.
    bool CheckProgram(CBrushStroke* stroke);
    bool GetProgramParam(CBrushStroke* stroke, int n, std::wstring* name, int* minimum, int* maximum,
                         int* def);
    bool GetProgramBase(CBrushStroke* stroke, bool* usesBase);
    bool GetProgramDefaultSize(CBrushStroke* stroke, double* size, double* opacity);
    bool GetProgramDefaultName(CBrushStroke* stroke, std::wstring* name);
    // The stroke's end: "last" of every loaded context, then its dirty cells blitted
    // and added to the stroke's rectangle and dirty set, as a drawing pass adds its
    // own. False when no context ran it or one lacked it. drawn, when given, receives
    // what the blits covered (null when "last" drew nothing).
    bool LastProgram(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, double x, double y, double pressure,
                     NRECT* drawn = nullptr);
    // Makes copy k the current one (the script host walks the copies).
    void SetCopyIndex(int k) { m_copyIndex = uint64_t(std::max(0, k)); }

    // The dab renderer's entry points, shared by every engine. A stroke drawn before
    // any was installed is refused and reported (DrawServiceReady).
    static void SetDrawService(const NBrushDrawService& service)
    {
        m_drawService = service;
        m_drawMark.Mark();
    }
    static const NBrushDrawService& DrawService() { return m_drawService; }
    static bool DrawServiceReady() { return m_drawMark.Check(); }
    // The document's entry points, shared by every engine; read before any was
    // installed, they are reported and empty.
    static void SetDocumentService(const NBrushDocumentService& service)
    {
        m_documentService = service;
        m_documentMark.Mark();
    }
    static const NBrushDocumentService& DocumentService()
    {
        m_documentMark.Check();
        return m_documentService;
    }

    // ---- pen-layer tiles (through the draw service; nothing without one) ----
    // The layer pixels drawing fragment can touch for unified stroke slot, and the
    // three steps of one 128-pixel tile (NBrushDrawService).
    NRECT FragmentRect(const CVazavBrushFragment* fragment, int slot) const;
    void ClearPenTile(const NRECT& tile);
    void DrawPenTile(CVazavBrushFragment* fragment, const NRECT& tile);
    void MergePenTile(CVazavBrushFragment* fragment, const NRECT& tile);

private:
    // Draws the enabled fragments of list from first on, batching their rectangles
    // into dirty; keepListed puts each fragment's rectangle back after drawing.
    template <class L>
    bool DrawListed(L& list, size_t first, CDirtyRect* dirty, bool keepListed);

    static constexpr int DIRTY_DENSITY_COUNT = 4;
    struct NPosI {
        int x = 0;
        int y = 0;
    };
    struct NPosD {
        double x = 0.0;
        double y = 0.0;
    };

    // What the sampling step reads of the brush and the spacing, fixed while one
    // stretch is walked: the share of the radius sampled below and from radius 15.
    struct NDeltaRule {
        double nearShare = 0.0;
        double farShare = 0.0;
        bool bitmap = false;
    };

    static int Unified(int u) { return u >= 0 && u < UNIFIED_COUNT ? u : 0; }
    NDeltaRule DeltaRule(const CBrushInfo* info, double step) const;
    double UpdateDelta(const NDeltaRule& rule, double r, double length, bool scatter) const;
    // The dab model of the brush and the update for unified stroke u (dab_list.cpp).
    struct NDabModel;
    // The dab at the interpolated stroke point pt (position i + f) into the fragment,
    // everything but its distance from the previous dab.
    void FillFragment(CVazavBrushFragment& fragment, const CStrokePoint& pt, int i, double f, int u,
                      const NDabModel& model) const;
    void Bind(int kind, CVazavBrushDensity* density);
    void BltOne(const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, const NRECT* rect);
    // The stroke set-up of a precomputed list.
    bool StartFragList(size_t count, CBrushStroke* stroke, CVazavBrushUpdateInfo* info, CDirtyRect* dirty);
    // Canvas mapping of a layer point into copy k. Copy 0 of any symmetry but the
    // tile one is the point itself; the round trip through the canvas stays, with
    // its rounding. Inline: the dab walk maps every dab.
    void MapCopy(int k, double& x, double& y) const
    {
        if (k != 0 || m_symmetry.TypeTile()) return MapSymmetric(k, x, y);
        x = (x + m_layerOfsX) - m_layerOfsX;
        y = (y + m_layerOfsY) - m_layerOfsY;
    }
    // MapCopy through the symmetry.
    void MapSymmetric(int k, double& x, double& y) const;
    TFuncDraw FuncDraw() const;
    TFuncDrawRun FuncDrawRun() const;
    // One dab through the draw function, as copy m_copy; true when it drew.
    bool DrawDab(TFuncDraw func, CVazavBrushFragment* fragment);
    bool NeedsDir(const CBrushInfo* info, int u) const;
    // Particle strength of one emission step of a scatter walk.
    double ScatterStrength(const CBrushInfo* info, int u) const;

    NPosI m_textureOfs[UNIFIED_COUNT];
    int m_type = TYPE_NONE;
    int m_targetKind = 0;
    CVazavAlign* m_align = nullptr;
    CVazavBrushSnap m_snap;
    int m_canvasWidth = 100;
    int m_canvasHeight = 100;
    int m_canvasDpi = 600;
    double m_canvasAngle = 0.0;
    double m_canvasZoom = 1.0;
    CVazavBrushSymmetry m_symmetry;
    bool m_shapeMode = false;
    double m_extendFactor = 1.5;
    bool m_protectAlpha = false;
    bool m_tmpEraser = false;
    CVazavFragmentList m_fragList[UNIFIED_COUNT];
    // What the passes no longer kept add to the stroke's count and lengths; the last
    // one's centre joins the next pass's first.
    struct NDropped {
        size_t count = 0;
        double length = 0.0;
        double distances = 0.0;
        NPosD last{};
    };
    NDropped m_dropped[UNIFIED_COUNT];
    bool m_keepStroke = true;
    // The dabs of an update with symmetric copies before they are listed, kept for
    // the next update's.
    std::vector<CVazavBrushFragment> m_drawList;
    uint64_t m_seed = 0;
    double m_strokeRand = 0.0;
    bool m_followDir = true;
    int m_layerOfsX = 0;
    int m_layerOfsY = 0;
    CVazavBrushBuffer m_buffer;
    CImage32* m_stamp32 = nullptr;
    CImage8* m_stamp8 = nullptr;
    CImage1* m_stamp1 = nullptr;
    NRECT m_strokeRect;
    CDirtyRect m_strokeDirty;
    CDirtyRect m_dirtyDensity[DIRTY_DENSITY_COUNT];
    std::vector<CVazavBrushRoller> m_roller[UNIFIED_COUNT];
    std::vector<CVazavBrushWC> m_wc;
    std::vector<CVazavBrushLua> m_lua;
    uint64_t m_copyIndex = 0;
    bool m_firstDraw[UNIFIED_COUNT] = {true, true, true};
    bool m_dirSettled[UNIFIED_COUNT] = {false, false, false};
    NPosD m_startPos[UNIFIED_COUNT];
    NPosD m_prevPos[UNIFIED_COUNT];
    double m_prevRadius[UNIFIED_COUNT] = {0.0, 0.0, 0.0};
    int m_lastEnd = RESTART_INDEX;
    TBpp64 m_strokeColor[UNIFIED_COUNT];
    double m_unifiedRand[UNIFIED_COUNT] = {0.0, 0.0, 0.0};
    CVazavBrushProgramParam m_programParam;

    TBltHook m_bltHook;
    static inline NBrushDrawService m_drawService;
    static inline CServiceMark m_drawMark{"brush draw"};
    static inline NBrushDocumentService m_documentService;
    static inline CServiceMark m_documentMark{"brush document"};
};

} // namespace zelk

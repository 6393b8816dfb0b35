// The editing aids drawn over the canvas of one view: grids, guide lines, the
// comic page template with its crop marks, brush guides, pen-layer paths and
// handles, and the symmetry axes.
//
// Drawing is split in two. The drawers (CVazavViewAux) only compute geometry and
// append commands to a COverlayList: one-pixel lines, lines whose opacity ramps
// from end to end, filled rectangles and filled circles, each with a colour
// (0xAARRGGBB) and an 8-bit opacity. A list is in the pixels of the surface it is
// meant for: client (window) pixels for the overlay image, staging pixels for the
// grids and brush guides that turn and scale with the canvas. ExecuteOverlay then
// puts a list onto a 32-bit image with the engine's line and span routines
// (destination-alpha writes, so the transparent overlay image keeps straight
// colour). Tests read the list; the view executes it.
#pragma once

#include "_vazav/brush/brush_align_grid.h"
#include "zelk/core/image.h"
#include "zelk/core/rect.h"

#include <cstdint>
#include <vector>

namespace zelk {

class CVazavAlign;
class CVazavBrushSymmetry;
class CVazavLayerPen;
class CVazavView;
class CVazavViewFloating;
class CVazavVector;
class CVazavLayer;
class CVazavComicGuide;
class CVazavBrush;
class CStroke;
class CVazavSystem;

struct NOverlayCmd {
    enum TKind : uint8_t {
        Line,       // (x0, y0) to (x1, y1), both ends included
        RampLine,   // the same, two pixels across, opacity going from opacity to opacity1
        FillRect,   // x0, y0 = left, top; x1, y1 = width, height
        FillCircle, // x0, y0 = centre; x1 = diameter
        Blit,       // image at x0, y0 (its top left), Normal blend at opacity
    };
    TKind kind = Line;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    uint32_t colour = 0;
    uint8_t opacity = 255;
    uint8_t opacity1 = 255;
    // Blit only; not owned, and it must outlive the list's execution.
    const CImage32* image = nullptr;
};

class COverlayList {
public:
    void Clear() { m_cmds.clear(); }
    bool Empty() const { return m_cmds.empty(); }
    size_t Size() const { return m_cmds.size(); }
    const std::vector<NOverlayCmd>& Cmds() const { return m_cmds; }
    const NOverlayCmd& operator[](size_t i) const { return m_cmds[i]; }
    // Every command equal, field by field (an image by its address).
    bool Same(const COverlayList& other) const;
    // Some command draws an image, whose pixels the list does not hold.
    bool HasBlit() const;

    void Line(double x0, double y0, double x1, double y1, uint32_t colour, int opacity);
    void RampLine(double x0, double y0, int opacity0, double x1, double y1, int opacity1, uint32_t colour);
    void FillRect(double x, double y, double w, double h, uint32_t colour, int opacity);
    void FillCircle(double cx, double cy, double diameter, uint32_t colour, int opacity);
    void Blit(double x, double y, const CImage32* image, int opacity);

private:
    std::vector<NOverlayCmd> m_cmds;
};

// Every command of the list onto image, in order, moved by (dx, dy).
void ExecuteOverlay(const COverlayList& list, CImage32* image, int dx = 0, int dy = 0);
// The commands of list that can put pixels inside clip, in order, each cut to clip so
// that it puts there exactly the pixels the whole command puts there: lines along a
// row or a column between whole pixels, rectangles of whole pixels. False when some
// other command reaches into clip, which no cut keeps exact.
bool ClipOverlay(const COverlayList& list, const NRECT& clip, COverlayList* out);

// The overlay settings of the view itself. The anchor size, the guide and debug
// switches and the grid are not among them: the application's settings record holds
// them, and the commands that change them change that record.
struct NOverlaySettings {
    // The anchors of the selected vector objects of the current layer are drawn.
    bool showAnchors = true;
};

// Where canvas point (x, y) lies on the staging image: (x * scale + ox, y * scale + oy).
struct NOverlayStage {
    double scale = 1.0;
    int ox = 0;
    int oy = 0;
    // The staging image's size; lines beyond it are not drawn.
    int width = 0;
    int height = 0;
};

// The editing state of the brush guide's on-canvas handles, kept by the tool that
// places the guide.
struct NGuideEdit {
    // The guide is being placed or adjusted.
    bool active = false;
    // Points of the four-point guide placed so far, 0 .. 4.
    int fourPlaced = 4;
    // The pointer, in canvas pixels.
    CVector2<double> cursor;
    // The parallel guide's anchor point, in canvas pixels.
    CVector2<double> anchor;
};

class CVazavViewAux {
public:
    static constexpr uint32_t ComicColor = 0xFF4DE2E2u;
    static constexpr int ComicAlpha = 196;
    static constexpr uint32_t GuideColor = 0xFF4080FFu;
    static constexpr uint32_t SymmetryColor = 0xFF00B000u;

    explicit CVazavViewAux(CVazavView* view) : m_view(view) {}

    // The ruler images follow the client size: width x thickness and thickness x
    // height, the thickness being 20 interface pixels.
    void Resize(int width, int height);

    NOverlaySettings& Settings() { return m_settings; }
    const NOverlaySettings& Settings() const { return m_settings; }
    // The settings record of the view's document, which the View commands change;
    // defaults with a hidden grid when the document has no record.
    const CVazavSystem& Record() const;
    const CVazavGrid& Grid() const;

    // What the overlays show of the input side: the brush in use (its symmetry and,
    // for the debug display, its dabs) and the stroke being drawn. Not owned; null
    // shows nothing of them.
    void SetSources(const CVazavBrush* brush, const CStroke* stroke) { m_brush = brush, m_stroke = stroke; }
    const CVazavBrush* Brush() const { return m_brush; }
    const CStroke* Stroke() const { return m_stroke; }
    // The brush guide's editing state, set by the tool that places the guide.
    NGuideEdit& GuideEdit() { return m_guideEdit; }

    // ---- primitives (image coordinates unless said) ----

    // Black line, then a white twin one pixel down (more horizontal) or right.
    void DrawAnchorLine(COverlayList& out, double x0, double y0, double x1, double y1) const
    {
        DrawAnchorLineA(out, x0, y0, x1, y1, 128);
    }
    void DrawAnchorLineA(COverlayList& out, double x0, double y0, double x1, double y1, int opacity) const;
    // A two-tone Catmull-Rom curve through image points; two points make a plain
    // two-tone line, fewer nothing. The white pass is shifted one way for the whole
    // curve, chosen from its first and last points.
    void DrawAnchorLineCatA(COverlayList& out, const std::vector<CVector2<double>>& points, int opacity = 128) const;
    // Outline square of ceil(anchorSize) made even, inner one of int(ceil * 0.7) made even.
    void DrawAnchorRect(COverlayList& out, double x, double y, bool swap) const;
    void DrawAnchorCircle(COverlayList& out, double x, double y, uint32_t outline, uint32_t fill,
                          double scale) const;

    // ---- vector object anchors ----

    // The anchors of one object: its points joined by two-tone lines (an open chain;
    // not for rectangles, frames and square-cornered polygons), a handle on every
    // point, and a polygon frame's edge middles. several: more than one object is
    // selected (the handles swap colours).
    void DrawAnchor(COverlayList& out, const CVazavVector* object, bool several) const;
    // The anchors of the selected objects of a vector layer, in list order; nothing
    // without objects or a current one.
    void DrawAnchor(COverlayList& out, const CVazavLayer* layer) const;

    // The frame of an open transform of floating content, with its handles: the
    // rotate/zoom frame through its eight handles (none for a plain move), the free
    // quadrilateral with its corners and edge middles, or every row and column of
    // the mesh as a curve with a handle on each point. What the hit test takes.
    void DrawTransformFrame(COverlayList& out, const CVazavViewFloating& floating) const;

    // ---- material anchors and the material operation bar ----

    enum TMaterialOp : int { MaterialOpRotate = 0, MaterialOpUp, MaterialOpDown, MaterialOpDelete, MaterialOpProp,
                             MATERIAL_OPS };
    // Icons of the bar in cell order; other numbers are ignored.
    void SetMaterialOpIcon(int index, const CImage32& icon);
    // The bar as last drawn (cells of bar height from its left); empty when no
    // material was selected, so a press can never act on one that is not.
    const NRECT& MaterialBarRect() const { return m_materialBarRect; }
    // Frames of every material of the layer, handles and the bar for the current
    // one; nothing unless the current tool is a path tool (asked of the view's
    // document). The second form takes the tool and the document's answers.
    void DrawAnchorMaterial(COverlayList& out, const CVazavLayer* layer);
    void DrawAnchorMaterial(COverlayList& out, const CVazavLayer* layer, bool pathTool, bool canUpper,
                            bool canLower);

    // ---- debug points ----

    // Every dab of the brush's first fragment list; every input point of the stroke.
    void DrawFragment(COverlayList& out, const CVazavBrush& brush) const;
    void DrawStroke(COverlayList& out, const CStroke& stroke) const;

    // ---- rulers ----

    // Redraws both ruler images from the view's zoom, offset, mirror and the
    // document's size and resolution.
    void UpdateRuler();
    // The marks of both rulers, in the rulers' own pixels (what UpdateRuler draws
    // after filling them).
    void RulerCommands(COverlayList& horizontal, COverlayList& vertical) const;
    const CImage32& RulerH() const { return m_rulerH; }
    const CImage32& RulerV() const { return m_rulerV; }
    void SetRulerPos(int x, int y) { m_rulerPosX = x, m_rulerPosY = y; }

    // Client coordinates as if the view were not turned; turned about the canvas
    // centre, culled against the line clip rectangle.
    void DrawRotLine(COverlayList& out, double x0, double y0, double x1, double y1, uint32_t colour,
                     int opacity, bool doubled) const;
    // A template rectangle of width x height canvas pixels centred on client (cx, cy).
    void DrawCenterBox(COverlayList& out, double cx, double cy, double width, double height) const;

    // ---- grids, on the staging image, clipped to its changed rectangle r ----

    // The snap grid; brushGridGuide: the brush's grid guide is shown (drawn red instead).
    void DrawShapeGridGPU(COverlayList& out, const NOverlayStage& st, const NRECT& r,
                          bool brushGridGuide) const;
    void DrawGridGPU_Pixel(COverlayList& out, const NOverlayStage& st, const NRECT& r, bool blue) const;
    void DrawGridGPU_Cm(COverlayList& out, const NOverlayStage& st, const NRECT& r, bool blue) const;
    void DrawGridGPU_Mm(COverlayList& out, const NOverlayStage& st, const NRECT& r, bool blue) const;
    void DrawGridGPU_Div(COverlayList& out, const NOverlayStage& st, const NRECT& r, bool blue) const;

    // ---- document guides and the comic template (client overlay) ----

    void DrawGuide(COverlayList& out, bool interactive) const;
    void SetComicTemplateRect(const NRECT& r) { m_lineClipRect = r; }
    const NRECT& LineClipRect() const { return m_lineClipRect; }
    void DrawComicTemplate(COverlayList& out) const;
    void DrawTombo(COverlayList& out) const;

    // ---- brush guides (staging), symmetry and pen layers (client overlay) ----

    // The guide of align's current kind; the caller checks the tool takes snapping.
    void DrawBrushSnapGPU(COverlayList& out, const NOverlayStage& st, const NRECT& r, CVazavAlign& align,
                          const NGuideEdit& edit) const;
    // The curve guide with its editing frame (client overlay); nothing when
    // interactive or when the guide is not the curve. Writes the guide's cached
    // stroke, bar, button and stretch-handle rectangles. ctrlDown: Control is held,
    // so the pointer is not shown as a provisional last point.
    void DrawBrushSnapCurve(COverlayList& out, const NRECT& r, CVazavAlign& align, const NGuideEdit& edit,
                            bool interactive, bool ctrlDown) const;
    void DrawSymmetryLine(COverlayList& out, double x0, double y0, double x1, double y1) const;
    void DrawSymmetry(COverlayList& out, const CVazavBrushSymmetry& symm) const;
    void DrawPenLine(COverlayList& out, const CVazavBrushSymmetry& symm, const CVazavLayerPen& pen) const;
    void DrawPenLineHover(COverlayList& out, const CVazavBrushSymmetry& symm, const CVazavLayerPen& pen,
                          int index) const;
    void DrawPenAnchor(COverlayList& out, const CVazavBrushSymmetry& symm, const CVazavLayerPen& pen,
                       int index) const;
    void DrawPenAnchor(COverlayList& out, const CVazavBrushSymmetry& symm, const CVazavLayerPen& pen) const;
    // Frame and eight circle handles around the selected objects.
    void DrawPenRegion(COverlayList& out, const CVazavLayerPen& pen) const;
    // Translucent boxes over canvas rectangles.
    void FillPenDirty(COverlayList& out, const std::vector<NRECT>& rects, uint32_t colour) const;
    // Green boxes over the pen layer's tiles still waiting for their progressive redraw.
    void DrawPenTileRemain(COverlayList& out, const CVazavLayerPen& pen) const;

    // A brush-guide line: red, then a white twin; clipped to r when r is given.
    static void GuideLine(COverlayList& out, double x0, double y0, double x1, double y1, int opacity,
                          const NRECT* r);

private:
    void ToClient(double ix, double iy, double& x, double& y) const;
    void GridLines(COverlayList& out, const NOverlayStage& st, const NRECT& r, bool vertical,
                   double spacing, int count, uint32_t colour, int (*opacity)(int k, int unit), int unit,
                   bool twin) const;
    void ComicCross(COverlayList& out, double x, double y, double arm) const;
    void CornerMark(COverlayList& out, double x, double y, int sx, int sy, double d, double len) const;
    void PenPath(COverlayList& out, const CVazavBrushSymmetry& symm, const CVazavLayerPen& pen, int index,
                 bool hover) const;
    void FourPointGuide(COverlayList& out, const NRECT& r, CVazavAlign& align, const NGuideEdit& edit,
                        const NOverlayStage& st) const;

    void RulerH(COverlayList& out, int thickness, int length) const;
    void RulerV(COverlayList& out, int thickness, int length) const;
    void CurveFrame(COverlayList& out, NRECT b, CVazavAlign& align) const;

    CVazavView* m_view;
    NOverlaySettings m_settings;
    NRECT m_lineClipRect;
    NRECT m_materialBarRect;
    CImage32 m_materialOpIcons[MATERIAL_OPS];
    CImage32 m_rulerH;
    CImage32 m_rulerV;
    int m_rulerPosX = 0;
    int m_rulerPosY = 0;
    const CVazavBrush* m_brush = nullptr;
    const CStroke* m_stroke = nullptr;
    NGuideEdit m_guideEdit;
};

} // namespace zelk

// The application-wide engine settings record: how copies are pasted, how the
// selection and the checkerboard are drawn, how wheel, rotation and zoom behave, the
// tablet interface, the onion-skin colours, the zoom steps and the grid. The front end
// fills it between operations (ReadSettings for Config.ini); the engine only reads it,
// apart from the copy position the copy command writes. Every setter keeps its range,
// so a damaged settings file cannot put a value out of it.
#pragma once

#include "_vazav/brush/brush_align_grid.h"
#include "_vazav/layer/layer_type.h"
#include "zelk/filter/ip_dither.h"

#include <cstdint>
#include <functional>
#include <vector>

class QSettings;
class QString;

namespace zelk {

class CVazavCore;

class CVazavSystem {
public:
    CVazavSystem() { SetZoomConstant(); }

    // The changes the product makes to the constructor's defaults.
    void SetProductDefaults();
    // Told of a stored value that was not taken: its key and its text.
    using TRefused = std::function<void(const QString& key, const QString& value)>;
    // Reads the keys of Config.ini that are present, each through its setter; absent
    // keys and values that are not numbers of the key's kind (or not true or false)
    // keep the current value, and refused hears of each. The rotation step is kept
    // in 1 .. 90, the zoom mode, zoom direction and folder type in their choices,
    // the onion tints are made opaque, and a grid unit outside the four
    // stored codes (0 pixel, 1 cm, 2 division, 3 mm) is ignored.
    void ReadSettings(const QSettings& settings, const TRefused& refused = TRefused());
    // Writes the same keys from the current values; an inch grid is stored as pixels.
    void WriteSettings(QSettings& settings) const;
    // The stored code of a grid unit and back; -1 for a code that names none.
    static int GridUnitToCode(int unit);
    static int GridUnitFromCode(int code);

    // ---- copy and paste ----

    // Where the last copy was taken from, and from which document. The document is
    // kept by its number, never by its address: a document opened later at a freed
    // address is another document and must not inherit the paste position.
    void SetCopyPos(int x, int y, const CVazavCore* source);
    // 0, 0 unless doc is the copy source: a paste lands where it was copied only in
    // the same document.
    void GetCopyPos(int& x, int& y, const CVazavCore* doc) const;
    // Names source as the copy source and keeps the position (a copy that put nothing
    // on the clipboard).
    void SetCopySource(const CVazavCore* source);
    // The number of the document copied from; 0 before any copy.
    uint64_t CopySourceNumber() const { return m_copySource; }
    // Resolution given to copied images; 0 (or less) means the default 600.
    int CopyDpi() const { return m_copyDpi; }
    void SetCopyDpi(int dpi) { m_copyDpi = dpi > 0 ? dpi : 600; }

    // ---- tablet ----

    // 0 both kinds of tablet input, 1 only the Wintab-style samples, 2 only the
    // system pen events.
    int TabletAPI() const { return m_tabletAPI; }
    void SetTabletAPI(int api) { m_tabletAPI = api < 0 ? 0 : api > 2 ? 2 : api; }
    bool WintabEnabled() const { return m_tabletAPI == 0 || m_tabletAPI == 1; }
    bool TabletPCEnabled() const { return m_tabletAPI == 0 || m_tabletAPI == 2; }
    // Strokes arrive through the brush input thread.
    bool EventThread() const { return m_eventThread; }
    void SetEventThread(bool on) { m_eventThread = on; }

    // A stroke drawn through several layers leaves clipping layers out.
    bool ClippingExclusion() const { return m_clippingExclusion; }
    void SetClippingExclusion(bool on) { m_clippingExclusion = on; }

    // 1: new colour layers are 64-bit and new density layers 16-bit.
    int HighDepthLayers() const { return m_highDepthLayers; }
    void SetHighDepthLayers(int v) { m_highDepthLayers = v; }
    TLayerType LayerARGB() const { return m_highDepthLayers == 1 ? Layer64Bpp : Layer32Bpp; }
    TLayerType LayerDensity() const { return m_highDepthLayers == 1 ? Layer16Bpp : Layer8Bpp; }

    // ---- view navigation ----

    // The zoom steps of every view, ascending and never empty.
    const std::vector<double>& ZoomList() const { return m_zoomList; }
    // The built-in steps: powers of two from 1/64 to 64, each followed by 1.33 times
    // it below 1 and 1.5 times it above.
    void SetZoomConstant()
    {
        m_zoomList = {0.015625, 0.02078125, 0.03125, 0.0415625, 0.0625, 0.083125, 0.125,
                      0.16625,  0.25,       0.3325,  0.5,       0.665,  1,        1.5,
                      2,        3,          4,       6,         8,      12,       16,
                      24,       32,         48,      64};
    }
    // Pointer zoom (wheel, click) keeps the view centre instead of the point under the pointer.
    bool ZoomAtCenter() const { return m_zoomAtCenter; }
    void SetZoomAtCenter(bool on) { m_zoomAtCenter = on; }
    // Rulers along the top and left of the canvas window.
    bool Ruler() const { return m_ruler; }
    void SetRuler(bool on) { m_ruler = on; }
    // 73 steps: between each pair of built-in neighbours a and b also a + 0.2 (b - a)
    // and a + 0.5 (b - a).
    void SetZoomConstant2();

    // "env/wheel", "env/zoomType", "env/zoomDir".
    bool Wheel() const { return m_wheel; }
    void SetWheel(bool on) { m_wheel = on; }
    int ZoomType() const { return m_zoomType; }
    void SetZoomType(int t) { m_zoomType = t; }
    int ZoomDir() const { return m_zoomDir; }
    void SetZoomDir(int d) { m_zoomDir = d; }
    // Degrees of one rotate-left or rotate-right command ("env/rotate"). Stored as
    // read; the rotate command counts a step below 1 as 1.
    int RotateStep() const { return m_rotateStep; }
    void SetRotateStep(int degrees) { m_rotateStep = degrees; }
    // A committed pinch rotation near 0 becomes 0.
    bool RotateSnap() const { return m_rotateSnap; }
    void SetRotateSnap(bool on) { m_rotateSnap = on; }
    // The right button picks colours ("env/rightSpoit").
    bool RightSpoit() const { return m_rightSpoit; }
    void SetRightSpoit(bool on) { m_rightSpoit = on; }
    bool RightHanded() const { return m_rightHanded; }
    void SetRightHanded(bool on) { m_rightHanded = on; }

    // ---- display switches ----

    bool ShowGuides() const { return m_showGuides; }
    void SetShowGuides(bool on) { m_showGuides = on; }
    bool ShowBrushSize() const { return m_showBrushSize; }
    void SetShowBrushSize(bool on) { m_showBrushSize = on; }
    // Diagnostics: the region each update redraws, the last stroke and its last fragment.
    bool ShowUpdateRegion() const { return m_showUpdateRegion; }
    void SetShowUpdateRegion(bool on) { m_showUpdateRegion = on; }
    bool ShowLastStroke() const { return m_showLastStroke; }
    void SetShowLastStroke(bool on) { m_showLastStroke = on; }
    bool ShowLastFragment() const { return m_showLastFragment; }
    void SetShowLastFragment(bool on) { m_showLastFragment = on; }
    // The view is redrawn during hand drags and pinches; rulers need it.
    bool LiveRedraw() const { return m_liveRedraw; }
    void SetLiveRedraw(bool on) { m_liveRedraw = on; }
    bool TransformHandle() const { return m_transformHandle; }
    void SetTransformHandle(bool on) { m_transformHandle = on; }
    bool LiveTransform() const { return m_liveTransform; }
    void SetLiveTransform(bool on) { m_liveTransform = on; }
    bool UndoLayerVisible() const { return m_undoLayerVisible; }
    void SetUndoLayerVisible(bool on) { m_undoLayerVisible = on; }
    // The view's rotate-zoom blit never smooths; or smooths even while the view is
    // dragged, zoomed by a drag or turned, where it otherwise keeps to right angles.
    bool NeverSmooth() const { return m_neverSmooth; }
    void SetNeverSmooth(bool on) { m_neverSmooth = on; }
    bool AlwaysSmooth() const { return m_alwaysSmooth; }
    void SetAlwaysSmooth(bool on) { m_alwaysSmooth = on; }
    // The overlay (handles, guides, frames) is left as it is at every redraw.
    bool OverlayFreeze() const { return m_overlayFreeze; }
    void SetOverlayFreeze(bool on) { m_overlayFreeze = on; }
    // The view keeps a copy of what it shows, for drawings made over it and taken back.
    bool ViewCache() const { return m_viewCache; }
    void SetViewCache(bool on) { m_viewCache = on; }
    // Pixels into which layer and mask thumbnails are fitted.
    int ThumbSize() const { return m_thumbSize; }
    void SetThumbSize(int n) { m_thumbSize = n; }
    int LayerFolderType() const { return m_layerFolderType; }
    void SetLayerFolderType(int t) { m_layerFolderType = t; }
    // Client-pixel size of anchor handles.
    double AnchorSize() const { return m_anchorSize; }
    void SetAnchorSize(double s) { m_anchorSize = s; }
    // The gutters between comic frames: the horizontal one between frames side by
    // side, the vertical one between frames one above the other, in pixels when the
    // unit is 1 and in tenths of a centimetre otherwise. Gaps are kept in 0 .. 10000.
    int FrameGapX() const { return m_frameGapX; }
    int FrameGapY() const { return m_frameGapY; }
    int FrameGapUnit() const { return m_frameGapUnit; }
    bool FrameGapPixels() const { return m_frameGapUnit == 1; }
    void SetFrameGapX(int gap) { m_frameGapX = ClampFrameGap(gap); }
    void SetFrameGapY(int gap) { m_frameGapY = ClampFrameGap(gap); }
    void SetFrameGapUnit(int unit) { m_frameGapUnit = unit; }
    bool ShapeGrid() const { return m_shapeGrid; }
    void SetShapeGrid(bool on) { m_shapeGrid = on; }
    bool CacheRebuild() const { return m_cacheRebuild; }
    void SetCacheRebuild(bool on) { m_cacheRebuild = on; }
    bool CurveGuideDisplay() const { return m_curveGuideDisplay; }
    void SetCurveGuideDisplay(bool on) { m_curveGuideDisplay = on; }
    uint8_t DisplayByte() const { return m_displayByte; }
    void SetDisplayByte(uint8_t b) { m_displayByte = b; }

    CVazavGrid& Grid() { return m_grid; }
    const CVazavGrid& Grid() const { return m_grid; }

    // ---- selection display ----

    // The marching ants round the selection.
    bool SelectOutline() const { return m_selectOutline; }
    void SetSelectOutline(bool on) { m_selectOutline = on; }
    // The selection is being edited as an image (set when a tool is chosen).
    bool SelectEdit() const { return m_selectEdit; }
    void SetSelectEdit(bool on) { m_selectEdit = on; }
    // 0 selection pen, 1 selection eraser.
    int SelectPenMode() const { return m_selectPenMode; }
    void SetSelectPenMode(int mode) { m_selectPenMode = mode; }
    // 1 outside not highlighted, 3 highlighted (2 highlights too).
    int SelectDisplayMode() const { return m_selectDisplayMode; }
    void SetSelectDisplayMode(int mode) { m_selectDisplayMode = mode; }
    // The tint of the selected area while the selection is edited as an image (0xAARRGGBB).
    uint32_t SelectEditColor() const { return m_selectEditColor; }
    int SelectEditAlpha() const { return m_selectEditAlpha; }
    void SetSelectEdit(uint32_t colour, int alpha)
    {
        m_selectEditColor = colour;
        m_selectEditAlpha = alpha;
    }
    // The tint of the unselected area in display modes 2 and 3.
    uint32_t HighlightColor() const { return m_highlightColor; }
    int HighlightAlpha() const { return m_highlightAlpha; }
    void SetHighlight(uint32_t colour, int alpha)
    {
        m_highlightColor = colour;
        m_highlightAlpha = alpha;
    }

    // ---- canvas display ----

    // Around the canvas.
    uint32_t DeskColor() const { return m_deskColor; }
    void SetDeskColor(uint32_t c) { m_deskColor = c; }
    // The two squares under a transparent background, light and dark pairs, and the
    // pattern's period in interface pixels (a power of two).
    uint32_t CheckerColor(bool dark, int k) const { return m_checker[dark ? 1 : 0][k ? 1 : 0]; }
    void SetCheckerColor(bool dark, uint32_t first, uint32_t second)
    {
        m_checker[dark ? 1 : 0][0] = first;
        m_checker[dark ? 1 : 0][1] = second;
    }
    int CheckerPeriod() const { return m_checkerPeriod; }
    void SetCheckerPeriod(int n) { m_checkerPeriod = n; }
    // The mid grey of forms.
    static uint32_t FormColor() { return 0xff808080u; }
    // Onion skin: the silhouettes of the previous and next frames.
    uint32_t OnionPrevColor() const { return m_onionPrev; }
    uint32_t OnionNextColor() const { return m_onionNext; }
    int OnionAlpha() const { return m_onionAlpha; }
    void SetOnion(uint32_t prev, uint32_t next, int alpha)
    {
        m_onionPrev = prev;
        m_onionNext = next;
        m_onionAlpha = alpha;
    }
    void SetOnionPrevColor(uint32_t c) { m_onionPrev = c; }
    void SetOnionNextColor(uint32_t c) { m_onionNext = c; }

    // ---- 1-bit fills ----

    // The one dither screen of gradient and texture fills into 1-bit targets: the
    // default circle screen, never re-typed.
    const CDither& Dither() const { return m_dither; }

private:
    static constexpr int MAX_FRAME_GAP = 10000;
    static int ClampFrameGap(int gap) { return gap < 0 ? 0 : gap > MAX_FRAME_GAP ? MAX_FRAME_GAP : gap; }

    int m_copyX = 0, m_copyY = 0;
    int m_copyDpi = 600;
    uint64_t m_copySource = 0;
    int m_selectPenMode = 0;
    bool m_clippingExclusion = false;
    int m_highDepthLayers = 0;
    std::vector<double> m_zoomList;
    bool m_zoomAtCenter = false;
    bool m_ruler = true;
    bool m_selectOutline = true;
    bool m_selectEdit = false;
    int m_selectDisplayMode = 1;
    uint32_t m_selectEditColor = 0xffff0000u;
    int m_selectEditAlpha = 96;
    uint32_t m_highlightColor = 0xff77abd3u;
    int m_highlightAlpha = 128;
    uint32_t m_deskColor = 0xff707070u;
    uint32_t m_checker[2][2] = {{0xfff8f8f8u, 0xffe8e8e8u}, {0xff404040u, 0xff202020u}};
    int m_checkerPeriod = 16;
    uint32_t m_onionPrev = 0xffff0000u;
    uint32_t m_onionNext = 0xff00ff00u;
    int m_onionAlpha = 64;
    CVazavGrid m_grid;
    bool m_showGuides = true;
    bool m_showBrushSize = false;
    bool m_showUpdateRegion = false;
    bool m_showLastStroke = false;
    bool m_showLastFragment = false;
    int m_rotateStep = 30;
    bool m_rotateSnap = true;
    int m_thumbSize = 36;
    int m_layerFolderType = 0;
    bool m_wheel = false;
    int m_zoomType = 0;
    int m_zoomDir = 0;
    bool m_rightSpoit = false;
    bool m_undoLayerVisible = true;
    bool m_liveRedraw = true;
    bool m_transformHandle = true;
    bool m_liveTransform = true;
    bool m_eventThread = false;
    int m_tabletAPI = 0;
    double m_anchorSize = 7.0;
    CDither m_dither;
    bool m_rightHanded = true;
    int m_frameGapX = 2;
    int m_frameGapY = 6;
    int m_frameGapUnit = 0;
    bool m_shapeGrid = false;
    bool m_cacheRebuild = true;
    bool m_neverSmooth = false;
    bool m_alwaysSmooth = false;
    bool m_overlayFreeze = false;
    bool m_viewCache = true;
    bool m_curveGuideDisplay = false;
    uint8_t m_displayByte = 1;
};

} // namespace zelk

// The application-wide record of what the next edit uses: the brush stroke and the
// brush settings it is drawn with, the built-in settings of the stamp, liquify and
// dot tools, the foreground and background colours, whether a tablet pen is near
// the tablet, and the options of every tool. The option bars write the options and
// the edit handlers read them; the record itself holds data and a few colour
// conversions. Every document core points to one control and never owns it.
//
// Written by the GUI thread only and read by the brush input thread of whichever
// canvas draws; nothing is locked.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/symmetry.h"
#include "_vazav/document/color_profiles.h"
#include "zelk/core/image.h"
#include "zelk/core/pixel.h"
#include "zelk/effect/grad_map.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace zelk {

class CVazavBrush;

// What the brush tool draws, chosen in its option bar: freehand, or one of its
// shape strokes. Freehand strokes and brush snapping begin only in freehand.
namespace shape_stroke {
enum : int {
    Freehand = 0,
    Line = 1,
    Polyline = 2,
    Polygon = 3,
    Rect = 4,
    Ellipse = 5,
    Curve = 6,
};
} // namespace shape_stroke

// Sampling with the eyedropper.
struct NEyedropperOptions {
    bool ignoreLayerColor = false;
    bool ignoreDraft = false;
    // 0 the composited canvas, 1 the current layer.
    int source = 0;
    // Radius handed to the layers' averaged pixel read.
    int area = 0;
    // An empty spot of a layer gives the transparent colour instead of opaque white.
    bool transparent = false;
    // The eyedropper keeps sampling while the pointer is dragged.
    bool dragPick = false;
};

// Rectangle, ellipse, polygon, line and frame fills.
struct NShapeFillOptions {
    bool antiAlias = false;
    bool dragOption1 = false;
    double lineWidth = 10.0;
    int opacity = 255;
    bool polygonOption = false;
    bool dragOption2 = false;
    bool roundCorners = false;
    // The option bar's percentage / 100.
    double roundness = 1.0;
};

struct NBucketOptions {
    // 1 selects the bucket fill's second way of filling.
    int target = 0;
    bool mobile = true;
    bool toggle = false;
    // With Control up, a click on a black pixel of the bucket reference fills nothing.
    bool protect = true;
    bool antiAlias = false;
    // Pixels the fill mask grows by; negative shrinks it.
    int expand = 0;
    // Gap-closing size in pixels, 0 when off.
    int gap = 0;
    int densityParam = 1;
};

struct NClosedFillOptions {
    bool on = false;
    int options[2] = {0, 0};
    int opacity = 255;
    bool switches[2] = {true, true};
    // values[1] is the gap-closing size in pixels.
    int values[4] = {0, 0, 0, 0};
};

struct NGradientOptions {
    int kind = 1;
    int options[2] = {0, 0};
};

struct NSelectionOptions {
    // 0 new, 1 add, 2 subtract, 3 intersect.
    int operation = 0;
    bool antiAlias = true;
    bool dragOption1 = false;
    bool roundCorners = false;
    double roundness = 1.0;
    bool polygonOption = false;
    bool dragOption2 = false;
};

struct NWandOptions {
    int target = 0;
    int step = 0;
    // Gap-closing size in pixels, 0 when off.
    int gap = 0;
    bool option = true;
    int densityParam = 1;
    bool toggle = false;
};

// The selection-drag option and the move tool's options.
struct NPointerOptions {
    bool selectionDrag = false;
    // A click makes the layer under it current.
    bool pickLayer = false;
    // Also read by the keyboard nudges and when a drag is cancelled.
    bool moveOption = true;
    bool moveSelection = false;
    // Frozen into the document's move modifiers when a move begins.
    bool asIfShift = false;
    bool asIfCtrl = false;
};

struct NFrameDivideOptions {
    bool on = true;
    int gapX = 4;
    int gapY = 8;
    // 0 pixels; otherwise the gap is in tenths of a centimetre at the document's dpi.
    int unitX = 0;
    int unitY = 0;
};

class CVazavEngineCMS;

class CVazavControl {
public:
    // Mouse-only input for this long after the pen's last event means the pen has
    // gone, when the system's proximity-leave never came.
    static constexpr uint64_t PEN_AWAY_MS = 300;

    CVazavControl();
    ~CVazavControl();
    CVazavControl(const CVazavControl&) = delete;
    CVazavControl& operator=(const CVazavControl&) = delete;

    // ---- brush ----

    CBrushStroke& Brush() { return m_brush; }
    const CBrushStroke& Brush() const { return m_brush; }
    // The stroke engine that draws the brush stroke onto the current canvas's target.
    CVazavBrush& BrushEngine() { return *m_engine; }
    const CVazavBrush& BrushEngine() const { return *m_engine; }
    // The settings of the brush stroke, or the pen settings when it has none.
    CBrushInfo* BrushInfo();
    const CBrushInfo* BrushInfo() const;
    // Not owned; the application core passes the stamp, liquify or dot settings
    // below while their tool is chosen, else the brush chosen in the brush list.
    void SetBrushInfo(CBrushInfo* info) { m_brush.SetInfo(info); }
    CBrushInfo& PenInfo() { return m_pen; }
    CBrushInfo& StampInfo() { return m_stamp; }
    CBrushInfo& LiquifyInfo() { return m_liquify; }
    CBrushInfo& DotInfo() { return m_dot; }

    // ---- colours ----
    // The stored colours keep alpha 255; a colour of alpha 0 given as foreground
    // means "transparent": brushes erase and fills clear, and the colour stays.

    // The colours are single words: a stroke starting on the brush thread copies them
    // while the interface may set them.
    TBpp32 Color() const { return Opaque(MakeBpp32(m_color.load(std::memory_order_relaxed))); }
    TBpp32 ColorBG() const { return Opaque(MakeBpp32(m_colorBG.load(std::memory_order_relaxed))); }
    bool Transparent() const { return m_transparent.load(std::memory_order_relaxed); }
    // 0 while transparent, else Color().
    TBpp32 FillColor() const { return Transparent() ? MakeBpp32(0) : Color(); }
    void SetColor(TBpp32 c);
    void SetColorBG(TBpp32 c) { m_colorBG.store(Opaque(c).argb, std::memory_order_relaxed); }
    // Exchanges the two stored colours; the transparent flag stays.
    void SwapColor();
    // Black on white, not transparent.
    void InitColor();
    // Ink density for 8-bit layers: 255 - (R + G + B) / 3, 0 for white.
    TBpp8 Color8() const { return Ink8(Color()); }
    TBpp8 ColorBG8() const { return Ink8(ColorBG()); }
    // 1-bit ink: set when (R + G + B) / 3 is 127 or less.
    TBpp1 Color1() const { return Ink1(Color()); }
    TBpp1 ColorBG1() const { return Ink1(ColorBG()); }

    // ---- colour management ----

    // image converted in place through the document's colour transform while
    // colour management is on.
    static void ApplyCMS(CVazavEngineCMS* cms, CImage32* image);

    // The catalogue of ICC profile files every document picks from.
    CColorProfiles& Profiles() { return m_profiles; }
    const CColorProfiles& Profiles() const { return m_profiles; }

    // ---- tablet proximity ----
    // The system's proximity events are unreliable here: a pen press or move counts
    // as the pen being near, a proximity leave or PEN_AWAY_MS of mouse-only input
    // as gone. Times are the input events' millisecond stamps. Mouse events that
    // the system made from pen input are pen input, not mouse input.

    bool TabletProximity() const { return m_tabletProximity; }
    void OnTabletInput(uint64_t ms);
    void OnTabletLeave();
    void OnMouseInput(uint64_t ms);

    // ---- gap levels ----

    // The gap-closing size in pixels of a gap level: 0 -> 2, 1 -> 4, 2 -> 8,
    // 3 -> 12, 4 -> 15, any other -> 2.
    static int LeakIndexToValue(int level);

    // ---- options, written by the option bars and the settings ----

    // One of shape_stroke.
    int shapeStrokeMode = shape_stroke::Freehand;
    bool shapeStrokeVariant = false;
    // Handed to every stroke update unless the brush carries its own setting.
    bool strokeUpdate = true;
    // Replaces strokeUpdate while the settings' alternative brush mode is on.
    bool strokeUpdate2 = true;
    bool stylus = true;
    // A held key turns the brush into an eraser.
    bool tempEraser = false;
    bool shapeStrokeOption = false;
    int brushValue = 30;
    // The inverse of the tablet workaround setting.
    bool tabletWorkaroundOff = false;
    double pressureGamma = 1.0;
    // Anti-aliased dabs unless the brush says otherwise.
    bool brushAA = true;
    // The first and last pressure of a stroke forced to 0.
    bool brushBothZero = false;
    // Smoothing window of strokes whose brush has no correction of its own.
    int brushCorrection = 2;
    bool selectPenAA = true;
    // Cleared whenever the pen comes near or goes.
    bool penState = false;
    int brushFeel = 1;
    int brushLatency = 2;
    // 0: the stamp tool draws as a stamp brush; 1: as a pattern brush through the
    // stamp pattern below.
    int stampMode = 0;
    // Not owned.
    const CImage32* stampPattern32 = nullptr;
    const CImage8* stampPattern8 = nullptr;
    const CImage1* stampPattern1 = nullptr;
    bool pointerMoveOption = false;
    // Off: every sample has pressure 1.
    bool pressure = true;
    // Samples at sub-pixel positions are used unsmoothed.
    bool lowBrushLatency = false;
    // Strokes come from pointer events, stylus samples are ignored (set from the
    // tablet state on proximity and tablet events).
    bool forcePointerEvents = false;
    // The brush symmetry: brushes and shape strokes are drawn through it.
    CVazavBrushSymmetry symmetry;
    // The shape symmetry, apart from the brush's: the shape fills use it.
    CVazavBrushSymmetry shapeSymmetry;
    // The dot pen's edge: 1 anti-aliased, 2 hard.
    int dotAAMode = 2;
    // The liquify strength stays as the stroke started.
    bool liquifyFixed = false;

    NEyedropperOptions eyedropper;
    NShapeFillOptions shapeFill;
    NBucketOptions bucket;
    NClosedFillOptions closedFill;
    NGradientOptions gradient;
    NSelectionOptions selection;
    NWandOptions wand;
    NPointerOptions pointer;
    NFrameDivideOptions frameDivide;

private:
    static TBpp32 Opaque(TBpp32 c) { return MakeBpp32(c.argb | 0xFF000000u); }
    static TBpp8 Ink8(TBpp32 c) { return TBpp8{uint8_t(255 - ARGB2Y2(c))}; }
    static TBpp1 Ink1(TBpp32 c) { return TBpp1{uint8_t(ARGB2Y2(c) <= 127 ? 1 : 0)}; }
    void SetProximity(bool on);

    CColorProfiles m_profiles;
    CBrushStroke m_brush;
    std::unique_ptr<CVazavBrush> m_engine;
    CBrushInfo m_pen;
    CBrushInfo m_stamp;
    CBrushInfo m_liquify;
    CBrushInfo m_dot;
    std::atomic<uint32_t> m_color{0xFF000000u};
    std::atomic<uint32_t> m_colorBG{0xFFFFFFFFu};
    std::atomic<bool> m_transparent{false};
    bool m_tabletProximity = false;
    uint64_t m_lastPenMs = 0;

    // ---- gradient fills ----
public:
    // 0 foreground to background, 1 foreground to transparent, 2 transparent to
    // foreground, 3 the chosen multi-stop gradient.
    int gradColor = 0;
    // The two-colour gradient: 0 linear, 1 radial; 0 pad, 1 repeat, 2 reflect.
    int gradType = 0;
    int gradSpread = 0;
    // The chosen multi-stop gradient's tables, kept current by the gradient preview;
    // the 32-bit table's m_type, m_spread and m_aa are the gradient's shape, spread
    // and anti-aliasing.
    CGradMap<TBpp32> gradMap32;
    CGradMap<TBpp64> gradMap64;
};

} // namespace zelk

// The status readouts the pointer gestures refresh: coordinates, move offsets, the
// dragged rectangle, the colour under the pointer and the tool's hint line.
#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/drag_switches.h"
#include "_vazav/event/event_brush.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "zelk/blend/vazav_string.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/string_util.h"
#include "zelk/core/vazav.h"

#include <cmath>
#include <cstdlib>

namespace zelk {

namespace {

// Builds texts such as "( 3, 4 )". The brackets bring their own spaces, and the first number is
// already a string, so the + signs join text instead of moving a pointer.
std::wstring Pair(const wchar_t* open, int a, int b, const wchar_t* close)
{
    return open + IntToStringN(a) + L", " + IntToStringN(b) + close;
}

std::wstring N(int v) { return IntToStringN(v); }
// Takes the percentages and mask values, which are worked out in unsigned arithmetic; they are
// small enough for the cast to int.
std::wstring N(unsigned v) { return IntToStringN(int(v)); }

// The layer's pixel at layer point (x, y), by depth; other kinds add nothing.
std::wstring LayerPixelText(const CVazavLayer& layer, int x, int y, int r)
{
    // The point must already be relative to the layer; Color subtracts the layer's offset before
    // it calls. The radius r is passed on, so the value is an average when the eyedropper has an
    // area.
    switch (layer.Type()) {
    case Layer64Bpp: {
        const TBpp64 c = layer.Img64().PixelGetAverage(x, y, r);
        // The 16-bit channels are shown twice, first cut to 8 bits and then in full: 32768 reads
        // 128 in the first group and 32768 in the second.
        return L" RGB/A [ " + N(c.r >> 8) + L", " + N(c.g >> 8) + L", " + N(c.b >> 8) + L" / " + N(c.a >> 8) +
               L" ] = [ " + N(c.r) + L", " + N(c.g) + L", " + N(c.b) + L" / " + N(c.a) + L" ]";
    }
    case Layer32Bpp: {
        const TBpp32 c = layer.Img32().PixelGetAverage(x, y, r);
        return L"   " + layer.Name() + L" RGB/A [ " + N(c.r) + L", " + N(c.g) + L", " + N(c.b) + L" / " + N(c.a) +
               L" ]";
    }
    case Layer8Bpp: {
        const unsigned v = layer.Img8().PixelGetAverage(x, y, r).v;
        // Whole-number division rounds down, so 128 gives 50% and 254 gives 99%; only 255 reads
        // 100%.
        return L"   " + layer.Name() + L" [ " + N(v) + L" , " + N(v * 100u / 255u) + L"% ]";
    }
    case Layer1Bpp: return L"   " + layer.Name() + (layer.Img1().PixelGetAverage(x, y, r).v ? L" [1]" : L" [0]");
    default: return std::wstring();
    }
}

} // namespace

std::wstring CVazavCaption::Coord(const CVazavEvent& event)
{
    const CVazavEventMouse& m = *event.Mouse();
    const CVazavTool* tool = event.Tool();
    double x = m.SnapX(), y = m.SnapY();
    // Freehand brushes are not shown at the snapped point but at the pointer's own image position.
    if (tool && (tool->TypeBrush() || tool->IsBrushDot())) x = m.ImageX(), y = m.ImageY();
    // Fills and selections work with edges between pixels, so the nearest edge is shown: a snapped
    // 10.6 reads 11 here, but 10 for a tool that names the pixel it is on.
    if (tool && (tool->IsFill() || tool->IsSelect()))
        return Pair(L"( ", int(std::round(m.SnapX())), int(std::round(m.SnapY())), L" )");
    // Floor, not a cast, so that -0.5 reads -1 and not 0.
    return Pair(L"( ", int(std::floor(x)), int(std::floor(y)), L" )");
}

// Three moves can supply the offset, and a later one replaces an earlier one: the selection, then
// the floating transform, then the layer. An empty result means that nothing is moving.
std::wstring CVazavCaption::Offset(const CVazavEvent& event)
{
    const CVazavEventMouse& m = *event.Mouse();
    int dx = 0, dy = 0;
    bool shown = false;
    if (m.SelectMoving()) {
        // The same rounding as in SelectMoveOffset, so the readout matches the move that is
        // committed. From 10.2 to 12.9 the difference 2.7 becomes 3.
        dx = int(std::floor(m.ImageX() + 0.5 - m.PressX()));
        dy = int(std::floor(m.ImageY() + 0.5 - m.PressY()));
        shown = true;
    }
    const CVazavViewFloating* floating = event.Floating();
    if (floating && floating->TransformMode()) {
        dx = int(floating->TransformOfsX_Align());
        dy = int(floating->TransformOfsY_Align());
        shown = true;
    }
    if (event.LayerMoveFlag()) {
        if (const CVazavLayer* layer = event.ActiveLayer()) {
            dx = layer->MovingX_Int();
            dy = layer->MovingY_Int();
            shown = true;
        }
    }
    // A move that is back at its start still shows "-> ( 0, 0 )"; only the lack of a move gives an
    // empty text.
    return shown ? Pair(L"-> ( ", dx, dy, L" )") : std::wstring();
}

std::wstring CVazavCaption::Rect(const CVazavEvent& event)
{
    const CVazavEventMouse& m = *event.Mouse();
    const CVazavTool* tool = event.Tool();
    // Without a tool the default switches apply. With one, Control() is used without a check, so
    // it has to exist.
    const NDragSwitches switches = tool ? DragSwitches(*tool, *event.Control()) : NDragSwitches{};
    const bool constrain = switches.aspect, centre = switches.centre;
    // With either switch on, the shape's corners are no longer the two ends of the drag, so just
    // the size is shown.
    if (constrain || centre) {
        double w = m.SnapX() - m.SnapPressX(), h = m.SnapY() - m.SnapPressY();
        // The aspect is fixed before the doubling, as in GetFillSelectRect.
        if (constrain) CVazav::FixAspect(w, h);
        // The press is the middle of a centred shape, so the drag covers half of it: 30 by 20 is
        // shown as 60 by 40.
        if (centre) w *= 2, h *= 2;
        return Pair(L" ( ", std::abs(int(w)), std::abs(int(h)), L" )");
    }
    const int sx = int(m.SnapPressX()), sy = int(m.SnapPressY());
    const int ex = int(m.SnapX()), ey = int(m.SnapY());
    const int w = std::abs(int(m.SnapX() - m.SnapPressX()));
    const int h = std::abs(int(m.SnapY() - m.SnapPressY()));
    const int dpi = event.Core() ? event.Core()->Dpi() : 0;
    return L" " + Pair(L"( ", sx, sy, L" ) - ") + Pair(L"( ", ex, ey, L" )") + Pair(L" = ( ", w, h, L" ) px = ") +
           L"( " + DoubleToStringN(Pixel2Cm(w, dpi), 2) + L", " + DoubleToStringN(Pixel2Cm(h, dpi), 2) + L" ) cm ";
}

// Joins the canvas colour, the active layer's own pixel, its mask, the source hint and the liquify
// shift into one line. Parts that do not apply are left out.
std::wstring CVazavCaption::Color(const CVazavEvent& event)
{
    const CVazavEventMouse& m = *event.Mouse();
    const NEyedropperOptions& o = event.Control()->eyedropper;
    // A negative area counts as a single pixel. Above zero the text starts with a star, to show
    // that the values are averages.
    const int r = std::max(o.area, 0);
    const int x = int(std::floor(m.ImageX())), y = int(std::floor(m.ImageY()));
    std::wstring text;
    if (r > 0) text += L"* ";
    const TBpp32 c = event.SpoitColorCanvas(x, y);
    text += L"RGB [ " + N(c.r) + L", " + N(c.g) + L", " + N(c.b) + L" ]";
    CVazavEngine* core = event.Core();
    const CVazavLayer* layer = event.ActiveLayer();
    if (layer) {
        // Pixels are read in the layer's own coordinates: canvas x 120 on a layer offset by 100 is
        // layer x 20. The mask has an offset of its own and is converted separately.
        const int lx = x - layer->OfsX(), ly = y - layer->OfsY();
        text += LayerPixelText(*layer, lx, ly, r);
        if (const CVazavLayerMask* mask = layer->Mask()) {
            const unsigned v = mask->Img().PixelGetAverage(x - mask->OfsX(), y - mask->OfsY(), r).v;
            // The mask holds 16 bits: 32768 is shown as 128 and 50%. Times 100 the largest value
            // is 6553500, which fits in 32 bits.
            text += L"    Mask: [ " + N(v >> 8) + L" , " + N(v * 100u / 65535u) + L"% ]";
        }
    }
    if (o.source == 0)
        text += L"  " + S(VazavStrHintColorLayer);
    else if (o.source == 1)
        text += L"  " + S(VazavStrHintColorCanvas);
    if (layer) {
        const CImageTile<CImage64>* liquify = core->LiquifyBuffer();
        const int lx = x - layer->OfsX(), ly = y - layer->OfsY();
        // One 64-bit pixel packs two signed 32-bit numbers, the x shift in the low half and y in
        // the high half. Radius 0 reads the single pixel whatever the eyedropper's area is. Zero
        // means no shift, and nothing is added.
        const uint64_t d = liquify ? liquify->PixelGetAverage(lx, ly, 0).argb : 0;
        if (d != 0) {
            // The number has 16 fraction bits: 0x00018000 is 98304, and divided by 65536 gives
            // 1.5. The signed cast matters: 0xFFFF0000 must give -1, where an unsigned value would
            // give 65535.
            const double dx = int32_t(uint32_t(d & 0xFFFFFFFFu)) / 65536.0;
            const double dy = int32_t(uint32_t(d >> 32)) / 65536.0;
            text += L" Liq( " + DoubleToStringN(dx, 4) + L", " + DoubleToStringN(dy, 4) + L" )";
        }
    }
    return text;
}

std::wstring CVazavCaption::Ruler(const CVazavEvent&) { return std::wstring(); }

// The order of the tests is the priority. Nearly every match replaces the text so far, so the last
// one that applies is shown, and moving a test changes which hint wins.
std::wstring CVazavCaption::Default(const CVazavEvent& event)
{
    const CVazavLayer* layer = event.ActiveLayer();
    const CVazavTool* tool = event.Tool();
    if (!layer || !tool) return std::wstring();
    std::wstring text;
    const CBrushInfo* brush = event.Control()->Brush().Info();
    if (tool->IsBrushPen()) {
        // The drawable kinds 0 ... 4 in the order of their hints.
        const int kind = event.Brush()->DrawableType();
        // The kind is added to the first string's number, so the five hints have to stay
        // consecutive. Other kinds show nothing here.
        if (kind >= 0 && kind < 5) text = S(TVazavString(VazavStrHintBrush + kind));
        // An edge brush replaces the hint for its kind.
        if (brush && brush->TypeEdge())
            text = S(brush->CanKeepEdge() ? VazavStrHintEdgeKeep : VazavStrHintEdgeOpaque);
    }
    if (tool->IsSelect() && !tool->IsSelectPen()) text = S(VazavStrHintSelect);
    const CVazavKeyState* keys = event.KeyRules();
    if (keys && (keys->OnZoomIn() || keys->OnZoomOut())) {
        text = S(keys->OnZoomIn() ? VazavStrHintZoomIn : VazavStrHintZoomOut);
        // The one place that appends: the drag direction follows the zoom hint. If both zoom keys
        // hold, zooming in wins above, while the direction comes from the settings alone.
        text +=
            S(event.System().ZoomDir() == 1 ? VazavStrHintZoomDragHorizontal : VazavStrHintZoomDragVertical);
    }
    if (tool->IsDiv()) text = S(VazavStrHintDivide);
    const CVazavAlign* align = event.Core()->Align();
    if (align && event.GuidePlacing() && align->BrushFour()) text = S(VazavStrHintVanishingPoint);
    if (align && !event.GuidePlacing() && !align->m_dragEllipse && align->BrushCurve())
        text = S(VazavStrHintSnapVertex);
    // Once the curve has points, the text is emptied on purpose, and this also removes hints set
    // above.
    if (align && event.GuidePlacing() && align->BrushCurve())
        text = align->m_curve.empty() ? S(VazavStrHintSnapEllipse) : std::wstring();
    if (align && event.GuidePlacing() && align->BrushPara()) text = S(VazavStrHintRotate15);
    if (tool->IsGrad() || tool->IsMoveMove()) text = S(VazavStrHintMoveStraight);
    if (event.ScriptBaseShown()) text = S(VazavStrHintScriptBase);
    if (layer->Locked() && tool->TypeEdit()) text = S(VazavStrHintEditLocked);
    // Last, so that an open transform silences every hint.
    const CVazavViewFloating* floating = event.Floating();
    if (floating && floating->TransformMode()) text.clear();
    return text;
}

void CVazavEvent::SetCaptionDefault()
{
    // During a stroke both texts stay as they are, so the readout does not change under a moving
    // brush.
    if (m_brush->StrokeActive()) return;
    m_captionCoord = CVazavCaption::Coord(*this);
    m_captionTool = CVazavCaption::Default(*this);
}

void CVazavEvent::SetCaptionOffset()
{
    std::wstring text = CVazavCaption::Offset(*this);
    // An empty offset means no move is running; the coordinates already shown are then kept.
    if (!text.empty()) m_captionCoord = std::move(text);
}

// The rectangle is taken from the gesture's own snapped press and pointer, which must be up to
// date before this call.
void CVazavEvent::SetCaptionRect(double, double, double, double) { m_captionCoord = CVazavCaption::Rect(*this); }
void CVazavEvent::SetCaptionRuler() { m_captionCoord = CVazavCaption::Ruler(*this); }

// Fills both texts, so the colour takes the place of the tool's hint until SetCaptionDefault
// writes it again.
void CVazavEvent::SetCaptionColor()
{
    m_captionCoord = CVazavCaption::Coord(*this);
    m_captionTool = CVazavCaption::Color(*this);
}

} // namespace zelk

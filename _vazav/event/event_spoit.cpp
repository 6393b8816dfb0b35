// The eyedropper: whether a click would pick, the canvas colour under a point (plain
// or averaged) and the pick itself, from the canvas or from the active layer.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "zelk/core/pixel.h"

#include <cmath>

namespace zelk {

namespace {

constexpr int32_t kColorChange = 0x1000;

bool LayerGivesColour(const CVazavEngine* core, const NEyedropperOptions& o, int x, int y, TBpp32& out)
{
    const CVazavLayer* layer = core ? core->ActiveLayer() : nullptr;
    return layer && layer->Spoit(x, y, out, o.area, o.transparent);
}

} // namespace

bool CVazavEvent::CanSpoit(int x, int y, bool swap) const
{
    const CVazavEngine* core = Core();
    if (!core || TransformShown()) return false;
    const NEyedropperOptions& o = m_control->eyedropper;
    if (!o.transparent && !core->InsideCanvas(x, y)) return false;
    const bool canvasFirst = swap ? o.source != 0 : o.source == 0;
    if (canvasFirst) return true;
    // Without swap only the layer source reads the layer; with swap only the canvas source does.
    if (swap ? o.source != 0 : o.source != 1) return false;
    TBpp32 unused;
    return LayerGivesColour(core, o, x, y, unused);
}

bool CVazavEvent::CanSpoit(bool swap) const
{
    return CanSpoit(int(std::floor(m_mouse->ImageX())), int(std::floor(m_mouse->ImageY())), swap);
}

TBpp32 CVazavEvent::SpoitColorCanvas(int x, int y) const
{
    const CVazavEngine* core = Core();
    if (!core) return MakeBpp32(0);
    const NEyedropperOptions& o = m_control->eyedropper;
    if (o.area <= 0) return core->PixelGetSpoit(x, y, o.ignoreLayerColor, o.ignoreDraft, o.transparent);
    CBpp32Sum sum;
    for (int py = y - o.area; py <= y + o.area; ++py)
        for (int px = x - o.area; px <= x + o.area; ++px)
            if (CanSpoit(px, py, false))
                sum.Add(core->PixelGetSpoit(px, py, o.ignoreLayerColor, o.ignoreDraft, o.transparent));
    return sum.Average();
}

int32_t CVazavEvent::DoSpoit(int x, int y, bool swap)
{
    if (!CanSpoit(x, y, swap)) return 0;
    const NEyedropperOptions& o = m_control->eyedropper;
    int32_t result = 0;
    if (swap ? o.source != 0 : o.source == 0) {
        m_control->SetColor(SpoitColorCanvas(x, y));
        result = kColorChange;
    }
    if (swap ? o.source != 1 : o.source == 1) {
        TBpp32 c;
        if (LayerGivesColour(Core(), o, x, y, c)) {
            m_control->SetColor(c);
            return kColorChange;
        }
    }
    return result;
}

} // namespace zelk

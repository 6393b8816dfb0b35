/*
 * Keeps colour and pen-proximity state: pen events stamp a time that mouse events are measured
 * against, both through one setter, while foreground transparency lives in a flag beside the
 * opaque colour words.
 */
#include "_vazav/document/brush_control.h"

#include "_vazav/brush/vazav_brush.h"
#include "_vazav/document/engine_cms.h"

#include <iterator>

namespace zelk {

// The unique_ptr needs the complete CVazavBrush to delete it, and the header only declares that
// class.
CVazavControl::~CVazavControl() = default;

CVazavControl::CVazavControl() : m_engine(std::make_unique<CVazavBrush>())
{
    m_brush.SetInfo(&m_pen);
    m_pen.SetPen();
    m_stamp.SetPattern();
    m_stamp.SetStatus(30, true, false, 0.8);
    m_liquify.SetLiquify();
    m_liquify.SetStatus(80, true, true, 0.8);
    m_dot.SetDot();
}

CBrushInfo* CVazavControl::BrushInfo()
{
    CBrushInfo* info = m_brush.Info();
    return info ? info : &m_pen;
}

const CBrushInfo* CVazavControl::BrushInfo() const
{
    const CBrushInfo* info = m_brush.Info();
    return info ? info : &m_pen;
}

void CVazavControl::SetColor(TBpp32 c)
{
    // Returning before m_color is written keeps the last colour: 0x00123456 only sets the flag,
    // 0x80123456 stores 0xFF123456.
    if (c.a == 0) {
        m_transparent = true;
        return;
    }
    m_transparent = false;
    m_color = Opaque(c).argb;
}

void CVazavControl::SwapColor()
{
    const uint32_t c = m_color;
    m_color = m_colorBG.load();
    m_colorBG = c;
}

void CVazavControl::InitColor()
{
    m_color = 0xFF000000u;
    m_colorBG = 0xFFFFFFFFu;
    m_transparent = false;
}

void CVazavControl::SetProximity(bool on)
{
    // Compared before the overwrite, so repeated events of a near pen keep penState.
    if (on != m_tabletProximity) penState = false;
    m_tabletProximity = on;
}

void CVazavControl::OnTabletInput(uint64_t ms)
{
    m_lastPenMs = ms;
    SetProximity(true);
}

void CVazavControl::OnTabletLeave() { SetProximity(false); }

void CVazavControl::OnMouseInput(uint64_t ms)
{
    if (!m_tabletProximity) return;
    // A clock that went back restarts the wait instead of ending it at once.
    if (ms < m_lastPenMs) m_lastPenMs = ms;
    // The unsigned difference cannot wrap after the clamp above: with the last pen event at 1000,
    // a mouse event at 1299 keeps the pen near, 1300 ends it.
    if (ms - m_lastPenMs >= PEN_AWAY_MS) SetProximity(false);
}

int CVazavControl::LeakIndexToValue(int level)
{
    static constexpr int sizes[] = {2, 4, 8, 12, 15};
    return level >= 0 && level < int(std::size(sizes)) ? sizes[level] : 2;
}

void CVazavControl::ApplyCMS(CVazavEngineCMS* cms, CImage32* image)
{
    if (cms && image && cms->Enabled()) cms->TransformAuto(image);
}

} // namespace zelk

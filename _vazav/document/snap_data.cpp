/*
 * Carries a snap guide between the live CVazavAlign and a saved record. Get stores the fields that
 * belong to the current guide's kind, and Set selects that kind again and writes the same fields
 * back. Fields of other kinds may hold older values, which Set does not read.
 */
#include "_vazav/document/snap_data.h"

#include "_vazav/brush/brush_align.h"

namespace zelk {

namespace {

uint64_t PackVanish(const CVazavAlign& a)
{
    // Casting to uint32_t first stops a negative word from spreading its sign into the upper half:
    // -1 and 2 pack to 0x00000002FFFFFFFF, and UnpackVanish restores both.
    return uint64_t(uint32_t(a.m_vanish[0])) | (uint64_t(uint32_t(a.m_vanish[1])) << 32);
}

void UnpackVanish(uint64_t v, CVazavAlign* a)
{
    a->m_vanish[0] = int32_t(uint32_t(v & 0xFFFFFFFFu));
    a->m_vanish[1] = int32_t(uint32_t(v >> 32));
}

} // namespace

void CSnapData::Get(const CVazavAlign* align)
{
    if (!align) return;
    if (align->BrushPara()) {
        m_kind = KindPara;
        m_angle = align->m_angle;
    } else if (align->BrushFour()) {
        m_kind = KindFour;
        for (int i = 0; i < 4; ++i) m_four[i] = align->m_four[i];
        m_vanishing = PackVanish(*align);
    } else if (align->BrushRadial() || align->BrushCircle() || align->BrushCurve()) {
        m_kind = align->BrushRadial() ? KindRadial : align->BrushCircle() ? KindCircle : KindCurve;
        m_originX = align->m_originX;
        m_originY = align->m_originY;
        if (m_kind == KindCurve) {
            m_points = align->m_curve;
            m_closed = align->m_curveClosed;
        }
    }
}

void CSnapData::Set(CVazavAlign* align) const
{
    if (!align) return;
    // Cleared before the switch, so it happens for unknown kinds too.
    align->m_dragEllipse = false;
    switch (m_kind) {
    case KindPara:
        align->SetBrush(CVazavAlign::BrushPara_);
        align->m_angle = m_angle;
        break;
    case KindRadial:
    case KindCircle:
        align->SetBrush(m_kind == KindRadial ? CVazavAlign::BrushRadial_ : CVazavAlign::BrushCircle_);
        align->m_originX = m_originX;
        align->m_originY = m_originY;
        break;
    case KindCurve:
        align->SetBrush(CVazavAlign::BrushCurve_);
        align->m_curve = m_points;
        // The curve and its base copy both start from the saved points.
        align->m_curveBase = m_points;
        align->m_curveClosed = m_closed;
        break;
    case KindFour:
        align->SetBrush(CVazavAlign::BrushFour_);
        for (int i = 0; i < 4; ++i) align->m_four[i] = m_four[i];
        UnpackVanish(m_vanishing, align);
        break;
    default:
        break;
    }
}

void CSnapData::Move(double dx, double dy)
{
    // Moving and scaling treat the origin and both point sets alike whatever m_kind is, since Set
    // ignores those the kind does not use.
    m_originX = GuideOrigin(m_originX + dx);
    m_originY = GuideOrigin(m_originY + dy);
    MoveGuidePoints(m_points, dx, dy);
    MoveGuidePoints(m_four, dx, dy);
}

void CSnapData::Mul(double sx, double sy)
{
    m_originX = GuideOrigin(m_originX * sx);
    m_originY = GuideOrigin(m_originY * sy);
    MulGuidePoints(m_points, sx, sy);
    MulGuidePoints(m_four, sx, sy);
}

} // namespace zelk

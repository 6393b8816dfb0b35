// Moving a layer: the pending distance while the user drags, and the committed move
// that re-tiles the content. A layer image is never shifted pixel by pixel: the
// painted area is copied out, the image takes a new size and an offset that is 0 or
// a negative multiple of the tile size, and the copy goes back at its new place.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_host.h"
#include "_vazav/layer/layer_retile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zelk {

using namespace layer_retile;

namespace {

// The shift constraint: the axis whose distance is strictly smaller reads 0.
double Constrained(double own, double other, bool shift)
{
    return shift && std::fabs(other) > std::fabs(own) ? 0.0 : own;
}

int RoundHalfUp(double v) { return int(std::floor(v + 0.5)); }

// A pending distance is a canvas offset: non-finite values are 0, others stay
// within the offset limit.
double ClampMoving(double v)
{
    if (!std::isfinite(v)) return 0.0;
    const double lim = LAYER_OFFSET_LIMIT;
    return v < -lim ? -lim : v > lim ? lim : v;
}

} // namespace

// ---- the pending distance ----

void CVazavLayer::SetMoving(double x, double y)
{
    m_prop.m_movingX = m_prop.m_fixedMovingX = ClampMoving(x);
    m_prop.m_movingY = m_prop.m_fixedMovingY = ClampMoving(y);
}

void CVazavLayer::AddMoving(double dx, double dy)
{
    m_prop.m_movingX = ClampMoving(m_prop.m_movingX + dx);
    m_prop.m_movingY = ClampMoving(m_prop.m_movingY + dy);
}

void CVazavLayer::FixMoving()
{
    m_prop.m_fixedMovingX = m_prop.m_movingX;
    m_prop.m_fixedMovingY = m_prop.m_movingY;
}

bool CVazavLayer::MoveShiftHeld() const { return m_core && m_core->MoveShift(); }

double CVazavLayer::MovingX() const { return Constrained(m_prop.m_movingX, m_prop.m_movingY, MoveShiftHeld()); }
double CVazavLayer::MovingY() const { return Constrained(m_prop.m_movingY, m_prop.m_movingX, MoveShiftHeld()); }
int CVazavLayer::MovingX_Int() const { return RoundHalfUp(MovingX()); }
int CVazavLayer::MovingY_Int() const { return RoundHalfUp(MovingY()); }

double CVazavLayer::MovingFixedX() const
{
    return Constrained(m_prop.m_fixedMovingX, m_prop.m_fixedMovingY, MoveShiftHeld());
}

double CVazavLayer::MovingFixedY() const
{
    return Constrained(m_prop.m_fixedMovingY, m_prop.m_fixedMovingX, MoveShiftHeld());
}

void CVazavLayer::AddRoting(double angle, double cx, double cy)
{
    if (!IsVector() || !std::isfinite(angle)) return;
    auto& list = m_vector.List();
    for (int i = 0; i < list.count(); ++i) {
        CVazavVector* v = list.item(i);
        if (!v || !list.selected(i)) continue;
        v->AddRoting(angle, cx, cy);
        v->SetRotation(v->Rotation() + angle);
    }
}

// ---- the committed move ----

void CVazavLayer::CanvasSize(int& w, int& h) const
{
    if (m_core && m_core->Width() > 0 && m_core->Height() > 0) {
        w = m_core->Width();
        h = m_core->Height();
    } else {
        w = m_storedWidth;
        h = m_storedHeight;
    }
}

void CVazavLayer::GetMoveParam(NRECT& r, int& px, int& py, int& ox, int& oy, int& w, int& h) const
{
    int cw, ch;
    CanvasSize(cw, ch);
    int64_t p, o, size = w;
    MoveAxis(r.x, r.width, cw, p, o, size);
    px = int(p);
    ox = int(o);
    w = int(std::min<int64_t>(size, INT32_MAX));
    size = h;
    MoveAxis(r.y, r.height, ch, p, o, size);
    py = int(p);
    oy = int(o);
    h = int(std::min<int64_t>(size, INT32_MAX));
}

// A pen layer's strokes move whatever the operand: its pixels are only their
// rendering, drawn again from them.
void CVazavLayer::MovePen(int dx, int dy)
{
    m_pen.MoveAll(dx, dy);
    if (m_core) OnUpdatePen();
}

void CVazavLayer::ResamplePen(double sx, double sy)
{
    m_pen.Resample(sx, sy, true);
    if (m_core) OnUpdatePen();
}

bool CVazavLayer::Move(int dx, int dy)
{
    bool layer = false, mask = false;
    OpLinked(layer, mask);
    int cw, ch;
    CanvasSize(cw, ch);
    int w = cw, h = ch;
    bool ok = true;

    if (layer) {
        int ox = m_prop.m_ofsX, oy = m_prop.m_ofsY;
        const auto resize = [this](int nw, int nh) { PrepareSize(nw, nh); };
        const auto move = [&](auto& img) {
            return MoveImage(img, ox, oy, dx, dy, cw, ch, w, h, resize) == NMoved::Done;
        };
        bool moved = false;
        switch (Type()) {
        case Layer64Bpp: ok = moved = move(m_img64); break;
        case Layer32Bpp: ok = moved = move(m_img32); break;
        case Layer16Bpp: ok = moved = move(m_img16); break;
        case Layer8Bpp: ok = moved = move(m_img8); break;
        case Layer1Bpp: ok = moved = move(m_img1); break;
        case LayerText: m_text.MoveOffset(dx, dy); break;
        default: break;
        }
        if (moved) {
            m_prop.m_ofsX = ox;
            m_prop.m_ofsY = oy;
            OnUpdate(true);
        }
    }
    if (IsPen()) MovePen(dx, dy);

    if (mask && m_mask) {
        CVazavLayerMask& m = *m_mask;
        int ox = m.OfsX(), oy = m.OfsY();
        const auto resize = [&m](int nw, int nh) { m.Resize(nw, nh); };
        if (MoveImage(m.Img(), ox, oy, dx, dy, cw, ch, w, h, resize) == NMoved::Done) {
            m.SetOffset(ox, oy);
            m.OnUpdate();
        } else {
            ok = false;
        }
    }
    if (ok) Edit();
    return ok;
}

} // namespace zelk

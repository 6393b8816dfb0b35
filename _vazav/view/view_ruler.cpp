// The two rulers beside the canvas: millimetre ticks of the document at the view's
// zoom, a baseline facing the canvas, the pointer markers and the corner box. They
// carry no numbers.
#include "_vazav/view/view_overlay.h"

#include "_vazav/document/document_engine.h"
#include "zelk/core/vazav.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/libzelk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zelk {

namespace {

constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t RED = 0xFFFF0000u;

struct NRulerScale {
    double origin = 0.0;  // client position of canvas coordinate 0
    double cm = 1.0;      // client pixels per centimetre
    int count = 0;        // ticks each way
    bool reversed = false;
};

// Ticks along one ruler of length pixels, lines across it from thickness - 1 towards
// the outer edge. across(pos, from, to) adds one tick line.
template <class Across>
void Ticks(const NRulerScale& s, int length, Across across)
{
    const int n = s.count;
    const int e = n <= 999 ? 10 : n <= 9999 ? 100 : 1000;
    for (int dir = 1; dir >= -1; dir -= 2) {
        int last = 0;
        for (int k = 0; k <= n; ++k) {
            const int kk = dir * k;
            const int step = s.reversed ? -kk : kk;
            const double p = std::floor(step * s.cm / 10.0 + s.origin);
            // Ticks only move further off once they have left the ruler.
            const bool forward = (s.reversed ? -dir : dir) > 0;
            if ((forward && p >= length) || (!forward && p < 0)) break;
            const int pos = int(p);
            const bool ten = k % 10 == 0;
            const bool draw = k == 0 || ((ten || s.cm >= 50.0) && (std::abs(pos - last) > 4 || k % e == 0));
            if (!draw) continue;
            const int len = ten ? 15 : k % 5 == 0 ? 10 : 5;
            if (pos >= 0 && pos < length) across(pos, len);
            if (k % (10 * e) == 0 && pos + 1 >= 0 && pos + 1 < length) across(pos + 1, len);
            last = pos;
        }
    }
}

// Where canvas coordinate 0 lies along the ruler, the centimetre at the zoom and
// how many millimetre ticks run each way: the canvas extent, and half as much
// again when the view is turned or mirrored.
NRulerScale RulerScale(const CVazavView* view, bool horizontal)
{
    const CVazavViewInfo* info = view->Info();
    const CVazavEngine* core = view->Core();
    const int dpi = core && core->Dpi() > 0 ? core->Dpi() : 72;
    double ox, oy;
    view->ImageToClient(0.0, 0.0, ox, oy);
    NRulerScale s;
    s.origin = horizontal ? ox : oy;
    s.cm = Cm2Pixel(1.0, dpi) * info->Zoom();
    const double extent = horizontal ? view->CanvasWidth() : view->CanvasHeight();
    s.count = int(std::min(extent / (Cm2Pixel(1.0, dpi) / 10.0), 1e7));
    if (info->Rot() != 0.0 || info->UseMirror()) s.count = int(s.count * 1.5);
    s.reversed = horizontal && info->UseMirror();
    return s;
}

} // namespace

void CVazavViewAux::Resize(int width, int height)
{
    const int t = CVazav::MagInt(20);
    m_rulerH.Resize(std::max(1, width), t);
    m_rulerV.Resize(t, std::max(1, height));
}

void CVazavViewAux::RulerH(COverlayList& out, int t, int length) const
{
    const CVazavViewInfo* info = m_view->Info();
    const bool mirror = info->UseMirror();
    const uint32_t mark = mirror ? WHITE : BLACK;
    out.Line(0, t - 1, length - 1, t - 1, mark, 255);
    out.Line(0, t - 2, length - 1, t - 2, mark, 255);
    const NRulerScale s = RulerScale(m_view, true);
    if (std::isfinite(s.origin) && s.cm > 0.0 && std::isfinite(s.cm))
        Ticks(s, length, [&](int x, int len) { out.Line(x, t - 1, x, t - len, mark, 255); });
    out.Line(m_rulerPosX, 0, m_rulerPosX, t, mirror ? WHITE : RED, 128);
}

void CVazavViewAux::RulerV(COverlayList& out, int t, int length) const
{
    out.Line(t - 1, 0, t - 1, length - 1, BLACK, 255);
    out.Line(t - 2, 0, t - 2, length - 1, BLACK, 255);
    const NRulerScale s = RulerScale(m_view, false);
    if (std::isfinite(s.origin) && s.cm > 0.0 && std::isfinite(s.cm))
        Ticks(s, length, [&](int y, int len) { out.Line(t - 1, y, t - len, y, BLACK, 255); });
    out.Line(0, m_rulerPosY, t, m_rulerPosY, RED, 128);
    out.FillRect(0, 0, t - 1, t - 1, WHITE, 255);
    const int q = t - 2 <= 1 ? 1 : t - 3;
    out.Line(0, 0, q, 0, BLACK, 127);
    out.Line(0, q, q, q, BLACK, 127);
    out.Line(0, 1, 0, q - 1, BLACK, 127);
    out.Line(q, 1, q, q - 1, BLACK, 127);
}

void CVazavViewAux::RulerCommands(COverlayList& horizontal, COverlayList& vertical) const
{
    const int t = CVazav::MagInt(20);
    RulerH(horizontal, t, m_rulerH.Width());
    RulerV(vertical, t, m_rulerV.Height());
}

void CVazavViewAux::UpdateRuler()
{
    if (m_rulerH.Width() <= 0 || m_rulerV.Height() <= 0) return;
    COverlayList h, v;
    RulerCommands(h, v);
    m_rulerH.Fill(MakeBpp32(m_view->Info()->UseMirror() ? BLACK : WHITE));
    m_rulerV.Fill(MakeBpp32(WHITE));
    ExecuteOverlay(h, &m_rulerH);
    ExecuteOverlay(v, &m_rulerV);
}

} // namespace zelk

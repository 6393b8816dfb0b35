#include "zelk/panel/text_balloon.h"

#include "zelk/blend/blt_rect.h"
#include "zelk/blend/disc_ops.h"
#include "zelk/core/libzelk.h"
#include "zelk/panel/texmap_turned.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace zelk {

namespace {

struct NBlock {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
    void Add(int64_t x, int64_t y, int64_t w, int64_t h)
    {
        if (empty) {
            left = x, top = y, right = x + w, bottom = y + h;
            empty = false;
            return;
        }
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x + w), bottom = std::max(bottom, y + h);
    }
};

// The black-on-white block as a coverage mask: the darkness of every pixel, so
// glyphs are 255 and the background 0.
bool CoverageOf(const CImage32& work, CImage8* coverage)
{
    const int w = work.Width(), h = work.Height();
    if (!coverage->Resize(w, h)) return false;
    for (int y = 0; y < h; ++y) {
        const TBpp32* src = work.PixelAddress(0, y);
        TBpp8* dst = coverage->PixelAddress(0, y);
        for (int x = 0; x < w; ++x) dst[x].v = uint8_t(255u - ARGB2Y(src[x]));
    }
    return true;
}

// The coverage grown by a disc of radius r into *grown.
bool Grown(const CImage8& coverage, int r, CImage8* grown)
{
    *grown = coverage;
    if (grown->Width() != coverage.Width() || grown->Height() != coverage.Height()) return false;
    ExtendRound(grown, r);
    return true;
}

// The colour blended over target through a mask, the mask value as its coverage
// (the blit reads the mask through its line cache, hence not const).
void Paint(CImage32& target, CImage8& mask, TBpp32 colour)
{
    CBltInfo<TBpp32> info;
    info.type = TBltType::NormalDA;
    info.opacity = 255;
    info.color = colour;
    BltRect(&info, target, 0, 0, mask, 0, 0, mask.Width(), mask.Height());
}

} // namespace

void CTextBalloon::Copy(const CTextBalloon& other)
{
    if (&other == this) return;
    m_family = other.m_family;
    m_code = other.m_code;
    m_bold = other.m_bold;
    m_italic = other.m_italic;
    m_strikeOut = other.m_strikeOut;
    m_underline = other.m_underline;
    m_vertical = other.m_vertical;
    m_unit = other.m_unit;
    m_charSize = other.m_charSize;
    m_charMargin = other.m_charMargin;
    m_lineMargin = other.m_lineMargin;
    m_align = other.m_align;
    m_aa = other.m_aa;
    m_color = other.m_color;
    m_angle = other.m_angle;
    m_innerEdgeColor = other.m_innerEdgeColor;
    m_outerEdgeColor = other.m_outerEdgeColor;
    m_innerEdge = other.m_innerEdge;
    m_outerEdge = other.m_outerEdge;
    m_lines = other.m_lines;
}

std::wstring CTextBalloon::Line(int i) const
{
    return i >= 0 && i < LineNum() ? m_lines[size_t(i)] : std::wstring();
}

void CTextBalloon::EdgeSwap()
{
    std::swap(m_innerEdgeColor, m_outerEdgeColor);
    std::swap(m_innerEdge, m_outerEdge);
}

double CTextBalloon::SizeToPixel(double size, int dpi) const
{
    const double px = m_unit == 0 ? Inch2Pixel(size / 72.0, dpi) : size;
    // No number at all counts as nothing.
    if (std::isnan(px)) return 0.0;
    return std::min(px, MAX_SIZE_PIXEL);
}

CTextRender CTextBalloon::GetTextRender(int dpi, int* lineMargin) const
{
    // Sizes are capped above; below, a document may give anything.
    const auto whole = [&](double size) { return int(std::max(SizeToPixel(size, dpi), -MAX_SIZE_PIXEL)); };
    CTextRender r;
    r.SetFont(m_family, m_code);
    r.SetBold(m_bold);
    r.SetItalic(m_italic);
    r.SetStrikeOut(m_strikeOut);
    r.SetUnderline(m_underline);
    r.SetAA(m_aa);
    r.SetCharSize(whole(m_charSize));
    r.SetCharMargin(whole(m_charMargin));
    if (lineMargin) *lineMargin = whole(m_lineMargin);
    return r;
}

// Progress at most every PROGRESS_MS of real time, so that a long text answers
// between slices however fast or slow each glyph is.
struct CTextBalloon::NSlices {
    TProgressCallback progress = nullptr;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    bool stopped = false;
    // False once the callback asked to stop.
    bool Step(int done, int total)
    {
        if (stopped) return false;
        if (!progress) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now - last < std::chrono::milliseconds(PROGRESS_MS)) return true;
        last = now;
        CCallbackInfo info;
        info.SetStep(done, total);
        stopped = !progress(info);
        return !stopped;
    }
};

struct CTextBalloon::NLayout {
    std::vector<NRECT> boxes;
    int w = 0, h = 0, border = 0;
};

CTextBalloon::TFit CTextBalloon::Measure(CTextRender& r, int m, NLayout* out, NSlices* slices) const
{
    int64_t chars = 0;
    for (const std::wstring& line : m_lines) chars += int64_t(line.size());
    if (chars > MAX_CHARS) return TFit::TooLong;
    const int n = LineNum();

    // Measuring: each line its height plus the margin, one below the other.
    out->boxes.assign(size_t(n), NRECT());
    NBlock block;
    int64_t offset = 0;
    for (int i = 0; i < n; ++i) {
        NRECT& b = out->boxes[size_t(i)];
        r.DrawString(static_cast<CImage32*>(nullptr), m_lines[size_t(i)], 0, 0, &b, false);
        block.Add(b.x, int64_t(b.y) + offset, b.width, int64_t(b.height) + m);
        offset += int64_t(b.height) + m;
        // Measuring takes half of the report's range, drawing the other half.
        if (slices && !slices->Step(i, 2 * n)) return TFit::Ok;
    }
    // The lines are drawn from the block's top down: an empty first line, whose box
    // starts at its baseline, still takes its whole height, or the block would be cut
    // short by what lies above that baseline.
    block.top = std::min<int64_t>(block.top, 0);
    int64_t width = block.right - block.left, height = block.bottom - block.top;
    if (m_italic) width += r.CharSize() / 2;
    if (m < 0) height += int64_t(-m) * n;
    height += 3;
    out->w = int(std::clamp<int64_t>(width, 0, MAX_BLOCK));
    out->h = int(std::clamp<int64_t>(height, 0, MAX_BLOCK));
    out->border = std::clamp(m_innerEdge, 0, MAX_EDGE) + std::clamp(m_outerEdge, 0, MAX_EDGE);
    double side = double(out->w) + 2.0 * out->border, other = double(out->h) + 2.0 * out->border;
    if (m_angle != 0.0 && std::isfinite(m_angle)) {
        // The turned image is the box around the block.
        const double c = std::fabs(std::cos(m_angle)), s = std::fabs(std::sin(m_angle));
        const double a = side * c + other * s, b = side * s + other * c;
        side = a, other = b;
    }
    // The block and the working images made from it each hold that many pixels.
    return side * other > double(MAX_PIXELS) ? TFit::TooLarge : TFit::Ok;
}

CTextBalloon::TFit CTextBalloon::Fit(int dpi) const
{
    int m = 0;
    CTextRender r = GetTextRender(dpi, &m);
    NLayout layout;
    return Measure(r, m, &layout, nullptr);
}

bool CTextBalloon::DrawLines(CTextRender& r, int m, const NLayout& layout, CImage32& work,
                             const NRECT* visible, NSlices& slices) const
{
    NRECT clip(0, 0, work.Width(), work.Height());
    if (visible && !m_vertical && !(m_angle != 0.0 && std::isfinite(m_angle))) {
        // Ink within the edges' reach of the visible part still shows as edge.
        const int b = layout.border;
        const NRECT reach(visible->x - b, visible->y - b, visible->width + 2 * b, visible->height + 2 * b);
        clip = NRECT::And(&clip, &reach);
    }
    const int n = LineNum();
    int line = 0;
    const auto step = [&]() { return slices.Step(n + line, 2 * n); };
    const int w = layout.w;
    int64_t y = layout.border;
    for (; line < n; ++line) {
        const NRECT& measured = layout.boxes[size_t(line)];
        int x = 0;
        if (m_align == AlignCenter)
            x = w / 2 - measured.width / 2;
        else if (m_align == AlignRight)
            x = w - measured.width;
        // Lines below (or, with a negative margin, above) the block draw nothing.
        const int top = int(std::clamp<int64_t>(y, -(int64_t(1) << 30), int64_t(1) << 30));
        // The box measured at the origin, moved to where the line goes.
        const NRECT box(&measured, x + layout.border, top);
        if (!r.DrawMeasured(&work, m_lines[size_t(line)], box, &clip, step) || !step()) return false;
        y += int64_t(box.height) + m;
    }
    return true;
}

bool CTextBalloon::UpdateImage(CImage32* image, int dpi, const NRECT* visible,
                               TProgressCallback progress) const
{
    if (!image) return false;
    int m = 0;
    CTextRender r = GetTextRender(dpi, &m);
    r.SetColor(MakeBpp32(0xFF000000u));
    NLayout layout;
    NSlices slices;
    slices.progress = progress;
    if (Measure(r, m, &layout, &slices) != TFit::Ok || slices.stopped) return false;
    const int w = layout.w, h = layout.h;
    const int inner = std::clamp(m_innerEdge, 0, MAX_EDGE), outer = std::clamp(m_outerEdge, 0, MAX_EDGE);
    const int border = layout.border;

    // A plain image has at least one column: a block without lines and edges gets
    // one transparent column.
    CImage32 work;
    if (!work.Resize(std::max(w + 2 * border, 1), h + 2 * border)) return false;
    work.Fill(MakeBpp32(0xFFFFFFFFu));
    if (!DrawLines(r, m, layout, work, visible, slices)) return false;

    if (border > 0) {
        // The outer edge is the glyphs grown by both widths, the inner edge by the
        // inner width; each is laid under the next, the text colour on top.
        CImage8 coverage, innerMask, outerMask;
        if (!CoverageOf(work, &coverage)) return false;
        if (inner > 0 && !Grown(coverage, inner, &innerMask)) return false;
        if (outer > 0 && !Grown(coverage, border, &outerMask)) return false;
        CImage32 target;
        if (!target.Resize(work.Width(), work.Height())) return false;
        target.Fill(MakeBpp32(0));
        if (outer > 0) Paint(target, outerMask, m_outerEdgeColor);
        if (inner > 0) Paint(target, innerMask, m_innerEdgeColor);
        Paint(target, coverage, m_color);
        work = target;
    } else {
        // The darkness of the black-on-white rendering becomes the coverage of the
        // text colour.
        work.Filter(TFilterType::MeanToAlpha, m_color);
    }

    if (m_vertical) {
        CImage32 turned;
        if (!turned.Resize(work.Height(), work.Width())) return false;
        turned.Fill(MakeBpp32(0));
        TexmapTurned(turned, work, turned.Width() * 0.5, turned.Height() * 0.5, 0.0, 1.0, 1.0, 1.0, 0);
        work = turned;
    }
    if (m_angle != 0.0 && std::isfinite(m_angle)) {
        NRECT bound(0, 0, work.Width(), work.Height());
        double rw = 0, rh = 0;
        MinRotRect(&bound, m_angle, &rw, &rh);
        CImage32 turned;
        if (!turned.Resize(int(std::ceil(rw)), int(std::ceil(rh)))) return false;
        turned.Fill(MakeBpp32(0));
        TexmapTurned(turned, work, turned.Width() * 0.5, turned.Height() * 0.5, std::cos(m_angle),
                     std::sin(m_angle), 1.0, 1.0, m_aa ? 1 : 0);
        work = turned;
    }
    *image = work;
    return image->Width() == work.Width() && image->Height() == work.Height();
}

bool CTextBalloon::UpdateImage(CImage1* image, int dpi) const
{
    (void)image;
    (void)dpi;
    return false;
}

} // namespace zelk

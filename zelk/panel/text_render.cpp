#include "zelk/panel/text_render.h"

#include "zelk/core/qt_image.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTransform>

#include <algorithm>

namespace zelk {

namespace {

QString Char(const wchar_t* c)
{
    const uint ucs4 = uint(*c);
    return QString::fromUcs4(&ucs4, 1);
}

// White scratch of w x h (at least 1 x 1).
QImage WhiteScratch(int w, int h)
{
    QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    return img;
}

// Characters that take a full square cell in East Asian text (ideographs, kana,
// hangul, full-width forms). In vertical writing they stand upright while the rest
// of the line lies along the column.
bool FullWidth(uint32_t c)
{
    static const uint32_t ranges[][2] = {
        {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
        {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    };
    for (const auto& r : ranges)
        if (c >= r[0] && c <= r[1]) return true;
    return false;
}

// Fonts come from the GUI application's platform; without one, Qt's font lookup
// dereferences nothing. A process that has none (a reader run on its own, a
// command-line tool) gets text that measures and draws as nothing.
bool FontsAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace

void CTextRender::Clear()
{
    m_family = DEFAULT_FAMILY;
    m_code = 0;
    m_bold = m_italic = m_underline = m_strikeOut = m_aa = false;
    m_color = MakeBpp32(0xFF000000u);
    m_charSize = 10;
    m_charMargin = 0;
}

void CTextRender::SetStyle(QPainter* painter) const
{
    if (!painter || !FontsAvailable()) return;
    // No family means the desktop's default face: an empty family name would take
    // whichever face the font matcher happens to list first (a maths symbol font, say).
    const std::wstring family = Vertical() ? m_family.substr(1) : m_family;
    QFont font = family.empty() ? QFont() : QFont(QString::fromStdWString(family));
    font.setPixelSize(std::max(m_charSize, 1));
    if (m_bold) font.setWeight(75);
    font.setItalic(m_italic);
    font.setUnderline(m_underline);
    font.setStrikeOut(m_strikeOut);
    painter->setFont(font);
    painter->setRenderHint(QPainter::TextAntialiasing, m_aa);
    painter->setRenderHint(QPainter::Antialiasing, m_aa);
}

NRECT CTextRender::GetBlankLineRect(QPainter* painter, int x, int y) const
{
    if (!FontsAvailable()) return NRECT(x, y, 0, 0);
    const QRect b = painter->fontMetrics().boundingRect(QStringLiteral("A"));
    return NRECT(x, y - b.top(), 1, b.bottom() - b.top() + 1);
}

int CTextRender::DrawChar(QPainter* painter, const wchar_t* c, int x, int y, NRECT* out, bool draw) const
{
    const QFontMetrics fm = painter->fontMetrics();
    const QString s = Char(c);
    const QRect b = fm.boundingRect(s);
    const int advance = fm.horizontalAdvance(s);
    if (out) out->Set(x, y, advance, b.bottom() - b.top() + 1);
    if (!draw) return advance;
    const QColor colour(m_color.r, m_color.g, m_color.b, m_color.a);
    if (!Vertical() || !FullWidth(uint32_t(*c))) {
        painter->setPen(colour);
        painter->drawText(x, y - b.top(), s);
        return advance;
    }
    // The upright glyph in its cell, turned a quarter left: the finished vertical
    // block turns it back a quarter right. A quarter turn of an image moves whole
    // pixels, so the glyph comes back as it was drawn. Along the line its ink is
    // centred in its advance, so a column keeps the face's spacing; across the line
    // the cell's middle stays the line's middle.
    const int w = std::max(advance, 1), h = std::max(b.bottom() - b.top() + 1, 1);
    // Drawn black on white, as the plain lines are (the rasteriser treats an opaque
    // target differently from a transparent one), the darkness then the coverage.
    QImage cell = WhiteScratch(w, h);
    {
        QPainter p(&cell);
        p.setFont(painter->font());
        p.setRenderHints(painter->renderHints());
        p.setPen(Qt::black);
        p.drawText(0, -b.top(), s);
    }
    QImage glyph(w, h, QImage::Format_ARGB32);
    for (int py = 0; py < h; ++py) {
        const QRgb* src = reinterpret_cast<const QRgb*>(cell.constScanLine(py));
        QRgb* dst = reinterpret_cast<QRgb*>(glyph.scanLine(py));
        for (int px = 0; px < w; ++px)
            dst[px] = qRgba(colour.red(), colour.green(), colour.blue(),
                            (255 - qGray(src[px])) * colour.alpha() / 255);
    }
    const QImage turned = glyph.transformed(QTransform().rotate(-90));
    const QRect ink = fm.tightBoundingRect(s);
    const int inkTop = ink.isEmpty() ? 0 : ink.top() - b.top(), inkHeight = ink.isEmpty() ? h : ink.height();
    painter->drawImage(x + (w - inkHeight) / 2 - inkTop, y + (h - w) / 2, turned);
    return advance;
}

void CTextRender::DrawString(QPainter* painter, const std::wstring& text, int x, int y, NRECT* out,
                             bool draw) const
{
    NRECT box;
    if (!painter || !FontsAvailable()) {
        if (out) *out = box;
        return;
    }
    SetStyle(painter);
    for (const wchar_t& c : text) {
        NRECT charBox;
        const int advance = DrawChar(painter, &c, x, y, &charBox, draw);
        if (m_charMargin >= 0) charBox.width = advance + m_charMargin;
        box.Add(&charBox);
        x += advance + m_charMargin;
    }
    if (text.empty()) {
        const NRECT blank = GetBlankLineRect(painter, x, y);
        box.Add(&blank);
    }
    if (out) *out = box;
}

bool CTextRender::DrawCharsOn(QPainter* painter, const std::wstring& text, const NRECT& box,
                              const QRect& clip, int extra, const std::function<bool()>& step) const
{
    int x = box.x;
    for (const wchar_t& c : text) {
        NRECT charBox;
        const int advance = DrawChar(painter, &c, x, box.y, &charBox, false);
        // Ink may overhang the advance on either side by up to the size.
        const QRect reach(x - m_charSize, box.y, std::max(advance, 0) + extra + 2 * m_charSize, box.height);
        const bool inside = clip.isNull() || clip.intersects(reach);
        if (inside) DrawChar(painter, &c, x, box.y, nullptr, true);
        x += advance + m_charMargin;
        if (inside && step && !step()) return false;
    }
    return true;
}

void CTextRender::DrawString(CImage32* image, const std::wstring& text, int x, int y, NRECT* out, bool draw)
{
    NRECT box;
    {
        QImage scratch = WhiteScratch(1, 1);
        QPainter painter(&scratch);
        DrawString(&painter, text, x, y, &box, false);
    }
    if (out) *out = box;
    if (draw) DrawMeasured(image, text, box);
}

bool CTextRender::DrawMeasured(CImage32* image, const std::wstring& text, const NRECT& box, const NRECT* clip,
                               const std::function<bool()>& step)
{
    if (!image || box.width <= 0 || box.height <= 0) return true;

    // Black on white, then the darkness becomes the coverage of the colour. Only the
    // part that lands in the image (and the clip) is rendered, so that a long line
    // costs no more than what shows of it.
    const int extra = m_italic ? m_charSize / 2 : 0;
    const NRECT reach(box.x, box.y, box.width + extra, box.height);
    NRECT part(0, 0, image->Width(), image->Height());
    if (clip) part = NRECT::And(&part, clip);
    part = NRECT::And(&reach, &part);
    if (part.width <= 0 || part.height <= 0 || !FontsAvailable()) return true;
    QImage scratch = WhiteScratch(part.width, part.height);
    bool done = true;
    {
        const TBpp32 colour = m_color;
        m_color = MakeBpp32(0xFF000000u);
        QPainter painter(&scratch);
        SetStyle(&painter);
        const NRECT at(box.x - part.x, box.y - part.y, box.width, box.height);
        done = DrawCharsOn(&painter, text, at, scratch.rect(), extra, step);
        m_color = colour;
    }
    if (!done) return false;
    CImage32 glyphs;
    if (!GetQtImage(&scratch, &glyphs)) return true;
    glyphs.Filter(TFilterType::MeanToAlpha, m_color);
    CBltInfo<TBpp32> info;
    info.type = TBltType::NormalDA;
    info.opacity = 255;
    image->Blt(&info, part.x, part.y, &glyphs);
    return true;
}

void CTextRender::DrawString(CImageView* view, const std::wstring& text, int x, int y, NRECT* out, bool draw)
{
    QImage* target = view ? view->Image() : nullptr;
    if (!target || target->isNull()) {
        DrawString(static_cast<CImage32*>(nullptr), text, x, y, out, false);
        return;
    }
    QPainter painter(target);
    DrawString(&painter, text, x, y, out, draw);
    painter.end();
}

void CTextRender::DrawString(CImage32& image, const std::wstring& text)
{
    if (!FontsAvailable()) return;
    NRECT box;
    DrawString(static_cast<CImage32*>(nullptr), text, 0, 0, &box, false);
    QImage scratch = WhiteScratch(box.width, box.height);
    {
        QPainter painter(&scratch);
        DrawString(&painter, text, 0, 0, nullptr, true);
    }
    CImage32 out;
    if (!GetQtImage(&scratch, &out)) return;
    out.Filter(TFilterType::Or, MakeBpp32(0xFF000000u));
    image = out;
}

} // namespace zelk

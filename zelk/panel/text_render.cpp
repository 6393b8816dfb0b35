#include "zelk/panel/text_render.h"

#include "zelk/core/qt_image.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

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
    QFont font = m_family.empty() ? QFont() : QFont(QString::fromStdWString(m_family));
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
    if (draw) {
        painter->setPen(QColor(m_color.r, m_color.g, m_color.b, m_color.a));
        painter->drawText(x, y - b.top(), s);
    }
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

void CTextRender::DrawString(CImage32* image, const std::wstring& text, int x, int y, NRECT* out, bool draw)
{
    NRECT box;
    {
        QImage scratch = WhiteScratch(1, 1);
        QPainter painter(&scratch);
        DrawString(&painter, text, x, y, &box, false);
    }
    if (out) *out = box;
    if (!draw || !image || box.width <= 0 || box.height <= 0) return;

    // Black on white, then the darkness becomes the coverage of the colour. Only the
    // part that lands in the image is rendered, so that a long line costs no more
    // than the image it is drawn into.
    const int extra = m_italic ? m_charSize / 2 : 0;
    const NRECT reach(box.x, box.y, box.width + extra, box.height);
    const NRECT whole(0, 0, image->Width(), image->Height());
    const NRECT part = NRECT::And(&reach, &whole);
    if (part.width <= 0 || part.height <= 0) return;
    QImage scratch = WhiteScratch(part.width, part.height);
    {
        const TBpp32 colour = m_color;
        m_color = MakeBpp32(0xFF000000u);
        QPainter painter(&scratch);
        DrawString(&painter, text, box.x - part.x, box.y - part.y, nullptr, true);
        m_color = colour;
    }
    CImage32 glyphs;
    if (!GetQtImage(&scratch, &glyphs)) return;
    glyphs.Filter(TFilterType::MeanToAlpha, m_color);
    CBltInfo<TBpp32> info;
    info.type = TBltType::NormalDA;
    info.opacity = 255;
    image->Blt(&info, part.x, part.y, &glyphs);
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

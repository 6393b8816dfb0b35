/*
 * Shows the font families, each written in its own font, in a picker where a click hands the row
 * to the text dialog. The list draws into an image in UpdateView and paintEvent just copies that
 * image, so a new scroll position, mouse position or size has to go through UpdateView to be seen.
 * List and dialogs reach each other through GetTextDialog and GetTextFontDialog. The rows are
 * those of DialogText::g_fontListName, which this code reads and does not change.
 */
#include "app/dialogs/misc/dialog_text_font.h"

#include "app/dialogs/misc/dialog_text.h"
#include "app/i18n/trans_text.h"
#include "zelk/blend/line_draw.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/text_render.h"
#include "zelk/panel/vazav_ui.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <utility>

int DialogTextFont::gPosX = 0;
int DialogTextFont::gPosY = 0;
int DialogTextFont::gPosWidth = 0;
int DialogTextFont::gPosHeight = 0;
bool DialogTextFont::gPosInit = false;

namespace {

DialogTextFont* g_fontDialog = nullptr;

DialogTextFont::TRunner& Runner()
{
    static DialogTextFont::TRunner runner;
    return runner;
}

const zelk::TBpp32 kBlack = zelk::MakeBpp32(0xFF000000u);

// The name of font index drawn at size into an image sized to it.
zelk::CImage32 Rendered(int index, int size, const std::wstring& text)
{
    // index is used unchecked, so a caller has to pass a row of the list; the loop and the hover
    // test in UpdateView see to that.
    zelk::CTextRender r;
    r.SetCharSize(size);
    r.SetFont(DialogText::g_fontListName[size_t(index)], 0);
    zelk::CImage32 image;
    r.DrawString(image, text);
    return image;
}

} // namespace

DialogTextFont* GetTextFontDialog() { return g_fontDialog; }

DialogTextFont::~DialogTextFont()
{
    if (g_fontDialog == this) g_fontDialog = nullptr;
}

DialogTextFont::DialogTextFont(QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    g_fontDialog = this;
    auto* box = new QVBoxLayout(this);
    m_list = new WidgetTextFont(this);
    box->addWidget(m_list, 0);
    setWindowTitle(Str(35));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
}

QSize DialogTextFont::sizeHint() const { return QSize(450, 1); }

QString DialogTextFont::Str(int id) { return Trans_StrText(id); }

// The chosen row does not travel through the result: the list has handed it to the text dialog
// before it closes the picker.
bool DialogTextFont::Run()
{
    if (Runner()) return Runner()(*this);
    return exec() == QDialog::Accepted;
}

DialogTextFont::TRunner DialogTextFont::SetRunner(TRunner runner)
{
    return std::exchange(Runner(), std::move(runner));
}

void DialogTextFont::Selected(int index)
{
    if (DialogText* text = GetTextDialog()) text->fontSelected(index);
    close();
}

void DialogTextFont::showEvent(QShowEvent*)
{
    ShowAtRememberedGeometry(this, gPosInit, gPosX, gPosY, gPosWidth, gPosHeight);
}

void DialogTextFont::hideEvent(QHideEvent*)
{
    RememberGeometry(this, gPosInit, gPosX, gPosY, gPosWidth, gPosHeight);
}

void DialogTextFont::paintEvent(QPaintEvent*) {}

// ---- the list ----

WidgetTextFont::WidgetTextFont(QWidget* parent) : QWidget(parent)
{
    // Without tracking, move events come only while a button is held, and rows would not light up
    // under a resting hand.
    setAttribute(Qt::WA_MouseTracking);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    // The range has to be set before the value, since a scroll bar clamps its value to its range.
    ResizeScrollBar();
    const DialogText* text = GetTextDialog();
    const int current = text ? text->m_font->currentIndex() : 0;
    // Brings the current font's row to the top: row 5 at a row height of 28 scrolls to 140. No
    // selection (-1) starts at the first row.
    m_scroll->setValue(std::max(current, 0) * H());
    connect(m_scroll, &QScrollBar::sliderMoved, this, &WidgetTextFont::onScroll);
    connect(m_scroll, &QScrollBar::sliderReleased, this, &WidgetTextFont::onReleased);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

int WidgetTextFont::H() const { return zelk::CVazav::MagInt(28); }
int WidgetTextFont::SW() const { return zelk::CVazav::MagInt(20); }
QSize WidgetTextFont::sizeHint() const { return QSize(zelk::CVazav::MagInt(500), zelk::CVazav::MagInt(400)); }

// With rows 28 high and the list scrolled by 140, y = 60 gives row 7. The result may lie past the
// last row; fontSelected ignores such an index.
int WidgetTextFont::HoverIndex(int y) const { return y < 0 ? -1 : (y + m_scroll->value()) / H(); }

void WidgetTextFont::ResizeScrollBar()
{
    m_scroll->setGeometry(width() - SW(), 0, SW(), height());
    zelk::FitScrollBar(m_scroll, int(DialogText::g_fontListName.size()) * H(), m_image.Height());
}

void WidgetTextFont::resizeEvent(QResizeEvent*)
{
    // The image is resized first: ResizeScrollBar reads its height as the visible part, and
    // UpdateView draws into it.
    m_image.Resize(width() - SW(), height());
    ResizeScrollBar();
    UpdateView();
}

void WidgetTextFont::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_image.Display(&painter, 0, 0);
}

void WidgetTextFont::UpdateView()
{
    m_image.Fill(zelk::MakeBpp32(0xFFFFFFFFu));
    const int h = H(), w = m_image.Width();
    const int fonts = int(DialogText::g_fontListName.size());
    const int hover = m_y < 0 ? -1 : (m_y + m_scroll->value()) / h;
    for (int i = 0; i < fonts; ++i) {
        const int y = i * h - m_scroll->value();
        // Rendering a name is needed just for rows in view: unscrolled, a height of 400 with rows
        // of 28 draws rows 0 to 14.
        if (y + h <= 0 || y >= m_image.Height()) continue;
        const zelk::CImage32 name = Rendered(i, int(h * 0.85), DialogText::g_fontListName[size_t(i)]);
        m_image.Blt(4, y, &name);
        if (i % 2 == 1) m_image.Fill(0, y, w, h, kBlack, 12);
        if (i == hover) {
            const zelk::TBpp32 c = zelk::UIColorHighlight3();
            // Two nested rectangles make a frame two pixels thick that stays inside the row.
            for (int k = 0; k < 2; ++k) {
                const int l = k, t = y + k, r = w - 1 - k, b = y + h - 1 - k;
                zelk::DrawLine(&m_image, l, t, r, t, c, 255);
                zelk::DrawLine(&m_image, l, b, r, b, c, 255);
                zelk::DrawLine(&m_image, l, t, l, b, c, 255);
                zelk::DrawLine(&m_image, r, t, r, b, c, 255);
            }
        }
    }
    // Drawn after the loop, so that no later row covers the preview.
    if (hover >= 0 && hover < fonts) DrawPreview(hover);
    update();
}

void WidgetTextFont::DrawPreview(int index)
{
    const DialogText* text = GetTextDialog();
    const QStringList parts =
        text ? text->PlainText().split('\n', Qt::KeepEmptyParts) : QStringList{QString()};
    const int size = int(H() * 1.2);
    const int m = zelk::CVazav::MagInt(3);
    const int x = m_x + 20 - m;
    // parts holds at least one entry, and an empty first line is replaced by a sample so that
    // there is something to show.
    const QString first = parts.value(0).isEmpty() ? QStringLiteral("Hello, World! 12345") : parts.value(0);
    const zelk::CImage32 one = Rendered(index, size, first.toStdWString());
    m_image.Fill(x - m, m_y - m, one.Width() + 2 * m, one.Height() + 2 * m, kBlack, 64);
    m_image.Blt(x, m_y, &one);
    if (parts.size() < 2 || parts[1].isEmpty()) return;
    const zelk::CImage32 two = Rendered(index, size, parts[1].toStdWString());
    const int y2 = m_y + one.Height() + one.Height() / 4;
    m_image.Fill(x - m, y2 - m, two.Width() + 2 * m, two.Height() + 2 * m, kBlack, 64);
    m_image.Blt(x, y2, &two);
}

void WidgetTextFont::mouseMoveEvent(QMouseEvent* e)
{
    m_x = qRound(e->localPos().x());
    m_y = qRound(e->localPos().y());
    UpdateView();
}

void WidgetTextFont::mousePressEvent(QMouseEvent* e)
{
    // A click below the last row changes no font but still closes the picker.
    const int row = HoverIndex(qRound(e->localPos().y()));
    if (DialogText* text = GetTextDialog()) text->fontSelected(row);
    if (DialogTextFont* picker = GetTextFontDialog()) picker->close();
}

void WidgetTextFont::wheelEvent(QWheelEvent* e)
{
    // One wheel event moves one row, whatever its delta, and the scroll bar stops at its ends. The
    // mouse position is kept, so the row now under it becomes the highlighted one.
    m_scroll->setValue(m_scroll->value() + (e->angleDelta().y() < 0 ? H() : -H()));
    UpdateView();
}

void WidgetTextFont::onScroll(int)
{
    // While the slider is dragged the mouse is off the rows, so -1 turns off the highlight and the
    // preview.
    m_x = m_y = -1;
    UpdateView();
}

void WidgetTextFont::onReleased() { UpdateView(); }

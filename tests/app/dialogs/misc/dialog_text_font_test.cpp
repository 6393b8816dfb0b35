// The font picker: it opens scrolled to the chosen font, frames the row under the
// pointer with a preview plate beside it, scrolls one row per wheel step, hides the
// frame while the thumb is dragged, and a click chooses that row and closes it.
#include "app/dialogs/misc/dialog_text_font.h"

#include "app/dialogs/misc/dialog_text.h"
#include "zelk/core/pixel.h"
#include "zelk/core/vazav.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DialogTextFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lists are filled before they are saved, so TearDown puts back full lists and not
        // empty ones.
        DialogText::InitFontList();
        m_names = DialogText::g_fontListName;
        m_codes = DialogText::g_fontListCharset;
    }
    void TearDown() override
    {
        // The picker goes before the text dialog it chooses for, and both go before the real font
        // lists return, so neither is left on a list of another length.
        m_picker.reset();
        m_dialog.reset();
        DialogText::g_fontListName = m_names;
        DialogText::g_fontListCharset = m_codes;
    }
    // A text dialog on a font list of n entries with font current, and its picker shown.
    WidgetTextFont* Open(int n, int current)
    {
        // Every entry has the same face, so rows differ only by index and the results do not hang
        // on which fonts are installed.
        DialogText::g_fontListName.assign(size_t(n), L"DejaVu Sans");
        DialogText::g_fontListCharset.assign(size_t(n), 0);
        m_dialog = std::make_unique<DialogText>();
        // The current font is set before the picker is made, since the picker takes its opening
        // position from it.
        m_dialog->m_font->setCurrentIndex(current);
        m_picker = std::make_unique<DialogTextFont>();
        m_picker->resize(400, 300);
        m_picker->show();
        // Lets the pending show and resize events run, so that the list has its final size before
        // a test reads the scroll range.
        QCoreApplication::processEvents();
        return m_picker->List();
    }
    static void Move(WidgetTextFont* list, int x, int y)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &e);
    }
    static void Click(WidgetTextFont* list, int x, int y)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(list, &e);
    }
    // One wheel notch is 120: a positive dy scrolls towards the top of the list, a negative one
    // towards the end.
    static void Wheel(WidgetTextFont* list, int dy)
    {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list, &e);
    }
    // Tells whether row has the highlight frame, by three pixels: the top left corner, the one
    // diagonally inside it, and one just inside the bottom right corner. The row's top is row *
    // H() less the scroll value, so the row must be in view for the pixels to exist.
    static bool Framed(const WidgetTextFont* list, int row)
    {
        const zelk::TBpp32 c = zelk::UIColorHighlight3();
        const int y = row * list->H() - list->ScrollBar()->value();
        const zelk::CImageView& img = list->Image();
        return img.PixelGet(0, y).argb == c.argb && img.PixelGet(1, y + 1).argb == c.argb &&
               img.PixelGet(img.Width() - 2, y + list->H() - 2).argb == c.argb;
    }

    std::unique_ptr<DialogText> m_dialog;
    std::unique_ptr<DialogTextFont> m_picker;
    std::vector<std::wstring> m_names;
    std::vector<uint32_t> m_codes;
};

TEST_F(DialogTextFontTest, OpensWithTheChosenFontAtTheTopAsFarAsTheListAllows)
{
    struct Case {
        int fonts, current;
    };
    for (const Case c : {Case{40, 9}, Case{40, 39}, Case{3, 2}}) {
        SCOPED_TRACE(c.current);
        WidgetTextFont* list = Open(c.fonts, c.current);
        // The furthest scroll is the height of all rows less the visible height, or 0 when they
        // all fit. Font 39 of 40 cannot reach the top, so the list stops at this value.
        const int most = std::max(0, c.fonts * list->H() - list->Image().Height());
        EXPECT_EQ(list->ScrollBar()->maximum(), most);
        EXPECT_EQ(list->ScrollBar()->value(), std::min(c.current * list->H(), most));
    }
}

TEST_F(DialogTextFontTest, HoverFramesTheRowWithAPreviewPlateAndDraggingHidesIt)
{
    WidgetTextFont* list = Open(40, 0);
    list->ScrollBar()->setValue(0);
    const int h = list->H();
    Move(list, 40, 3 * h + h / 2);
    EXPECT_TRUE(Framed(list, 3));
    EXPECT_FALSE(Framed(list, 2));
    EXPECT_FALSE(Framed(list, 4));
    // The plate's margin right of the pointer, around the sample an empty text shows,
    // is the odd row's white (darkened by black at 12 of 255) darkened again by black
    // at 64.
    const int m = zelk::CVazav::MagInt(3);
    const zelk::TBpp32 plate = list->Image().PixelGet(40 + 20 - 2 * m, 3 * h + h / 2 - m);
    // In numbers, 243 * 191 / 255 = 182, give or take 2 for rounding in the two blends.
    EXPECT_NEAR(plate.r, (255 - 12) * (255 - 64) / 255, 2);
    // The slot is called directly in place of a drag of the thumb. It also forgets the pointer,
    // which -1 stands for.
    list->onScroll(0);
    EXPECT_FALSE(Framed(list, 3));
    EXPECT_EQ(list->PointerY(), -1);
}

TEST_F(DialogTextFontTest, WheelStepsOneRowWithinTheRange)
{
    WidgetTextFont* list = Open(40, 0);
    list->ScrollBar()->setValue(0);
    Wheel(list, 120);
    EXPECT_EQ(list->ScrollBar()->value(), 0);
    Wheel(list, -120);
    EXPECT_EQ(list->ScrollBar()->value(), list->H());
    list->ScrollBar()->setValue(list->ScrollBar()->maximum());
    Wheel(list, -120);
    EXPECT_EQ(list->ScrollBar()->value(), list->ScrollBar()->maximum());
}

TEST_F(DialogTextFontTest, ClickChoosesTheRowAndClosesAndBelowTheLastRowOnlyCloses)
{
    WidgetTextFont* list = Open(40, 0);
    list->ScrollBar()->setValue(list->H() * 2);
    // Half a row down in a list scrolled by two rows is 2.5 rows into it, which is row 2.
    Click(list, 30, list->H() / 2);
    EXPECT_EQ(m_dialog->m_font->currentIndex(), 2);
    EXPECT_EQ(DialogText::gLastFontIndex, 2);
    // The choice counts as a change to the text, so the dialog now has a preview waiting.
    EXPECT_TRUE(m_dialog->Pending());
    EXPECT_FALSE(m_picker->isVisible());

    // Two rows end at 2 * H(), so a click at 3 * H() hits none and font 1 stays chosen.
    list = Open(2, 1);
    Click(list, 30, list->H() * 3);
    EXPECT_EQ(m_dialog->m_font->currentIndex(), 1);
    EXPECT_FALSE(m_picker->isVisible());
}

} // namespace

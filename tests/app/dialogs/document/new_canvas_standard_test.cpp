// The standard page of the new-canvas dialog: its ready-made sizes (the table in
// tests/data/new_canvas/templates.tsv), resolution changes, the swap, the background
// swatch and the size history with its file.
#include "app/dialogs/document/widget_bg.h"
#include "app/dialogs/document/widget_new_standard.h"
#include "tests/app/dialogs/document/new_canvas_tables.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QValidator>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString Size(const WidgetNewStandard& p) { return QString("%1x%2").arg(p.getWidth()).arg(p.getHeight()); }

void TypeWidth(WidgetNewStandard& p, const QString& text)
{
    p.WidthEdit()->setText(text);
    emit p.WidthEdit()->textEdited(text);
}

void ChooseUnit(QComboBox* box, int u)
{
    box->setCurrentIndex(u);
    emit box->activated(u);
}

} // namespace

TEST(NewCanvasStandard, EveryTemplateWritesItsTextsUnitsAndPixels)
{
    const auto rows = NewCanvasTable("templates.tsv");
    ASSERT_EQ(rows.size(), 21u);
    WidgetNewStandard p;
    ASSERT_EQ(p.TemplateBox()->count(), 21);
    for (const QStringList& r : rows) {
        const int i = r[0].toInt();
        EXPECT_EQ(p.TemplateBox()->itemText(i), r[1]) << i;
        if (i == 0) continue;
        for (const char* dpi : {"350", "2400"}) {
            p.TemplateBox()->setCurrentIndex(0);
            p.setDpi(QString(dpi).toInt());
            p.TemplateBox()->setCurrentIndex(i);
            EXPECT_EQ(p.WidthEdit()->text(), r[2]) << i;
            EXPECT_EQ(p.HeightEdit()->text(), r[3]) << i;
            const int unit = r[4] == "cm" ? 1 : 0;
            EXPECT_EQ(p.getWidthUnit(), unit) << i;
            EXPECT_EQ(p.getHeightUnit(), unit) << i;
            // No cap on the page: the dialog caps the document.
            EXPECT_EQ(Size(p), QString(dpi) == "350" ? r[5] : r[6]) << i << " at " << dpi;
        }
    }
}

TEST(NewCanvasStandard, ResolutionKeepsPhysicalSizesAndLeavesTheTemplate)
{
    WidgetNewStandard p;
    p.TemplateBox()->setCurrentIndex(3);
    EXPECT_EQ(Size(p), "2893x4092");
    p.DpiBox()->setEditText("600");
    EXPECT_EQ(Size(p), "4960x7015");
    EXPECT_EQ(p.TemplateBox()->currentIndex(), 0);
    EXPECT_EQ(p.WidthEdit()->text(), "21.0");

    // Letters give resolution 1: 21 cm are 8 pixels.
    p.DpiBox()->setEditText("abc");
    EXPECT_EQ(p.getDpi(), 1);
    EXPECT_EQ(p.getWidth(), 8);
    p.DpiBox()->setEditText("99999");
    EXPECT_EQ(p.getDpi(), 2400);

    // Pixel sizes keep their count.
    p.TemplateBox()->setCurrentIndex(14);
    p.DpiBox()->setEditText("72");
    EXPECT_EQ(Size(p), "1480x1280");
}

TEST(NewCanvasStandard, TypingResetsTheTemplateSwapKeepsIt)
{
    WidgetNewStandard p;
    p.TemplateBox()->setCurrentIndex(3);
    p.onExchange();
    EXPECT_EQ(p.WidthEdit()->text(), "29.7");
    EXPECT_EQ(p.HeightEdit()->text(), "21.0");
    EXPECT_EQ(Size(p), "4092x2893");
    EXPECT_EQ(p.TemplateBox()->currentIndex(), 3);

    TypeWidth(p, "30");
    EXPECT_EQ(p.TemplateBox()->currentIndex(), 0);
    EXPECT_EQ(p.getWidth(), 4133);
    EXPECT_EQ(p.getHeight(), 2893);

    // From cm to inch the text comes from the stored pixels, not from the cm text.
    p.TemplateBox()->setCurrentIndex(3);
    ChooseUnit(p.WidthUnitBox(), 2);
    EXPECT_EQ(p.WidthEdit()->text(), "8.26");
    // The unit already stored does nothing, even after an edit.
    p.WidthEdit()->setText("edited");
    ChooseUnit(p.WidthUnitBox(), 2);
    EXPECT_EQ(p.WidthEdit()->text(), "edited");
}

TEST(NewCanvasStandard, InitialLayerRowOnlyInComicMode)
{
    WidgetNewStandard plain(nullptr, false);
    EXPECT_EQ(plain.InitialLayerBox(), nullptr);
    EXPECT_EQ(plain.getInitialLayer(), 0);
    plain.setInitialLayer(1);
    EXPECT_EQ(plain.getInitialLayer(), 0);
    WidgetNewStandard comic(nullptr, true);
    ASSERT_NE(comic.InitialLayerBox(), nullptr);
    comic.setInitialLayer(1);
    EXPECT_EQ(comic.getInitialLayer(), 1);
}

TEST(NewCanvasStandard, TheStaticBackgroundSetterFollowsTheLivingPage)
{
    {
        WidgetNewStandard p;
        WidgetNewStandard::setBgIndex(1);
        EXPECT_EQ(p.getBgIndex(), 1);
    }
    EXPECT_EQ(g_newStd, nullptr);
    // No page: nothing to act on, and nothing happens.
    WidgetNewStandard::setBgIndex(1);
}

TEST(NewCanvasStandard, SwatchShowsCheckerboardOrColourInsideAFrame)
{
    WidgetNewStandard p;
    WidgetBG& bg = *p.Swatch();
    bg.resize(60, 20);
    bg.init(0, zelk::MakeBpp32(0xFFFF0000u));
    const QImage& img = bg.Image();
    ASSERT_EQ(img.size(), QSize(30, 20));
    EXPECT_EQ(img.pixel(0, 0), 0xFF202020u);
    EXPECT_EQ(img.pixel(29, 19), 0xFF202020u);
    EXPECT_EQ(img.pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(9, 1), 0xFFE0E0E0u);
    EXPECT_EQ(img.pixel(9, 9), 0xFFFFFFFFu);

    // A colour picked on the swatch switches the background to "Color"; choosing
    // "Transparent" later keeps the colour.
    auto old = WidgetBG::SetColorAsk([](zelk::TBpp32& c) {
        c = zelk::MakeBpp32(0xFF00FF00u);
        return true;
    });
    QTest::mouseClick(&bg, Qt::LeftButton);
    EXPECT_EQ(p.getBgIndex(), 1);
    EXPECT_EQ(bg.Mode(), 1);
    EXPECT_EQ(bg.Image().pixel(5, 5), 0xFF00FF00u);
    p.BgBox()->setCurrentIndex(0);
    emit p.BgBox()->activated(0);
    EXPECT_EQ(bg.Mode(), 0);
    EXPECT_EQ(p.BgColor().argb, 0xFF00FF00u);

    // A refused colour changes nothing.
    WidgetBG::SetColorAsk([](zelk::TBpp32&) { return false; });
    QTest::mouseClick(&bg, Qt::LeftButton);
    EXPECT_EQ(p.getBgIndex(), 0);
    WidgetBG::SetColorAsk(old);
}

// ---- the size history ----

TEST(NewCanvasHistory, FilesReadAsTheirSectionsAllow)
{
    struct {
        const char* file;
        std::vector<QString> lines;
    } cases[] = {
        // Section 2 is missing: reading ends there.
        {"history_gap.ini", {"21 cm * 29.7 cm (350 dpi)", "1600 px * 1200 px (350 dpi)"}},
        // "CM" is no unit name; a missing key keeps the fresh entry's value.
        {"history_units.ini", {"10 px * 8 inch (300 dpi)", "3 px * 10 px (600 dpi)"}},
        // Sizes that are negative or no number and resolutions outside 1 .. 2400 are skipped.
        {"history_bad.ini", {"12.5 cm * 7 inch (72 dpi)"}},
        {"missing.ini", {}},
    };
    for (const auto& c : cases) {
        WidgetNewStandard p;
        p.openHistory(NewCanvasData(c.file));
        p.refreshHistory();
        std::vector<QString> lines(p.HistoryLines().begin(), p.HistoryLines().end());
        EXPECT_EQ(lines, c.lines) << c.file;
        EXPECT_EQ(p.HistoryList()->model()->rowCount(), int(c.lines.size()));
    }
}

TEST(NewCanvasHistory, AHugeFileGivesItsFirstTwentyEntries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("NewHistory.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 100000; ++i)
        f.write(QString("[%1]\nwidth=%2\nheight=10\ndpi=350\n").arg(i).arg(i + 1).toUtf8());
    f.close();
    const auto entries = WidgetNewStandard::ReadHistory(path);
    ASSERT_EQ(entries.size(), 20u);
    EXPECT_EQ(entries.front().width, 1.0);
    EXPECT_EQ(entries.back().width, 20.0);
}

TEST(NewCanvasHistory, AddingMovesRepeatsToTheTopAndKeepsTwenty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("NewHistory.ini");
    WidgetNewStandard p;
    for (int i = 1; i <= 21; ++i) {
        TypeWidth(p, QString::number(i));
        p.addHistory();
    }
    ASSERT_EQ(p.History().size(), 20u);
    EXPECT_EQ(p.History().front().width, 21.0);
    EXPECT_EQ(p.History().back().width, 2.0);

    // The same size again: one entry, now the newest; 21 and 21.0 in cm are one size.
    TypeWidth(p, "5");
    p.addHistory();
    EXPECT_EQ(p.History().size(), 20u);
    EXPECT_EQ(p.History().front().width, 5.0);
    ChooseUnit(p.WidthUnitBox(), 1);
    TypeWidth(p, "21");
    p.addHistory();
    TypeWidth(p, "21.0");
    p.addHistory();
    EXPECT_EQ(p.History().size(), 20u);
    EXPECT_EQ(p.History()[1].width, 5.0);

    ASSERT_TRUE(p.saveHistory(path));
    QSettings ini(path, QSettings::IniFormat);
    EXPECT_EQ(ini.childGroups().size(), 20);
    EXPECT_TRUE(ini.contains("19/width"));
    EXPECT_EQ(ini.value("0/widthUnit").toString(), "cm");
    EXPECT_EQ(ini.value("0/heightUnit").toString(), "px");
    EXPECT_EQ(ini.value("0/dpi").toInt(), 350);
    EXPECT_EQ(WidgetNewStandard::ReadHistory(path), p.History());
}

TEST(NewCanvasHistory, TheFieldAndTheEntryAreTheSizeMade)
{
    // A pixel field takes what its validator lets through, whole numbers only (others
    // keep the size before); the entry is the size made, and none for no size.
    struct NCase {
        const char* typed;
        bool typable;
        int made; // -1: the size before stays
        bool recorded;
    };
    const NCase cases[] = {
        {"640", true, 640, true}, {"25.5", true, -1, true}, {"", true, -1, true},
        {"0", true, 0, false},    {"1e3", false, -1, true},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.typed);
        WidgetNewStandard p;
        TypeWidth(p, "800");
        const int before = p.getWidth();
        QString text = c.typed;
        int pos = text.size();
        EXPECT_EQ(p.WidthEdit()->validator()->validate(text, pos) != QValidator::Invalid, c.typable);
        if (c.typable) TypeWidth(p, c.typed);
        EXPECT_EQ(p.getWidth(), c.made < 0 ? before : c.made);
        const size_t entries = p.History().size();
        p.addHistory();
        EXPECT_EQ(p.History().size(), entries + (c.recorded ? 1 : 0));
        if (c.recorded) EXPECT_EQ(p.History().front().width, double(p.getWidth()));
    }
}

TEST(NewCanvasHistory, AnEntryKeepsTheResolutionTheDocumentIsMadeAt)
{
    // A resolution typed beyond what a document can have is made at the nearest one; an
    // entry with the typed one would be refused when the history is read again.
    QTemporaryDir dir;
    const QString path = dir.filePath("NewHistory.ini");
    for (const char* typed : {"5000", "0", "350"}) {
        WidgetNewStandard p;
        TypeWidth(p, "800");
        p.DpiBox()->setEditText(typed);
        p.addHistory();
        EXPECT_EQ(p.History().front().dpi, p.getDpi()) << typed;
        ASSERT_TRUE(p.saveHistory(path));
        ASSERT_EQ(WidgetNewStandard::ReadHistory(path).size(), 1u) << typed;
    }
}

TEST(NewCanvasHistory, AnEntryChosenWithTheKeysIsTakenAsAClickedOne)
{
    WidgetNewStandard p;
    p.openHistory(NewCanvasData("history_gap.ini"));
    p.refreshHistory();
    p.show();
    TypeWidth(p, "123");
    // Arriving by Tab makes a row current but chooses none: what was typed stays.
    p.HistoryList()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(p.WidthEdit()->text(), "123");
    QTest::keyClick(p.HistoryList(), Qt::Key_Down);
    const QModelIndex chosen = p.HistoryList()->currentIndex();
    ASSERT_TRUE(chosen.isValid());
    WidgetNewStandard clicked;
    clicked.openHistory(NewCanvasData("history_gap.ini"));
    clicked.refreshHistory();
    clicked.onHistoryClick(clicked.HistoryList()->model()->index(chosen.row(), 0));
    EXPECT_EQ(p.WidthEdit()->text(), clicked.WidthEdit()->text());
    EXPECT_EQ(p.HeightEdit()->text(), clicked.HeightEdit()->text());
    EXPECT_EQ(Size(p), Size(clicked));
    EXPECT_TRUE(p.HistoryDeleteButton()->isEnabled());
}

TEST(NewCanvasHistory, AnEmptyHistoryLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("NewHistory.ini");
    QFile::copy(NewCanvasData("history_gap.ini"), path);
    WidgetNewStandard p;
    p.openHistory(path);
    p.refreshHistory();
    while (!p.History().empty()) {
        p.HistoryList()->setCurrentIndex(p.HistoryList()->model()->index(0, 0));
        p.onHistoryDelete();
    }
    p.updateControl();
    EXPECT_FALSE(p.HistoryDeleteButton()->isEnabled());
    EXPECT_TRUE(p.saveHistory(path));
    EXPECT_EQ(WidgetNewStandard::ReadHistory(path).size(), 2u);
}

TEST(NewCanvasHistory, ClickingAnEntryPutsItsSizeBack)
{
    WidgetNewStandard p;
    p.openHistory(NewCanvasData("history_gap.ini"));
    p.refreshHistory();
    p.TemplateBox()->setCurrentIndex(5);
    p.DpiBox()->setEditText("350");
    p.TemplateBox()->setCurrentIndex(5);
    const QModelIndex first = p.HistoryList()->model()->index(0, 0);
    p.HistoryList()->setCurrentIndex(first);
    p.onHistoryClick(first);
    EXPECT_EQ(p.WidthEdit()->text(), "21");
    EXPECT_EQ(p.HeightEdit()->text(), "29.7");
    EXPECT_EQ(p.getWidthUnit(), 1);
    EXPECT_EQ(Size(p), "2893x4092");
    // Same resolution text: the template stays.
    EXPECT_EQ(p.TemplateBox()->currentIndex(), 5);
    EXPECT_TRUE(p.HistoryDeleteButton()->isEnabled());
}

// The new-canvas dialog end to end, offscreen: the restored pages, the document made on
// OK for each tab, the keys and the history written back, and settings that are no
// numbers. The modal run is replaced by a runner that plays the user.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_new.h"
#include "app/dialogs/document/widget_bg.h"
#include "app/dialogs/document/widget_new_anime.h"
#include "app/dialogs/document/widget_new_comic.h"
#include "app/dialogs/document/widget_new_standard.h"
#include "tests/app/dialogs/document/new_canvas_tables.h"

#include "_vazav/heron/heron_manager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace new_canvas_dialog_test {

namespace {

// Drives DialogNew::Execute without a modal loop: a test hands Run a callback, the installed
// runner shows the dialog, lets the callback work the pages and turns its answer into Accepted or
// Rejected. The test then checks the engine document behind the returned canvas, and the settings
// and history files in a temporary folder. The settings object lives for the whole test, so a
// second Run finds what the first one saved, as after a restart. Table-driven tests clear it
// before each case for that reason.
class NewCanvasDialog : public ::testing::Test {
protected:
    // Declared before settings, so it is destroyed after it: QSettings can still write its file
    // while the folder exists.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    QString history;
    DialogNew::TRunner oldRunner;

    void SetUp() override
    {
        // The file starts out missing in a new folder, so a test begins with no keys at all and
        // sees the pages' own defaults.
        settings = std::make_unique<QSettings>(dir.filePath("Config.ini"), QSettings::IniFormat);
        history = dir.filePath("NewHistory.ini");
    }
    void TearDown() override { DialogNew::SetRunner(oldRunner); }

    // Runs the dialog once; play acts as the user and says whether OK was pressed.
    std::unique_ptr<WidgetCanvas> Run(const std::function<bool(DialogNew&)>& play)
    {
        oldRunner = DialogNew::SetRunner([&](DialogNew& d) {
            d.show();
            // The callback runs while the dialog is shown, since focus and key events need a
            // visible window.
            const bool ok = play(d);
            d.hide();
            return ok ? QDialog::Accepted : QDialog::Rejected;
        });
        // The caller owns the canvas. After a cancel the pointer is null, so tests that press OK
        // assert it before they touch the document.
        std::unique_ptr<WidgetCanvas> w(DialogNew::Execute(nullptr, settings.get(), history));
        settings->sync();
        return w;
    }

    // The reference points into the canvas and is dead once w is reset or leaves its scope.
    static const zelk::CVazavEngine& Doc(const WidgetCanvas& w) { return w.Canvas()->Engine(); }
};

// The resident memory of the process in KiB.
long ResidentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // Files under /proc report size 0, so the text is read whole rather than until atEnd. From
    // "VmRSS:   51200 kB" mid(6) drops the label, trimmed() the blanks, and the first piece gives
    // 51200.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// setText alone emits textChanged but not textEdited, which Qt keeps for the user's edits, so the
// signal is sent by hand. setText also gets past a validator, which lets a test enter "-5".
void Type(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

// setCurrentIndex does not emit activated, the signal for a choice made by the user; without the
// second line a handler on that signal would not run.
void Choose(QComboBox* box, int i)
{
    box->setCurrentIndex(i);
    emit box->activated(i);
}

} // namespace

TEST_F(NewCanvasDialog, FirstRunMakesTheDefaultCanvasAndWritesTheStandardKeys)
{
    auto w = Run([](DialogNew& d) {
        EXPECT_EQ(d.windowTitle(), "Create New Image");
        EXPECT_EQ(d.Tabs()->tabText(2), "Animation");
        // Mode 0 is the transparent checkerboard. The colour beside it is still opaque white, yet
        // the document made below is transparent: the mode decides, not the colour.
        EXPECT_EQ(d.Standard()->Swatch()->Mode(), 0);
        EXPECT_EQ(d.Standard()->BgColor().argb, 0xFFFFFFFFu);
        return true;
    });
    ASSERT_TRUE(w);
    EXPECT_EQ(Doc(*w).Width(), 1600);
    EXPECT_EQ(Doc(*w).Height(), 1200);
    EXPECT_EQ(Doc(*w).Dpi(), 350);
    EXPECT_TRUE(Doc(*w).TransparentBG());
    EXPECT_EQ(settings->value("newDialog/tabIndex").toInt(), 0);
    EXPECT_EQ(settings->value("newDialog/widthStr").toString(), "1600");
    // A transparent background stores no colour. toInt() on a missing key would give 0, the same
    // as a stored 0, hence contains().
    EXPECT_FALSE(settings->contains("newDialog/bgColorR"));
    EXPECT_TRUE(settings->contains("newDialog/profileRGB"));
    EXPECT_EQ(settings->value("newDialog/profileRGB").toString(), "");
    EXPECT_EQ(WidgetNewStandard::ReadHistory(history).size(), 1u);
}

TEST_F(NewCanvasDialog, A4WithInchHeightComesBackAsTyped)
{
    auto w = Run([](DialogNew& d) {
        // Entry 3 is 21.0 x 29.7 cm. At 350 dpi that is 21 / 2.54 * 350 = 2893.7 and 29.7 / 2.54 *
        // 350 = 4092.5, both cut to whole pixels.
        d.Standard()->TemplateBox()->setCurrentIndex(3);
        // Changing the unit rewrites the text from the pixels: 4092 / 350 = 11.691, shown as
        // 11.69. The width keeps its centimetres, so the two units are stored apart.
        Choose(d.Standard()->HeightUnitBox(), 2);
        return true;
    });
    ASSERT_TRUE(w);
    EXPECT_EQ(Doc(*w).Width(), 2893);
    EXPECT_EQ(Doc(*w).Height(), 4092);
    EXPECT_EQ(settings->value("newDialog/widthStr").toString(), "21.0");
    EXPECT_EQ(settings->value("newDialog/heightStr").toString(), "11.69");
    w.reset();

    Run([](DialogNew& d) {
        WidgetNewStandard& p = *d.Standard();
        EXPECT_EQ(p.WidthEdit()->text(), "21.0");
        EXPECT_EQ(p.HeightEdit()->text(), "11.69");
        EXPECT_EQ(p.getWidthUnit(), 1);
        EXPECT_EQ(p.getHeightUnit(), 2);
        EXPECT_EQ(p.getWidth(), 2893);
        // The text alone would give 11.69 * 350 = 4091.5, so 4091. Getting 4092 shows that the
        // rounding of the text costs no pixel on the way through the settings.
        EXPECT_EQ(p.getHeight(), 4092);
        // The history prints the size as a number, so "21.0" in the field reads 21 here.
        EXPECT_EQ(p.HistoryLines().value(0), "21 cm * 11.69 inch (350 dpi)");
        return false;
    });
}

TEST_F(NewCanvasDialog, ColourBackgroundIsKeptAndCancelWritesNothing)
{
    // Stands in for the colour question: it writes red into its argument and returns true for
    // accepted. The setter is static and outlives this test, so the former function is put back
    // after the run.
    auto old = WidgetBG::SetColorAsk([](zelk::TBpp32& c) {
        c = zelk::MakeBpp32(0xFFFF0000u);
        return true;
    });
    auto w = Run([](DialogNew& d) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent delivers at once, so the colour is already set when the callback reports OK.
        QCoreApplication::sendEvent(d.Standard()->Swatch(), &press);
        return true;
    });
    WidgetBG::SetColorAsk(old);
    ASSERT_TRUE(w);
    EXPECT_FALSE(Doc(*w).TransparentBG());
    EXPECT_EQ(Doc(*w).BGColor().argb, 0xFFFF0000u);
    EXPECT_EQ(settings->value("newDialog/bgColorR").toInt(), 255);
    EXPECT_EQ(settings->value("newDialog/bgColorG").toInt(), 0);
    EXPECT_EQ(settings->value("newDialog/bgColorB").toInt(), 0);
    w.reset();

    // Taken after the accepted run, so that the cancelled one, which types a width and changes the
    // tab, can be compared with it.
    const QStringList before = settings->allKeys();
    auto none = Run([](DialogNew& d) {
        EXPECT_EQ(d.Standard()->BgColor().argb, 0xFFFF0000u);
        EXPECT_EQ(d.Standard()->getBgIndex(), 1);
        Type(d.Standard()->WidthEdit(), "77");
        d.Tabs()->setCurrentIndex(2);
        return false;
    });
    EXPECT_FALSE(none);
    EXPECT_EQ(settings->allKeys(), before);
    // allKeys() compares names and no values; a width of 77 written on cancel would show up here.
    EXPECT_EQ(settings->value("newDialog/width").toInt(), 1600);
}

TEST_F(NewCanvasDialog, EveryTabCapsTheSides)
{
    // The expected sides are those of the document, not of the page. A width of 0 or -5 is raised
    // to 1 while the untouched height stays at 1200.
    struct {
        int tab;
        std::function<void(DialogNew&)> set;
        int width, height;
    } cases[] = {
        // A2 at 2400 dpi is 39685 x 56125 on the page.
        {0,
         [](DialogNew& d) {
             // The resolution is set first, so the template is worked out at 2400 dpi. Each side
             // is then cut to 20000 by itself, which turns the oblong page into a square.
             d.Standard()->setDpi(2400);
             d.Standard()->TemplateBox()->setCurrentIndex(1);
         },
         20000, 20000},
        {0, [](DialogNew& d) { Type(d.Standard()->WidthEdit(), "0"); }, 1, 1200},
        {0, [](DialogNew& d) { Type(d.Standard()->WidthEdit(), "-5"); }, 1, 1200},
        {1,
         [](DialogNew& d) {
             d.Comic()->comboDpi->setEditText("2400");
             d.Comic()->comboTemplate->setCurrentIndex(3);
         },
         20000, 20000},
        {1,
         [](DialogNew& d) {
             // A resolution that is no number still makes a document, though one of a few pixels.
             d.Comic()->comboDpi->setEditText("x");
             d.Comic()->editNuritashi->setText("0");
         },
         8, 12},
        {2,
         [](DialogNew& d) {
             Type(d.Anime()->editWidth, "0");
             // One frame is enough to test the sides.
             d.Anime()->setFrame(1);
         },
         1, 1200},
    };
    for (auto& c : cases) {
        // Otherwise the tab and size saved by the case before would be restored, and the expected
        // 1200 would no longer be the default.
        settings->clear();
        auto w = Run([&](DialogNew& d) {
            // OK makes the document from the page in front, so the tab has to be chosen or the
            // comic and animation cases would test the standard page.
            d.Tabs()->setCurrentIndex(c.tab);
            c.set(d);
            return true;
        });
        ASSERT_TRUE(w) << c.tab;
        EXPECT_EQ(Doc(*w).Width(), c.width) << c.tab;
        EXPECT_EQ(Doc(*w).Height(), c.height) << c.tab;
    }
}

TEST_F(NewCanvasDialog, SettingsThatAreNoNumbersKeepThePageValues)
{
    // Too large, too small and no number at all. Indices fall back to the page's default in all
    // three cases, while the colour and the frame count are brought into their range if they are
    // numbers.
    for (const char* bad : {"300", "-5", "x"}) {
        settings->clear();
        for (const char* key : {"tabIndex", "widthUnit", "heightUnit", "bgIndex", "layer", "comicTemplate2",
                                "comicOuterWidthUnit", "comicBgIndex", "animeWidthUnit", "animeBgIndex"})
            settings->setValue(QString("newDialog/") + key, bad);
        settings->setValue("newDialog/bgColorR", bad);
        settings->setValue("newDialog/width", "x");
        settings->setValue("newDialog/animeFrame", bad);
        Run([&](DialogNew& d) {
            const std::string what = bad;
            EXPECT_EQ(d.Tabs()->currentIndex(), 0) << what;
            EXPECT_EQ(d.Standard()->getWidth(), 1600) << what;
            EXPECT_EQ(d.Standard()->getWidthUnit(), 0) << what;
            EXPECT_EQ(d.Standard()->getBgIndex(), 0) << what;
            EXPECT_EQ(d.Comic()->comboTemplate->currentIndex(), 0) << what;
            EXPECT_EQ(d.Comic()->comboOuterWidthUnit->currentIndex(), 1) << what;
            EXPECT_EQ(d.Anime()->getWidthUnit(), 0) << what;
            const int red = (d.Standard()->BgColor().argb >> 16) & 0xFF;
            // 300 is cut to 255 and -5 raised to 0; "x" leaves the default white, whose red is 255
            // too.
            EXPECT_EQ(red, QString(bad) == "-5" ? 0 : 255) << what;
            const int frames = d.Anime()->getFrameNum();
            // The frame count runs from 1 to 180: 300 gives 180, -5 gives 1, and "x" keeps the
            // default 8.
            EXPECT_EQ(frames, QString(bad) == "300" ? 180 : (QString(bad) == "x" ? 8 : 1)) << what;
            return false;
        });
    }
}

// The size shown after a restart is the size made: the remembered pixel count may be
// damaged or disagree with the remembered text, unit and resolution (a hand-edited
// file), and then the text the user sees is what counts.
TEST_F(NewCanvasDialog, RestoredTextsGiveTheSizeMade)
{
    struct {
        const char* what;
        int tab;
        // Key names without the "newDialog/" prefix, which the loop adds. Keys left out keep the
        // page's defaults, so the height is 1200 in every case.
        std::vector<std::pair<const char*, const char*>> keys;
        int width;
    } cases[] = {
        // 21.0 cm at 350 dpi: 21 / 2.54 * 350 = 2893.7.
        {"damaged pixels",
         0,
         {{"width", "x"}, {"widthUnit", "1"}, {"widthStr", "21.0"}, {"dpi", "350"}},
         2893},
        // The same text at 600 dpi: 4960.6.
        {"resolution edited",
         0,
         {{"width", "2893"}, {"widthUnit", "1"}, {"widthStr", "21.0"}, {"dpi", "600"}},
         4960},
        {"pixels missing", 0, {{"widthStr", "800"}}, 800},
        // 5 inch at 350 dpi.
        {"animation",
         2,
         {{"animeWidth", "x"}, {"animeWidthUnit", "2"}, {"animeWidthStr", "5"}, {"animeDpi", "350"}},
         1750},
    };
    for (auto& c : cases) {
        settings->clear();
        settings->setValue("newDialog/tabIndex", c.tab);
        for (const auto& [key, value] : c.keys) settings->setValue(QString("newDialog/") + key, value);
        auto w = Run([&](DialogNew& d) {
            // Matters for the animation case, where it keeps the document to one frame; the
            // standard page is not affected.
            d.Anime()->setFrame(1);
            return true;
        });
        ASSERT_TRUE(w) << c.what;
        EXPECT_EQ(Doc(*w).Width(), c.width) << c.what;
        EXPECT_EQ(Doc(*w).Height(), 1200) << c.what;
    }
}

// A number typed into a box that also lists numbers is the number made: "4" frames must
// not become the listed 48, nor 6 dpi the listed 600.
TEST_F(NewCanvasDialog, TypedNumbersAreNotCompletedFromTheLists)
{
    struct {
        int tab;
        // The lambdas capture nothing, so they convert to plain function pointers. The box has to
        // be looked up afresh because each run has its own dialog.
        QComboBox* (*box)(DialogNew&);
        const char* typed;
        bool frames;
    } cases[] = {
        {0, [](DialogNew& d) { return d.Standard()->DpiBox(); }, "6", false},
        {1, [](DialogNew& d) { return d.Comic()->comboDpi; }, "30", false},
        {2, [](DialogNew& d) { return d.Anime()->comboDpi; }, "35", false},
        {2, [](DialogNew& d) { return d.Anime()->comboFrame; }, "4", true},
        {2, [](DialogNew& d) { return d.Anime()->comboFrame; }, "6", true},
    };
    for (auto& c : cases) {
        settings->clear();
        std::string shown;
        auto w = Run([&](DialogNew& d) {
            d.Tabs()->setCurrentIndex(c.tab);
            QComboBox* box = c.box(d);
            // The list completes only what is typed into the focused field of the active window.
            QApplication::setActiveWindow(&d);
            // Without this the keys would be added to the text already there, such as a default
            // resolution.
            box->lineEdit()->clear();
            box->lineEdit()->setFocus();
            // Real key events are needed: setText would not start the completion this test is
            // about.
            QTest::keyClicks(box->lineEdit(), c.typed);
            // Read while the dialog is still alive; the box is not used after Run.
            shown = box->currentText().toStdString();
            return true;
        });
        ASSERT_TRUE(w) << c.typed;
        EXPECT_EQ(shown, c.typed) << c.tab;
        const int typed = QString(c.typed).toInt();
        // The number of frames is checked through the saved key, the resolution on the document
        // itself.
        if (c.frames)
            EXPECT_EQ(settings->value("newDialog/animeFrame").toInt(), typed);
        else
            EXPECT_EQ(Doc(*w).Dpi(), typed) << c.typed;
    }
}

TEST_F(NewCanvasDialog, AnimationFramesWithAndWithoutFolders)
{
    for (bool folders : {true, false}) {
        auto w = Run([&](DialogNew& d) {
            d.Tabs()->setCurrentIndex(2);
            // Set in both rounds, because the settings are not cleared here and the second round
            // starts from what the first one saved.
            d.Anime()->checkCreateFolder->setChecked(folders);
            d.Anime()->setFps(12);
            d.Anime()->setBgIndex(1);
            return true;
        });
        ASSERT_TRUE(w);
        const zelk::CVazavEngine& doc = Doc(*w);
        EXPECT_TRUE(doc.Animation()->Enabled());
        EXPECT_EQ(doc.Animation()->Fps(), 12);
        EXPECT_FALSE(doc.TransparentBG());
        EXPECT_EQ(doc.ActiveIndex(), 0);
        if (folders) {
            // Eight default frames with a folder and a layer each. It is an assertion because the
            // loop below goes up to index 15.
            ASSERT_EQ(doc.LayerNum(), 16);
            for (int n = 1; n <= 8; ++n) {
                // A frame's layer comes directly before its folder: frame 1 has layer 0 and folder
                // 1, frame 8 has layer 14 and folder 15.
                const zelk::CVazavLayer* layer = doc.LayerAt(2 * (n - 1));
                const zelk::CVazavLayer* folder = doc.LayerAt(2 * (n - 1) + 1);
                EXPECT_TRUE(folder->IsFolder());
                EXPECT_EQ(folder->Name(), L"Frame " + std::to_wstring(n));
                EXPECT_EQ(layer->Name(), L"Layer");
                EXPECT_EQ(layer->ParentID(), folder->ID());
            }
        } else {
            ASSERT_EQ(doc.LayerNum(), 8);
            for (int i = 0; i < 8; ++i) EXPECT_FALSE(doc.LayerAt(i)->IsFolder());
        }
        EXPECT_EQ(settings->value("newDialog/animeFrame").toInt(), 8);
        EXPECT_EQ(settings->value("newDialog/tabIndex").toInt(), 2);
    }
    Run([](DialogNew& d) {
        EXPECT_EQ(d.Tabs()->currentIndex(), 2);
        EXPECT_EQ(d.Anime()->getFrameNum(), 8);
        EXPECT_EQ(d.Anime()->getFps(), 12);
        return false;
    });
}

TEST_F(NewCanvasDialog, ComicTabRemembersItsFields)
{
    auto w = Run([](DialogNew& d) {
        d.Tabs()->setCurrentIndex(1);
        WidgetNewComic& p = *d.Comic();
        // The template is chosen before the single fields are changed. The second run expects it
        // still selected, so these edits must not reset it.
        p.comboTemplate->setCurrentIndex(WidgetNewComic::TemplateYonkoma);
        p.editNuritashi->setText("3");
        // Goes through Choose so that the width is converted as for a user; the second run finds
        // it as 8.34.
        Choose(p.comboInnerWidthUnit, 2);
        return true;
    });
    ASSERT_TRUE(w);
    EXPECT_EQ(Doc(*w).LayerNum(), 2);
    EXPECT_TRUE(Doc(*w).ComicGuide().m_enabled);
    w.reset();
    Run([](DialogNew& d) {
        WidgetNewComic& p = *d.Comic();
        EXPECT_EQ(p.comboTemplate->currentIndex(), int(WidgetNewComic::TemplateYonkoma));
        EXPECT_EQ(p.editNuritashi->text(), "3");
        EXPECT_EQ(p.comboInnerWidthUnit->currentIndex(), 2);
        EXPECT_EQ(p.editInnerWidth->text(), "8.34");
        EXPECT_TRUE(p.spinFrameWidth->isEnabled());
        return false;
    });
}

TEST_F(NewCanvasDialog, TheLargestCanvasCostsNoMoreThanTheEnginesOwn)
{
    const long before = ResidentKiB();
    // The same size and depth made by the engine alone gives the yardstick for the dialog.
    std::unique_ptr<zelk::CVazavEngine> engine(zelk::HM()->CreateCore(20000, 20000, zelk::Layer32Bpp, 2400));
    const long engineKiB = ResidentKiB() - before;
    engine.reset();

    // A new reading, since freed memory need not bring the process back to its first value.
    const long start = ResidentKiB();
    auto w = Run([](DialogNew& d) {
        d.Standard()->setDpi(2400);
        // At 2400 dpi this template is over the limit on both sides, so the dialog makes the
        // largest canvas.
        d.Standard()->TemplateBox()->setCurrentIndex(6);
        return true;
    });
    const long dialogKiB = ResidentKiB() - start;
    ASSERT_TRUE(w);
    EXPECT_EQ(Doc(*w).Width(), 20000);
    EXPECT_EQ(Doc(*w).Height(), 20000);
    std::printf("20000 x 20000 canvas: %ld KiB through the dialog, %ld KiB for the engine's own document\n",
                dialogKiB, engineKiB);
    // The window, its view and caches come on top of the document itself.
    EXPECT_LT(dialogKiB, 2 * engineKiB + 256 * 1024);
}

} // namespace new_canvas_dialog_test

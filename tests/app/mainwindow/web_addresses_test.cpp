// Every web page the program opens lies under the roots of its settings: Help > Official
// Website is the web service's root, the canvas menus' gallery page lies under it (in
// Japanese for the Japanese interface) and the sketch service's page is its root. With a
// root unset nothing opens and the user is told which setting names it; with no browser
// to take a page, a box shows its address. The settings are read from Config.ini at start.
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_new.h"
#include "app/i18n/trans_web.h"
#include "app/i18n/translation_manager.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/desktop_opener.h"
#include "app/web/heron_net.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/core/qt_settings.h"

#include <QAction>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace web_addresses_test {
namespace {

QList<QUrl> gOpened;
bool gTaken = true;

bool RecordUrl(const QUrl& url)
{
    gOpened << url;
    return gTaken;
}

// Config.ini as the user left it, read by the main window made afterwards.
void WriteRoots(const QString& service, const QString& sketch)
{
    const QString path = zelk::HQ()->m_dataPath + "Config.ini";
    QFile::remove(path);
    std::unique_ptr<QSettings> s(zelk::NewSettings(path));
    if (!service.isNull()) s->setValue("web/serviceRoot", service);
    if (!sketch.isNull()) s->setValue("web/sketchRoot", sketch);
    zelk::SyncSettings(s.get());
}

struct WebAddresses : ::testing::Test {
    zelk::TUrlOpener openerBefore = nullptr;
    DialogNew::TRunner newBefore;
    std::unique_ptr<opentest::NMessages> boxes;
    std::unique_ptr<MainWindow> w;
    void SetUp() override
    {
        openerBefore = zelk::SetUrlOpener(&RecordUrl);
        newBefore = DialogNew::SetRunner([](DialogNew&) { return int(QDialog::Accepted); });
        gOpened.clear();
        gTaken = true;
    }
    void TearDown() override
    {
        if (w) opentest::CloseAll(*w);
        w.reset();
        boxes.reset();
        QFile::remove(zelk::HQ()->m_dataPath + "Config.ini");
        HeronNet::SetRoots(QString(), QString());
        Trans()->SetLanguage(zelk::NLanguage(0));
        DialogNew::SetRunner(newBefore);
        zelk::SetUrlOpener(openerBefore);
    }
    // A main window started on these roots, with one untitled canvas.
    void Start(const QString& service, const QString& sketch)
    {
        if (w) opentest::CloseAll(*w);
        w.reset();
        // One recorder at a time: each puts back the runner it found.
        boxes.reset();
        WriteRoots(service, sketch);
        w = std::make_unique<MainWindow>();
        w->onFileNew();
        ASSERT_NE(w->AC(), nullptr);
        boxes = std::make_unique<opentest::NMessages>();
        gOpened.clear();
    }
};

enum TPage { Official, Gallery, Sketch };

void Open(MainWindow& w, TPage page)
{
    switch (page) {
    case Official: w.Ui()->action_HelpOfficial->trigger(); break;
    case Gallery: w.AC()->PostAction(WidgetCanvas::ActGalleryWeb)->trigger(); break;
    case Sketch: w.AC()->PostAction(WidgetCanvas::ActSketchWeb)->trigger(); break;
    }
}

TEST_F(WebAddresses, EveryPageLiesUnderTheRootOfItsSetting)
{
    const struct {
        const char* what;
        QString service, sketch;
        int language;
        TPage page;
        const char* opened; // null: nothing opens and the unset root is told
        int told;           // Trans_StrWeb id when nothing opens
    } cases[] = {
        {"official site", "https://service.test/heron", "", 0, Official, "https://service.test/heron/", 0},
        {"gallery", "https://service.test/heron/", "", 0, Gallery, "https://service.test/heron/en/get/", 0},
        {"Japanese gallery", "https://service.test/", "", 1, Gallery, "https://service.test/get/", 0},
        {"sketch site", "", "https://sketch.test/app", 0, Sketch, "https://sketch.test/app/", 0},
        {"official site without a root", QString(), "https://sketch.test/", 0, Official, nullptr, 0},
        {"gallery without a root", QString(), "https://sketch.test/", 0, Gallery, nullptr, 0},
        {"sketch site without a root", "https://service.test/", QString(), 0, Sketch, nullptr, 1},
        {"official site with a refused root", "http://service.test/", "", 0, Official, nullptr, 0},
    };
    for (const auto& c : cases) {
        Start(c.service, c.sketch);
        Trans()->SetLanguage(zelk::NLanguage(c.language));
        Open(*w, c.page);
        if (c.opened) {
            ASSERT_EQ(gOpened.size(), 1) << c.what;
            EXPECT_EQ(gOpened[0].toString().toStdString(), c.opened) << c.what;
            EXPECT_TRUE(boxes->shown.empty()) << c.what << ": " << boxes->texts().toStdString();
        } else {
            EXPECT_TRUE(gOpened.isEmpty()) << c.what;
            ASSERT_EQ(boxes->shown.size(), 1u) << c.what;
            EXPECT_EQ(boxes->shown[0].text.toStdString(), Trans_StrWeb(c.told).toStdString()) << c.what;
        }
        Trans()->SetLanguage(zelk::NLanguage(0));
    }
}

// No browser took the page: its address is shown for the user to copy.
TEST_F(WebAddresses, APageNothingTakesIsShownToCopy)
{
    for (TPage page : {Official, Gallery, Sketch}) {
        Start("https://service.test/", "https://sketch.test/");
        gTaken = false;
        Open(*w, page);
        ASSERT_EQ(gOpened.size(), 1) << page;
        ASSERT_EQ(boxes->shown.size(), 1u) << page;
        const NMessage& box = boxes->shown[0];
        EXPECT_TRUE(box.selectable) << page;
        EXPECT_TRUE((box.text + box.informative).contains(gOpened[0].toString()))
            << page << ": " << boxes->texts().toStdString();
    }
}

} // namespace
} // namespace web_addresses_test

// The menu commands that hand a folder or a page to the desktop, on a desktop where
// nothing takes it (no file browser, no web browser): each shows, over the main window,
// the path or the address as text the user can select and copy. Where the desktop
// takes it, nothing is shown.
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/desktop_opener.h"
#include "app/shell/heron_qt.h"
#include "app/shell/message_box.h"
#include "app/web/heron_net.h"
#include "tests/app/mainwindow/main_window_fixture.h"

#include <QAction>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

std::vector<QUrl> g_tried;
bool g_takes = false;
bool Opener(const QUrl& url)
{
    g_tried.push_back(url);
    return g_takes;
}

struct NPlaceCase {
    const char* name;
    QAction* Ui_MainWindow::*action;
    // The place the command hands over, and what the box must show of it.
    std::function<QUrl(MainWindow&)> place;
    std::function<QString(MainWindow&)> shown;
};

class NPlaceFallback : public ::testing::TestWithParam<NPlaceCase> {};

TEST_P(NPlaceFallback, WhenNothingOpensItThePlaceIsShownToCopy)
{
    const NPlaceCase& c = GetParam();
    NWindow f;
    std::vector<NMessage> shown;
    const TMessageBoxRunner previousRunner = SetMessageBoxRunner([&](const NMessage& m) {
        shown.push_back(m);
        return QMessageBox::Ok;
    });
    const zelk::TUrlOpener previousOpener = zelk::SetUrlOpener(&Opener);
    // The program's site is the web service's root as the settings give it.
    HeronNet::SetRoots(QStringLiteral("https://service.example/"), QString());
    for (bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "the desktop takes it" : "nothing takes it");
        g_takes = takes;
        g_tried.clear();
        shown.clear();
        (f.ui().*c.action)->trigger();
        ASSERT_EQ(g_tried.size(), 1u);
        EXPECT_EQ(g_tried[0], c.place(*f.w));
        if (takes) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].text.endsWith("\n\n" + c.shown(*f.w))) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].selectable) << "the place cannot be copied";
        EXPECT_EQ(shown[0].parent, f.w.get());
    }
    HeronNet::SetRoots(QString(), QString());
    zelk::SetUrlOpener(previousOpener);
    SetMessageBoxRunner(previousRunner);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NPlaceFallback,
    ::testing::Values(NPlaceCase{"AutoBackupFolder", &Ui_MainWindow::action_FileAutoBackup,
                                 [](MainWindow& w) {
                                     return QUrl::fromLocalFile(w.DataFiles().folder + "autosave_backup/");
                                 },
                                 [](MainWindow& w) { return w.DataFiles().folder + "autosave_backup/"; }},
                      NPlaceCase{"ConfigFolder", &Ui_MainWindow::action_HelpConfig,
                                 [](MainWindow&) { return QUrl::fromLocalFile(zelk::HQ()->m_dataPath); },
                                 [](MainWindow&) { return zelk::HQ()->m_dataPath; }},
                      NPlaceCase{"OfficialWebsite", &Ui_MainWindow::action_HelpOfficial,
                                 [](MainWindow&) { return QUrl("https://service.example/"); },
                                 [](MainWindow&) { return QString("https://service.example/"); }}),
    [](const ::testing::TestParamInfo<NPlaceCase>& i) { return std::string(i.param.name); });

} // namespace

// The main settings file's own keys over a run: the start-up layout snapshot, the panel
// and status-bar keys applied once the window has settled, and the window-menu reset.
#include "app/shell/window_state_manager.h"
#include "tests/app/settings/settings_fixture.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// The window shown and past the layout restore, which applies the visibility keys.
void ShowSettled(NStart& s)
{
    s.w->show();
    auto* manager = s.w->findChild<WindowStateManager*>();
    ASSERT_NE(manager, nullptr);
    for (int i = 0; i < 40 && manager->Restoring(); ++i) QTest::qWait(25);
    ASSERT_FALSE(manager->Restoring());
}

TEST(MainSettingsFile, TheLayoutSnapshotLivesFromTheStartToTheClose)
{
    // A run that crashed left a snapshot behind; this start writes its own over it.
    NStart s([] { WriteIni("Initialize.ini", {{"main/style", "Crashed"}, {"main/geometry2", "junk"}}); });
    std::unique_ptr<QSettings> r(zelk::NewSettings(Data("Initialize.ini")));
    EXPECT_EQ(r->value("main/style").toString(), "Default");
    ASSERT_EQ(r->value("main/geometry2").userType(), int(QMetaType::QByteArray));
    QMainWindow other;
    EXPECT_TRUE(other.restoreGeometry(r->value("main/geometry2").toByteArray()));
    EXPECT_EQ(r->value("main/windowState2").userType(), int(QMetaType::QByteArray));
    s.Close();
    EXPECT_FALSE(QFileInfo::exists(Data("Initialize.ini")));
}

TEST(MainSettingsFile, PanelAndStatusBarKeysComeBackAfterTheWindowSettled)
{
    NStart s([] {
        WriteIni("Config.ini",
                 {{"layer/visible", false}, {"navi/visible", true}, {"statusBar/visible", false}});
    });
    ShowSettled(s);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_FALSE(s.w->statusBar()->isVisible());
    s.Close();
    EXPECT_EQ(RawIniValue("Config.ini", "layer/visible"), "false");
    EXPECT_EQ(RawIniValue("Config.ini", "navi/visible"), "true");
    EXPECT_EQ(RawIniValue("Config.ini", "statusBar/visible"), "false");
    // A dock never stored is written as the first start shows it.
    EXPECT_EQ(RawIniValue("Config.ini", "palette/visible"), "true");
}

// A visibility edited by hand into something that is no yes or no leaves that dock or
// bar as a first start shows it, and each refused value is said in one line.
TEST(MainSettingsFile, PanelAndStatusBarValuesThatAreNoBooleansKeepTheDefaultAndSayIt)
{
    NStart s([] {
        WriteIni("Config.ini",
                 {{"layer/visible", "maybe"}, {"navi/visible", "false"}, {"statusBar/visible", "2"}});
    });
    ShowSettled(s);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(s.w->statusBar()->isVisible());
    const QStringList lines = FileLines();
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("layer/visible") && lines[0].contains("maybe")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("statusBar/visible")) << lines[1].toStdString();
    s.Close();
    EXPECT_EQ(RawIniValue("Config.ini", "layer/visible"), "true");
    EXPECT_EQ(RawIniValue("Config.ini", "navi/visible"), "false");
    EXPECT_EQ(RawIniValue("Config.ini", "statusBar/visible"), "true");
}

TEST(MainSettingsFile, WithoutAStoredLayoutTheWindowOpensMaximised)
{
    NStart s;
    EXPECT_TRUE(s.w->windowState() & Qt::WindowMaximized);
}

TEST(MainSettingsFile, TheWindowMenuResetShowsTheStatusBarAndMaximises)
{
    NStart s;
    s.w->show();
    s.w->statusBar()->hide();
    s.w->showNormal();
    s.w->initSettings();
    EXPECT_TRUE(s.w->statusBar()->isVisible());
    EXPECT_TRUE(s.w->windowState() & Qt::WindowMaximized);
}

} // namespace

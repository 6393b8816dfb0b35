// The main window's layout kept in the settings and restored in two passes: the second
// pass waits for the window to settle, the restore ends exactly once (also with nothing
// stored and with a window that never moves), and stored bytes the window refuses keep
// the layout it has.
#include "app/shell/window_state_manager.h"
#include "zelk/core/qt_settings.h"

#include <QDataStream>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QSize kDefaultSize(320, 240);
const QSize kSavedSize(520, 410);

// A main window in its default layout: the dock on the left, the bar on top.
struct NWindow {
    NWindow()
    {
        window.setCentralWidget(new QWidget);
        dock = new QDockWidget("Layers");
        dock->setObjectName("dockLayer");
        dock->setWidget(new QWidget);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        bar = window.addToolBar("Tools");
        bar->setObjectName("toolbarTool");
        window.resize(kDefaultSize);
    }
    Qt::DockWidgetArea DockArea() const { return window.dockWidgetArea(dock); }
    QMainWindow window;
    QDockWidget* dock;
    QToolBar* bar;
};

class WindowStateManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings.reset(zelk::NewSettings(dir.filePath("Config.ini")));
    }
    // Stores a layout with the dock on the right, the bar at the bottom and the saved size.
    void StoreLayout()
    {
        NWindow saved;
        saved.window.addDockWidget(Qt::RightDockWidgetArea, saved.dock);
        saved.window.addToolBar(Qt::BottomToolBarArea, saved.bar);
        saved.window.resize(kSavedSize);
        saved.window.show();
        QCoreApplication::processEvents();
        WindowStateManager(settings.get(), &saved.window).save();
    }
    // Settings read from exactly text.
    void StoreText(const QByteArray& text)
    {
        settings.reset();
        QFile file(dir.filePath("Config.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        settings.reset(zelk::NewSettings(dir.filePath("Config.ini")));
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
};

TEST_F(WindowStateManagerTest, SaveStoresByteArrays)
{
    StoreLayout();
    EXPECT_EQ(settings->value("main/geometry2").type(), QVariant::ByteArray);
    EXPECT_EQ(settings->value("main/windowState2").type(), QVariant::ByteArray);
    EXPECT_FALSE(settings->value("main/windowState2").toByteArray().isEmpty());
}

TEST_F(WindowStateManagerTest, TwoPassesEndOnceWithoutAnyMove)
{
    StoreLayout();
    NWindow w;
    w.window.show();
    QCoreApplication::processEvents();
    auto* manager = new WindowStateManager(settings.get(), &w.window);
    QSignalSpy finished(manager, &WindowStateManager::restoreFinished);

    manager->restore();
    EXPECT_EQ(w.DockArea(), Qt::RightDockWidgetArea);
    EXPECT_EQ(w.window.toolBarArea(w.bar), Qt::BottomToolBarArea);
    EXPECT_EQ(w.window.size(), kSavedSize);
    EXPECT_TRUE(manager->Restoring());
    EXPECT_EQ(finished.count(), 0);

    // Something rearranges the docks before the window settles; the second pass puts
    // the stored arrangement back.
    w.window.addDockWidget(Qt::LeftDockWidgetArea, w.dock);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(w.DockArea(), Qt::RightDockWidgetArea);
    EXPECT_FALSE(manager->Restoring());

    // Finished for good: later moves and resizes restore nothing and announce nothing.
    w.window.addDockWidget(Qt::LeftDockWidgetArea, w.dock);
    w.window.resize(kDefaultSize);
    w.window.move(40, 30);
    QTest::qWait(4 * WindowStateManager::SETTLE_MS);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(w.DockArea(), Qt::LeftDockWidgetArea);
}

TEST_F(WindowStateManagerTest, ResizingPostponesTheSecondPass)
{
    StoreLayout();
    NWindow w;
    w.window.show();
    QCoreApplication::processEvents();
    auto* manager = new WindowStateManager(settings.get(), &w.window);
    // Long enough that a busy machine does not let it pass between two resizes.
    const int settle = 400;
    manager->setSettleInterval(settle);
    QSignalSpy finished(manager, &WindowStateManager::restoreFinished);
    manager->restore();
    w.window.addDockWidget(Qt::LeftDockWidgetArea, w.dock);
    for (int i = 1; i <= 5; ++i) {
        QTest::qWait(settle / 4);
        w.window.resize(kSavedSize + QSize(10 * i, 5 * i));
    }
    // Well past one settle time since restore(), but not since the last resize.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(w.DockArea(), Qt::LeftDockWidgetArea);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(w.DockArea(), Qt::RightDockWidgetArea);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(WindowStateManagerTest, NothingStoredStillFinishesOnce)
{
    NWindow w;
    // Never shown: no move or resize ever reaches the filter.
    auto* manager = new WindowStateManager(settings.get(), &w.window);
    QSignalSpy finished(manager, &WindowStateManager::restoreFinished);
    manager->restore();
    ASSERT_TRUE(finished.wait(5000));
    QTest::qWait(4 * WindowStateManager::SETTLE_MS);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(w.DockArea(), Qt::LeftDockWidgetArea);
    EXPECT_EQ(w.window.size(), kDefaultSize);
}

TEST_F(WindowStateManagerTest, SecondRestoreWhileRestoringIsIgnored)
{
    StoreLayout();
    NWindow w;
    auto* manager = new WindowStateManager(settings.get(), &w.window);
    QSignalSpy finished(manager, &WindowStateManager::restoreFinished);
    manager->restore();
    w.window.addDockWidget(Qt::LeftDockWidgetArea, w.dock);
    manager->restore();
    // No first pass ran again.
    EXPECT_EQ(w.DockArea(), Qt::LeftDockWidgetArea);
    ASSERT_TRUE(finished.wait(5000));
    QTest::qWait(4 * WindowStateManager::SETTLE_MS);
    EXPECT_EQ(finished.count(), 1);

    // Once idle, a new restore runs and ends again.
    w.window.addDockWidget(Qt::LeftDockWidgetArea, w.dock);
    manager->restore();
    EXPECT_EQ(w.DockArea(), Qt::RightDockWidgetArea);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.count(), 2);
}

// The geometry and state records of a shown window of the saved size.
struct NSavedRecords {
    NSavedRecords()
    {
        NWindow saved;
        saved.window.resize(kSavedSize);
        saved.window.show();
        QCoreApplication::processEvents();
        geometry = saved.window.saveGeometry();
        state = saved.window.saveState(0);
    }
    QByteArray geometry, state;
};

TEST_F(WindowStateManagerTest, GeometryCutShortAnywhereIsRefused)
{
    const NSavedRecords saved;
    const QByteArray& geometry = saved.geometry;
    const QByteArray& state = saved.state;
    for (int size = 0; size <= geometry.size(); ++size) {
        settings->setValue("main/geometry2", geometry.left(size));
        settings->setValue("main/windowState2", state);
        NWindow w;
        WindowStateManager(settings.get(), &w.window).loadState();
        EXPECT_EQ(w.window.size(), size == geometry.size() ? kSavedSize : kDefaultSize) << size;
    }
}

// A saved geometry record with its frame, normal and client rectangles set to rect, as
// written on a screen screenWidth wide (0: width not known) with the maximised flag.
QByteArray RecordOfSize(const QByteArray& saved, const QRect& rect, qint32 screenWidth = 0,
                        quint8 maximized = 0)
{
    QDataStream in(saved);
    in.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame, normal;
    qint32 screen = 0;
    quint8 savedMaximized = 0, fullScreen = 0;
    in >> magic >> major >> minor >> frame >> normal >> screen >> savedMaximized >> fullScreen;
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << magic << major << minor << rect << rect << screen << maximized << fullScreen;
    if (major > 1) stream << screenWidth;
    if (major > 2) stream << rect;
    return out;
}

// A window closed on a screen of another width (a large monitor, then a small laptop
// screen) comes back with its place, size and maximised state, fitted into this screen,
// instead of at the default size.
TEST_F(WindowStateManagerTest, ARecordFromAScreenOfAnotherWidthIsRestored)
{
    const NSavedRecords saved;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const int width = QGuiApplication::primaryScreen()->geometry().width();
    const QRect small(40, 30, 500, 400);
    const QRect large(available.left() + 100, available.top() + 50, available.width() * 3 / 2,
                      available.height() * 3 / 2);
    struct Case {
        qint32 screenWidth;
        quint8 maximized;
        QRect rect;
        QSize size;
    };
    const Case cases[] = {
        {width, 0, small, small.size()},     {width * 3, 0, small, small.size()},
        {width / 3, 0, small, small.size()}, {width * 2, 0, large, available.size()},
        {width * 3, 1, small, small.size()}, {width / 3, 1, small, small.size()},
    };
    for (const Case& c : cases) {
        settings->setValue("main/geometry2",
                           RecordOfSize(saved.geometry, c.rect, c.screenWidth, c.maximized));
        settings->setValue("main/windowState2", saved.state);
        NWindow w;
        auto* manager = new WindowStateManager(settings.get(), &w.window);
        QSignalSpy finished(manager, &WindowStateManager::restoreFinished);
        manager->restore();
        ASSERT_TRUE(finished.wait(5000));
        // The fitting follows what the restore's end lays out.
        QCoreApplication::processEvents();
        const QString what = QString("%1 x %2 written %3 wide, maximised %4")
                                 .arg(c.rect.width())
                                 .arg(c.rect.height())
                                 .arg(c.screenWidth)
                                 .arg(c.maximized);
        EXPECT_EQ(w.window.isMaximized(), c.maximized != 0) << qPrintable(what);
        EXPECT_EQ(w.window.normalGeometry().size(), c.size) << qPrintable(what);
        EXPECT_TRUE(available.contains(w.window.normalGeometry())) << qPrintable(what);
    }
}

// A stored size no screen can show (the display server refused a buffer for it, and the
// program ended at every start) keeps the default size; one the screens can hold, or a
// little larger than they are, is restored.
TEST_F(WindowStateManagerTest, AWindowLargerThanTheScreensIsNotRestored)
{
    const NSavedRecords saved;
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    struct Case {
        QRect rect;
        bool restored;
    };
    const Case cases[] = {
        {QRect(10, 20, 1000000000, 1000000000), false},
        {QRect(0, 0, 2 * desktop.width() + 1, 300), false},
        {QRect(0, 0, 300, 2 * desktop.height() + 1), false},
        {QRect(40, 30, 500, 400), true},
        {QRect(0, 0, desktop.width() + 1, desktop.height() + 1), true},
    };
    for (const Case& c : cases) {
        settings->setValue("main/geometry2", RecordOfSize(saved.geometry, c.rect));
        settings->setValue("main/windowState2", saved.state);
        NWindow w;
        WindowStateManager(settings.get(), &w.window).loadState();
        EXPECT_EQ(w.window.size(), c.restored ? c.rect.size() : kDefaultSize)
            << c.rect.width() << " x " << c.rect.height();
    }
}

struct NBadLayoutCase {
    const char* name;
    // The Config.ini text; "%GEOMETRY%" and "%STATE%" stand for the good stored values,
    // "%GEOMETRY_CUT%" and "%STATE_CUT%" for their first halves.
    const char* ini;
    bool geometryRestored;
    bool stateRestored = false;
};

class WindowStateManagerBadLayout : public WindowStateManagerTest,
                                    public ::testing::WithParamInterface<NBadLayoutCase> {};

TEST_P(WindowStateManagerBadLayout, KeepsTheDefaultLayout)
{
    StoreLayout();
    ASSERT_TRUE(zelk::SyncSettings(settings.get()));
    QFile stored(dir.filePath("Config.ini"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray good = stored.readAll();
    stored.close();
    // The good values as the file holds them, each on its line.
    auto line = [&good](const QByteArray& key) {
        const int at = good.indexOf(key + "=");
        return good.mid(at + key.size() + 1, good.indexOf('\n', at) - at - key.size() - 1);
    };
    QByteArray text = GetParam().ini;
    text.replace("%GEOMETRY%", line("geometry2"));
    const QByteArray state = line("windowState2");
    // The state cut short inside its data, closing bracket kept.
    text.replace("%STATE_CUT%", state.left(state.size() / 2) + ")");
    text.replace("%STATE%", state);
    const QByteArray geometry = line("geometry2");
    text.replace("%GEOMETRY_CUT%", geometry.left(geometry.size() / 2) + ")");
    StoreText(text);

    NWindow w;
    auto* manager = new WindowStateManager(settings.get(), &w.window);
    QSignalSpy finished(manager, &WindowStateManager::restoreFinished);
    manager->restore();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.count(), 1);
    const bool stateRestored = GetParam().stateRestored;
    EXPECT_EQ(w.DockArea(), stateRestored ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea);
    EXPECT_EQ(w.window.toolBarArea(w.bar), stateRestored ? Qt::BottomToolBarArea : Qt::TopToolBarArea);
    EXPECT_FALSE(w.dock->isHidden());
    EXPECT_EQ(w.window.size(), GetParam().geometryRestored ? kSavedSize : kDefaultSize);
}

INSTANTIATE_TEST_SUITE_P(
    Values, WindowStateManagerBadLayout,
    ::testing::Values(
        NBadLayoutCase{"Texts", "[main]\ngeometry2=garbage\nwindowState2=more garbage\n", false},
        NBadLayoutCase{"GarbageBytes",
                       "[main]\ngeometry2=@ByteArray(\\x1\\xd9\\xd0\\xcb)\nwindowState2=@ByteArray(xyz)\n",
                       false},
        NBadLayoutCase{"EmptyBytes", "[main]\ngeometry2=@ByteArray()\nwindowState2=@ByteArray()\n", false},
        NBadLayoutCase{"Lists", "[main]\ngeometry2=1, 2\nwindowState2=3, 4\n", false},
        NBadLayoutCase{"StateOnly", "[main]\nwindowState2=%STATE_CUT%\n", false},
        NBadLayoutCase{"GoodGeometryCutState", "[main]\ngeometry2=%GEOMETRY%\nwindowState2=%STATE_CUT%\n",
                       true},
        NBadLayoutCase{"CutGeometryGoodState", "[main]\ngeometry2=%GEOMETRY_CUT%\nwindowState2=%STATE%\n",
                       false, true}),
    [](const ::testing::TestParamInfo<NBadLayoutCase>& info) { return std::string(info.param.name); });

} // namespace

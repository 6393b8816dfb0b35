// The pictures the front end asks for are among the compiled resources: every resource
// path the sources name, every icon of the main window's bars and docks at the plain and
// the double size, the canvas cursor of each tool, and the brush-size ring that the View
// menu turns on and off.
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/widget_canvas.h"
#include "app/shell/man.h"
#include "tests/app/mainwindow/command_fixture.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// The ":/..." literals of the front end's sources, with the file each comes from. Folder
// prefixes that code completes ("...:/grads/" + name) and elided examples in comments are
// left out: what they build is checked where it is built.
std::map<QString, QString> NamedResourcePaths()
{
    std::map<QString, QString> paths;
    const QRegularExpression literal(QStringLiteral("\":(/[^\"\\s]+)\""));
    QDirIterator it(QStringLiteral(MH_SOURCE_DIR "/app"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = literal.globalMatch(text); m.hasNext();) {
            const QString path = ":" + m.next().captured(1);
            if (path.endsWith('/') || path.contains(QLatin1String("..."))) continue;
            paths.emplace(path, file.mid(int(sizeof(MH_SOURCE_DIR))));
        }
    }
    return paths;
}

// An icon name without its extension is a picture: name + ".png".
QString FileOf(const QString& path) { return QFileInfo(path).suffix().isEmpty() ? path + ".png" : path; }

} // namespace

TEST(FrontEndPictures, EveryResourcePathTheSourcesNameIsCompiledIn)
{
    NWindow window; // registers every resource folder the program has
    const std::map<QString, QString> paths = NamedResourcePaths();
    // The scan found the tables as well as the single loads.
    ASSERT_GT(paths.size(), 100u);
    ASSERT_TRUE(paths.count(":/images/snap_off") && paths.count(":/images/mistheron32.png"));
    std::string missing;
    for (const auto& [path, source] : paths)
        if (!QFile::exists(FileOf(path)))
            missing += "\n  " + FileOf(path).toStdString() + " (" + source.toStdString() + ")";
    EXPECT_TRUE(missing.empty()) << "named but not among the resources:" << missing;
}

class FrontEndBars : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        m_mag = zelk::CVazav::UIMag();
        zelk::CVazav::SetUIMag(GetParam());
        m_window = std::make_unique<NWindow>();
    }
    void TearDown() override
    {
        m_window.reset();
        zelk::CVazav::SetUIMag(m_mag);
    }
    MainWindow* W() const { return m_window->w.get(); }

    double m_mag = 1;
    std::unique_ptr<NWindow> m_window;
};

namespace {

bool HasPicture(const QIcon& icon) { return !icon.availableSizes().isEmpty(); }

std::string Where(const QToolBar* bar, const QAction* a)
{
    return bar->objectName().toStdString() + " / " +
           (a->toolTip().isEmpty() ? a->objectName() : a->toolTip()).toStdString();
}

} // namespace

// No button of a tool or option bar or of a dock's bar is blank: each shows a picture
// or a text, and a combo box entry that asks for a picture has one.
TEST_P(FrontEndBars, EveryBarButtonHasAPictureOrAText)
{
    const QList<QToolBar*> bars = W()->findChildren<QToolBar*>();
    ASSERT_GE(bars.size(), 10);
    int buttons = 0;
    std::string blank;
    for (QToolBar* bar : bars)
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) continue;
            QWidget* widget = bar->widgetForAction(a);
            if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                for (int i = 0; i < combo->count(); ++i)
                    if (!combo->itemIcon(i).isNull() ? !HasPicture(combo->itemIcon(i))
                                                     : combo->itemText(i).isEmpty())
                        blank += "\n  " + Where(bar, a) + " item " + std::to_string(i);
                continue;
            }
            const QAction* shown = a;
            if (auto* button = qobject_cast<QToolButton*>(widget)) {
                if (!button->defaultAction()) continue;
                shown = button->defaultAction();
            } else if (widget) {
                continue; // a label, slider or check box brings its own text
            }
            ++buttons;
            if (!HasPicture(shown->icon()) && shown->text().isEmpty()) blank += "\n  " + Where(bar, shown);
        }
    EXPECT_GT(buttons, 40);
    EXPECT_TRUE(blank.empty()) << "blank buttons:" << blank;
}

// Every icon registered for the window's actions is a file of the resources, the
// double-size one wherever the action asked for it.
TEST_P(FrontEndBars, EveryRegisteredIconIsAmongTheResources)
{
    int registered = 0, doubled = 0;
    std::string missing;
    for (QAction* a : W()->findChildren<QAction*>()) {
        const QString path = IconManager()->path(a);
        if (path.isEmpty()) continue;
        ++registered;
        doubled += path.endsWith(QLatin1String("_x2.png"));
        if (!QFile::exists(IconManager()->select(path))) missing += "\n  " + path.toStdString();
    }
    EXPECT_GT(registered, 30);
    if (GetParam() >= 2.0) EXPECT_GT(doubled, 20);
    EXPECT_TRUE(missing.empty()) << "registered but not among the resources:" << missing;
}

INSTANTIATE_TEST_SUITE_P(Magnification, FrontEndBars, ::testing::Values(1.0, 2.0));

namespace {

class CanvasToolCursors : public cmdfix::CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        m_system = *zelk::HM()->System();
    }
    void TearDown() override
    {
        *zelk::HM()->System() = m_system;
        CommandFixture::TearDown();
    }
    // The pointer enters the canvas window and rests at its middle.
    void Hover()
    {
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(Canvas(), &enter);
        const QPointF at(Canvas()->width() / 2, Canvas()->height() / 2);
        QMouseEvent move(QEvent::MouseMove, at, at, Canvas()->mapToGlobal(at.toPoint()), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier, Qt::MouseEventNotSynthesized);
        QCoreApplication::sendEvent(Canvas(), &move);
        QCoreApplication::processEvents();
        Canvas()->updateCursor();
    }
    zelk::CVazavSystem m_system;
};

struct NToolCursor {
    void (MainWindow::*tool)();
    const char* name;
};

const NToolCursor kToolCursors[] = {
    {&MainWindow::setBrushTool, "cursor_brush"},   {&MainWindow::setEraserTool, "cursor_eraser"},
    {&MainWindow::setBucketTool, "cursor_bucket"}, {&MainWindow::setSpoitTool, "cursor_spoit"},
    {&MainWindow::setMoveTool, "cursor_move"},     {&MainWindow::setSelectTool, "cursor_select"},
    {&MainWindow::setLassoTool, "cursor_srope"},   {&MainWindow::setWandTool, "cursor_wand"},
    {&MainWindow::setGradTool, "cursor_grad"},
};

} // namespace

// Each tool shows its own drawn cursor over the canvas, for either hand, pointing at a
// place inside its picture.
TEST_F(CanvasToolCursors, EachToolShowsItsDrawnCursor)
{
    // Without a selection under the pointer: over one the selection tools offer to move it.
    W()->onSelectDeselect();
    for (bool right : {true, false}) {
        zelk::HM()->System()->SetRightHanded(right);
        Canvas()->LoadCursorMH();
        for (const NToolCursor& k : kToolCursors) {
            (W()->*k.tool)();
            Hover();
            EXPECT_EQ(Canvas()->CursorName(), QString::fromLatin1(k.name)) << k.name;
            const QCursor cursor = Canvas()->cursor();
            ASSERT_EQ(cursor.shape(), Qt::BitmapCursor) << k.name << " is not drawn";
            EXPECT_TRUE(QRect(QPoint(0, 0), cursor.pixmap().size()).contains(cursor.hotSpot())) << k.name;
        }
    }
}

// View > Brush Size turns the ring that follows the pointer off and on again.
TEST_F(CanvasToolCursors, ViewBrushSizeTurnsTheRingOffAndOn)
{
    zelk::HM()->System()->SetShowBrushSize(true);
    W()->setBrushTool();
    Hover();
    ASSERT_TRUE(Canvas()->showBrushSize());
    for (bool on : {false, true, false}) {
        W()->onViewBrushSize();
        ASSERT_EQ(zelk::HM()->System()->ShowBrushSize(), on);
        Hover();
        EXPECT_EQ(Canvas()->showBrushSize(), on);
        Canvas()->repaint();
        EXPECT_EQ(Canvas()->LastRing().isNull(), !on);
    }
}

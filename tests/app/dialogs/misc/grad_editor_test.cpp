// The gradient editor as the user drives it: list operations (add, duplicate, remove,
// import, export), list drags and clicks, stop-bar drags, the property controls' read-outs
// and enabling, the colour swatch, the save-soon notice and the two modes.
#include "app/dialogs/misc/dialog_grad_edit.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/misc/grad_widgets.h"
#include "app/shell/message_box.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/core/vazav.h"
#include "zelk/effect/file_grad.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds an opaque grey gradient whose stops are evenly spaced from 0 to 1. Stop i has 0x11 times
// i in each channel, so two stops are 0xFF000000 at 0 and 0xFF111111 at 1, and three stops stand
// at 0, 0.5 and 1. At least two stops are needed, because the position divides by stops - 1.
zelk::CGradMapMaker Ramp(const std::wstring& name, int stops = 2)
{
    zelk::CGradMapMaker g;
    g.Init(name, 0, 0);
    for (int i = 0; i < stops; ++i)
        g.AddAnchor(zelk::MakeBpp32(0xFF000000u | uint32_t(0x111111 * i)), 1.0,
                    zelk::CGradMapMaker::INTERP_LINEAR, double(i) / (stops - 1));
    // Makes the finished ramp its own default, so a test starts with nothing to save and a later
    // Restore has a state to go back to.
    g.SetAsDefault();
    return g;
}

// Joins the names in list order with a comma after each one, the last included, which is why the
// expected strings end in a comma.
std::string Names(const std::vector<zelk::CGradMapMaker>& v)
{
    std::string s;
    for (const auto& g : v) s += QString::fromStdWString(g.GetName()).toStdString() + ",";
    return s;
}

// A pointer move with buttons held (QTest's moves carry none).
void Move(QWidget* w, QPoint at, Qt::MouseButtons held = Qt::LeftButton)
{
    // The button argument is NoButton, as Qt has it for moves; the held buttons go in the separate
    // buttons state. sendEvent delivers at once, so the effect can be checked on the next line.
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// What the file dialogs answer.
QString gSavePath;
// An empty list, like an empty gSavePath, stands for a cancelled dialog; SetUp clears both.
QStringList gOpenPaths;
QString gProposed;
// Keeps the path the editor proposed, so that a test can check it, and answers with gSavePath
// without opening a window.
QString SaveAnswer(QWidget*, const QString&, const QString& dir, const QString&)
{
    gProposed = dir;
    return gSavePath;
}
QStringList OpenAnswer(QWidget*, const QString&, const QString&, const QString&) { return gOpenPaths; }

// Puts the editor on a gradient list owned by the fixture. The host callbacks give the editor
// direct access to m_grads and m_index, while message boxes and file dialogs are answered from
// members and globals, so no test waits for a user.
class GradEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mouse positions in these tests are plain pixels, some written for rows 30 high, so
        // the interface scale is fixed at 1.
        zelk::CVazav::SetUIMag(1.0);
        // Eight gradients named a to h, so the order after an operation can be read from the names
        // alone.
        for (int i = 0; i < 8; ++i) m_grads.push_back(Ramp(std::wstring(1, wchar_t(L'a' + i))));
        NGradEditHost host;
        // Hands out a pointer to the fixture's own vector: edits made in the dialog show in
        // m_grads, and changes a test makes to m_grads are what the dialog reads next.
        host.grads = [this] { return &m_grads; };
        host.index = [this] { return m_index; };
        host.setIndex = [this](int i) { m_index = i; };
        host.edited = [this] { ++m_edits; };
        // The host is process-wide, so the earlier one is read before it is replaced and put back
        // in TearDown.
        m_previousHost = GradEditHost();
        SetGradEditHost(host);
        // Each message is recorded and answered with m_answer, which a test may change between two
        // calls.
        m_previousRunner = SetMessageBoxRunner([this](const NMessage& m) {
            m_messages << m.text;
            return m_answer;
        });
        NFileDialogs files;
        files.getSaveFileName = &SaveAnswer;
        files.getOpenFileNames = &OpenAnswer;
        m_previousFiles = SetFileDialogs(files);
        gSavePath.clear();
        gOpenPaths.clear();
    }
    // Puts back the three process-wide hooks. m_dialog is still alive here; it is destroyed with
    // the fixture, before m_grads because it is declared after it.
    void TearDown() override
    {
        SetFileDialogs(m_previousFiles);
        SetMessageBoxRunner(m_previousRunner);
        SetGradEditHost(m_previousHost);
    }

    // Creates the dialog on first use, so tests that build their own editor or use the modeless
    // one don't get a second one. The fixed size leaves room for all eight rows without scrolling,
    // which Row relies on.
    DialogGradEdit& Shown()
    {
        if (!m_dialog) {
            m_dialog = std::make_unique<DialogGradEdit>(nullptr);
            m_dialog->resize(640, 520);
            m_dialog->show();
        }
        return *m_dialog;
    }
    // Looks a control up by object name inside the property panel. T is the widget class without a
    // star, and the result is null if no child has that type and name.
    template <class T>
    T* Find(const char* name)
    {
        return Shown().Prop()->findChild<T*>(name);
    }
    WidgetGradEdit* Bar() { return Shown().Prop()->StopBar(); }
    // A point 15 pixels below the top of row i, the middle of a row 30 high: Row(2) is (20, 75).
    // It ignores scrolling, so it fits the list when the scroll bar is at 0.
    QPoint Row(int i) { return QPoint(20, i * zelk::CVazavGradList::RowHeight() + 15); }

    std::vector<zelk::CGradMapMaker> m_grads;
    int m_index = 0;
    // Counts the host's edited notices, the sign that the gradients have changed and need saving.
    int m_edits = 0;
    QStringList m_messages;
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
    std::unique_ptr<DialogGradEdit> m_dialog;

private:
    NGradEditHost m_previousHost;
    TMessageBoxRunner m_previousRunner;
    NFileDialogs m_previousFiles;
};

TEST_F(GradEditor, AddDuplicateAndRemoveKeepTheCurrentIndexInsideTheList)
{
    DialogGradEdit& d = Shown();
    m_index = 2;
    // The new gradient is inserted at the current index, in front of c, so index 2 stays as it is
    // and now means the new gradient.
    d.onAdd();
    EXPECT_EQ(Names(m_grads), "a,b,Gradient,c,d,e,f,g,h,");
    EXPECT_EQ(m_index, 2);
    const zelk::CGradMapMaker& added = m_grads[2];
    ASSERT_EQ(added.AnchorNum(), 2);
    EXPECT_EQ(added.GetAnchor(0)->color.argb, 0xFF000000u);
    EXPECT_EQ(added.GetAnchor(1)->color.argb, 0xFFFFFFFFu);
    EXPECT_EQ(added.GetAnchor(1)->position, 1.0);
    EXPECT_EQ(added.GetType(), 0);
    // Set as Default gives no Restore: the new gradient has no default until it is saved.
    Find<QPushButton>("default")->click();
    EXPECT_FALSE(Find<QPushButton>("revert")->isEnabled());
    EXPECT_GE(m_edits, 2);

    d.onDuplicate();
    EXPECT_EQ(Names(m_grads), "a,b,Gradient,Gradient,c,d,e,f,g,h,");
    EXPECT_EQ(m_index, 2);

    // The cases run on the same list, one after another. Cancel leaves all 10; OK at 0 removes a
    // and the index stays 0; OK at 3 removes c and the index steps up to 2. A removal thus selects
    // the row above, but not below 0.
    const struct {
        int index;
        QMessageBox::StandardButton answer;
        int after;
        size_t size;
    } removes[] = {{0, QMessageBox::Cancel, 0, 10}, {0, QMessageBox::Ok, 0, 9}, {3, QMessageBox::Ok, 2, 8}};
    for (const auto& r : removes) {
        m_index = r.index;
        m_answer = r.answer;
        const QString name = QString::fromStdWString(m_grads[size_t(r.index)].GetName());
        m_messages.clear();
        d.onRemove();
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_EQ(m_messages[0], "Do you really want to delete this?\n\n" + name);
        EXPECT_EQ(m_grads.size(), r.size);
        EXPECT_EQ(m_index, r.after);
    }
    EXPECT_EQ(Names(m_grads), "b,Gradient,Gradient,d,e,f,g,h,");

    // The last gradient stays, without a question.
    m_grads.resize(1);
    m_index = 0;
    m_messages.clear();
    d.onRemove();
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(m_grads.size(), 1u);

    // An index beyond a shortened list is brought back inside it.
    m_index = 7;
    // Index 7 in a list of one gradient becomes 0.
    d.ClampIndex();
    EXPECT_EQ(m_index, 0);
}

TEST_F(GradEditor, ImportsLandInFrontOfTheCurrentGradientAndFailuresAreTold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(zelk::CVazavFileGrad::ExportQVG(dir.filePath(QString(name) + ".qvg").toStdWString(),
                                                    Ramp(QString(name).toStdWString())));
    DialogGradEdit& d = Shown();
    m_index = 5;
    // Each file is inserted at index 5, pushing the one before it down, so A, B, C end up in the
    // list as C, B, A and the current index points at the last file read.
    gOpenPaths = QStringList{dir.filePath("A.qvg"), dir.filePath("B.qvg"), dir.filePath("C.qvg")};
    d.onImport();
    EXPECT_EQ(Names(m_grads), "a,b,c,d,e,C,B,A,f,g,h,");
    EXPECT_EQ(m_index, 5);
    // The name kept is the bare file name without its folder; an export later proposes it.
    EXPECT_EQ(m_grads[5].ImportFileName(), L"C.qvg");
    EXPECT_TRUE(m_messages.isEmpty());

    QFile junk(dir.filePath("junk.qvg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Well-formed XML without a gradient in it: the file opens and parses as XML, yet the import
    // has to fail.
    junk.write("<Root><Nothing/></Root>");
    junk.close();
    gOpenPaths = QStringList{dir.filePath("missing.qvg"), dir.filePath("junk.qvg")};
    d.onImport();
    EXPECT_EQ(m_grads.size(), 11u);
    // Two failed files give one message naming both, and the list keeps its 11 entries.
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].startsWith("Failed to open\n\n"));
    EXPECT_TRUE(m_messages[0].contains("missing.qvg"));
    EXPECT_TRUE(m_messages[0].contains("junk.qvg"));

    // A cancelled dialog returns no paths, which is neither an import nor a failure.
    gOpenPaths.clear();
    m_messages.clear();
    d.onImport();
    EXPECT_EQ(m_grads.size(), 11u);
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(GradEditor, ExportsAreWellFormedQvgAndAFailedWriteIsTold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DialogGradEdit& d = Shown();
    m_index = 1;
    // The name holds an ampersand, angle brackets and quotes, which break an XML attribute unless
    // they are escaped.
    m_grads[1].SetName(L"R&D <\"b\">");
    // The two anchors get settings other than Ramp's, so the exported attributes are checked
    // against values that were set on purpose.
    m_grads[1].GetAnchor(1)->colorType = zelk::CGradMapMaker::COLOR_BG;
    m_grads[1].GetAnchor(0)->interp = zelk::CGradMapMaker::INTERP_QUINT;
    gSavePath = dir.filePath("out.qvg");
    d.onExport();
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(gProposed.endsWith("/R&D <\"b\">")) << gProposed.toStdString();

    // Tools outside the program read the file, so an error shared by the editor's own writer and
    // reader can't hide. Both must be installed: waitForFinished returns false for a program that
    // did not start, and the test stops there.
    QProcess lint;
    lint.start("xmllint", {"--noout", gSavePath});
    ASSERT_TRUE(lint.waitForFinished(20000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    QProcess py;
    py.start("python3",
             {"-c",
              "import sys, xml.etree.ElementTree as E\n"
              "g = E.parse(sys.argv[1]).getroot().find('Gradient')\n"
              "c = g.find('Controls').findall('Control')\n"
              "print(g.find('Prop').get('name'), len(c), c[0].get('interp'), c[1].get('colorType'),"
              " g.find('Prop').get('type'), g.find('Prop').get('spread'), sep='|')\n",
              gSavePath});
    ASSERT_TRUE(py.waitForFinished(20000));
    // Name, anchor count, interpolation of the first anchor, colour type of the second, then type
    // and spread. The name comes back unescaped, exactly as it was set.
    EXPECT_EQ(py.readAllStandardOutput().trimmed().toStdString(), "R&D <\"b\">|2|quint|bg|linear|pad");

    // An imported gradient proposes its file's name without the extension.
    m_grads[1].SetImportFileName(L"Gold4.qvg");
    d.onExport();
    EXPECT_TRUE(gProposed.endsWith("/Gold4")) << gProposed.toStdString();

    // A target that cannot be written is told: a folder in its place, a missing folder,
    // and (unless this user writes anywhere) a read-only folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.qvg"));
    const QString failing[] = {dir.filePath("taken.qvg"), dir.filePath("no/such/out.qvg")};
    for (const QString& path : failing) {
        m_messages.clear();
        gSavePath = path;
        d.onExport();
        ASSERT_EQ(m_messages.size(), 1) << path.toStdString();
        EXPECT_EQ(m_messages[0], "Failed to save\n\n" + path);
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    m_messages.clear();
    gSavePath = dir.filePath("denied.qvg");
    d.onExport();
    // Write permission comes back before the checks, since QTemporaryDir can't delete its contents
    // from a read-only folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A user such as root writes despite the permissions; then the file exists and no message is
    // due. Otherwise exactly one is.
    EXPECT_EQ(m_messages.size(), QFile::exists(gSavePath) ? 0 : 1);

    // Cancelled: nothing written, nothing said.
    gSavePath.clear();
    m_messages.clear();
    d.onExport();
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(GradEditor, ControlsShowTruncatedValuesAndEnableByTheActiveAnchor)
{
    m_grads[0] = Ramp(L"three", 3);
    // Both values tell truncation from rounding: 25.5 must read 25, not 26, and 99.9 must read 99,
    // not 100.
    m_grads[0].GetAnchor(1)->opacity = 0.255;
    m_grads[0].GetAnchor(1)->position = 0.999;
    // An interpolation value the combo box has no entry for. It is shown as Linear, but the anchor
    // keeps its 7, as the Restore further down confirms.
    m_grads[0].GetAnchor(1)->interp = zelk::CGradMapMaker::Interp(7);
    // Saved as default after the edits above, so Set as Default starts disabled and Restore
    // returns to these values and not to Ramp's.
    m_grads[0].SetAsDefault();
    Shown();
    Bar()->SetActiveIndex(1);
    Shown().Prop()->updateControl();
    EXPECT_EQ(Find<QSlider>("opacity")->value(), 25);
    EXPECT_EQ(Find<QLabel>("opacityValue")->text(), "25 %");
    EXPECT_EQ(Find<QLabel>("position")->text(), "Position: 99 %");
    EXPECT_EQ(Find<QComboBox>("interpolate")->currentText(), "Linear");
    EXPECT_TRUE(Find<QPushButton>("anchorRemove")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("default")->isEnabled());

    Find<QComboBox>("interpolate")->setCurrentIndex(5);
    // QComboBox emits activated for a user's choice, not for setCurrentIndex, so the signal is
    // sent by hand to stand for the click.
    emit Find<QComboBox>("interpolate")->activated(5);
    EXPECT_EQ(m_grads[0].GetAnchor(1)->interp, 5);
    EXPECT_TRUE(Find<QPushButton>("default")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("revert")->isEnabled());
    Find<QPushButton>("revert")->click();
    EXPECT_EQ(m_grads[0].GetAnchor(1)->interp, 7);

    // The last anchor has no neighbour on its right, so there is no span to add a stop to or to
    // interpolate, and an end anchor can't be removed.
    Bar()->SetActiveIndex(2);
    Shown().Prop()->updateControl();
    EXPECT_FALSE(Find<QPushButton>("anchorAdd")->isEnabled());
    EXPECT_FALSE(Find<QComboBox>("interpolate")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("anchorRemove")->isEnabled());

    // Typing a name enables Set as Default at once.
    QTest::keyClicks(Find<QLineEdit>("name"), "x");
    EXPECT_EQ(m_grads[0].GetName(), L"threex");
    EXPECT_TRUE(Find<QPushButton>("default")->isEnabled());

    // With two anchors Remove is never enabled, and it removes nothing when pressed.
    m_grads[0] = Ramp(L"two");
    Bar()->SetActiveIndex(0);
    Shown().Prop()->updateControl();
    EXPECT_FALSE(Find<QPushButton>("anchorRemove")->isEnabled());
    // Called directly because a disabled button ignores click(); the slot has to hold the
    // two-anchor minimum itself.
    Shown().Prop()->onAnchorRemove(true);
    EXPECT_EQ(m_grads[0].AnchorNum(), 2);

    // Add Anchor (Right) puts a stop halfway, the left one staying active.
    Find<QPushButton>("anchorAdd")->click();
    ASSERT_EQ(m_grads[0].AnchorNum(), 3);
    EXPECT_DOUBLE_EQ(m_grads[0].GetAnchor(1)->position, 0.5);
    EXPECT_EQ(Bar()->ActiveIndex(), 0);

    // No active anchor: the anchor buttons do nothing.
    Bar()->SetActiveIndex(9);
    Find<QPushButton>("interpolateAll")->click();
    Shown().Prop()->onAnchorAdd(true);
    EXPECT_EQ(m_grads[0].AnchorNum(), 3);
    EXPECT_EQ(Shown().Prop()->ActiveAnchor(), nullptr);
}

TEST_F(GradEditor, ListDragsClicksWheelAndDoubleClicks)
{
    DialogGradEdit& d = Shown();
    QWidget* list = d.List();
    // Every row has to be in view, since the presses below go to unscrolled positions: 8 rows of
    // 30 pixels need 240.
    ASSERT_GE(list->height(), 8 * zelk::CVazavGradList::RowHeight());
    // The dragged row lands in front of the row it is dropped on. Dropping c (row 2) on f (row 5)
    // puts it at 4, because its own old place closes up. The second drag starts from that order:
    // f, now at row 5, goes in front of d at row 2.
    const struct {
        int from, to;
        const char* order;
        int current;
    } drags[] = {{2, 5, "a,b,d,e,c,f,g,h,", 4}, {5, 2, "a,b,f,d,e,c,g,h,", 2}};
    for (const auto& c : drags) {
        QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, Row(c.from));
        Move(list, Row(c.to));
        QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, Row(c.to));
        EXPECT_EQ(Names(m_grads), c.order);
        EXPECT_EQ(m_index, c.current);
        // The list panel holds an index of its own, which must agree with the host's after a drag.
        EXPECT_EQ(d.List()->Panel().GetIndex(), c.current);
    }
    // A move of less than a third of a row is a click.
    QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, QPoint(20, 3 * 30 + 2));
    Move(list, QPoint(20, 3 * 30 + 11));
    QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, QPoint(20, 3 * 30 + 11));
    EXPECT_EQ(Names(m_grads), "a,b,f,d,e,c,g,h,");
    EXPECT_EQ(m_index, 3);

    // A click clamps the active anchor to the new gradient's last one.
    m_grads[6] = Ramp(L"g", 5);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, Row(6));
    // Anchor 4 exists in the five-stop gradient of row 6 but not in the two-stop one of row 1,
    // whose last anchor is 1.
    Bar()->SetActiveIndex(4);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, Row(1));
    EXPECT_EQ(m_index, 1);
    EXPECT_EQ(Bar()->ActiveIndex(), 1);

    // The wheel moves one row; a horizontal wheel (vertical delta 0) moves up.
    m_grads.resize(40, Ramp(L"more"));
    d.repaintAll();
    QScrollBar* bar = d.List()->ScrollBar();
    ASSERT_GT(bar->maximum(), 90);
    bar->setValue(60);
    // The smallest possible delta, -1, still moves a whole row, from 60 to 90: the sign counts and
    // not the size.
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -1), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &down);
    EXPECT_EQ(bar->value(), 90);
    QWheelEvent sideways(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(-120, 0), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &sideways);
    EXPECT_EQ(bar->value(), 60);

    // A double click hides the editor; in filter mode it accepts with the clicked gradient.
    bar->setValue(0);
    QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, Row(2));
    EXPECT_FALSE(d.isVisible());
    // A second editor on the same host, so what it selects shows in the same m_index.
    DialogGradEdit filter(nullptr);
    filter.SetFilterMode();
    EXPECT_EQ(filter.windowTitle(), "Gradient Map");
    // isVisibleTo is used because the dialog isn't shown yet; isVisible would be false whatever
    // the mode.
    EXPECT_TRUE(filter.Prop()->ButtonBox()->isVisibleTo(&filter));
    EXPECT_FALSE(filter.Prop()->findChild<QComboBox*>("shape")->isEnabled());
    filter.resize(640, 520);
    filter.show();
    // A plain click selects row 4 first, then the double click accepts, as a user's clicks would
    // arrive.
    QTest::mousePress(filter.List(), Qt::LeftButton, Qt::NoModifier, Row(4));
    QTest::mouseRelease(filter.List(), Qt::LeftButton, Qt::NoModifier, Row(4));
    QTest::mouseDClick(filter.List(), Qt::LeftButton, Qt::NoModifier, Row(4));
    EXPECT_EQ(filter.result(), QDialog::Accepted);
    EXPECT_EQ(m_index, 4);
    d.SetGradMode();
    EXPECT_EQ(d.windowTitle(), "Gradient Edit");
    EXPECT_FALSE(d.Prop()->ButtonBox()->isVisibleTo(&d));
}

TEST_F(GradEditor, StopBarDragsMoveMiddleAnchorsOnlyBetweenTheirNeighbours)
{
    m_grads[0] = Ramp(L"three", 3);
    Shown();
    WidgetGradEdit* bar = Bar();
    // The strip leaves 10 pixels free at each end of the bar, so position p lies at x = 10 + strip
    // * p.
    const int strip = bar->width() - 20;
    auto at = [&](double p) { return QPoint(int(strip * p) + 10, bar->height() / 2); };
    const int editsBefore = m_edits;
    // The cases share one gradient and run in order. Dragging either end moves nothing. The middle
    // goes from 0.5 to 0.25, and then drags onto 0 and onto 1 leave it there: a move that reaches
    // a neighbour is refused, not cut short. A middle of -1 means about 0.25.
    const struct {
        double press, release, first, middle, last;
    } cases[] = {
        {0.0, 0.3, 0.0, 0.5, 1.0}, {1.0, 0.7, 0.0, 0.5, 1.0}, {0.5, 0.25, 0.0, -1, 1.0},
        {0.25, 0.0, 0.0, -1, 1.0}, {0.25, 1.0, 0.0, -1, 1.0},
    };
    // The pointer position is cut to whole pixels, so the middle anchor may miss 0.25 by up to one
    // pixel, 1 / strip.
    for (const auto& c : cases) {
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at(c.press));
        Move(bar, at(c.release));
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at(c.release));
        EXPECT_EQ(m_grads[0].GetAnchor(0)->position, c.first);
        EXPECT_EQ(m_grads[0].GetAnchor(2)->position, c.last);
        const double middle = m_grads[0].GetAnchor(1)->position;
        if (c.middle >= 0)
            EXPECT_EQ(middle, c.middle);
        else
            EXPECT_NEAR(middle, 0.25, 1.0 / strip);
    }
    EXPECT_EQ(bar->ActiveIndex(), 1);
    EXPECT_GT(m_edits, editsBefore);
    // Hovering a marker shows the resize cursor and the position.
    Move(bar, at(1.0), Qt::NoButton);
    EXPECT_EQ(bar->cursor().shape(), Qt::SizeHorCursor);
    // Near the top edge, away from the markers, the arrow returns. The label goes back to the
    // active anchor near 0.25, and just its first digit is compared because the pixel cut can turn
    // 25 into 24.
    Move(bar, QPoint(at(0.6).x(), 1), Qt::NoButton);
    EXPECT_EQ(bar->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(Find<QLabel>("position")->text().startsWith("Position: 2"));
}

bool gAskAnswer = false;
int gAsked = 0;
// Stands in for the colour dialog. It writes the colour only when it answers yes, so a cancelled
// question leaves the caller's colour as it was.
bool AskColour(QColor& c)
{
    ++gAsked;
    if (gAskAnswer) c = QColor(0x12, 0x34, 0x56);
    return gAskAnswer;
}

TEST_F(GradEditor, TheSwatchAsksForAColourOnlyForSpecificAnchors)
{
    Shown();
    WidgetGradColor* swatch = Shown().Prop()->findChild<WidgetGradColor*>();
    ASSERT_NE(swatch, nullptr);
    WidgetGradColor::SetColorAsk(&AskColour);
    Bar()->SetActiveIndex(0);
    // Anchor 0 starts black. A foreground anchor asks nothing, a specific one asks once, and its
    // colour changes to 0xFF123456 only on a yes. The accepted case comes last because its colour
    // stays in the anchor.
    const struct {
        zelk::CGradMapMaker::ColorType type;
        bool answer;
        int asked;
        uint32_t colour;
    } cases[] = {
        {zelk::CGradMapMaker::COLOR_FORE, true, 0, 0xFF000000u},
        {zelk::CGradMapMaker::COLOR_SPEC, false, 1, 0xFF000000u},
        {zelk::CGradMapMaker::COLOR_SPEC, true, 1, 0xFF123456u},
    };
    for (const auto& c : cases) {
        m_grads[0].GetAnchor(0)->colorType = c.type;
        gAskAnswer = c.answer;
        gAsked = 0;
        QTest::mouseClick(swatch, Qt::LeftButton);
        EXPECT_EQ(gAsked, c.asked);
        EXPECT_EQ(m_grads[0].GetAnchor(0)->color.argb, c.colour);
    }
    // The hook is static and outlives this test, so the fake is taken out again.
    WidgetGradColor::SetColorAsk(nullptr);
    EXPECT_EQ(swatch->cursor().shape(), Qt::PointingHandCursor);

    // The swatch of a foreground or background anchor follows the current colours, and
    // is framed by a highlight ring with a white one inside.
    zelk::CVazavControl* control = zelk::HM()->Control();
    // The current colours belong to the global manager, not to the fixture, so they are noted here
    // for putting back at the end.
    const zelk::TBpp32 fore = control->Color(), back = control->ColorBG();
    control->SetColor(zelk::MakeBpp32(0xFF204060u));
    control->SetColorBG(zelk::MakeBpp32(0xFF806040u));
    zelk::CGradMapMaker::Anchor a;
    a.colorType = zelk::CGradMapMaker::COLOR_FORE;
    EXPECT_EQ(WidgetGradColor::AnchorColor(a).argb, 0xFF204060u);
    a.colorType = zelk::CGradMapMaker::COLOR_BG;
    EXPECT_EQ(WidgetGradColor::AnchorColor(a).argb, 0xFF806040u);
    m_grads[0].GetAnchor(0)->colorType = zelk::CGradMapMaker::COLOR_FORE;
    const QImage shown = swatch->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const int w = shown.width(), h = shown.height();
    // The centre pixel must lie inside both rings for the checks below to tell them from the fill.
    ASSERT_GE(w, 6);
    EXPECT_EQ(shown.pixel(0, 0), 0xFF3399FFu);
    EXPECT_EQ(shown.pixel(w - 1, h / 2), 0xFF3399FFu);
    EXPECT_EQ(shown.pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(shown.pixel(w / 2, h - 2), 0xFFFFFFFFu);
    EXPECT_EQ(shown.pixel(w / 2, h / 2), 0xFF204060u);
    control->SetColor(fore);
    control->SetColorBG(back);
}

} // namespace

namespace {

// A canvas whose only layer is a grey ramp: column x holds grey 4 x.
class GradMapFilter : public GradEditor {
protected:
    void SetUp() override
    {
        // The base fills m_grads and installs the host, so it must run before m_grads[3] is
        // replaced below.
        GradEditor::SetUp();
        ASSERT_TRUE(m_canvas.Initialize(64, 4, 72, zelk::Layer32Bpp));
        zelk::CVazavLayer* layer = m_canvas.Canvas()->Core()->LayerAt(0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 64; ++x)
                opentest::Poke(layer->Img32(), x, y, zelk::MakeBpp32(0xFF000000u | 0x040404u * uint32_t(x)));
        // Black to red: grey g maps to table entry 257 g, which holds red g.
        m_grads[3] = Ramp(L"red");
        m_grads[3].GetAnchor(1)->color = zelk::MakeBpp32(0xFFFF0000u);
        // The filter takes the host's current gradient, so this index makes it use the red one.
        m_index = 3;
    }
    // The image is read in blocks of 2 by 2; the first value is the pixel at (x, y) and the other
    // three are dropped.
    uint32_t Pixel(int x, int y)
    {
        const auto& img = m_canvas.Canvas()->Engine().LayerAt(0)->Img32();
        zelk::TBpp32 a, b, c, d;
        img.PixelGet2x2(x, y, &a, &b, &c, &d);
        return a.argb;
    }
    // The length of the undo list, by which a test tells whether a filter run left a step.
    int Steps() { return m_canvas.Canvas()->Event()->Undo()->Count(); }

    WidgetCanvas m_canvas{nullptr, nullptr};
};

TEST_F(GradMapFilter, AcceptedMapsTheGreyRampThroughTheGradientAsOneStep)
{
    const int before = Steps();
    // Rejecting comes first: it must leave both the picture and the step count as they were, so
    // the accepted run starts from the same grey ramp and the same count.
    for (const bool accept : {false, true}) {
        m_canvas.Canvas()->BeginFilterMode(nullptr);
        // RunGradMapFilter blocks in the dialog's own event loop. The timer is set beforehand and
        // fires inside that loop, where it closes the dialog and lets the call return.
        QTimer::singleShot(0, [accept] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                accept ? d->accept() : d->reject();
        });
        EXPECT_EQ(RunGradMapFilter(&m_canvas), accept ? QDialog::Accepted : QDialog::Rejected);
        zelk::HeronFilter::EndModelessPreview(m_canvas.Canvas());
        EXPECT_EQ(Steps(), before + (accept ? 1 : 0));
        for (int x = 0; x < 64; ++x) {
            const uint32_t grey = 0x040404u * uint32_t(x);
            // Accepting keeps the red channel alone: column 10 holds 0xFF282828 and becomes
            // 0xFF280000. Rejecting leaves 0xFF282828.
            EXPECT_EQ(Pixel(x, 2), 0xFF000000u | (accept ? (grey & 0xFF0000u) : grey)) << x << " " << accept;
        }
    }
}

} // namespace

namespace {

// Restoring the built-in gradients with the editor open: the controls must show the
// gradient now selected, not the one the user was editing before.
TEST_F(GradEditor, TheOpenEditorShowsTheSelectedGradientAfterTheListIsRebuilt)
{
    ShowDialogGrad();
    // The leading colons pick the global function; inside a TEST_F body the plain name means the
    // fixture class.
    DialogGradEdit* editor = ::GradEditor();
    ASSERT_NE(editor, nullptr);
    auto* name = editor->Prop()->findChild<QLineEdit*>("name");
    auto* revert = editor->Prop()->findChild<QPushButton*>("revert");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(revert, nullptr);
    QTest::keyClicks(name, "mine");
    EXPECT_EQ(m_grads[0].GetName(), L"amine");
    EXPECT_TRUE(revert->isEnabled());

    m_grads.clear();
    DialogGradEdit::initGrads(m_grads);
    // The list was replaced behind the open editor's back, so it is told to read the selected
    // gradient again.
    UpdateDialogGrad();
    ASSERT_FALSE(m_grads.empty());
    EXPECT_EQ(name->text().toStdWString(), m_grads[0].GetName());
    EXPECT_EQ(revert->isEnabled(), m_grads[0].RevertButtonEnabled());
    // The modeless editor isn't held by m_dialog, so the test deletes it itself while the
    // fixture's host is still installed.
    delete editor;
}

TEST_F(GradEditor, TheModelessEditorChoosesCustomSelectsTheFirstOnARebuildAndReopensInPlace)
{
    int custom = 0;
    // Starts from the fixture's host and adds the one callback SetUp leaves empty; TearDown
    // replaces the whole host, so nothing needs undoing here.
    NGradEditHost host = GradEditHost();
    host.customTool = [&custom] { ++custom; };
    SetGradEditHost(host);
    m_index = 5;
    ShowDialogGrad();
    DialogGradEdit* editor = ::GradEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(DialogGradVisible());
    EXPECT_EQ(custom, 1);
    EXPECT_EQ(editor->windowTitle(), "Gradient Edit");
    EXPECT_TRUE(editor->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(editor->FilterMode());
    EXPECT_FALSE(editor->Prop()->ButtonBox()->isVisible());
    EXPECT_EQ(editor->List()->Panel().GetIndex(), 5);

    // Rebuilding the list while the editor exists selects the first gradient.
    DialogGradEdit::initGrads(m_grads);
    EXPECT_EQ(m_grads.size(), 117u);
    EXPECT_EQ(m_index, 0);
    EXPECT_EQ(editor->List()->Panel().GetIndex(), 0);

    // Hidden somewhere, it comes back there, and so does a filter-mode editor.
    editor->move(150, 130);
    // The position is read back and not taken as (150, 130), since the window system may place the
    // window elsewhere.
    const QPoint at = editor->pos();
    HideDialogGrad();
    EXPECT_FALSE(DialogGradVisible());
    ShowDialogGrad();
    // Hiding keeps the editor: showing it again brings back the same object, not a new one.
    EXPECT_EQ(::GradEditor(), editor);
    EXPECT_EQ(editor->pos(), at);
    HideDialogGrad();
    // The place is remembered outside the single dialog, so a different object in the other mode
    // opens there too.
    DialogGradEdit filter(nullptr);
    filter.SetFilterMode();
    filter.show();
    EXPECT_EQ(filter.pos(), at);
    filter.hide();

    delete editor;
    // Deleting the editor clears the global pointer, so the calls that follow find no editor
    // instead of a dangling one.
    EXPECT_EQ(::GradEditor(), nullptr);
    EXPECT_FALSE(DialogGradVisible());
    // With no editor this has nothing to update; the test just needs it to return normally.
    UpdateDialogGrad();
    // Without the editor a rebuild leaves the index alone.
    m_index = 5;
    DialogGradEdit::initGrads(m_grads);
    EXPECT_EQ(m_index, 5);
}

} // namespace

namespace {

// Enter ends a name: it adds no anchor and, with no OK button shown, leaves the editor
// open; in the gradient map's modal editor it is the OK button's.
TEST_F(GradEditor, EnterInTheNameFieldAddsNoAnchor)
{
    // filter picks the mode, and acceptedAfter says whether Enter should close the dialog with OK.
    const struct {
        bool filter;
        bool acceptedAfter;
    } modes[] = {{false, false}, {true, true}};
    for (const auto& mode : modes) {
        // Key_Return is the main key and Key_Enter the one on the keypad; Qt reports them as
        // different keys.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            // Each run needs a fresh gradient, because the one before it left the name as twox.
            m_grads[0] = Ramp(L"two");
            m_index = 0;
            DialogGradEdit dialog(nullptr);
            if (mode.filter)
                dialog.SetFilterMode(nullptr);
            else
                dialog.SetGradMode();
            dialog.resize(640, 520);
            dialog.show();
            auto* name = dialog.Prop()->findChild<QLineEdit*>("name");
            ASSERT_NE(name, nullptr);
            name->setFocus();
            QTest::keyClicks(name, "x");
            QTest::keyClick(name, key);
            // In a QDialog, Enter can press an auto-default push button, and Add Anchor is a
            // button in this dialog. A count still at 2 shows that the key did not reach it.
            EXPECT_EQ(m_grads[0].AnchorNum(), 2) << mode.filter << " " << key;
            EXPECT_EQ(m_grads[0].GetName(), L"twox") << mode.filter << " " << key;
            EXPECT_EQ(dialog.isVisible(), !mode.acceptedAfter) << mode.filter << " " << key;
            // The result is checked besides visibility, because a dialog that was merely hidden or
            // rejected would also be gone from the screen.
            EXPECT_EQ(dialog.result() == QDialog::Accepted, mode.acceptedAfter) << mode.filter << " " << key;
        }
    }
}

} // namespace

// The brush-script editor window: the first show's run, the enabled states of Save as
// and the panel, failed runs, the working copy and Save as (through the file-dialog
// table and the message runner), imports, drops, the parameter panel's rows and the
// hostile scripts typed and imported.
#include "app/dialogs/brush/dialog_bs.h"

#include "_vazav/brush/brush_lua.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/stroke.h"
#include "_vazav/dab/brush_preview.h"
#include "app/dialogs/brush/code_editor.h"
#include "app/dialogs/brush/widget_bs_param.h"
#include "app/shell/message_box.h"
#include "app/shell/window_state_manager.h"
#include "tests/_vazav/brush/brush_script_hostile_cases.h"
#include "zelk/core/libzelk_sys.h"

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using zelk::CBrushScriptState;

QString g_openAnswer, g_saveAnswer;
QString OpenFile(QWidget*, const QString&, const QString&, const QString&) { return g_openAnswer; }
QString SaveFile(QWidget*, const QString&, const QString&, const QString&) { return g_saveAnswer; }

// A file that is missing or can't be opened reads as empty. Comparing with non-empty text
// therefore also proves that the file exists, but an empty result doesn't tell the two cases
// apart. Resource paths such as ":/bs/marker.bs" work too.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The failed ASSERT leaves only this helper, not the calling test. The file closes as the function
// returns, so the bytes are on disk before the dialog reads them.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Where PixelAddress gives null the result is 0. That differs from opaque black, 0xFF000000, so
// such a neighbour never counts as part of the line.
uint32_t Pixel(const zelk::CImageView& img, int x, int y)
{
    const zelk::TBpp32* p = img.PixelAddress(x, y);
    return p ? p->argb : 0;
}

// The fixture swaps the global hooks the dialog works through (script folder, message boxes, file
// dialogs, editor host) for its own, and puts the old ones back afterwards. m_folder is the script
// folder with the working copy. m_outside holds the files that are imported from or saved to.
class DialogBSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid() && m_outside.isValid());
        m_oldFolder = CBrushScriptState::Folder();
        CBrushScriptState::SetFolder(m_folder.path().toStdWString());
        // Messages are recorded instead of shown, so no test waits for a click. Only a Question
        // gets m_answer; other kinds are answered with Ok.
        m_oldRunner = SetMessageBoxRunner([this](const NMessage& m) {
            m_messages.push_back(m);
            return m.icon == QMessageBox::Question ? m_answer : QMessageBox::Ok;
        });
        NFileDialogs dialogs;
        dialogs.getOpenFileName = &OpenFile;
        dialogs.getSaveFileName = &SaveFile;
        m_oldDialogs = SetFileDialogs(dialogs);
        NBSEditorHost host;
        // The dialog gets a pointer to m_current itself, so a test changes the current brush by
        // editing that member in place.
        host.activeBrush = [this]() -> const zelk::CBrushInfo* { return &m_current; };
        host.folder = [this] { return m_editorFolder; };
        host.setFolder = [this](const QString& f) { m_editorFolder = f; };
        m_oldHost = SetBSEditorHost(host);
        // The saved window position is static and outlives a dialog, so it is marked unset here to
        // keep one test's geometry out of the next.
        DialogBS::gPosInit = false;
    }
    void TearDown() override
    {
        // The dialog goes first, while the fixture's hooks and folder are still in place: hiding
        // it writes the working copy and may show a message. The host and the message runner
        // capture this fixture, so they must be replaced before it is destroyed.
        DeleteDialogBS();
        SetBSEditorHost(m_oldHost);
        SetFileDialogs(m_oldDialogs);
        SetMessageBoxRunner(m_oldRunner);
        CBrushScriptState::SetFolder(m_oldFolder);
    }

    // This toggles, so it shows the window only if it is hidden or doesn't exist yet. A second
    // call in a row would hide it.
    DialogBS* Show()
    {
        ToggleDialogBS(nullptr);
        DialogBS* d = GetDialogBS();
        EXPECT_TRUE(d && d->isVisible());
        return d;
    }
    // The working copy in the script folder. The tests read it to see which bytes the dialog last
    // stored.
    QString Tmp() const { return m_folder.filePath(QStringLiteral("_bs_editor.tmp")); }
    static QString Result(DialogBS* d) { return d->resultLabel()->text(); }
    // A failed run is recognised by the label's colour alone, as its text is whatever error was
    // raised.
    static bool Red(DialogBS* d)
    {
        return d->resultLabel()->palette().color(QPalette::WindowText) == Qt::red;
    }
    // Both the form of the text and the colour must match, so a result like "OK [3 ms]" in red
    // doesn't pass.
    static bool Ok(DialogBS* d)
    {
        return Result(d).startsWith("OK [") && Result(d).endsWith(" ms]") &&
               d->resultLabel()->palette().color(QPalette::WindowText) == Qt::black;
    }
    // The slot is called directly and the run is over when it returns, so callers can look at the
    // label, log and image at once.
    void Exec(DialogBS* d, const QString& text)
    {
        d->editor()->setPlainText(text);
        d->onExec();
    }
    // Counts warnings since the start of the test. m_messages isn't cleared in between, so callers
    // compare with a count taken before the step. Questions are left out.
    int Warnings() const
    {
        int n = 0;
        for (const NMessage& m : m_messages) n += m.icon == QMessageBox::Warning;
        return n;
    }
    // The sample stroke's points at the preview's size.
    std::vector<zelk::CStrokePoint> StrokePoints(DialogBS* d)
    {
        // Works on a copy of the test brush, so building the stroke can't change the one in the
        // dialog.
        zelk::CBrushInfo brush(d->testBrush());
        zelk::CBrushStroke stroke;
        // The stroke is made for the size of the preview image, so its points can be used directly
        // as pixel positions in m_img.
        zelk::CBrushPreview::CreatePreviewStroke(d->preview()->m_img.Width(), d->preview()->m_img.Height(),
                                                 &brush, &stroke);
        return stroke.Data();
    }

    QTemporaryDir m_folder, m_outside;
    std::wstring m_oldFolder;
    TMessageBoxRunner m_oldRunner;
    NFileDialogs m_oldDialogs;
    NBSEditorHost m_oldHost;
    std::vector<NMessage> m_messages;
    // The reply to Question boxes; a test sets Cancel to refuse an import.
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
    zelk::CBrushInfo m_current;
    // Stands for the remembered folder: the host's folder reads it and setFolder writes it, so a
    // test can see which folder the dialog stored.
    QString m_editorFolder;
};

// Checks the drawn image against the stroke's geometry in both directions: the stroke's points
// must have black nearby, and black pixels must lie near the stroke. The pixel count then bounds
// the thickness.
TEST_F(DialogBSTest, FirstShowRunsTheDefaultScriptAsAOnePixelLine)
{
    DialogBS* d = Show();
    EXPECT_TRUE(Ok(d)) << Result(d).toStdString();
    EXPECT_TRUE(m_messages.empty()) << "the default script asks nothing";
    EXPECT_EQ(ReadAll(Tmp()), DialogBS::SampleText(DialogBS::DEFAULT_SCRIPT).toUtf8());
    const zelk::CImageView& img = d->preview()->m_img;
    ASSERT_GT(img.Width(), 50);
    EXPECT_EQ(img.Width(), d->preview()->width());
    const std::vector<zelk::CStrokePoint> points = StrokePoints(d);
    // This must stop the test, because with no points the loop below would pass without checking a
    // pixel.
    ASSERT_EQ(points.size(), size_t(zelk::CBrushPreview::STROKE_POINTS));
    // Black at every point of the stroke (or a pixel beside it), nowhere off the path,
    // and one pixel wide: far fewer black pixels than a brush of the default size.
    for (const zelk::CStrokePoint& p : points) {
        // int() cuts the fraction off, so the drawn pixel can be one away from the computed one. A
        // point at x = 10.7 is looked up at 10 while the line may have been drawn at 11, hence the
        // 3 by 3 search.
        bool black = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) black |= Pixel(img, int(p.x) + dx, int(p.y) + dy) == 0xFF000000u;
        EXPECT_TRUE(black) << p.x << "," << p.y;
    }
    int blackCount = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            // Only fully opaque black counts as the line; a partly transparent or grey pixel would
            // be skipped.
            if (Pixel(img, x, y) != 0xFF000000u) continue;
            ++blackCount;
            double nearest = 1e9;
            for (size_t k = 0; k + 1 < points.size(); ++k) {
                const double ax = points[k].x, ay = points[k].y, bx = points[k + 1].x, by = points[k + 1].y;
                const double len2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
                // t is where the pixel projects onto the segment, held to its ends. For a segment
                // from (0,0) to (10,0) and the pixel (12,1), t is 1.2, cut to 1, and the distance
                // is hypot(2,1), about 2.24, which is over the limit of 2. A segment of no length
                // uses t = 0 and so avoids a division by zero.
                const double t =
                    len2 > 0 ? std::clamp(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / len2, 0.0, 1.0) : 0;
                nearest = std::min(nearest, std::hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))));
            }
            EXPECT_LT(nearest, 2.0) << x << "," << y;
        }
    double length = 0;
    for (size_t k = 0; k + 1 < points.size(); ++k)
        length += std::hypot(points[k + 1].x - points[k].x, points[k + 1].y - points[k].y);
    // A one-pixel line has between about 0.7 pixels per unit of length (a diagonal stepping corner
    // to corner) and 1.4 (one stepping edge to edge). For a length of 200 the bounds accept 101 to
    // 399 pixels, while a thicker line would pass the upper one.
    EXPECT_LT(blackCount, 2 * length);
    EXPECT_GT(blackCount, length / 2);
}

TEST_F(DialogBSTest, TypingDisablesSaveAndPanelExecuteEnablesSaveEvenOnFailure)
{
    DialogBS* d = Show();
    // An explicit run first, so that Save as and the panel are known to be enabled and the typing
    // below is what turns them off.
    d->onExec();
    ASSERT_TRUE(Ok(d));
    EXPECT_TRUE(d->saveAsButton()->isEnabled());
    EXPECT_TRUE(d->panel()->m_widthSlider->isEnabled());
    // Real key events, so the change passes through the editor's own input handling, unlike
    // setPlainText.
    QTest::keyClicks(d->editor(), "x");
    EXPECT_FALSE(d->saveAsButton()->isEnabled());
    EXPECT_FALSE(d->panel()->m_widthSlider->isEnabled());
    EXPECT_FALSE(d->panel()->m_widthCaption->isEnabled());
    EXPECT_TRUE(d->panel()->m_langLabel->isEnabled());
    EXPECT_TRUE(d->panel()->m_log->isEnabled());
    // The text no longer compiles: the run fails, Save as still comes back, the panel not.
    d->onExec();
    EXPECT_TRUE(Red(d)) << Result(d).toStdString();
    EXPECT_TRUE(d->saveAsButton()->isEnabled());
    EXPECT_FALSE(d->panel()->m_widthSlider->isEnabled());
}

TEST_F(DialogBSTest, FailedRunsAreRedAndKeepTheLog)
{
    DialogBS* d = Show();
    // A good run fills the log that the failures must leave alone. "loaded" is written once when
    // the script is loaded and "dab" on each call of main, so only the start of the log is
    // compared, not the number of dabs.
    Exec(d, "function main(x, y, p) bs_debug_log('dab') return 1 end\nbs_debug_log('loaded')");
    ASSERT_TRUE(Ok(d)) << Result(d).toStdString();
    const QString log = d->panel()->m_log->toPlainText();
    EXPECT_TRUE(log.startsWith("loaded\ndab\n")) << log.toStdString();
    struct NCase {
        // The script to run, and below it a piece of the error the red label must contain. A piece
        // is enough, as the full text also carries details such as a position.
        const char* script;
        const char* error;
    };
    const NCase cases[] = {
        {"function main(x, y, p", "expected"},
        {"function main(x, y, p) error('boom') end", "boom"},
        {"x = 1", "main"},
        // A declaration the script defines but that fails is told, not passed as "OK".
        {"function param1() error('param1 broke') end\nfunction main(x, y, p) return 1 end", "param1 broke"},
        {"function default_size() return nil + 1 end\nfunction main(x, y, p) return 1 end", "arithmetic"},
        // Nothing to write: no working copy, the run finds no script.
        {"", "cannot be read"},
    };
    for (const NCase& c : cases) {
        Exec(d, QString::fromUtf8(c.script));
        EXPECT_TRUE(Red(d)) << c.script;
        EXPECT_TRUE(Result(d).contains(c.error)) << c.script << ": " << Result(d).toStdString();
        // The log still equals the one from the good run, so a failed run neither clears it nor
        // adds to it.
        EXPECT_EQ(d->panel()->m_log->toPlainText(), log) << c.script;
    }
    // This depends on the empty script being the last case: its run is the one that leaves no
    // working copy. The failures before it are told in the label, so no warning box is expected
    // either.
    EXPECT_FALSE(QFile::exists(Tmp()));
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(DialogBSTest, SaveAsWritesTheTestedBytesAndTellsWhatFails)
{
    DialogBS* d = Show();
    // The Japanese comment makes the byte comparison cover the UTF-8 encoding as well as the text.
    const QByteArray tested = "-- 筆圧\nfunction main(x, y, p)\n  bs_pixel_set(x, y, 0, 0, 0, 255)\nend\n";
    Exec(d, QString::fromUtf8(tested));
    ASSERT_TRUE(Ok(d)) << Result(d).toStdString();
    // The text typed after the run is not what Save as writes.
    d->editor()->appendPlainText("-- later");
    g_saveAnswer = m_outside.filePath("saved.bs");
    // The slot is called directly, so whether the button is enabled plays no part here.
    d->onSaveAs();
    EXPECT_EQ(ReadAll(g_saveAnswer), tested);
    EXPECT_EQ(m_editorFolder, QDir(m_outside.path()).absolutePath());
    EXPECT_EQ(Warnings(), 0);
    // No file dialog answer: nothing happens.
    g_saveAnswer.clear();
    d->onSaveAs();
    EXPECT_EQ(Warnings(), 0);

    // A target that cannot be made is told and leaves nothing behind.
    WriteFile(m_outside.filePath("plain"), "x");
    // "plain" is an ordinary file, so no folder can exist or be made at that path, not even by
    // root.
    std::vector<QString> refused{m_outside.filePath("plain/inside.bs")};
    QDir(m_outside.path()).mkdir("locked");
    const QString locked = m_outside.filePath("locked");
    // Root isn't held back by permission bits, so the read-only folder would accept the file and
    // the case would fail for no fault of the dialog.
    if (geteuid() != 0) {
        // Read and execute without write: the folder can be entered and listed, but nothing can be
        // created in it.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        refused.push_back(locked + "/out.bs");
    } else {
        std::printf(
            "running as root: a read-only folder is writable, only a parent that is a file is tried\n");
    }
    for (const QString& target : refused) {
        const int before = Warnings();
        g_saveAnswer = target;
        d->onSaveAs();
        EXPECT_EQ(Warnings(), before + 1) << target.toStdString();
        EXPECT_FALSE(QFile::exists(target)) << target.toStdString();
    }
    // Hidden entries are listed too, so a temporary file with a leading dot left by a failed save
    // would show up.
    EXPECT_TRUE(QDir(locked).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    // Write permission comes back so that QTemporaryDir can clean up the folder at the end.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    g_saveAnswer.clear();
}

TEST_F(DialogBSTest, AnUnwritableWorkingCopyIsToldAndKeepsSaveAsOff)
{
    DialogBS* d = Show();
    // The folder's place taken by a file: no working copy can be made there.
    WriteFile(m_outside.filePath("file"), "x");
    CBrushScriptState::SetFolder(m_outside.filePath("file").toStdWString());
    // Typing turns Save as off. A run that fails on the script turns it on again, but one that
    // can't write the working copy must not, as there are no tested bytes to save.
    QTest::keyClicks(d->editor(), " ");
    d->onExec();
    EXPECT_EQ(Warnings(), 1);
    EXPECT_FALSE(d->saveAsButton()->isEnabled());
    // Hiding stores the working copy too, so it fails in the same way and adds a second warning.
    d->hide();
    EXPECT_EQ(Warnings(), 2);
    // Back to a usable folder before TearDown deletes the dialog.
    CBrushScriptState::SetFolder(m_folder.path().toStdWString());
}

TEST_F(DialogBSTest, SamplesAskFirstAndSampleFourDrawsAlphaByPressureOnceChecked)
{
    DialogBS* d = Show();
    const QByteArray before = ReadAll(Tmp());
    m_answer = QMessageBox::Cancel;
    // With Cancel the question is the only effect: the editor and the working copy keep the
    // default script.
    d->onSample7();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "Are you sure to import script?\n\nSample 7 (Interval)");
    EXPECT_EQ(m_messages[0].title, "");
    EXPECT_EQ(d->editor()->toPlainText(), DialogBS::SampleText(DialogBS::DEFAULT_SCRIPT));
    EXPECT_EQ(ReadAll(Tmp()), before);

    m_answer = QMessageBox::Ok;
    d->onSample4();
    ASSERT_TRUE(Ok(d)) << Result(d).toStdString();
    WidgetBSParam* panel = d->panel();
    EXPECT_EQ(panel->m_name[0]->text(), "Opacity by Pressure");
    EXPECT_FALSE(panel->m_name[0]->isHidden());
    EXPECT_FALSE(panel->m_check[0]->isHidden());
    EXPECT_TRUE(panel->m_slider[0]->isHidden());
    // The box starts unchecked and its value label shows the same state as a number, 0 or 1.
    EXPECT_FALSE(panel->m_check[0]->isChecked());
    EXPECT_EQ(panel->m_value[0]->text(), "0");
    EXPECT_TRUE(panel->m_name[1]->isHidden());
    EXPECT_EQ(panel->m_widthSlider->value(), 12);
    EXPECT_EQ(panel->m_widthValue->text(), "12");

    // Pressure falls towards the ends of the sample stroke.
    const std::vector<zelk::CStrokePoint> points = StrokePoints(d);
    // Index 6 is near the start of the stroke, where pressure is low, and 32 is further in, where
    // it is full.
    const zelk::CStrokePoint light = points[6], full = points[32];
    // Guards the premise of the test: if the pressure here weren't low, a faint line couldn't be
    // told from a full one.
    ASSERT_LT(light.pressure, 0.35);
    const zelk::CImageView& img = d->preview()->m_img;
    // The red channel of the line where the pressure is low and where it is full.
    auto red = [&](const zelk::CStrokePoint& p) { return (Pixel(img, int(p.x), int(p.y)) >> 16) & 255; };
    EXPECT_LT(red(light), 8u);
    EXPECT_LT(red(full), 8u);
    // The click alone reruns the script with the new value; onExec isn't called here, as it would
    // reset the box.
    panel->m_check[0]->click();
    EXPECT_TRUE(Ok(d)) << Result(d).toStdString();
    EXPECT_EQ(panel->m_value[0]->text(), "1");
    EXPECT_EQ(d->testBrush().m_prop.m_value[0], 1);
    EXPECT_GT(red(light), 60u);
    EXPECT_LT(red(full), 8u);
    // Execute reads the script's defaults again.
    d->onExec();
    EXPECT_FALSE(panel->m_check[0]->isChecked());
    EXPECT_LT(red(light), 8u);

    // In a Japanese interface the script names its box in Japanese.
    const std::string lang = zelk::CVazavBrushProgram::m_lang;
    zelk::CVazavBrushProgram::m_lang = "ja";
    d->onExec();
    EXPECT_EQ(panel->m_name[0]->text(), QString::fromUtf8("筆圧透明度"));
    EXPECT_EQ(panel->m_langLabel->text(), "bs_lang() == \"ja\"");
    zelk::CVazavBrushProgram::m_lang = lang;
}

TEST_F(DialogBSTest, PanelRowsFollowTheDeclarations)
{
    DialogBS* d = Show();
    WidgetBSParam* panel = d->panel();
    struct NCase {
        const char* declarations;
        // rows is the number of parameter rows shown, and check tells whether the first is a box
        // or a slider. min and max are compared for sliders only, label is the first row's value
        // text, and width is the position of the Width slider.
        int rows;
        bool check;
        int min, max, value;
        const char* label;
        int width;
    };
    // A range of 0 and 1, in either order, gives a check box. Other ranges are cut to 0 to 100, so
    // -20 to 300 with the value 250 becomes 0 to 100 at 100. A default size of 12.9 shows as 12,
    // one of 500 stops at the slider's 200, and with none declared the width is 10.
    const NCase cases[] = {
        {"", 0, false, 0, 0, 0, "", 10},
        {"function param1() return 'a', 0, 1, 1 end", 1, true, 0, 1, 1, "1", 10},
        {"function param1() return 'a', 1, 0, 0 end", 1, true, 0, 1, 0, "0", 10},
        {"function param1() return 'a', -20, 300, 250 end", 1, false, 0, 100, 100, "100", 10},
        {"function param1() return 'a', 5, 50, 7 end function param2() return 'b', 0, 1, 0 end "
         "function default_size() return 12.9, 0 end",
         2, false, 5, 50, 7, "7", 12},
        {"function default_size() return 500, 0 end", 0, false, 0, 0, 0, "", 200},
    };
    for (const NCase& c : cases) {
        Exec(d, QString::fromLatin1("function main(x, y, p) end ") + c.declarations);
        ASSERT_TRUE(Ok(d)) << c.declarations << ": " << Result(d).toStdString();
        EXPECT_EQ(panel->m_langLabel->text(), "bs_lang() == \"en\"");
        for (int i = 0; i < WidgetBSParam::ROWS; ++i) {
            EXPECT_EQ(!panel->m_name[i]->isHidden(), i < c.rows) << c.declarations << " row " << i;
            EXPECT_EQ(!panel->m_value[i]->isHidden(), i < c.rows) << c.declarations << " row " << i;
        }
        EXPECT_EQ(panel->m_widthSlider->value(), c.width) << c.declarations;
        // With no rows the first row's controls are hidden and what they hold doesn't matter.
        if (!c.rows) continue;
        EXPECT_EQ(!panel->m_check[0]->isHidden(), c.check) << c.declarations;
        EXPECT_EQ(!panel->m_slider[0]->isHidden(), !c.check) << c.declarations;
        if (!c.check) {
            EXPECT_EQ(panel->m_slider[0]->minimum(), c.min) << c.declarations;
            EXPECT_EQ(panel->m_slider[0]->maximum(), c.max) << c.declarations;
            EXPECT_EQ(panel->m_slider[0]->value(), c.value) << c.declarations;
        } else {
            EXPECT_EQ(panel->m_check[0]->isChecked(), c.value == 1) << c.declarations;
        }
        EXPECT_EQ(panel->m_value[0]->text(), c.label) << c.declarations;
    }
    // Above the slider's range the brush keeps its size until a control changes.
    EXPECT_DOUBLE_EQ(d->testBrush().Size(), 500.0);
    // Dragging refreshes the label only; pressing and letting go rerun with the
    // controls' values, the Width as the current size alone.
    Exec(d, "function main(x, y, p) bs_debug_log('p=' .. bs_param1() .. ' w=' .. bs_width_max()) end "
            "function param1() return 'a', 0, 50, 20 end");
    ASSERT_TRUE(Ok(d));
    // The first line of the log is the first dab of the latest run, so it tells which values that
    // run used.
    auto lastRun = [panel] { return panel->m_log->toPlainText().section('\n', 0, 0).toStdString(); };
    // The press in the first step reruns with unchanged values and prints the same line as before.
    // Replacing the log first makes that rerun visible.
    panel->m_log->setPlainText("typed");
    struct NStep {
        QSlider* slider;
        int position; // -1: press, -2: release
        const char* label;
        const char* run; // the first line of the log after the step
    };
    // The steps build on each other. Moving to 30 and 31 changes the label while the log stays at
    // p=20, and only the release gives p=31. The Width then goes from 10 to 40 in the same way,
    // with w=40 appearing on release.
    const NStep steps[] = {
        {panel->m_slider[0], -1, "20", "p=20 w=10"},   {panel->m_slider[0], 30, "30", "p=20 w=10"},
        {panel->m_slider[0], 31, "31", "p=20 w=10"},   {panel->m_slider[0], -2, "31", "p=31 w=10"},
        {panel->m_widthSlider, -1, "10", "p=31 w=10"}, {panel->m_widthSlider, 40, "40", "p=31 w=10"},
        {panel->m_widthSlider, -2, "40", "p=31 w=40"},
    };
    for (const NStep& s : steps) {
        // setSliderDown emits the pressed and released signals as a mouse would, and
        // setSliderPosition while the slider is down acts as a drag.
        if (s.position == -1)
            s.slider->setSliderDown(true);
        else if (s.position == -2)
            s.slider->setSliderDown(false);
        else
            s.slider->setSliderPosition(s.position);
        QLabel* label = s.slider == panel->m_widthSlider ? panel->m_widthValue : panel->m_value[0];
        EXPECT_EQ(label->text().toStdString(), s.label) << s.position;
        EXPECT_EQ(lastRun(), s.run) << s.position;
    }
    // The Width slider changes the current size to 40, while the saved size stays at the default
    // of 10.
    EXPECT_DOUBLE_EQ(d->testBrush().Size(), 40.0);
    EXPECT_DOUBLE_EQ(d->testBrush().SavedSize(), 10.0);
    // Execute goes back to the script's defaults.
    d->onExec();
    EXPECT_EQ(lastRun(), "p=20 w=10");
    EXPECT_EQ(panel->m_widthSlider->value(), 10);
}

TEST_F(DialogBSTest, ImportsTakeBareNamesAndBoundedFiles)
{
    DialogBS* d = Show();
    // Import current brush follows the dock's current brush.
    EXPECT_FALSE(d->importButton()->isEnabled());
    // The dialog isn't told when m_current is edited, so UpdateBSEditorControl below makes the
    // button follow the host's brush.
    m_current.SetProgram();
    m_current.m_prop.m_fileName = L"mine.bs";
    UpdateBSEditorControl();
    EXPECT_TRUE(d->importButton()->isEnabled());

    const QByteArray mine = "function main(x, y, p) bs_pixel_set(x, y, 0, 0, 0, 255) end -- mine";
    WriteFile(m_folder.filePath("mine.bs"), mine);
    // The source is made read-only to show that the working copy doesn't take over its mode, which
    // would block the next write.
    QFile::setPermissions(m_folder.filePath("mine.bs"), QFileDevice::ReadOwner);
    d->onImport();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "Are you sure to import script?\n\nmine.bs");
    EXPECT_EQ(d->editor()->toPlainText().toUtf8(), mine);
    EXPECT_TRUE(Ok(d)) << Result(d).toStdString();
    EXPECT_FALSE(d->saveAsButton()->isEnabled());
    // The working copy is ours to replace, whatever the source's mode.
    EXPECT_TRUE(QFileInfo(Tmp()).isWritable());
    QFile::setPermissions(m_folder.filePath("mine.bs"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A built-in brush's script comes from the program's resources.
    m_current.m_prop.m_fileName = L":/bs/marker.bs";
    d->onImport();
    EXPECT_EQ(d->editor()->toPlainText().toUtf8(), ReadAll(":/bs/marker.bs"));
    // ReadAll gives empty bytes for a missing resource, so without this check two empty texts
    // would compare as equal.
    EXPECT_FALSE(d->editor()->toPlainText().isEmpty());
    EXPECT_EQ(ReadAll(Tmp()), ReadAll(":/bs/marker.bs"));
    // Brings back a known script, so the refused imports below can be shown to leave the editor
    // unchanged.
    m_current.m_prop.m_fileName = L"mine.bs";
    d->onImport();

    // Names with a path, and files over the cap, load nothing and are told.
    for (const wchar_t* name : {L"../x.bs", L"/etc/passwd", L"sub/x.bs"}) {
        m_current.m_prop.m_fileName = name;
        const int before = Warnings();
        d->onImport();
        EXPECT_EQ(Warnings(), before + 1);
        EXPECT_EQ(d->editor()->toPlainText().toUtf8(), mine);
    }
    // One byte over the cap is the smallest size that must be refused.
    QByteArray big(int(CBrushScriptState::MAX_SCRIPT_BYTES) + 1, ' ');
    WriteFile(m_outside.filePath("big.bs"), big);
    g_openAnswer = m_outside.filePath("big.bs");
    const int before = Warnings();
    d->onImport2();
    EXPECT_EQ(Warnings(), before + 1);
    EXPECT_EQ(d->editor()->toPlainText().toUtf8(), mine);
    EXPECT_EQ(ReadAll(Tmp()), mine);

    // From a file, with no question: the folder is remembered.
    const QByteArray other = "function main(x, y, p) end -- other";
    WriteFile(m_outside.filePath("other.bs"), other);
    g_openAnswer = m_outside.filePath("other.bs");
    // The count before the import shows that Import from a file asks no question, unlike the
    // sample and current-brush imports.
    const size_t asked = m_messages.size();
    d->onImport2();
    EXPECT_EQ(m_messages.size(), asked);
    EXPECT_EQ(d->editor()->toPlainText().toUtf8(), other);
    EXPECT_EQ(ReadAll(Tmp()), other);
    EXPECT_EQ(m_editorFolder, QDir(m_outside.path()).absolutePath());

    // What runs is what the editor shows: a file up to its NUL byte, and an empty file
    // as an empty editor.
    const QByteArray shown = "function main(x, y, p) end -- before";
    // The NUL is added as a separate byte array because a plain string literal would end there. If
    // the part after it ran, its error would turn the result red.
    WriteFile(m_outside.filePath("nul.bs"), shown + QByteArray(1, '\0') + "\nerror('after the nul')\n");
    g_openAnswer = m_outside.filePath("nul.bs");
    d->onImport2();
    EXPECT_EQ(d->editor()->toPlainText().toUtf8(), shown);
    EXPECT_EQ(ReadAll(Tmp()), shown);
    EXPECT_TRUE(Ok(d)) << Result(d).toStdString();
    WriteFile(m_outside.filePath("empty.bs"), QByteArray());
    g_openAnswer = m_outside.filePath("empty.bs");
    d->onImport2();
    EXPECT_TRUE(d->editor()->toPlainText().isEmpty());
    EXPECT_TRUE(Red(d)) << Result(d).toStdString();
    g_openAnswer.clear();
}

TEST_F(DialogBSTest, DropsLoadScriptFilesOfAnyCaseOnly)
{
    DialogBS* d = Show();
    const QByteArray upper = "function main(x, y, p) end -- upper";
    WriteFile(m_outside.filePath("Pen.BS"), upper);
    WriteFile(m_outside.filePath("pen.png"), "\x89PNG");
    for (const char* name : {"pen.png", "Pen.BS"}) {
        QMimeData mime;
        // The event only points to the mime data, so mime is declared before it and outlives it.
        mime.setUrls({QUrl::fromLocalFile(m_outside.filePath(QString::fromLatin1(name)))});
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        d->dropEvent(&drop);
    }
    EXPECT_EQ(d->editor()->toPlainText().toUtf8(), upper);
    EXPECT_EQ(ReadAll(Tmp()), upper);
    EXPECT_TRUE(Ok(d));
    // A dropped script leaves Save as enabled, while Import current brush leaves it off.
    EXPECT_TRUE(d->saveAsButton()->isEnabled());
    EXPECT_TRUE(m_messages.empty());
}

// A script is stored byte for byte as typed: a no-break space inside a string literal is
// part of the script's meaning, and came back as a plain space in every copy written.
TEST_F(DialogBSTest, ScriptTextKeepsEveryCodePointInEveryCopyWritten)
{
    // The script checks itself: string.char(194, 160) builds the bytes C2 A0, so the comparison
    // raises an error if the space in the literal was replaced. The comment adds four-byte
    // characters, which take two units in a QString, and an accent kept apart from its "e". The
    // literal is split before "b" because b is a hex digit and would be read as part of the
    // escape.
    const QByteArray script = "-- 10\xc2\xa0km \xf0\xa0\x80\x80 e\xcc\x81 \xf0\x9f\x98\x80\n"
                              "function main(x, y, p)\n"
                              "  if \"a\xc2\xa0"
                              "b\" ~= \"a\" .. string.char(194, 160) .. \"b\" then error(\"changed\") end\n"
                              "  bs_pixel_set(x, y, 0, 0, 0, 255)\n"
                              "end\n";
    DialogBS* d = Show();
    Exec(d, QString::fromUtf8(script));
    EXPECT_TRUE(Ok(d)) << Result(d).toStdString();
    EXPECT_EQ(ReadAll(Tmp()), script);
    g_saveAnswer = m_outside.filePath("kept.bs");
    d->onSaveAs();
    g_saveAnswer.clear();
    EXPECT_EQ(ReadAll(m_outside.filePath("kept.bs")), script);

    // Goes through the other ways a copy is written: hiding, quitting, and quitting again after a
    // new dialog has read the text back from disk.
    ToggleDialogBS(nullptr);
    EXPECT_EQ(ReadAll(Tmp()), script);
    ToggleDialogBS(nullptr);
    d->saveOnQuit();
    EXPECT_EQ(ReadAll(Tmp()), script);
    DeleteDialogBS();
    d = Show();
    d->saveOnQuit();
    EXPECT_EQ(ReadAll(Tmp()), script);
}

TEST_F(DialogBSTest, WorkingCopySurvivesHideQuitAndRestart)
{
    DialogBS* d = Show();
    // Larger than the minimum, so the resize isn't held back, and by uneven amounts that a default
    // size is unlikely to match.
    const QSize size = d->minimumSizeHint() + QSize(31, 17);
    d->resize(size);
    // The text is set but not run, so hiding the window is the only thing that can have stored it.
    d->editor()->setPlainText("function main(x, y, p) end -- hidden");
    ToggleDialogBS(nullptr);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(ReadAll(Tmp()), "function main(x, y, p) end -- hidden");
    EXPECT_TRUE(DialogBS::gPosInit);
    ToggleDialogBS(nullptr);
    // The size is kept in static members, so hiding and showing the window again restores it.
    EXPECT_EQ(QSize(DialogBS::gPosWidth, DialogBS::gPosHeight), size);
    EXPECT_EQ(d->size(), size);
    d->editor()->setPlainText("function main(x, y, p) end -- at quit");
    d->saveOnQuit();
    EXPECT_EQ(ReadAll(Tmp()), "function main(x, y, p) end -- at quit");

    // The next run of the program shows the copy, with no rows, and runs nothing.
    DeleteDialogBS();
    d = Show();
    EXPECT_EQ(d->editor()->toPlainText(), "function main(x, y, p) end -- at quit");
    // The result label's text when no run has taken place, which shows that a restored script
    // isn't executed by itself.
    EXPECT_EQ(Result(d), "---");
    EXPECT_FALSE(d->saveAsButton()->isEnabled());
    for (int i = 0; i < WidgetBSParam::ROWS; ++i) EXPECT_TRUE(d->panel()->m_name[i]->isHidden());
}

TEST_F(DialogBSTest, HostileScriptsTypedOrImportedEndWithinTheBoundAndStoreNothing)
{
    DialogBS* d = Show();
    const std::vector<std::string> scripts = zelk::hostile::HostileMainScripts();
    // The same scripts go through both ways in, since typing and importing reach the run by
    // different paths.
    for (const bool imported : {false, true}) {
        for (const std::string& script : scripts) {
            {
                // Every reading of the clock moves it 50 ms on, the bound's own readings too.
                const uint64_t step = 50;
                // The driven limits live only until the end of this inner block, so the default
                // script further down runs without them.
                const zelk::hostile::NDrivenLimits limits(1000000, 1000, step);
                const uint64_t start = zelk::NTick();
                if (imported) {
                    WriteFile(m_outside.filePath("hostile.bs"), QByteArray::fromStdString(script));
                    g_openAnswer = m_outside.filePath("hostile.bs");
                    d->onImport2();
                } else {
                    Exec(d, QString::fromStdString(script));
                }
                // The clock moves by 50 ms on each reading, including the readings made here, so
                // the bound can't be hit exactly. Ten steps, or 500 ms, are allowed on top of it.
                EXPECT_LE(zelk::NTick() - start, zelk::CScriptTimeBound::PREVIEW_MILLISECONDS + 10 * step)
                    << script;
                EXPECT_TRUE(Red(d)) << script << ": " << Result(d).toStdString();
                // A script that fails must leave neither parameters nor a stored script in the
                // test brush.
                EXPECT_EQ(d->testBrush().m_prop.m_count, 0) << script;
                EXPECT_FALSE(d->testBrush().m_prop.m_scriptBase) << script;
            }
            // A good script after each hostile one shows that the dialog can still run normally
            // and nothing carries over.
            Exec(d, DialogBS::SampleText(DialogBS::DEFAULT_SCRIPT));
            EXPECT_TRUE(Ok(d)) << "after " << script << ": " << Result(d).toStdString();
        }
    }
    g_openAnswer.clear();
    // Hostile scripts fail as ordinary red results, so neither typing nor importing them brings up
    // a warning box.
    EXPECT_EQ(Warnings(), 0);
}

} // namespace

// The Animation menu's onion-skin colour and playback commands on the real main window.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/dialog_onion.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/main_misc.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "tests/app/mainwindow/open_test_util.h"

#include <QAction>
#include <QMouseEvent>
#include <QTimer>

namespace {

using namespace opentest;

// Each test drives a real main window that holds one opened picture, triggering menu actions and
// then reading the playback window, the document or the shared system object. Hooks replace the
// colour chooser and the canvas prompts, so a command that would wait for a person returns at
// once. The colour dialog ends with whatever answer holds when the command is triggered, so a test
// sets it first. TearDown also copes with a test that has already destroyed the window.
struct OnionCommands : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<NMessages> boxes;
    int answer = QDialog::Rejected;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ClearRecent();
        w = std::make_unique<MainWindow>();
        boxes = std::make_unique<NMessages>();
        // With QColor's default full alpha this colour is 0xFF204060, the value the colour test
        // looks for.
        WidgetOnionColor::SetColorChooser([](QColor& c) {
            c = QColor(0x20, 0x40, 0x60);
            return true;
        });
        // The colour dialog: the previous-frame swatch picked, then the set answer.
        SetCanvasPromptHook([this](const NCanvasPrompt& p) -> int {
            auto* dialog = qobject_cast<DialogOnionColor*>(p.dialog);
            if (!dialog) return QMessageBox::Ok;
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            // sendEvent returns only after the press is handled, so the colour is picked before
            // the dialog's answer goes back.
            QCoreApplication::sendEvent(dialog->Swatch(0), &press);
            return answer;
        });
        const QString picture = dir.filePath("a.png");
        ASSERT_TRUE(WritePicture(picture, "PNG", 0xFF445566u, 40, 30));
        ASSERT_NE(MainMisc::OpenImage(picture, true), nullptr);
        ASSERT_NE(w->AC(), nullptr);
    }
    void TearDown() override
    {
        // The hook's lambda holds this fixture's pointer, so it must be gone before the fixture
        // is.
        SetCanvasPromptHook(nullptr);
        WidgetOnionColor::SetColorChooser(nullptr);
        if (w) CloseAll(*w);
        boxes.reset();
        w.reset();
        ClearRecent();
    }
};

TEST_F(OnionCommands, PlaybackTogglesOneWindowThatTakesTheDocumentsRate)
{
    w->AC()->Canvas()->Core()->Animation()->SetFps(6);
    w->Ui()->action_AnimeOnionPlay->trigger();
    // QPointer turns null when the dialog is destroyed, which the last checks rely on.
    QPointer<DialogOnionPlay> play = GetDialogOnionPlay();
    ASSERT_TRUE(play);
    // Stopped so that no playback tick runs during the checks.
    play->Timer()->stop();
    EXPECT_EQ(play->parentWidget(), w.get());
    EXPECT_TRUE(play->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(OnionPlayDialogVisible());
    EXPECT_EQ(play->GetFpsIndex(), 6);

    w->Ui()->action_AnimeOnionPlay->trigger();
    // The second trigger hides the window and keeps the same object.
    EXPECT_EQ(GetDialogOnionPlay(), play.data());
    EXPECT_FALSE(OnionPlayDialogVisible());
    // A rate the list lacks keeps the window's choice.
    w->AC()->Canvas()->Core()->Animation()->SetFps(7);
    w->Ui()->action_AnimeOnionPlay->trigger();
    EXPECT_TRUE(OnionPlayDialogVisible());
    EXPECT_EQ(play->GetFpsIndex(), 6);

    // The window goes with the main window.
    CloseAll(*w);
    w.reset();
    EXPECT_FALSE(play);
    EXPECT_EQ(GetDialogOnionPlay(), nullptr);
    EXPECT_FALSE(OnionPlayDialogVisible());
}

// The file keeps the playback rate: one chosen in the playback window marks the
// document, so that closing asks; choosing the rate it already has marks nothing.
TEST_F(OnionCommands, ARateChosenInThePlaybackWindowMarksTheDocument)
{
    WidgetCanvas* doc = w->AC();
    doc->Canvas()->Core()->Animation()->SetFps(6);
    w->Ui()->action_AnimeOnionPlay->trigger();
    QPointer<DialogOnionPlay> play = GetDialogOnionPlay();
    ASSERT_TRUE(play);
    play->Timer()->stop();
    ASSERT_EQ(play->GetFpsIndex(), 6);
    EXPECT_FALSE(doc->UnsavedMark());

    // The document already runs at the rate chosen.
    doc->Canvas()->Core()->Animation()->SetFps(DialogOnionPlay::GetFps(3));
    // The index moves from 6 to 3, but the document was just set to GetFps(3), so its rate does
    // not change.
    play->SetFpsIndex(3);
    EXPECT_FALSE(doc->UnsavedMark());

    // Now the rate differs from the document's GetFps(3), so the choice reaches the document and
    // marks it.
    play->SetFpsIndex(6);
    EXPECT_EQ(doc->Canvas()->Engine().Animation()->Fps(), DialogOnionPlay::GetFps(6));
    EXPECT_TRUE(doc->UnsavedMark());
}

TEST_F(OnionCommands, ColourCommandPutsTheColoursBackUnlessAccepted)
{
    zelk::CVazavSystem* system = zelk::HM()->System();
    const uint32_t prev = system->OnionPrevColor(), next = system->OnionNextColor();
    // If the colour were already the one picked, the check after the rejected dialog could not
    // tell a restored colour from a kept one.
    ASSERT_NE(prev, 0xFF204060u);
    answer = QDialog::Rejected;
    w->Ui()->action_AnimeOnionSettings->trigger();
    EXPECT_EQ(system->OnionPrevColor(), prev);
    answer = QDialog::Accepted;
    w->Ui()->action_AnimeOnionSettings->trigger();
    EXPECT_EQ(system->OnionPrevColor(), 0xFF204060u);
    // The hook presses only Swatch(0), so the next-frame colour must stay.
    EXPECT_EQ(system->OnionNextColor(), next);
    // The system object is reached through the global manager, so the accepted colour is undone
    // here for later tests.
    system->SetOnionPrevColor(prev);
}

} // namespace

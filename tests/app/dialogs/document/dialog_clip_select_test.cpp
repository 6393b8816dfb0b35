// The clipboard choice: when the question is asked, which answer it offers first and
// which clipboard a paste then takes; and a paste of another program's picture that
// brings nothing says why.
#include "app/dialogs/document/dialog_clip_select.h"

#include "app/i18n/trans_child.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "zelk/core/qt_clipboard.h"
#include "zelk/core/vazav.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Runs the question as the main window does, over no window.
struct AskingHost : canvas_test::NTestHost {
    int clipboardChoice() override { return AskClipboard(nullptr); }
};

class ClipChoice : public canvas_test::CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        SetCanvasHost(&asking);
        DialogClipSelect::gDefault = 0;
        Open(32);
    }
    void TearDown() override
    {
        zelk::HM()->Clipboard().Clear();
        zelk::SetClipboardEmpty();
        CanvasFixture::TearDown();
    }

    // The own clipboard: the current layer, or a folder holding two layers.
    void CopyOwn(bool folder)
    {
        zelk::CVazavEngine& e = *C().Core();
        if (folder && e.LayerNum() == 1) {
            int pos = 0;
            ASSERT_NE(e.AddLayer32(&pos, false, false), nullptr);
            ASSERT_NE(e.AddLayerFolder(&pos, false), nullptr);
            ASSERT_TRUE(e.LayerAt(2)->IsFolder());
            e.LayerAt(0)->SetParentID(e.LayerAt(2)->ID());
            e.LayerAt(1)->SetParentID(e.LayerAt(2)->ID());
            e.SetActive(2);
        }
        if (!folder) e.SetActive(0);
        zelk::HM()->Clipboard().Copy(zelk::HM(), C().Data());
        ASSERT_NE(zelk::HM()->Clipboard().Data(), nullptr);
        ASSERT_EQ(zelk::HM()->Clipboard().IsSimpleLayer(), !folder);
    }
    void PutSystem()
    {
        zelk::CImage32 image(5, 4);
        image.Fill(zelk::MakeBpp32(0xFF10A040u));
        ASSERT_TRUE(zelk::SetClipboard(&image));
        ASSERT_TRUE(zelk::HM()->HasClipboardSystem());
    }

    // Pastes, answering the question when it comes with the given choice; what the
    // dialog offered first is kept (-1 when no question came).
    void Paste(int choice, int answer = QDialog::Accepted)
    {
        offered = -1;
        onDialog = [&, choice](QDialog* d) {
            auto* dialog = qobject_cast<DialogClipSelect*>(d);
            ASSERT_NE(dialog, nullptr);
            dialog->show();
            QApplication::processEvents();
            offered = dialog->Type();
            dialog->Button(choice)->setChecked(true);
            dialog->hide();
        };
        answers.push_back(answer);
        before = C().Engine().LayerNum();
        window->onEditPaste();
        answers.clear();
    }
    int Added() { return C().Engine().LayerNum() - before; }

    AskingHost asking;
    int offered = -1;
    int before = 0;
};

TEST(DialogClipSelect, TextsAndTheOfferedChoiceFollowTheLastClose)
{
    DialogClipSelect::gDefault = 0;
    DialogClipSelect::gPosInit = false;
    struct Step {
        int check;
        int offered;
    } steps[] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (const Step& s : steps) {
        DialogClipSelect dialog;
        EXPECT_EQ(dialog.windowTitle(), "Clipboard Selection");
        EXPECT_EQ(dialog.Button(0)->text(), "Clipboard with Multiple Layers");
        EXPECT_EQ(dialog.Button(1)->text(), "OS Standard Clipboard");
        EXPECT_EQ(dialog.sizeHint().width(), zelk::CVazav::MagInt(250));
        dialog.show();
        QApplication::processEvents();
        EXPECT_EQ(dialog.Type(), s.offered);
        dialog.Button(s.check)->setChecked(true);
        EXPECT_EQ(dialog.Type(), s.check);
        // Closing by Cancel keeps the choice all the same.
        dialog.reject();
        EXPECT_EQ(DialogClipSelect::gDefault, s.check);
    }
    EXPECT_TRUE(DialogClipSelect::gPosInit);
}

TEST_F(ClipChoice, SourceFollowsWhatTheClipboardsHold)
{
    EXPECT_EQ(ClipboardSource(), TClipSource::None);
    PutSystem();
    EXPECT_EQ(ClipboardSource(), TClipSource::System);
    CopyOwn(false);
    EXPECT_EQ(ClipboardSource(), TClipSource::System) << "a plain layer gives way to the system image";
    CopyOwn(true);
    EXPECT_EQ(ClipboardSource(), TClipSource::Ask);
    zelk::SetClipboardEmpty();
    EXPECT_EQ(ClipboardSource(), TClipSource::Own);
}

TEST_F(ClipChoice, PasteAsksAndOffersTheLastChoiceNextTime)
{
    CopyOwn(true);
    PutSystem();
    Paste(1);
    EXPECT_EQ(offered, 0) << "the first question offers the layer clipboard";
    const int fromSystem = Added();
    EXPECT_GE(fromSystem, 1);

    Paste(0);
    EXPECT_EQ(offered, 1) << "the system clipboard was chosen last";
    EXPECT_GT(Added(), fromSystem) << "the folder and its two layers arrive";

    Paste(1, QDialog::Rejected);
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(Added(), 0) << "a cancelled question pastes nothing";
    EXPECT_EQ(DialogClipSelect::gDefault, 1) << "but keeps the choice";
}

TEST_F(ClipChoice, PlainLayerAsksNothing)
{
    CopyOwn(false);
    PutSystem();
    Paste(0);
    EXPECT_EQ(offered, -1);
    EXPECT_EQ(host.prompts.size() + asking.prompts.size(), 0);
    EXPECT_GE(Added(), 1);
}

// Another program's picture that cannot be pasted was dropped without a word: the
// user is told, as an open tells, and the document stays as it was.
TEST_F(ClipChoice, APastedPictureThatCannotBeReadSaysWhy)
{
    const auto offer = [](const QByteArray& png) {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        QGuiApplication::clipboard()->setMimeData(data);
    };
    QImage wide(32761, 1, QImage::Format_ARGB32);
    wide.fill(0xFF102030u);
    QByteArray widePng;
    QBuffer buffer(&widePng);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(wide.save(&buffer, "PNG"));
    struct NCase {
        const char* what;
        QByteArray png;
        QString said;
    };
    const NCase cases[] = {
        {"wider than any layer", widePng, Trans_StrChild(102)},
        {"no picture behind a PNG signature", QByteArray("\x89PNG\r\n\x1a\n") + "not a picture",
         QStringLiteral("The image on the clipboard could not be read.")},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.what);
        host.prompts.clear();
        offer(c.png);
        ASSERT_TRUE(zelk::HM()->HasClipboardSystem());
        Paste(0);
        EXPECT_EQ(Added(), 0);
        EXPECT_EQ(host.prompts, QStringList{c.said});
    }
    // A picture that reads pastes without a word.
    host.prompts.clear();
    PutSystem();
    Paste(0);
    EXPECT_EQ(Added(), 1);
    EXPECT_TRUE(host.prompts.isEmpty());
}

// A paste that needs more layers than the document has room for added part of a folder,
// or nothing, without a word: it now adds nothing and says why.
TEST_F(ClipChoice, APasteWithoutRoomForItsLayersSaysWhyAndAddsNothing)
{
    CopyOwn(true);
    const int copied = zelk::HM()->Clipboard().Data()->Core()->LayerNum();
    ASSERT_EQ(copied, 3);
    PutSystem();
    zelk::CVazavEngine& e = *C().Core();
    // Room for all but one of the folder's layers.
    while (e.LayerNum() < zelk::CVazavEngine::LAYER_MAX - copied + 1) {
        int pos = 0;
        ASSERT_NE(e.AddLayer32(&pos, false, false), nullptr);
    }
    // The clipboard question itself comes as a prompt of no text.
    const auto told = [this] {
        QStringList t = host.prompts;
        t.removeAll(QString());
        return t;
    };
    const QString said = WidgetCanvas::ClipboardNoRoomText();
    EXPECT_EQ(said, "The clipboard could not be pasted: a document holds at most 1024 layers.");
    host.prompts.clear();
    Paste(0);
    EXPECT_EQ(Added(), 0) << "the layer clipboard";
    EXPECT_EQ(told(), QStringList{said});
    // The system clipboard's picture still finds room for its one layer, and then none.
    host.prompts.clear();
    Paste(1);
    EXPECT_EQ(Added(), 1);
    EXPECT_TRUE(told().isEmpty());
    while (e.LayerNum() < zelk::CVazavEngine::LAYER_MAX) {
        int pos = 0;
        ASSERT_NE(e.AddLayer32(&pos, false, false), nullptr);
    }
    Paste(1);
    EXPECT_EQ(Added(), 0) << "the system clipboard";
    EXPECT_EQ(told(), QStringList{said});
}

} // namespace

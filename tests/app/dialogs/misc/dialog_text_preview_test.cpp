// The text dialog on a document: opened from the layer list on a text layer or a
// vector layer's text object that is not the current layer, it previews on that one
// only; Cancel leaves every layer pixel for pixel as it was, OK is one undo step that
// undoes exactly. The text tool adds its layer at the click and takes it away again
// when cancelled; the rendered text box is the font's own size at the document's dpi.
#include "tests/app/docks/layer_dock_test_util.h"

#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_vector_add.h"
#include "_vazav/layer/layer_text.h"
#include "_vazav/layer/vector_object.h"
#include "app/canvas/canvas_text_tool.h"
#include "app/dialogs/misc/dialog_text.h"
#include "app/docks/layer_property.h"
#include "app/mainwindow/install_text_dialogs.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/panel/text_balloon.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QFont>
#include <QFontMetrics>
#include <QPlainTextEdit>

#include <atomic>

using namespace layerdocktest;

namespace {

// The time the dialog sees. Tests move it forward by hand, so the quiet time before a preview
// passes without waiting. It is global because the tick source is a plain function with no object
// to carry state.
std::atomic<uint64_t> g_now{0};
uint64_t TestClock() { return g_now.load(); }

// Boils an image down to its size and the first 12 hex digits of a hash over its pixels, row by
// row. The size is part of the text, so images with the same run of pixels but another shape still
// differ.
template <class Image>
QString PixelsOf(const Image& img)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const uint32_t p = img.PixelGetAverage(x, y, 0).argb;
            h.addData(reinterpret_cast<const char*>(&p), sizeof(p));
        }
    return QString("%1x%2:%3").arg(img.Width()).arg(img.Height()).arg(QString(h.result().toHex().left(12)));
}

// Every layer's properties, pixels and text, and every vector object's.
QStringList Snapshot(const zelk::CVazavEngine& e)
{
    // Describe gives a row for each layer, and the rest is appended to it. The text comes last on
    // a text layer's row, after its offset, which is what lets tests look for an ending such as "
    // changed" or for "@20,30 Heron".
    QStringList rows = Describe(e);
    for (int i = 0; i < e.LayerNum(); ++i) {
        const zelk::CVazavLayer* l = e.LayerAt(i);
        QString row = PixelsOf(l->Img32());
        if (l->IsText())
            row += QString(" @%1,%2 %3")
                       .arg(l->Text().OfsX())
                       .arg(l->Text().OfsY())
                       .arg(QString::fromStdWString(l->Text().TB().FirstLine()));
        // Objects are listed in order, each with its own pixels, colour and first line, so a
        // change to any one of them changes the row of the whole layer.
        if (l->IsVector())
            for (int k = 0; k < l->Vector().List().count(); ++k) {
                const zelk::CVazavVector* o = l->Vector().List().item(k);
                row += QString(" [%1 %2 %3]")
                           .arg(PixelsOf(o->Img32()))
                           .arg(o->Prop().m_color.argb, 8, 16)
                           .arg(QString::fromStdWString(o->Text().FirstLine()));
            }
        rows[i] += " " + row;
    }
    return rows;
}

class DialogTextPreviewTest : public LayerDockFixture {
protected:
    void SetUp() override
    {
        LayerDockFixture::SetUp();
        // Other suites install stand-ins; these tests use the real dialog.
        InstallTextDialogs();
        // The fake clock is in place before a test creates its dialog, so no time from the real
        // clock gets mixed in.
        zelk::NSetTickSource(&TestClock);
        g_now = 500000;
    }
    // The runner, the tick source and the current tool are shared by the whole process; left as
    // they are, they would reach into tests of other suites.
    void TearDown() override
    {
        DialogText::SetRunner(nullptr);
        zelk::NSetTickSource(nullptr);
        zelk::HM()->Tool()->SetBrushPen();
        LayerDockFixture::TearDown();
    }
    // The user's answer: a new text and colour, the preview tick a second later, a
    // look at the document while the dialog is open, then OK or Cancel.
    void Answer(WidgetCanvas* w, bool accept, const QString& text)
    {
        // Captures by value, since the runner is called after Answer has returned. The results
        // still reach the fixture, because what is copied is the pointer to it.
        DialogText::SetRunner([=](DialogText& d) {
            d.m_text->setPlainText(text);
            gTextColor = zelk::MakeBpp32(0xFFCC2200u);
            // Moves the clock by exactly the quiet time, then calls Tick by hand, so the preview
            // runs now and not when a timer fires.
            g_now += DialogText::QUIET_MS;
            d.Tick();
            // Taken before the answer is returned, while the preview is still on the document;
            // afterwards Cancel would have removed it.
            m_during = Snapshot(E(w));
            m_pendingAfterTick = d.Pending();
            return accept;
        });
    }
    // Gives each layer its own offset, (5, 6) for layer 1 and (6, 6) for layer 2, so they differ
    // in place as well as text. UpdateText comes last because the pixels are made from the line
    // and offset set before it.
    static void SetText(WidgetCanvas* w, int index, const std::wstring& line)
    {
        Edit(w, [&](zelk::CVazavEditContext& e) {
            zelk::CVazavLayer* l = e.Core()->LayerAt(index);
            l->Text().TB().AddLine(line);
            l->Text().SetOffset(4 + index, 6);
            l->UpdateText();
        });
    }
    // Raster 0, text layers 1 "one" and 2 "two"; the raster layer is current.
    WidgetCanvas* TwoTexts()
    {
        WidgetCanvas* w = OpenCanvas();
        AddLayer(w, zelk::LayerAddText);
        AddLayer(w, zelk::LayerAddText);
        SetText(w, 1, L"one");
        SetText(w, 2, L"two");
        SetActive(w, 0);
        return w;
    }

    // The accepted answer's one step takes the document back to before and forward
    // to after, exactly.
    static void UndoesToAndRedoesFrom(WidgetCanvas* w, const QStringList& before, const QStringList& after)
    {
        ASSERT_NE(C(w).OnUndo(), -1);
        EXPECT_EQ(Snapshot(E(w)), before);
        ASSERT_NE(C(w).OnRedo(), -1);
        EXPECT_EQ(Snapshot(E(w)), after);
    }

    QStringList m_during;
    // Starts as true so that a dialog that never ran fails the check for false.
    bool m_pendingAfterTick = true;
};

TEST_F(DialogTextPreviewTest, TextLayerPreviewTouchesOnlyItsLayerCancelRestoresOkUndoesExactly)
{
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        WidgetCanvas* w = TwoTexts();
        m_host.window = w;
        const QStringList before = Snapshot(E(w));
        const int steps = Steps(w);
        // The text ends in a line break, yet the first line read back below is plain "changed".
        Answer(w, accept, "changed\n");
        // Asks for layer 1 while layer 0 is current, so a preview that went to the current layer
        // would show up in row 0.
        PropPopup(nullptr, 1);
        ASSERT_EQ(m_during.size(), before.size());
        EXPECT_FALSE(m_pendingAfterTick);
        EXPECT_NE(m_during[1], before[1]) << "the preview shows on the layer the dialog is for";
        EXPECT_TRUE(m_during[1].endsWith(" changed"));
        EXPECT_EQ(m_during[0], before[0]);
        EXPECT_EQ(m_during[2], before[2]);
        // Cancel must leave neither pixels nor an undo step behind, although the preview had
        // already changed the layer.
        if (!accept) {
            EXPECT_EQ(Snapshot(E(w)), before);
            EXPECT_EQ(Steps(w), steps);
            continue;
        }
        const QStringList after = Snapshot(E(w));
        EXPECT_EQ(Steps(w), steps + 1);
        EXPECT_EQ(E(w).LayerAt(1)->Text().TB().FirstLine(), L"changed");
        EXPECT_EQ(E(w).LayerAt(1)->Text().TB().m_color.argb, 0xFFCC2200u);
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[2], before[2]);
        UndoesToAndRedoesFrom(w, before, after);
    }
}

TEST_F(DialogTextPreviewTest, TextObjectPreviewTouchesOnlyItsObjectCancelRestoresOkUndoesExactly)
{
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        WidgetCanvas* w = OpenCanvas();
        m_host.window = w;
        AddLayer(w, zelk::LayerAddVector);
        AddLayer(w, zelk::LayerAdd32Bpp);
        // The vector layer is current only while its two texts are added, as the event works on
        // the current layer. Before the dialog opens the raster layer 2 is made current.
        SetActive(w, 1);
        for (const wchar_t* line : {L"first", L"second"})
            Edit(w, [&](zelk::CVazavEditContext& e) {
                zelk::CTextBalloon b;
                b.AddLine(line);
                ASSERT_TRUE(zelk::EventVectorAddText(e, b, 5, 5, line));
            });
        SetActive(w, 2);
        const QStringList before = Snapshot(E(w));
        const int steps = Steps(w);
        Answer(w, accept, "third");
        // Layer 1, object 0, which is "first", as new objects go to the end of the list. After OK
        // the list reads "third", "second".
        PropPopupVector(nullptr, 1, 0);
        ASSERT_EQ(m_during.size(), before.size());
        EXPECT_NE(m_during[1], before[1]);
        EXPECT_EQ(m_during[0], before[0]);
        EXPECT_EQ(m_during[2], before[2]);
        const zelk::CVazavLayer* vector = E(w).LayerAt(1);
        if (!accept) {
            EXPECT_EQ(Snapshot(E(w)), before);
            EXPECT_EQ(Steps(w), steps);
            continue;
        }
        const QStringList after = Snapshot(E(w));
        EXPECT_EQ(Steps(w), steps + 1);
        EXPECT_EQ(vector->Vector().List().item(0)->Text().FirstLine(), L"third");
        EXPECT_EQ(vector->Vector().List().item(0)->Prop().m_color.argb, 0xFFCC2200u);
        EXPECT_EQ(vector->Vector().List().item(1)->Text().FirstLine(), L"second");
        UndoesToAndRedoesFrom(w, before, after);
    }
}

TEST_F(DialogTextPreviewTest, BusyCanvasKeepsThePreviewPendingUntilItIsFree)
{
    WidgetCanvas* w = TwoTexts();
    m_host.window = w;
    const QStringList before = Snapshot(E(w));
    DialogText::SetRunner([&](DialogText& d) {
        d.m_text->setPlainText("late");
        g_now += DialogText::QUIET_MS;
        // Marks the canvas as busy, as if a worker thread held it. Tick must then leave the
        // document alone and keep the preview pending even though the quiet time is over.
        C(w).ThreadBusy().store(true);
        d.Tick();
        EXPECT_TRUE(d.Pending());
        EXPECT_EQ(Snapshot(E(w)), before);
        C(w).ThreadBusy().store(false);
        // The clock has not moved since the first Tick: the quiet time is already served, so the
        // preview runs as soon as the canvas is free.
        d.Tick();
        EXPECT_FALSE(d.Pending());
        EXPECT_TRUE(Snapshot(E(w))[2].endsWith(" late"));
        return false;
    });
    PropPopup(nullptr, 2);
    EXPECT_EQ(Snapshot(E(w)), before);
}

TEST_F(DialogTextPreviewTest, TextToolAddsTheLayerAtTheClickAsOneStepOrTakesItAway)
{
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        WidgetCanvas* w = OpenCanvas();
        m_host.window = w;
        AddLayer(w, zelk::LayerAdd32Bpp);
        SetActive(w, 0);
        zelk::HM()->Tool()->SetText();
        const QStringList before = Snapshot(E(w));
        const int steps = Steps(w);
        Answer(w, accept, "Heron");
        // The last pair of numbers is where the layer lands, as the "@20,30" below shows; the
        // first pair does not appear in its offset.
        ASSERT_TRUE(RunCanvasTextTool(*w, 10, 12, 20, 30));
        ASSERT_EQ(m_during.size(), before.size() + 1);
        // The new layer sits above the current one; the others do not change.
        EXPECT_EQ(m_during[0], before[0]);
        // The new layer takes index 1, so the raster layer that was there moves up to 2 and is
        // compared with its old row 1.
        EXPECT_EQ(m_during[2], before[1]);
        EXPECT_TRUE(m_during[1].contains("@20,30 Heron"));
        if (!accept) {
            EXPECT_EQ(Snapshot(E(w)), before);
            EXPECT_EQ(Steps(w), steps);
            EXPECT_EQ(E(w).ActiveIndex(), 0);
            continue;
        }
        EXPECT_EQ(Steps(w), steps + 1);
        const zelk::CVazavLayer* text = E(w).LayerAt(1);
        ASSERT_TRUE(text->IsText());
        // The layer is named after the text typed.
        EXPECT_EQ(text->Name(), L"Heron");
        EXPECT_EQ(text->Text().TB().FirstLine(), L"Heron");
        const QStringList after = Snapshot(E(w));
        UndoesToAndRedoesFrom(w, before, after);
    }
}

TEST_F(DialogTextPreviewTest, TextToolOpensNothingWithAnotherToolOrNoDialog)
{
    WidgetCanvas* w = OpenCanvas();
    m_host.window = w;
    int runs = 0;
    // Counts a run and then cancels, so the 0 checked at the end proves the dialog was not even
    // started.
    DialogText::SetRunner([&](DialogText&) { return ++runs, false; });
    zelk::HM()->Tool()->SetBrushPen();
    EXPECT_FALSE(RunCanvasTextTool(*w, 1, 1, 2, 2));
    zelk::HM()->Tool()->SetText();
    // The text tool is now the right one, so this time the missing dialog alone is what makes the
    // call return false.
    InstallCanvasTextDialog(nullptr);
    EXPECT_FALSE(RunCanvasTextTool(*w, 1, 1, 2, 2));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(E(w).LayerNum(), 1);
}

TEST_F(DialogTextPreviewTest, TextBoxIsTheFontsOwnSizeAtTheDocumentsDpi)
{
    DialogText::InitFontList();
    const auto& names = DialogText::g_fontListName;
    const auto face = std::find(names.begin(), names.end(), L"DejaVu Sans");
    if (face == names.end()) GTEST_SKIP() << "DejaVu Sans is not installed";
    struct Case {
        int dpi;
        double points;
    };
    for (const Case c : {Case{72, 24}, Case{350, 12}, Case{600, 7.5}}) {
        SCOPED_TRACE(c.dpi);
        // Each case has a canvas of its own, because the dpi is given when it is initialized.
        auto w = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        ASSERT_TRUE(w->Initialize(300, 200, c.dpi, zelk::Layer32Bpp));
        m_host.window = w.get();
        zelk::HM()->Tool()->SetText();
        DialogText::SetRunner([&](DialogText& d) {
            d.fontSelected(int(face - names.begin()));
            // Entry 0 of the unit list is points, which the size below is worked out from.
            d.m_unit->setCurrentIndex(0);
            d.m_size->setEditText(QString::number(c.points));
            d.m_text->setPlainText("Heron");
            return true;
        });
        ASSERT_TRUE(RunCanvasTextTool(*w, 3, 3, 3, 3));
        const zelk::CVazavLayer* text = E(w.get()).LayerAt(1);
        ASSERT_TRUE(text && text->IsText());
        QFont font("DejaVu Sans");
        // A point is 1/72 inch: 24 at 72 dpi is 24 px, 12 at 350 dpi is 58.3, cut to 58, and 7.5
        // at 600 dpi is 62.5, cut to 62.
        font.setPixelSize(int(c.points / 72.0 * c.dpi));
        const QFontMetrics fm(font);
        int width = 0;
        // Adds up the letters one at a time, so kerning between pairs is not counted. The 2 px
        // tolerance below leaves room for rounding.
        for (QChar ch : QString("Heron")) width += fm.horizontalAdvance(ch);
        EXPECT_NEAR(text->Img32().Width(), width, 2);
        EXPECT_NEAR(text->Img32().Height(), fm.height() + 3, 2);
        // The canvas is destroyed at the end of this pass, so the host must not keep pointing at
        // it.
        m_host.window = nullptr;
    }
}

} // namespace

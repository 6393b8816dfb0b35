// The three size dialogs (canvas size, image size, the timeline's image size) through
// their commands: a field that holds no size in range, left there when OK is pressed,
// gets a message naming the range and keeps the dialog open, and the document is not
// resized; a size at the limits is taken as it is.
#include "app/dialogs/document/dialog_canvas_resize.h"
#include "app/dialogs/document/dialog_canvas_reso.h"
#include "tests/app/dialogs/document/size_dialog_fixture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>

using namespace size_test;
using size_field::UnitCm;
using size_field::UnitPercent;
using size_field::UnitPixel;

namespace {

enum TDialog { CanvasSize, ImageSize, Timeline };
const char* const kDialogNames[] = {"canvas size", "image size", "timeline"};

struct NAnswer {
    QStringList warnings;
    bool accepted = false;
    bool stayedOpen = false;
    QString shown; // the field's text when OK was pressed
};

class SizeRefusal : public SizeDialogFixture {
protected:
    // The next size dialog is shown, edit runs on it, then OK is pressed as the user
    // would; a dialog that stays open is then cancelled.
    void PressOk(TDialog which, std::function<void(QDialog&)> edit)
    {
        m_answer = NAnswer();
        SetCanvasPromptHook([this, edit](const NCanvasPrompt& p) {
            if (p.kind != NCanvasPrompt::Dialog) {
                m_answer.warnings << p.text;
                return int(QMessageBox::Ok);
            }
            QDialog* d = p.dialog;
            d->show();
            edit(*d);
            QPushButton* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            ok->click();
            m_answer.accepted = d->result() == QDialog::Accepted;
            m_answer.stayedOpen = d->isVisible();
            d->hide();
            return m_answer.accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        if (which == CanvasSize) W()->onEditResize();
        if (which == ImageSize) W()->onEditResolution();
        if (which == Timeline) W()->onViewTimelineSettings();
    }
    static QLineEdit* Field(QDialog& d, int side)
    {
        if (auto* r = qobject_cast<DialogCanvasResize*>(&d)) return side ? r->m_editHeight : r->m_editWidth;
        auto* f = qobject_cast<DialogImageSizeForm*>(&d);
        f->m_keepRatio->setChecked(false);
        return side ? f->m_editHeight : f->m_editWidth;
    }
    static QComboBox* Units(QDialog& d, int side)
    {
        if (auto* r = qobject_cast<DialogCanvasResize*>(&d)) return side ? r->m_comboHeight : r->m_comboWidth;
        auto* f = qobject_cast<DialogImageSizeForm*>(&d);
        return side ? f->m_comboHeight : f->m_comboWidth;
    }
    // As pasted: the whole text at once through the field's validator.
    static void Paste(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            field->insert(text);
    }

    NAnswer m_answer;
};

TEST_F(SizeRefusal, AFieldOutOfRangeIsRefusedByNameAndNothingIsResized)
{
    struct NCase {
        const char* name;
        int unit;
        QString text;
        int pixels; // 0: refused
    };
    const NCase cases[] = {
        {"zero", UnitPixel, "0", 0},
        {"empty", UnitPixel, "", 0},
        {"exponent", UnitPixel, "1e9", 0},
        {"a megabyte of digits", UnitPixel, QString(1 << 20, QLatin1Char('7')), 0},
        {"twenty nines", UnitPixel, "99999999999999999999", 0},
        {"just above", UnitPixel, "20001", 0},
        {"a fraction of a pixel", UnitPixel, "12.5", 0},
        {"no pixel in percent", UnitPercent, "1", 0},
        {"too far in cm", UnitCm, "29999", 0},
        {"at the top", UnitPixel, "20000", 20000},
        {"at the bottom", UnitPixel, "1", 1},
    };
    for (TDialog which : {CanvasSize, ImageSize, Timeline})
        for (int side = 0; side < 2; ++side)
            for (const NCase& c : cases) {
                SCOPED_TRACE(testing::Message()
                             << kDialogNames[which] << (side ? " height " : " width ") << c.name);
                // A refusal leaves the document as it was for the next row.
                if (!m_window || Engine().Width() != 50 || Engine().Height() != 40 || Steps())
                    Open(50, 40, 254);
                PressOk(which, [&](QDialog& d) {
                    Choose(Units(d, side), c.unit);
                    Paste(Field(d, side), c.text);
                    m_answer.shown = Field(d, side)->text();
                });
                const bool landed = !m_answer.shown.isEmpty() && c.text.startsWith(m_answer.shown);
                if (c.pixels) {
                    EXPECT_TRUE(m_answer.accepted);
                    EXPECT_TRUE(m_answer.warnings.isEmpty());
                    EXPECT_EQ(side ? Engine().Height() : Engine().Width(), c.pixels);
                    EXPECT_EQ(side ? Engine().Width() : Engine().Height(), side ? 50 : 40);
                    continue;
                }
                EXPECT_EQ(Engine().Width(), 50);
                EXPECT_EQ(Engine().Height(), 40);
                EXPECT_EQ(Steps(), 0);
                // A field whose validator kept the text out still shows the document's size.
                if (!c.text.isEmpty() && !landed) {
                    EXPECT_EQ(m_answer.shown, side ? "40" : "50");
                    continue;
                }
                EXPECT_FALSE(m_answer.accepted);
                EXPECT_TRUE(m_answer.stayedOpen) << "the user may put it right";
                ASSERT_EQ(m_answer.warnings.size(), 1);
                EXPECT_TRUE(m_answer.warnings[0].contains("1") && m_answer.warnings[0].contains("20000"))
                    << m_answer.warnings[0].toStdString();
            }
}

// Keeping the ratio, a side that would come out past the limit is shown as it is and
// refused, not quietly cut to 20000.
TEST_F(SizeRefusal, ARatioPastTheLimitIsShownAndRefused)
{
    for (TDialog which : {ImageSize, Timeline}) {
        SCOPED_TRACE(kDialogNames[which]);
        Open(2, 8, 72);
        PressOk(which, [&](QDialog& d) {
            auto& f = static_cast<DialogImageSizeForm&>(d);
            Type(f.m_editWidth, "10000");
            m_answer.shown = f.m_editHeight->text();
        });
        EXPECT_EQ(m_answer.shown, "40000");
        EXPECT_FALSE(m_answer.accepted);
        EXPECT_EQ(m_answer.warnings.size(), 1);
        EXPECT_EQ(Engine().Width(), 2);
        EXPECT_EQ(Engine().Height(), 8);
    }
}

// A dialog answered OK from outside (no button pressed) with a field out of range
// changes nothing either.
TEST_F(SizeRefusal, AnAcceptedDialogWithNoSizeLeavesTheDocument)
{
    for (TDialog which : {CanvasSize, ImageSize, Timeline}) {
        SCOPED_TRACE(kDialogNames[which]);
        Open(50, 40, 254);
        SetCanvasPromptHook([](const NCanvasPrompt& p) {
            if (p.kind != NCanvasPrompt::Dialog) return int(QMessageBox::Ok);
            p.dialog->show();
            Field(*p.dialog, 0)->setFocus();
            Field(*p.dialog, 0)->selectAll();
            QTest::keyClick(Field(*p.dialog, 0), Qt::Key_Backspace);
            p.dialog->hide();
            return int(QDialog::Accepted);
        });
        if (which == CanvasSize) W()->onEditResize();
        if (which == ImageSize) W()->onEditResolution();
        if (which == Timeline) W()->onViewTimelineSettings();
        EXPECT_EQ(Engine().Width(), 50);
        EXPECT_EQ(Engine().Height(), 40);
        EXPECT_EQ(Steps(), 0);
    }
}

} // namespace

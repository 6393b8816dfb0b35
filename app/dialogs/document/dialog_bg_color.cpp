/*
 * Runs a colour picker over one colour and either writes the choice to a canvas as its background
 * or hands it back to the caller. ExecOnCanvas remembers the document's colour, runs the dialog
 * while the picker previews on the canvas, restores the remembered colour and only then writes the
 * accepted one. Preview, restore and final write share WriteBackground, which records an undo step
 * only when it is given a name. AskColor runs the same dialog without a canvas.
 */
#include "app/dialogs/document/dialog_bg_color.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_frame.h"
#include "app/i18n/trans_new.h"
#include "app/shell/widget_color_picker.h"
#include "zelk/core/vazav.h"

#include <QVBoxLayout>

bool DialogBgColor::gPosInit = false;
int DialogBgColor::gPosX = 0;
int DialogBgColor::gPosY = 0;

DialogBgColor::DialogBgColor(WidgetCanvas* canvas, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Str(22));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);
    m_picker = new WidgetColorBG(canvas, this);
    box->addWidget(m_picker);
    AddOkCancelRow(this, box);
}

// Only stores the colour; showEvent hands it to the picker, so a call made while the dialog is
// open shows nothing until the next show.
void DialogBgColor::InitColor(zelk::TBpp32 colour) { m_color = colour; }

// A background is always opaque, whatever alpha the picker's model carries.
zelk::TBpp32 DialogBgColor::Color() const
{
    // Forces the alpha byte to 255: 0x00FF8040 becomes 0xFFFF8040.
    return zelk::MakeBpp32(m_picker->Palette().GetColor().argb | 0xFF000000u);
}

QString DialogBgColor::Str(int id) { return Trans_StrNew(id); }

QSize DialogBgColor::sizeHint() const { return QSize(zelk::CVazav::MagInt(100), 1); }

void DialogBgColor::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
    m_picker->Palette().OnSpoit(m_color);
    m_picker->repaint();
}

void DialogBgColor::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}

namespace {

// Sets the background colour on the canvas's document, recording the step when a
// name is given; false when the canvas refused (busy).
bool WriteBackground(WidgetCanvas* canvas, zelk::TBpp32 colour, const char* undoName)
{
    zelk::HeronCanvas* c = canvas ? canvas->Canvas() : nullptr;
    if (!c || !c->Data()) return false;
    return c->RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine* core = e.Core();
        if (!core) return;
        if (undoName) {
            // Pushed before SetBGColor below, while the engine still holds the old colour that
            // undo has to bring back.
            if (zelk::CVazavUndo* undo = e.Undo()) undo->PushUndoBG(*core, undoName);
            core->CVazavCore::Edit();
        }
        core->SetBGColor(zelk::MakeBpp32(colour.argb | 0xFF000000u));
    }) == zelk::THeronGuard::Done;
}

} // namespace

void SetCanvasBackground(WidgetCanvas* canvas, zelk::TBpp32 colour)
{
    if (WriteBackground(canvas, colour, nullptr)) canvas->onResize();
}

bool DialogBgColor::ExecOnCanvas(WidgetCanvas* canvas)
{
    zelk::HeronCanvas* c = canvas ? canvas->Canvas() : nullptr;
    if (!c || !c->Data()) return false;
    // Read before the dialog opens, because the preview overwrites the engine's colour.
    const zelk::TBpp32 saved = c->Engine().BGColor();
    DialogBgColor dialog(canvas);
    dialog.InitColor(saved);
    const bool accepted = CanvasExec(dialog) == QDialog::Accepted;
    const zelk::TBpp32 picked = dialog.Color();
    // The preview goes first, so that the step records the colour the document had.
    WriteBackground(canvas, saved, nullptr);
    // The tests run left to right, so a cancelled dialog or an unchanged colour never reaches the
    // write and leaves no undo step.
    const bool changed =
        accepted && picked != saved && WriteBackground(canvas, picked, "Change Background Color");
    canvas->onResize();
    return changed;
}

bool DialogBgColor::AskColor(zelk::TBpp32& colour)
{
    DialogBgColor dialog(nullptr);
    dialog.InitColor(colour);
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    colour = dialog.Color();
    return true;
}

/*
 * Lets an angle be typed or dragged and keeps the field, the preview and the OK button in step.
 * The angle lives in one place, the preview widget's m_angle: typed text reaches it through
 * onRotate and SetAngle, while a drag changes it in mouseMoveEvent and reports to the dialog
 * through released when the button goes up. SetAngle redraws the m_view buffer at once, and
 * paintEvent just shows that buffer.
 */
#include "app/dialogs/misc/dialog_layer_rotate.h"

#include "app/dialogs/document/dialog_frame.h"
#include "app/i18n/trans_rotate.h"
#include "zelk/blend/rot_zoom_view.h"
#include "zelk/core/angle.h"
#include "zelk/core/qt_widgets.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

// Static, so that the window's place outlives the dialog object: hideEvent hands these to
// StoreDialogPos and the next showEvent to RestoreDialogPos.
bool DialogLayerRotate::gPosInit = false;
int DialogLayerRotate::gPosX = 0;
int DialogLayerRotate::gPosY = 0;

WidgetLayerRotate::WidgetLayerRotate(const zelk::CImage32* image, QWidget* parent)
    : QWidget(parent), m_image(image)
{
    // The 20 extra pixels leave 10 on each side. The size does not follow the angle, so corners
    // can be cut off: a 100 x 100 image has a diagonal of about 141 but a view of 120.
    m_view.Resize((image ? image->Width() : 0) + 20, (image ? image->Height() : 0) + 20);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::OpenHandCursor);
    Render();
}

QSize WidgetLayerRotate::sizeHint() const { return QSize(m_view.Width(), m_view.Height()); }

void WidgetLayerRotate::SetAngle(double degrees)
{
    m_angle = degrees;
    Render();
    update();
}

// Unturned the nearest pixel is taken, so that the picture is exact.
void WidgetLayerRotate::Render()
{
    // The buffer is kept between calls, so the checkerboard must cover the previous angle's
    // picture first.
    m_view.FillChecker(zelk::MakeBpp32(0xFFF0F0F0u), zelk::MakeBpp32(0xFFE0E0E0u), 16);
    if (!m_image) return;
    const zelk::CVector2<double> scale{1.0, 1.0};
    zelk::BltRotZoomTiled(&m_view, m_image, -zelk::Rad(m_angle), 1.0, zelk::AA2PGF_BL(m_angle != 0.0), &scale,
                          0, 0, m_view.Width(), m_view.Height(), m_image->Width() / 2, m_image->Height() / 2,
                          0.0, 0.0, nullptr);
}

void WidgetLayerRotate::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_view.Display(&painter);
}

void WidgetLayerRotate::mousePressEvent(QMouseEvent* e)
{
    m_dragging = true;
    m_lastX = qRound(e->localPos().x());
    m_lastY = qRound(e->localPos().y());
    setCursor(Qt::ClosedHandCursor);
}

void WidgetLayerRotate::mouseMoveEvent(QMouseEvent* e)
{
    const int x = qRound(e->localPos().x()), y = qRound(e->localPos().y());
    if (!m_dragging) {
        setCursor(Qt::OpenHandCursor);
    } else {
        const int cx = m_view.Width() / 2, cy = m_view.Height() / 2;
        const double before = zelk::Atan3(m_lastY - cy, m_lastX - cx);
        const double after = zelk::Atan3(y - cy, x - cx);
        // Crossing the seam of the angle range gives a jump of nearly a full turn; the shorter way
        // round is meant. From 350 to 10 degrees the difference is -340, which becomes 20.
        double delta = zelk::Deg(after - before);
        if (delta > 180) delta -= 360;
        if (delta < -180) delta += 360;
        SetAngle(m_angle + delta);
    }
    // Each move is measured from the one before, so small steps add up to any number of turns.
    m_lastX = x;
    m_lastY = y;
}

void WidgetLayerRotate::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    emit released(m_angle);
}

DialogLayerRotate::DialogLayerRotate(const zelk::CImage32* preview, bool showPreview, QWidget* parent)
    : QDialog(parent), m_hasImage(preview != nullptr)
{
    zelk::RemoveQuestion(this);
    if (preview) m_image.Copy(preview);
    setWindowTitle(Trans_StrRotate(0));
    auto* box = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_edit = new QLineEdit("0", this);
    row->addWidget(new QLabel(Trans_StrRotate(1), this), 1);
    row->addWidget(m_edit, 1);
    row->addWidget(new QLabel(Trans_StrRotate(2), this), 1);
    box->addLayout(row);
    // The widget keeps this pointer, so it gets the dialog's own m_image and not the caller's
    // preview.
    m_preview = new WidgetLayerRotate(m_hasImage ? &m_image : nullptr, this);
    m_preview->setVisible(showPreview);
    box->addWidget(m_preview);
    AddOkCancelRow(this, box);
    // The button box exists only after AddOkCancelRow. If none is found m_ok stays null, hence the
    // checks before each use.
    if (auto* buttons = findChild<QDialogButtonBox*>()) m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(m_edit, &QLineEdit::textEdited, this, &DialogLayerRotate::onRotate);
    connect(m_preview, &WidgetLayerRotate::released, this, &DialogLayerRotate::onReleased);
}

void DialogLayerRotate::onRotate()
{
    bool ok = false;
    // Where the desktop writes 12,5 the user types the comma; read alone by the classic
    // reader it was no angle and OK stayed off.
    const double degrees = zelk::ReadTypedNumber(m_edit->text(), &ok);
    // An infinite or NaN value counts as no angle: the preview keeps its last one and OK goes off.
    const bool angle = ok && std::isfinite(degrees);
    if (angle) m_preview->SetAngle(degrees);
    if (m_ok) m_ok->setEnabled(angle);
}

// setText emits no textEdited, so the angle keeps the drag's fraction.
void DialogLayerRotate::onReleased(double degrees)
{
    // A drag to 33.6 shows 34 here, while Deg() still returns 33.6.
    m_edit->setText(QString::number(std::lround(degrees)));
    // The field may have held unreadable text before the drag; it now shows a number again.
    if (m_ok) m_ok->setEnabled(true);
}

void DialogLayerRotate::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->selectAll();
}

void DialogLayerRotate::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}

/*
 * A needle control supplies an angle and a slider a distance, and both feed a small thumbnail, an
 * optional canvas preview and the final MotionBlur run. Dragging either control only redraws the
 * control or its caption; the release slots then call UpdateChild for the canvas and updatePreview
 * for the thumbnail. The thumbnail is refreshed whether or not the Preview box is ticked.
 */
#include "app/dialogs/filter/dialog_filter_motion_blur.h"

#include "_vazav/heron/heron_filter.h"
#include "app/dialogs/filter/filter_slider_row.h"
#include "app/i18n/trans_filter.h"
#include "zelk/core/angle.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QSlider>

#include <cmath>

DialogFilterMotionBlur* g_motionBlurDialog = nullptr;

bool DialogFilterMotionBlur::gPosInit = false;
int DialogFilterMotionBlur::gPosX = 0;
int DialogFilterMotionBlur::gPosY = 0;
int DialogFilterMotionBlur::gPx = 10;

namespace {

// The scaled size is cut down to a whole number: 150 at a factor of 1.25 is 187.5 and gives 187.
int UISide(int n) { return int(n * zelk::CVazav::UIMag()); }

} // namespace

// ---- the direction control ----

WidgetImageDir::WidgetImageDir(QWidget* parent) : QWidget(parent)
{
    m_image = QImage(UISide(150), UISide(150), QImage::Format_ARGB32);
    updateImage();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMouseTracking(true);
}

// Draws a grey disc and a white rhombus turned by m_angle about the centre. With w = 200 the tips
// lie 70 pixels from the centre and the waist is 20 pixels wide. At a quarter turn the point (70,
// 0) rotates to (0, 70), which is below the centre because y grows downwards. The rhombus is
// symmetric, so opposite angles look the same.
void WidgetImageDir::updateImage()
{
    const int w = m_image.width(), h = m_image.height();
    m_image.fill(0xFFFFFFFFu);
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    const QPointF c(w / 2, h / 2);
    p.drawEllipse(c, 0.45 * w, 0.45 * w);
    const double cs = std::cos(m_angle), sn = std::sin(m_angle);
    QPolygonF needle;
    for (const QPointF& q :
         {QPointF(0, -0.05 * w), QPointF(0.35 * w, 0), QPointF(0, 0.05 * w), QPointF(-0.35 * w, 0)})
        needle << QPointF(q.x() * cs - q.y() * sn + c.x(), q.x() * sn + q.y() * cs + c.y());
    p.setBrush(Qt::white);
    p.drawPolygon(needle);
}

void WidgetImageDir::updateDir(QMouseEvent* e)
{
    // The angle is measured from the same integer centre that updateImage draws around, so the
    // needle's axis runs through the pressed point.
    const QPoint at = e->pos();
    m_angle = zelk::Atan3(at.y() - m_image.height() / 2, at.x() - m_image.width() / 2);
}

void WidgetImageDir::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

// The image must keep the widget's size, because updateDir takes the centre from the image while
// the mouse position is in widget coordinates. An empty size is skipped, which keeps the last
// image.
void WidgetImageDir::resizeEvent(QResizeEvent*)
{
    // Redrawn at the next press.
    if (size() != m_image.size() && width() > 0 && height() > 0) m_image = m_image.scaled(size());
}

void WidgetImageDir::mousePressEvent(QMouseEvent* e)
{
    updateDir(e);
    updateImage();
    update();
    m_dragging = true;
}

void WidgetImageDir::mouseMoveEvent(QMouseEvent* e)
{
    // Mouse tracking delivers moves without a pressed button as well, so the flag set by the press
    // decides whether the needle follows.
    if (!m_dragging) return;
    updateDir(e);
    updateImage();
    update();
}

void WidgetImageDir::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
    emit released();
}

// ---- the small picture ----

WidgetMotionBlurPreview::WidgetMotionBlurPreview(QWidget* parent)
    : QWidget(parent), m_size(UISide(200), UISide(150)), m_image(m_size, QImage::Format_ARGB32)
{
    m_image.fill(0xFFFFFFFFu);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMouseTracking(true);
}

void WidgetMotionBlurPreview::updateImage(zelk::HeronCanvas* canvas, double distance, double angle)
{
    if (!canvas) return;
    // The expensive thumbnail is skipped when all three inputs equal those of the last successful
    // build. The layer's pixels are not part of this comparison.
    if (m_built && canvas == m_canvas && distance == m_distance && angle == m_angle) return;
    zelk::CImage32 out;
    // Failing here leaves the stored inputs untouched, so a later call with the same settings
    // tries again.
    if (!zelk::HeronFilter::MotionBlur_Thumb(canvas, m_size.width(), m_size.height(), distance, angle, out))
        return;
    QImage picture(m_size, QImage::Format_ARGB32);
    for (int y = 0; y < m_size.height() && y < out.Height(); ++y)
        for (int x = 0; x < m_size.width() && x < out.Width(); ++x)
            reinterpret_cast<QRgb*>(picture.scanLine(y))[x] = out.PixelAddress(x, y)->argb;
    m_image = picture;
    m_canvas = canvas;
    m_distance = distance;
    m_angle = angle;
    m_built = true;
    ++m_builds;
    update();
}

void WidgetMotionBlurPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

// ---- the dialog ----

DialogFilterMotionBlur::DialogFilterMotionBlur(WidgetCanvas* canvas, QWidget* parent)
    : FilterDialogFrame(canvas, NFilterDialogPos{gPosInit, gPosX, gPosY}, parent)
{
    g_motionBlurDialog = this;
    zelk::RemoveQuestion(this);
    setWindowTitle(Str(0));
    auto* box = new QVBoxLayout(this);
    auto* pictures = new QHBoxLayout;
    m_dir = new WidgetImageDir(this);
    m_picture = new WidgetMotionBlurPreview(this);
    pictures->addWidget(m_dir);
    pictures->addWidget(m_picture);
    box->addLayout(pictures);
    const NSliderRow row = AddSliderRow(box, this, Str(1), 3, 300, gPx, 1, 4, 1);
    m_slider = row.slider;
    m_value = row.value;
    m_preview = new QCheckBox(Str(2), this);
    box->addWidget(m_preview);
    AddButtons(box);
    // The slots are connected after the slider has received its starting value, so that value
    // triggers none of them; updateControl below is called by hand to fill in the first caption.
    connect(m_dir, &WidgetImageDir::released, this, &DialogFilterMotionBlur::onDirReleased);
    connect(m_slider, &QSlider::valueChanged, this, &DialogFilterMotionBlur::onSliderPx);
    connect(m_slider, &QSlider::sliderReleased, this, &DialogFilterMotionBlur::onSliderRelease);
    connect(m_preview, &QCheckBox::toggled, this, &DialogFilterMotionBlur::onCheckPreview);
    updateControl();
    SetConstructed();
}

DialogFilterMotionBlur::~DialogFilterMotionBlur()
{
    // The comparison keeps a dialog from clearing the pointer after a newer one has put itself
    // there.
    if (g_motionBlurDialog == this) g_motionBlurDialog = nullptr;
}

QString DialogFilterMotionBlur::Str(int id) { return Trans_StrFilter(700 + id); }

QSize DialogFilterMotionBlur::sizeHint() const { return QSize(zelk::CVazav::MagInt(400), 1); }

void DialogFilterMotionBlur::updateControl() { m_value->setText(QString::number(m_slider->value())); }

void DialogFilterMotionBlur::updatePreview()
{
    m_picture->updateImage(Heron(), m_slider->value(), m_dir->Angle());
}

// Runs for every value passed during a drag, so it does only cheap work: the caption and the
// remembered distance. The blur waits for onSliderRelease.
void DialogFilterMotionBlur::onSliderPx(int value)
{
    updateControl();
    gPx = value;
}

void DialogFilterMotionBlur::onSliderRelease()
{
    UpdateChild();
    updatePreview();
}

void DialogFilterMotionBlur::onDirReleased()
{
    UpdateChild();
    updatePreview();
}

void DialogFilterMotionBlur::onCheckPreview(bool) { UpdateChild(); }

void DialogFilterMotionBlur::AfterShow()
{
    UpdateChild();
    updatePreview();
}

// Unticking the box also lands here, and that branch asks for the original picture, so a blurred
// preview doesn't stay on the canvas.
void DialogFilterMotionBlur::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    if (!m_preview->isChecked()) {
        zelk::HeronFilter::Original_Preview(canvas);
    } else {
        zelk::NWaitCursor wait;
        zelk::HeronFilter::MotionBlur_Preview(canvas, m_slider->value(), m_dir->Angle());
    }
    RepaintCanvas();
}

bool DialogFilterMotionBlur::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    // Both settings are read once and copied into the lambda, which fixes them for the whole run.
    const double distance = m_slider->value(), angle = m_dir->Angle();
    return RunApply("MotionBlur: ", [canvas, distance, angle](TProgress progress) {
        zelk::HeronFilter::MotionBlur(canvas, distance, angle, progress);
    });
}

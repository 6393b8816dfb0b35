/*
 * Offers the export's format, size box and JPEG quality, and works out the image size that fits
 * the box. The combo box index ties the parts together: it selects the row of kFormats, which also
 * decides whether the JPEG controls show. The user's format, fit and quality go at once into
 * static members, so the next dialog starts from them even after a cancel, while the box sides
 * reach the settings only when getResize reads both successfully. The free functions for the sides
 * take their own keys and hold no dialog state.
 */
#include "app/canvas/dialog_export.h"

#include "app/canvas/canvas_texts.h"
#include "app/i18n/trans_mh.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The order must match the items added in DialogExport's constructor, since the combo box index is
// used directly: 0 and 1 both write png, without and with alpha, 2 is JPEG and 3 is BMP.
constexpr NExportFormat kFormats[kExportFormats] = {
    {"PNG (*.png)", QImage::Format_RGB888, "png", false, true},
    {"PNG (*.png)", QImage::Format_ARGB32, "png", false, false},
    {"JPEG (*.jpg)", QImage::Format_RGB888, "jpg", true, true},
    {"Bitmap (*.bmp)", QImage::Format_RGB888, "bmp", false, true},
};

constexpr int kDefaultBox = 800;

} // namespace

// A stored side as the field's text; anything but a whole number gives the default.
QString StoredBoxSide(QSettings* settings, const char* key)
{
    bool ok = false;
    // Without settings ok stays false, so the default is used; a stored zero or negative side is a
    // whole number and comes back unchanged.
    const int v = settings ? settings->value(key).toString().toInt(&ok, 10) : 0;
    return QString::number(ok ? v : kDefaultBox);
}

QHBoxLayout* BoxSideRow(QWidget* parent, const QString& label, QLineEdit* edit)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent), 1);
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(QStringLiteral("px"), parent), 1);
    return row;
}

const NExportFormat& ExportFormat(int index)
{
    // An index out of range, such as the -1 of an empty combo box, gives the first format.
    return kFormats[index >= 0 && index < kExportFormats ? index : 0];
}

QSize ExportFitSize(int width, int height, int boxWidth, int boxHeight)
{
    if (boxWidth <= 0 || boxHeight <= 0 || (boxWidth >= width && boxHeight >= height))
        return QSize(width, height);
    // A canvas height of 0 would divide by zero, so its aspect is taken as 1.
    const double a = height == 0 ? 1.0 : double(width) / double(height);
    const double b = double(boxWidth) / double(boxHeight);
    // The relatively longer side sets the scale. 2000 x 1000 in 800 x 800 has aspect 2 against 1
    // and gives 800 x 400; 1000 x 2000 gives 400 x 800.
    QSize fit = a >= b ? QSize(boxWidth, int(std::trunc(boxWidth / a)))
                       : QSize(int(std::trunc(boxHeight * a)), boxHeight);
    // A very long canvas keeps at least one row or column.
    fit.setWidth(std::max(1, std::min(fit.width(), width)));
    // 10000 x 5 in 800 x 800 truncates to a height of 0 above and becomes 1 here.
    fit.setHeight(std::max(1, std::min(fit.height(), height)));
    return fit;
}

int DialogExport::gFormat = 0;
bool DialogExport::gFit = false;
int DialogExport::gJpegQuality = 90;
NDialogPos DialogExport::gPos;

DialogExport::DialogExport(QWidget* parent, QSettings* settings, bool coloredLayer)
    : DialogPlaced(parent, gPos), m_settings(settings)
{
    setWindowTitle(Trans_StrMH(100));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);

    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(Trans_StrMH(102), this), 1);
    m_format = new QComboBox(this);
    m_format->addItem("PNG (" + Trans_StrPng(2) + ")");
    m_format->addItem("PNG (" + Trans_StrPng(1) + ")");
    m_format->addItem(QStringLiteral("JPEG"));
    m_format->addItem(QStringLiteral("BMP"));
    m_format->setCurrentIndex(gFormat >= 0 && gFormat < kExportFormats ? gFormat : 0);
    formatRow->addWidget(m_format, 2);
    layout->addLayout(formatRow);

    m_fit = new QCheckBox(Trans_StrMH(101), this);
    m_fit->setChecked(gFit);
    layout->addWidget(m_fit);
    m_width = new QLineEdit(StoredBoxSide(settings, "exportDialog/width"), this);
    m_height = new QLineEdit(StoredBoxSide(settings, "exportDialog/height"), this);
    layout->addLayout(BoxSideRow(this, ExportFieldText(0), m_width));
    layout->addLayout(BoxSideRow(this, ExportFieldText(1), m_height));

    m_color = new QCheckBox(ExportFieldText(4), this);
    m_color->setChecked(false);
    m_color->setEnabled(coloredLayer);
    layout->addWidget(m_color);

    auto* qualityRow = new QHBoxLayout;
    m_qualityLabel = new QLabel(Trans_StrPng(3), this);
    qualityRow->addWidget(m_qualityLabel, 2);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(1, 100);
    m_slider->setValue(gJpegQuality);
    qualityRow->addWidget(m_slider, 3);
    m_caption = new QLabel(this);
    qualityRow->addWidget(m_caption, 1);
    layout->addLayout(qualityRow);
    m_note1 = new QLabel(Trans_StrPng(4), this);
    m_note2 = new QLabel(Trans_StrPng(5), this);
    layout->addWidget(m_note1);
    layout->addWidget(m_note2);
    layout->addWidget(DialogOkCancel(this));

    // Connected after the controls have their starting values, so filling the dialog does not
    // write to the static members.
    connect(m_fit, &QCheckBox::clicked, this, &DialogExport::onCheckLimit);
    connect(m_format, QOverload<int>::of(&QComboBox::activated), this, &DialogExport::onFormat);
    connect(m_slider, &QSlider::valueChanged, this, &DialogExport::onJpegSliderChanged);
    updateSizeControl();
    // The JPEG controls are hidden before adjustSize, so a dialog opened on PNG is not left with
    // their empty space.
    updateJpegControl();
    adjustSize();
    updateJpegCaption();
}

QString DialogExport::Str(int) { return QString(); }

int DialogExport::fileFormatIndex() const { return m_format->currentIndex(); }

bool ReadBoxSides(const QLineEdit* widthEdit, const QLineEdit* heightEdit, QSettings* settings,
                  const char* widthKey, const char* heightKey, int* width, int* height)
{
    bool okW = false, okH = false;
    const int w = widthEdit->text().toInt(&okW, 10);
    const int h = heightEdit->text().toInt(&okH, 10);
    // Both sides are parsed before anything is written, so one bad field leaves the outputs and
    // the stored pair untouched.
    if (!okW || !okH) return false;
    *width = w;
    *height = h;
    if (settings) {
        settings->setValue(widthKey, w);
        settings->setValue(heightKey, h);
    }
    return true;
}

bool DialogExport::getResize(int* width, int* height)
{
    // With the fit off the && stops before ReadBoxSides, so nothing is stored.
    return m_fit->isChecked() && ReadBoxSides(m_width, m_height, m_settings, "exportDialog/width",
                                              "exportDialog/height", width, height);
}

bool DialogExport::ignoreColor() const { return m_color->isChecked(); }
int DialogExport::jpegQuality() const { return m_slider->value(); }

QSize DialogExport::sizeHint() const { return QSize(zelk::CVazav::MagInt(250), 1); }

void DialogExport::onCheckLimit(bool on)
{
    gFit = on;
    updateSizeControl();
}

void DialogExport::onFormat(int index)
{
    gFormat = index;
    updateJpegControl();
    // Showing or hiding the JPEG rows changes the height the dialog needs.
    adjustSize();
}

void DialogExport::onJpegSliderChanged(int value)
{
    gJpegQuality = value;
    updateJpegCaption();
}

void DialogExport::updateSizeControl()
{
    m_width->setEnabled(m_fit->isChecked());
    m_height->setEnabled(m_fit->isChecked());
}

void DialogExport::updateJpegControl()
{
    const bool jpeg = ExportFormat(m_format->currentIndex()).jpeg;
    for (QWidget* w :
         {static_cast<QWidget*>(m_qualityLabel), static_cast<QWidget*>(m_slider),
          static_cast<QWidget*>(m_caption), static_cast<QWidget*>(m_note1), static_cast<QWidget*>(m_note2)})
        w->setVisible(jpeg);
}

void DialogExport::updateJpegCaption() { m_caption->setText(QString::number(m_slider->value())); }

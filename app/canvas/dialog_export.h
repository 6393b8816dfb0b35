// The export dialog: the file format of a flattened still image, an optional box the
// image is shrunk to fit, black or white for coloured layers, and the JPEG quality.
// The format, the fit state and the quality are kept for the run only; the box's
// sides are stored in the main settings file when an export uses them.
#pragma once

#include "app/canvas/dialog_save_options.h"

#include <QImage>
#include <QSize>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSettings;
class QSlider;

// One entry of the format list, by combo box index.
struct NExportFormat {
    const char* filter;
    QImage::Format image;
    const char* writer;
    bool jpeg;
    // A transparent document background is composited over white.
    bool overWhite;
};
constexpr int kExportFormats = 4;
const NExportFormat& ExportFormat(int index);

// The size a canvas of width x height takes in a box of boxWidth x boxHeight, aspect
// kept and truncated; never larger than the canvas, never below 1 a side. A box side
// of 0 or less fits nothing: the canvas size.
QSize ExportFitSize(int width, int height, int boxWidth, int boxHeight);

// A box side stored under key as the field's text; absent or not a decimal whole
// number (or no settings) gives 800.
QString StoredBoxSide(QSettings* settings, const char* key);
// A side's row: its label, the field and "px".
QHBoxLayout* BoxSideRow(QWidget* parent, const QString& label, QLineEdit* edit);
// Both fields as decimal whole numbers, then stored under the keys (when settings is
// not null); false, storing nothing, when either is not one.
bool ReadBoxSides(const QLineEdit* widthEdit, const QLineEdit* heightEdit, QSettings* settings,
                  const char* widthKey, const char* heightKey, int* width, int* height);

class DialogExport : public DialogPlaced {
    Q_OBJECT

public:
    // settings may be null: the box then starts at 800 x 800 and is not stored.
    // coloredLayer enables the black-or-white check box.
    DialogExport(QWidget* parent, QSettings* settings, bool coloredLayer);
    static QString Str(int id);

    int fileFormatIndex() const;
    // False with the fit off or a side that is not a decimal whole number; else both
    // sides, which are then stored.
    bool getResize(int* width, int* height);
    bool ignoreColor() const;
    int jpegQuality() const;
    QSize sizeHint() const override;

    QComboBox* FormatBox() const { return m_format; }
    QCheckBox* FitBox() const { return m_fit; }
    QLineEdit* WidthEdit() const { return m_width; }
    QLineEdit* HeightEdit() const { return m_height; }
    QCheckBox* ColorBox() const { return m_color; }
    QSlider* Slider() const { return m_slider; }

    static int gFormat;
    static bool gFit;
    static int gJpegQuality;
    static NDialogPos gPos;

public slots:
    void onCheckLimit(bool on);
    void onFormat(int index);
    void onJpegSliderChanged(int value);

private:
    void updateSizeControl();
    void updateJpegControl();
    void updateJpegCaption();

    QSettings* m_settings = nullptr;
    QComboBox* m_format = nullptr;
    QCheckBox* m_fit = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QCheckBox* m_color = nullptr;
    QLabel* m_qualityLabel = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_note1 = nullptr;
    QLabel* m_note2 = nullptr;
};

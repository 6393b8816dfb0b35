// The option dialogs a save asks before it writes a flat or PSD file: the JPEG
// quality, the kind of PNG, and whether a PSD keeps its alpha channel. Each keeps its
// last position for the run only.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QSlider;

namespace zelk {
class CVazavEngine;
}

// OK and Cancel, accepting and rejecting the dialog.
QDialogButtonBox* DialogOkCancel(QDialog* dialog);

// Where a save dialog was last hidden; the first show of a run centres it.
struct NDialogPos {
    int x = 0, y = 0;
    bool init = false;
};

// A dialog that comes back where it was last hidden.
class DialogPlaced : public QDialog {
    Q_OBJECT

public:
    DialogPlaced(QWidget* parent, NDialogPos& pos) : QDialog(parent), m_pos(pos) {}

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    NDialogPos& m_pos;
};

class DialogJpeg : public DialogPlaced {
    Q_OBJECT

public:
    explicit DialogJpeg(QWidget* parent);
    static QString Str(int id);
    // The slider's range is 5 ... 100; other values are taken to its ends.
    void initSlider(int quality);
    int jpegQuality() const;
    void updateCaption();
    static NDialogPos gPos;

public slots:
    void onSliderChange(int value);

private:
    QSlider* m_slider = nullptr;
    QLabel* m_caption = nullptr;
};

class DialogPng : public DialogPlaced {
    Q_OBJECT

public:
    explicit DialogPng(QWidget* parent);
    static QString Str(int id);
    // Exclusive: the caller sets one before running the dialog and reads them after.
    QRadioButton* m_transparent = nullptr;
    QRadioButton* m_rgb24 = nullptr;
    static NDialogPos gPos;
};

class DialogPsd : public DialogPlaced {
    Q_OBJECT

public:
    explicit DialogPsd(QWidget* parent);
    static QString Str(int id);
    // Whether the document may be written as one flat layer: then the alpha choice
    // is asked.
    static bool NeedRgbOption(const zelk::CVazavEngine* engine);
    void UpdateControl(const zelk::CVazavEngine* engine);
    bool SaveAsRGB() const;
    QCheckBox* CheckBox() const { return m_rgb; }
    static NDialogPos gPos;

private:
    QCheckBox* m_rgb = nullptr;
};

// The options of a post to the sketch service: what is posted (the canvas image or a
// work-space image), a transparent background, and an optional box the canvas image
// is shrunk to fit. The type and the fit state are kept for the run; the box's sides
// are stored in the main settings file when a post uses them.
#pragma once

#include "app/canvas/dialog_save_options.h"

#include <QSize>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSettings;

class DialogPostPixivParam : public DialogPlaced {
    Q_OBJECT

public:
    // The box's sides come from the main settings file of the canvas windows' host
    // (800 x 800 without one).
    explicit DialogPostPixivParam(QWidget* parent);

    // 0 the canvas image, 1 a work-space image.
    int getType() const;
    bool transBG() const;
    // False with the fit off or a side that is not a decimal whole number; else both
    // sides, which are then stored. The type is not looked at.
    bool getResize(int* width, int* height);
    void updateControl();
    QSize sizeHint() const override { return QSize(1, 1); }

    QComboBox* TypeBox() const { return m_type; }
    QCheckBox* TransparentBox() const { return m_trans; }
    QCheckBox* FitBox() const { return m_fit; }
    QLineEdit* WidthEdit() const { return m_width; }
    QLineEdit* HeightEdit() const { return m_height; }

    static int gType;
    static bool gFit;
    static NDialogPos gPos;

public slots:
    void onCheckLimit(bool on);
    void onComboType(int index);

private:
    QSettings* m_settings = nullptr;
    QComboBox* m_type = nullptr;
    QCheckBox* m_trans = nullptr;
    QCheckBox* m_fit = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
};

// The rasterize options (the pixel format of the result, three switches and the area of
// the page), and two small dialog shells nothing opens yet: a pattern dialog that
// remembers its place and size, and a select-colour dialog of OK and Cancel.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QHideEvent;
class QShowEvent;

class DialogRaster : public QDialog {
    Q_OBJECT
public:
    explicit DialogRaster(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The area list for a document: "Canvas" and "Extended to Tombo", and the two
    // frames unless its comic guide is a spread. The list can be used only when
    // choosable (a comic guide shown and nothing selected); otherwise, or when the
    // remembered area is not offered, it shows "Canvas".
    void Init(bool spread, bool choosable);
    static QString Str(int id);

    // 0 colour (32 bits per pixel), 1 grey (8), 2 one bit.
    QComboBox* m_output = nullptr;
    QCheckBox* m_color = nullptr;
    QCheckBox* m_text = nullptr;
    QCheckBox* m_half = nullptr;
    // 0 canvas, 1 extended to the trim marks, 2 outer frame, 3 inner frame.
    QComboBox* m_area = nullptr;

    // What the dialog starts from: the choices of the last rasterization in the run.
    static int gType;
    static bool gColor;
    static bool gText;
    static bool gHalf;
    static int gOutput;
    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};

class DialogPattern : public QDialog {
    Q_OBJECT
public:
    explicit DialogPattern(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    static QString Str(int id);

    static bool gPosInit;
    static int gPosX, gPosY, gPosWidth, gPosHeight;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};

class DialogSelectColor : public QDialog {
    Q_OBJECT
public:
    explicit DialogSelectColor(QWidget* parent = nullptr);
    static QString Str(int id);

    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};

// The animation page of the new-canvas dialog: the frame size with a unit per side, the
// resolution, the background, the number of frames, a folder per frame or not, and the
// frame rate. The dialog builds the frames when it makes the document.
#pragma once

#include "app/dialogs/document/canvas_sides.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class WidgetNewAnime : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxFrames = 180;

    explicit WidgetNewAnime(QWidget* parent = nullptr);

    void setWidth(int px);
    void setHeight(int px);
    void setDpi(int dpi);
    void setWidthUnit(int u);
    void setHeightUnit(int u);
    // A remembered width (0) or height (1) text: shown, and the size made from it.
    void restoreText(int side, const QString& text);
    void setFrame(int n);
    void setFps(int fps);
    void setBgIndex(int i);
    int getWidth() const { return sides.Px(CCanvasSides::Width); }
    int getHeight() const { return sides.Px(CCanvasSides::Height); }
    int getWidthUnit() const;
    int getHeightUnit() const;
    int getDpi() const;
    int getFrameNum() const;
    bool getCreateFolder() const;
    int getFps() const;
    int getBgIndex() const;

    CCanvasSides sides;
    QLineEdit* editWidth = nullptr;
    QLineEdit* editHeight = nullptr;
    QComboBox* comboWidthUnit = nullptr;
    QComboBox* comboHeightUnit = nullptr;
    QPushButton* buttonExchange = nullptr;
    QComboBox* comboDpi = nullptr;
    QComboBox* comboBG = nullptr;
    QComboBox* comboFrame = nullptr;
    QCheckBox* checkCreateFolder = nullptr;
    QComboBox* comboFps = nullptr;

    static QString Str(int id);

public slots:
    void onWidthKeyUp();
    void onHeightKeyUp();
    void onUnitXChanged(int u);
    void onUnitYChanged(int u);
    void onDpiChanged(const QString& text);
    void onDpiChanged2(int index);
    void onExchange();
    void onComboBG(int index);
};

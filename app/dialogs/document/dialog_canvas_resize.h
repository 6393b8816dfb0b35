// The canvas size dialog: the canvas becomes a new width and height without scaling
// the content. An anchor on a 3 x 3 grid says which part of the old canvas stays in
// place; what falls outside the new canvas is kept beside it or deleted. A thumbnail
// shows the document with the outline of the new canvas. Width and height are typed in
// pixels, percent, centimetres or inches at the document's resolution (see
// size_field.h); OK refuses, naming the range, while a field holds no size. The whole
// change is one undo step.
#pragma once

#include "app/dialogs/document/size_field.h"
#include "zelk/core/image.h"
#include "zelk/core/image_view.h"

#include <QDialog>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QHideEvent;
class QLineEdit;
class QRadioButton;
class QShowEvent;
class WidgetCanvas;

namespace zelk {
class CVazavEngine;
}

// The thumbnail of the document with the new canvas's outline over it, in a square of
// MagInt(200) pixels.
class WidgetResizeImage : public QWidget {
    Q_OBJECT
public:
    explicit WidgetResizeImage(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The thumbnail of the document, fitted into the square.
    void Init(zelk::CVazavEngine* engine);
    // The anchor (0 .. 8) and the new size whose outline is drawn; the caller repaints.
    void UpdateState(int anchor, int width, int height);
    // The square as painted: checkerboard, thumbnail and outline.
    void Render();
    const zelk::CImageView& View() const { return m_view; }
    const zelk::CImage32& Thumbnail() const { return m_thumbnail; }
    double ScaleX() const { return m_scaleX; }
    double ScaleY() const { return m_scaleY; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    zelk::CImage32 m_thumbnail;
    zelk::CImageView m_view;
    double m_scaleX = 1.0, m_scaleY = 1.0;
    int m_anchor = 4;
    int m_width = 1, m_height = 1;
};

class DialogCanvasResize : public QDialog {
    Q_OBJECT
public:
    explicit DialogCanvasResize(QWidget* parent = nullptr);
    // The command on canvas: the dialog over its document; on OK the canvas resized as
    // one step, the window laid out again and the panels refreshed.
    static void Execute(WidgetCanvas* canvas);

    // When both are at least 1: the fields show them in pixels, they become the initial
    // and current size, the centre anchor is checked. Otherwise nothing.
    void initSize(int width, int height);
    // The resolution the centimetres and inches are read at (600 until set).
    void setCanvasDpi(int dpi) { m_dpi = dpi > 0 ? dpi : size_field::kDefaultDpi; }
    int getDpi() const { return m_dpi; }
    int getWidth() const;
    int getHeight() const;
    bool getDeleteCropped() const;
    // The first checked anchor in reading order; 4 when none is.
    int PosIndex() const;
    void setWidth(int px);
    void setHeight(int px);
    static QString Str(int id);
    // Closes with OK only when both fields hold a size; otherwise says which sizes are.
    void accept() override;

    WidgetResizeImage* m_preview = nullptr;
    QLineEdit* m_editWidth = nullptr;
    QLineEdit* m_editHeight = nullptr;
    QComboBox* m_comboWidth = nullptr;
    QComboBox* m_comboHeight = nullptr;
    QRadioButton* m_anchors[9] = {};
    QCheckBox* m_deleteCropped = nullptr;

    static bool gPosInit;
    static int gPosX, gPosY;

public slots:
    void onEditWidth(const QString& text);
    void onEditHeight(const QString& text);
    void onComboWidthUnit(int unit);
    void onComboHeightUnit(int unit);
    void onRadioChange();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    size_field::CSizeField m_width, m_height;
    int m_dpi = size_field::kDefaultDpi;
};

// The font picker of the text dialog: every font of the font list drawn in its own
// face, one row each, every second row slightly darker. The row under the pointer is
// framed, and beside the pointer the dialog's first two lines (or a sample) show in
// that face on a dark plate. A click passes the row to the open text dialog and
// closes the picker; a click below the last row closes it without a change.
#pragma once

#include "zelk/core/image_view.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QScrollBar;
class WidgetTextFont;

class DialogTextFont : public QDialog {
    Q_OBJECT
public:
    explicit DialogTextFont(QWidget* parent = nullptr);
    // Leaves the picker GetTextFontDialog answers empty when it was this one.
    ~DialogTextFont() override;
    QSize sizeHint() const override;

    // Runs the picker modally; true when accepted.
    bool Run();
    // Replaces what Run does (an empty runner restores the modal loop) and returns the
    // previous runner, so that a test works the picker in place of the user.
    using TRunner = std::function<bool(DialogTextFont&)>;
    static TRunner SetRunner(TRunner runner);

    // The row to the text dialog, then the picker closes.
    void Selected(int index);
    static QString Str(int id);

    WidgetTextFont* List() const { return m_list; }

    static int gPosX, gPosY, gPosWidth, gPosHeight;
    static bool gPosInit;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    WidgetTextFont* m_list = nullptr;
};

// The most recently constructed picker.
DialogTextFont* GetTextFontDialog();

class WidgetTextFont : public QWidget {
    Q_OBJECT
public:
    explicit WidgetTextFont(QWidget* parent = nullptr);

    int H() const;
    int SW() const;
    QSize sizeHint() const override;

    void UpdateView();
    // The row at widget height y: -1 above the widget.
    int HoverIndex(int y) const;
    void ResizeScrollBar();

    QScrollBar* ScrollBar() const { return m_scroll; }
    const zelk::CImageView& Image() const { return m_image; }
    int PointerX() const { return m_x; }
    int PointerY() const { return m_y; }

public slots:
    void onScroll(int);
    void onReleased();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void DrawPreview(int index);

    zelk::CImageView m_image;
    QScrollBar* m_scroll = nullptr;
    int m_x = -1;
    int m_y = -1;
};

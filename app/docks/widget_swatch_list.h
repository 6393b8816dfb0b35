// The Qt shell around the engine-drawn swatch grid that the colour history and the
// palette dock share: it places the scroll bar, paints the grid through the active
// document's colour management and forwards the pointer, and acts on what the grid
// reports. The swatches are not owned: the list is bound to a vector the main window
// keeps, so the settings code reads and writes the same entries.
//
// GUI thread only.
#pragma once

#include "_vazav/panel/palette_view.h"
#include "app/shell/message_box.h"
#include "zelk/codec/palette.h"

#include <QString>
#include <QWidget>

#include <vector>

class QScrollBar;
struct NPaletteNameRequest;

class WidgetSwatchList : public QWidget {
    Q_OBJECT
public:
    using TSwatches = std::vector<zelk::CVazavPalette>;

    explicit WidgetSwatchList(QWidget* parent = nullptr);
    // Binds the grid to the swatches (may be null) and clears both indexes.
    void Bind(TSwatches* swatches);
    TSwatches* Swatches() const { return m_swatches; }
    zelk::CVazavPaletteView& View() { return m_view; }
    const zelk::CVazavPaletteView& View() const { return m_view; }
    QScrollBar* Bar() const { return m_bar; }

    // Lays the grid out at the widget's size and repaints.
    void OnResize();
    // A swatch picked: its colour becomes the drawing colour and it is highlighted.
    // An index outside the swatches does nothing.
    virtual void setActiveIndex(int i);
    // Applies a grid result: kind 1 selects its index, the others do nothing.
    void formUpdate(const zelk::NPaletteClick& result);

    // The dialog's decimal channel text as a channel: base 10, empty or unreadable 0,
    // clamped to 0 .. 255.
    static int ChannelFromText(const QString& text);
    // The colour dialog's channel fields from a colour, and back as an opaque colour.
    static void ColorToFields(zelk::TBpp32 colour, NPaletteNameRequest& fields);
    static zelk::TBpp32 ColorFromFields(const NPaletteNameRequest& fields);
    // The swatch docks' OK / Cancel question (empty title, no default button); true
    // for OK.
    static bool AskOkCancel(QWidget* parent, const QString& text, bool warning = false);
    // A list file that could not be written is told to the user (once while its saves
    // keep failing): the change stays in memory and the old file on disk.
    void ReportSave(bool saved, QWidget* parent, const QString& text);

public slots:
    void onScroll(int value);

protected:
    // The double click's edit of the active entry; the dialog's fields come back
    // into the entry, the colour is set and the docks follow. False when nothing
    // was edited.
    bool editActive();
    // After a colour was taken from the list: the palette dock highlights the swatch of
    // the new colour.
    virtual void syncSwatches();

    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

    QScrollBar* m_bar = nullptr;
    zelk::CVazavPaletteView m_view;
    TSwatches* m_swatches = nullptr;
    CFailureNotice m_unsaved;
    zelk::TButtonType m_button = zelk::ButtonPrimary;
};

// Printing one canvas window's flattened picture: fitted to the page, or at a scale of
// the document's own resolution. With a system printer the page goes to it; without
// one (the usual case here) it is written as a PDF file the user names.
#pragma once

#include "zelk/core/image.h"

#include <QDialog>
#include <QPrinterInfo>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QComboBox;
class QShowEvent;
class WidgetCanvas;
class WidgetImage32;

// Why no picture may be put on the page.
enum class TPrintRefusal : int {
    None = 0,
    // The scale is not a whole number above 0, or gives a picture of no size or of a
    // size no page holds.
    Scale,
    // The document has no resolution to scale by.
    Resolution,
    // The page (or the printer's resolution) leaves no room to print on.
    Page,
    // The canvas is drawing, so its picture cannot be taken now.
    Busy,
};

class DialogPrint : public QDialog {
    Q_OBJECT

public:
    static constexpr int PreviewSide = 250;
    enum { ModeFit = 0, ModeScale = 1 };

    // paper: the printable area, at (0, 0), in printer device pixels; resolution: the
    // printer's dots per inch.
    DialogPrint(QRect& paper, int resolution, QWidget* parent);

    // The whole print command.
    static void Execute(QWidget* parent, WidgetCanvas* canvas);

    static QString Str(int id);
    // The program's own texts of what cannot be printed, by refusal; and of a PDF
    // that could not be written (TPrintRefusal::None).
    static QString RefusalText(TPrintRefusal why);

    // Where a picture of image's size goes on a page of page's size, in device
    // pixels, always centred: fitted (mode 0), or at mul percent of the document's
    // size at dpi (mode 1). Anything but None leaves target alone.
    static TPrintRefusal Placement(int mode, int mul, int resolution, int dpi, QSize page, QSize image,
                                   QRect* target);

    // The scale box's text as a whole number, the scale in percent; 0 when it is not
    // a number.
    int getMul() const;
    int mode() const;
    // The picture the preview shows, at the document's resolution; not owned, and
    // kept while the dialog lives. Null shows the paper only.
    void setPicture(const zelk::CImage32* picture, int dpi);
    void updatePreview();
    const zelk::CImage32& PreviewImage() const { return m_image; }
    QComboBox* ModeBox() const { return m_comboMode; }
    QComboBox* ScaleBox() const { return m_comboZoom; }
    // The window the dialog is centred over whenever it is shown.
    void setCentreOver(QWidget* over) { m_over = over; }

    // Which system printer to use; a null one writes a PDF file. The default takes the
    // system's default printer, else the first available one. Replacing returns the
    // finder that was in force (an empty one restores the default).
    using TPrinterFinder = std::function<QPrinterInfo()>;
    static TPrinterFinder SetPrinterFinder(TPrinterFinder finder);

public slots:
    void onComboSelect(int index);
    void onComboZoomChange(const QString& text);

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The picture into the preview's rectangle (x, y, w, h), which may reach far past
    // the preview: only the visible part is sampled.
    void DrawPicture(double x, double y, double w, double h);

    WidgetImage32* m_view = nullptr;
    QComboBox* m_comboMode = nullptr;
    QComboBox* m_comboZoom = nullptr;
    QRect m_paper;
    int m_resolution = 0;
    zelk::CImage32 m_image;
    const zelk::CImage32* m_picture = nullptr;
    int m_dpi = 0;
    QWidget* m_over = nullptr;
};

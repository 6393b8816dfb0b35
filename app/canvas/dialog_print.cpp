/*
 * Renders a canvas once as an opaque picture, lets the user fit or scale it over a small preview,
 * and puts that same picture on the page. Execute drives the order: find a printer, render, run
 * the dialog, get the target from Placement, then draw in bands to the printer or into a PDF. The
 * preview repeats Placement's arithmetic in its own pixels, so a change to one has to be made in
 * the other. The dialog only points at the picture, which Execute holds until the printing is
 * over.
 */
#include "app/canvas/dialog_print.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/i18n/topic_lookup.h"
#include "app/i18n/trans_child.h"
#include "app/i18n/trans_print.h"
#include "app/shell/image_widgets.h"
#include "app/shell/window_state_manager.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/rect.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// The None entry carries the text for a PDF that failed to be written, since None itself refuses
// nothing. New entries go in by ascending id, or the assertion below stops the build.
constexpr NTopicText kOwnTexts[] = {
    {int(TPrintRefusal::None), "The PDF file could not be written."},
    {int(TPrintRefusal::Scale), "The printing scale must be a whole number above 0 that fits the page."},
    {int(TPrintRefusal::Resolution), "The document has no resolution to print at."},
    {int(TPrintRefusal::Page), "The page has no room to print on."},
    {int(TPrintRefusal::Busy), "The canvas is still drawing; print again when it is done."},
};
constexpr NTopic kOwnTopic = MakeTopic(MakeTopicTable(kOwnTexts));
static_assert(TopicIsWellFormed(kOwnTopic), "the print refusals must be sorted by id");

constexpr zelk::TBpp32 kWhite = {0xFFFFFFFFu};
// No side of a placed picture may pass this, so that every edge stays an int.
constexpr double kMaxTargetSide = double(1 << 30);
// Rows of the picture handed to the printer at once: one band holds at most this many
// pixels, so that the printer's own copy of an image stays small.
constexpr int64_t kBandPixels = int64_t(1) << 22;
// Samples per preview pixel and axis when the picture is shrunk.
constexpr int kMaxTaps = 8;

QPrinterInfo SystemPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) return info;
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters())
        if (!p.isNull()) return p;
    return QPrinterInfo();
}

// A static inside the function is made on the first call, so SetPrinterFinder can replace it at
// any time before Execute asks for a printer.
DialogPrint::TPrinterFinder& Finder()
{
    static DialogPrint::TPrinterFinder finder = SystemPrinter;
    return finder;
}

// The canvas's picture over the document's background, opaque white where that is
// transparent. False, after saying why, when it cannot be made.
bool Render(QWidget* parent, WidgetCanvas* canvas, zelk::CImage32& image)
{
    zelk::HeronCanvas* c = canvas->Canvas();
    const zelk::CVazavEngine& engine = c->Engine();
    if (!image.Resize(engine.Width(), engine.Height())) {
        CanvasWarning(parent, Trans_StrChild(5));
        return false;
    }
    zelk::CRasterizeOption opt = canvas->GetRasterizeOption();
    opt.SetBGColor(&engine, kWhite);
    const int cursor = zelk::BeginWaitCursor();
    // Starts false and is set only inside the edit, so an edit that never runs counts as a failed
    // render.
    bool rendered = false;
    const zelk::THeronGuard guard = c->RunEdit([&](zelk::CVazavEditContext& e) {
        rendered = e.Core() && e.Core()->Raster() && e.Core()->Raster()->Rasterize(&image, &opt, nullptr);
    });
    // The wait cursor ends before the warnings, so that no message box opens under it.
    zelk::EndWaitCursor(cursor);
    if (guard == zelk::THeronGuard::Refused)
        CanvasWarning(parent, DialogPrint::RefusalText(TPrintRefusal::Busy));
    else if (!rendered)
        CanvasWarning(parent, Trans_StrChild(5));
    return rendered;
}

// The picture in bands of rows, each shown to the printer as a view of the render's own
// rows; the render is flattened on an opaque colour, so no alpha goes to the page. A
// PDF would otherwise keep the picture as a JPEG, blurring its hard edges.
void DrawBands(QPainter& painter, const zelk::CImage32& image, const QRect& target)
{
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const int w = image.Width(), h = image.Height();
    // A picture 4000 wide and 3000 high gives 4194304 / 4000 = 1048 rows a band, so bands of 1048,
    // 1048 and 904 rows. One wider than kBandPixels still gets one row at a time. The width must
    // not be 0 here; Placement refuses such a picture before anything is drawn.
    const int rows = int(std::max<int64_t>(1, std::min<int64_t>(h, kBandPixels / w)));
    for (int y0 = 0; y0 < h; y0 += rows) {
        const int n = std::min(rows, h - y0);
        // Both edges are worked out from the top of the picture, not by adding up band heights, so
        // each band ends exactly where the next begins, with no seam or overlap. With 3000 rows on
        // a target 1000 high, bands of 1048 rows cover 0 to 349, 349 to 698 and 698 to 1000. The
        // product needs 64 bits, as the target may be 2^30 high.
        const int t0 = target.y() + int(int64_t(target.height()) * y0 / h);
        const int t1 = target.y() + int(int64_t(target.height()) * (y0 + n) / h);
        // In a strong reduction a band can cover no device row at all.
        if (t1 <= t0) continue;
        // QImage does not copy these rows, so the picture must outlive the band. The stride of w *
        // 4 relies on the rows lying without padding, and RGB32 makes Qt ignore the alpha byte.
        const QImage band(reinterpret_cast<const uchar*>(image.PixelAddress(0, y0)), w, n, w * 4,
                          QImage::Format_RGB32);
        painter.drawImage(QRect(target.x(), t0, target.width(), t1 - t0), band, QRect(0, 0, w, n));
    }
}

// Whether the PDF writer finished its file: Qt's writer reports no failed write, so
// the end-of-file mark it writes last is looked for.
bool PdfComplete(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() <= 0) return false;
    // The mark stands near the end, so the last 1024 bytes are enough; a shorter file is read from
    // its start.
    if (!f.seek(std::max<qint64>(0, f.size() - 1024))) return false;
    return f.read(1024).contains("%%EOF");
}

// The page as a PDF file the user names, written beside it and put in its place only
// when complete; Cancel writes nothing.
void PrintToPdf(QWidget* parent, QPrinter& printer, const zelk::CImage32& image, const QRect& target,
                const QString& proposed)
{
    QString path = workaroundGetSaveFileName(parent, DialogPrint::Str(0), proposed, "PDF (*.pdf)");
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += ".pdf";
    zelk::CFileReplace out;
    bool ok = out.Open(path.toStdWString());
    if (ok) {
        const QString temp = QString::fromStdWString(out.TempPath());
        // The printer writes to the temporary file, so a file already at the chosen path stays
        // untouched until Commit.
        printer.setOutputFileName(temp);
        QPainter painter;
        ok = painter.begin(&printer);
        if (ok) {
            DrawBands(painter, image, target);
            // Ending the painter is what makes Qt complete the PDF, so it has to come before the
            // check for the end mark.
            ok = painter.end();
        }
        // The order matters: the first step that fails stops the chain, so Commit is reached only
        // with a complete file.
        ok = ok && out.Finish() && PdfComplete(temp) && out.Commit();
    }
    if (!ok) CanvasWarning(parent, DialogPrint::RefusalText(TPrintRefusal::None));
}

// The part [lo, lo + len) of the preview's axis that lies inside it.
void VisibleSpan(double lo, double len, int& first, int& end)
{
    // A pixel belongs to the span when its centre, i + 0.5, lies in it. For lo = 10.2 and len = 5
    // this gives first = 10 and end = 15, so pixels 10 to 14. Clamping happens while the values
    // are still doubles, because a large scale can put them beyond the range of an int.
    constexpr double side = DialogPrint::PreviewSide;
    first = int(std::clamp(std::ceil(lo - 0.5), 0.0, side));
    end = int(std::clamp(std::ceil(lo + len - 0.5), 0.0, side));
}

// For each visible preview pixel along one axis: the picture's indices of its samples.
// taps[i * kMaxTaps + k] for k < n.
int SampleTaps(double lo, double len, int side, int first, int end, int* taps)
{
    // step is the number of picture pixels under one preview pixel. 1000 pixels over a length of
    // 250 give step 4 and 4 samples, and with lo = 0 preview pixel 0 reads indices 0, 1, 2 and 3.
    // An enlarged picture has a step below 1 and takes the one pixel under the centre. Above a
    // step of 8 the samples stay at 8, spread evenly. len must be at least 1, which DrawPicture
    // checks.
    const double step = side / len;
    const int n = std::clamp(int(std::ceil(step)), 1, kMaxTaps);
    for (int i = first; i < end; ++i)
        for (int k = 0; k < n; ++k) {
            const double u = (i - lo + (k + 0.5) / n) * step;
            // The clamp keeps rounding at the picture's edges from giving an index outside it.
            taps[(i - first) * kMaxTaps + k] = std::clamp(int(std::floor(u)), 0, side - 1);
        }
    return n;
}

} // namespace

DialogPrint::DialogPrint(QRect& paper, int resolution, QWidget* parent)
    : QDialog(parent), m_paper(paper), m_resolution(resolution)
{
    m_image.Resize(PreviewSide, PreviewSide);
    m_view = new WidgetImage32(&m_image, this);

    // The entries follow the order of ModeFit and ModeScale, because mode() returns the index as
    // it is.
    m_comboMode = new QComboBox(this);
    m_comboMode->addItem(Str(1));
    m_comboMode->addItem(Str(2));

    m_comboZoom = new QComboBox(this);
    m_comboZoom->setEditable(true);
    m_comboZoom->addItems({"50", "100", "200", "400"});
    // Without this the box would complete typed text from its list, turning a typed 1 into 100 and
    // so changing the scale.
    m_comboZoom->setCompleter(nullptr);
    m_comboZoom->setEditText("100");
    m_comboZoom->setEnabled(false);

    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(new QLabel(Str(3), this), 1);
    scaleRow->addWidget(m_comboZoom, 2);
    scaleRow->addWidget(new QLabel("%", this), 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* rows = new QVBoxLayout(this);
    rows->addWidget(m_view, 0, Qt::AlignHCenter);
    rows->addWidget(m_comboMode);
    rows->addLayout(scaleRow);
    rows->addWidget(buttons);
    setWindowTitle(Str(0));

    // Connected only after the boxes are filled, so setting them up does not redraw; the one call
    // below draws the bare paper.
    connect(m_comboMode, qOverload<int>(&QComboBox::currentIndexChanged), this, &DialogPrint::onComboSelect);
    connect(m_comboZoom, &QComboBox::editTextChanged, this, &DialogPrint::onComboZoomChange);
    updatePreview();
}

QString DialogPrint::Str(int id) { return Trans_StrPrint(id); }

QString DialogPrint::RefusalText(TPrintRefusal why) { return TopicText(kOwnTopic, int(why)); }

DialogPrint::TPrinterFinder DialogPrint::SetPrinterFinder(TPrinterFinder finder)
{
    TPrinterFinder previous = Finder();
    Finder() = finder ? std::move(finder) : TPrinterFinder(SystemPrinter);
    return previous;
}

TPrintRefusal DialogPrint::Placement(int mode, int mul, int resolution, int dpi, QSize page, QSize image,
                                     QRect* target)
{
    const int pw = page.width(), ph = page.height();
    const int w = image.width(), h = image.height();
    // Checked for both modes, so the divisions by these sizes in DrawBands and in the fit never
    // meet a 0.
    if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0) return TPrintRefusal::Page;
    if (mode != ModeScale) {
        const zelk::NRECT fit = zelk::FitRect(pw, ph, w, h);
        if (fit.width <= 0 || fit.height <= 0) return TPrintRefusal::Page;
        *target = QRect(pw / 2 - fit.width / 2, ph / 2 - fit.height / 2, fit.width, fit.height);
        return TPrintRefusal::None;
    }
    if (mul <= 0) return TPrintRefusal::Scale;
    if (dpi <= 0) return TPrintRefusal::Resolution;
    if (resolution <= 0) return TPrintRefusal::Page;
    // s is device pixels per picture pixel. At 50 percent, on a 600 dpi printer with a 300 dpi
    // document, s = 0.5 * 2 = 1, so a 1000 x 800 picture covers 1000 x 800 device pixels. On a
    // page of 4000 x 6000 its corner is at (1500, 2600).
    const double s = (mul / 100.0) * (double(resolution) / dpi);
    const double tw = std::trunc(w * s), th = std::trunc(h * s);
    // Tested as doubles, before the conversions to int below could overflow. Only kMaxTargetSide
    // bounds the size: a picture larger than the page passes and gets a negative corner.
    if (tw < 1 || th < 1 || tw > kMaxTargetSide || th > kMaxTargetSide) return TPrintRefusal::Scale;
    *target =
        QRect(pw / 2 - int(std::trunc(w * s * 0.5)), ph / 2 - int(std::trunc(h * s * 0.5)), int(tw), int(th));
    return TPrintRefusal::None;
}

void DialogPrint::Execute(QWidget* parent, WidgetCanvas* canvas)
{
    if (!canvas || !canvas->HasDocument()) return;
    const QPrinterInfo info = Finder()();
    const bool toPdf = info.isNull();
    // A PDF has no resolution of its own; a fine one places the picture to a fraction
    // of a point where Qt's printer resolution for it would round to whole points.
    std::unique_ptr<QPrinter> printer = toPdf ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                              : std::make_unique<QPrinter>(info, QPrinter::PrinterResolution);
    if (toPdf) printer->setOutputFormat(QPrinter::PdfFormat);
    const int resolution = printer->resolution();
    // The painter's origin is the printable area's corner, so the picture is centred
    // in that area, not on the whole sheet, and no margin cuts it off.
    const QRect printable = printer->pageLayout().paintRectPixels(resolution);
    QRect paper(0, 0, printable.width(), printable.height());

    const zelk::CVazavEngine& engine = canvas->Canvas()->Engine();
    zelk::CImage32 image;
    // Rendered before the dialog opens, so the preview shows the very pixels that are printed, and
    // a failure is told before the user chooses anything.
    if (!Render(parent, canvas, image)) return;

    // The dialog has no parent and is placed by setCentreOver instead. It is declared after image,
    // so the picture it points at outlives it.
    DialogPrint dialog(paper, resolution, nullptr);
    dialog.setCentreOver(parent);
    dialog.setPicture(&image, engine.Dpi());
    if (CanvasExec(dialog) != QDialog::Accepted) return;

    QRect target;
    // OK accepts whatever the scale box holds, so a bad scale is refused only here.
    const TPrintRefusal why = Placement(dialog.mode(), dialog.getMul(), resolution, engine.Dpi(),
                                        paper.size(), QSize(image.Width(), image.Height()), &target);
    if (why != TPrintRefusal::None) {
        CanvasWarning(parent, RefusalText(why));
        return;
    }
    if (toPdf) {
        PrintToPdf(parent, *printer, image, target, QString::fromStdWString(engine.FileName()));
        return;
    }
    QPainter painter;
    if (!painter.begin(printer.get())) return;
    DrawBands(painter, image, target);
    painter.end();
}

int DialogPrint::getMul() const
{
    bool ok = false;
    // Empty text, "abc" and "12.5" all give 0. A negative number is returned as it is; Placement
    // and the preview both take anything below 1 as no scale.
    const int mul = m_comboZoom->currentText().toInt(&ok, 10);
    return ok ? mul : 0;
}

int DialogPrint::mode() const { return m_comboMode->currentIndex(); }

void DialogPrint::setPicture(const zelk::CImage32* picture, int dpi)
{
    m_picture = picture;
    m_dpi = dpi;
    updatePreview();
}

void DialogPrint::onComboSelect(int index)
{
    m_comboZoom->setEnabled(index == ModeScale);
    updatePreview();
}

void DialogPrint::onComboZoomChange(const QString&) { updatePreview(); }

void DialogPrint::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    zelk::InitDialogPos(this, m_over);
}

void DialogPrint::updatePreview()
{
    constexpr int half = PreviewSide / 2;
    // Everything is redrawn from the back to the front: checker, white sheet, picture, then the
    // outline, which has to come last to stay visible over the picture.
    m_image.FillChecker(zelk::TBpp32{0xFFF0F0F0u}, zelk::TBpp32{0xFFE0E0E0u}, 8);
    const int pw = m_paper.width(), ph = m_paper.height();
    if (pw > 0 && ph > 0) {
        const zelk::NRECT q = zelk::FitRect(PreviewSide, PreviewSide, pw, ph);
        // A very long and narrow paper can shrink to a side of 0; it is kept at 1 so that the
        // sheet still shows.
        const int qw = std::max(1, q.width), qh = std::max(1, q.height);
        const int px = half - qw / 2, py = half - qh / 2;
        const zelk::NRECT sheet(px, py, qw, qh);
        m_image.Fill(&sheet, kWhite);

        if (m_picture && m_picture->Width() > 0 && m_picture->Height() > 0) {
            const int w = m_picture->Width(), h = m_picture->Height();
            if (mode() != ModeScale) {
                const zelk::NRECT f = zelk::FitRect(qw, qh, w, h);
                DrawPicture(half - f.width / 2, half - f.height / 2, f.width, f.height);
            } else if (m_dpi > 0 && m_resolution > 0 && getMul() > 0) {
                // r is preview pixels per picture pixel: the scale Placement uses, times the
                // sheet's reduction qw / pw. With a 600 dpi printer, a 300 dpi document, a paper
                // 5000 wide shown 200 wide and 100 percent, r = 2 * 0.04 = 0.08, so a picture 1000
                // wide is drawn 80 wide. The result is not cut to the sheet: what passes the
                // paper's edge is drawn over the checker.
                const double r = (double(m_resolution) / m_dpi) * (double(qw) / pw) * (getMul() / 100.0);
                DrawPicture(half - std::trunc(w * r * 0.5), half - std::trunc(h * r * 0.5), std::trunc(w * r),
                            std::trunc(h * r));
            }
        }

        // a and b are the offsets of the last column and row. The top and bottom bars take the
        // corners and the side bars run between them, so no pixel is inked twice: on a 100 x 50
        // sheet the sides are 48 high. On a sheet one or two pixels high they have no height and
        // are skipped.
        const int a = std::max(1, qw - 1), b = std::max(1, qh - 1);
        const zelk::TBpp32 ink{0xFF000000u};
        const zelk::NRECT edges[] = {
            {px, py, a + 1, 1}, {px, py + b, a + 1, 1}, {px, py + 1, 1, b - 1}, {px + a, py + 1, 1, b - 1}};
        for (const zelk::NRECT& r : edges)
            if (r.width > 0 && r.height > 0) m_image.Fill(&r, ink, 128);
    }
    m_view->updateImage(&m_image);
    m_view->update();
}

void DialogPrint::DrawPicture(double x, double y, double w, double h)
{
    // Written as a negation so that a NaN is turned away too.
    if (!(w >= 1) || !(h >= 1)) return;
    int x0, x1, y0, y1;
    VisibleSpan(x, w, x0, x1);
    VisibleSpan(y, h, y0, y1);
    if (x0 >= x1 || y0 >= y1) return;
    // The sample positions of a column do not depend on the row, so each axis is worked out once.
    // VisibleSpan keeps the spans within PreviewSide, which is what makes these arrays large
    // enough.
    int tapsX[PreviewSide * kMaxTaps], tapsY[PreviewSide * kMaxTaps];
    const int nx = SampleTaps(x, w, m_picture->Width(), x0, x1, tapsX);
    const int ny = SampleTaps(y, h, m_picture->Height(), y0, y1, tapsY);
    const int count = nx * ny;
    for (int py = y0; py < y1; ++py) {
        const int* ty = tapsY + (py - y0) * kMaxTaps;
        for (int px = x0; px < x1; ++px) {
            const int* tx = tapsX + (px - x0) * kMaxTaps;
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    const uint32_t c = m_picture->PixelGetNC(tx[i], ty[j]).argb;
                    for (int k = 0; k < 4; ++k) sum[k] += (c >> (8 * k)) & 0xFF;
                }
            uint32_t c = 0;
            // Each of the four bytes is averaged on its own, rounding to the nearest: a sum of
            // 1000 over 16 samples gives (1000 + 8) / 16 = 63. The mean cannot pass 255, so no
            // byte spills into the next.
            for (int k = 0; k < 4; ++k) c |= ((sum[k] + count / 2) / count) << (8 * k);
            m_image.PixelSet(px, py, zelk::TBpp32{c});
        }
    }
}

/*
 * Asks for a new canvas size and an anchor, shows the result as an outline over a thumbnail, and
 * applies it to the document. Execute feeds the dialog the document's resolution, size and
 * thumbnail, in that order for the first two, and after OK reads the fields back and runs the
 * resize inside RunEdit. While the dialog is open, edits of a size and clicks on an anchor end in
 * onRadioChange, which passes the current state to the preview and repaints it. The preview works
 * in thumbnail pixels, using the scales that Init derives from the document.
 */
#include "app/dialogs/document/dialog_canvas_resize.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_canvas.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_mipmap.h"
#include "app/canvas/canvas_host.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/document/dialog_frame.h"
#include "app/dialogs/document/size_rows.h"
#include "app/i18n/trans_size.h"
#include "zelk/blend/line_draw.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/rect.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace size_field;

bool DialogCanvasResize::gPosInit = false;
int DialogCanvasResize::gPosX = 0;
int DialogCanvasResize::gPosY = 0;

namespace {

constexpr int32_t kLayerNaviUpdate = 0x820;
constexpr uint32_t kOuterColour = 0xFFFF0000u;
constexpr uint32_t kInnerColour = 0xFFFFFFFFu;
constexpr uint8_t kOutlineOpacity = 128;

// Straight-alpha source over the view's pixel.
void BlendOnto(zelk::CImage32& view, const zelk::CImage32& image, int ox, int oy)
{
    // An image pixel is skipped when either side has no address for it, so the offsets need no
    // clipping here.
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            zelk::TBpp32* d = view.PixelAddress(ox + x, oy + y);
            const zelk::TBpp32* s = image.PixelAddress(x, y);
            if (!d || !s) continue;
            const uint32_t a = s->argb >> 24;
            if (a == 255) {
                *d = *s;
                continue;
            }
            // The result is always opaque. Adding 127 before dividing by 255 rounds to nearest:
            // source 200 at alpha 128 over 100 gives (25600 + 12700 + 127) / 255 = 150. At alpha 0
            // the channel keeps its old value.
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t sc = (s->argb >> shift) & 0xFF, dc = (d->argb >> shift) & 0xFF;
                out |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
            }
            d->argb = out;
        }
    }
}

void Line(zelk::CImage32& view, int x0, int y0, int x1, int y1, uint32_t colour)
{
    zelk::DrawLine(&view, x0, y0, x1, y1, zelk::MakeBpp32(colour), kOutlineOpacity);
}

} // namespace

// ---- the preview ----

WidgetResizeImage::WidgetResizeImage(QWidget* parent) : QWidget(parent)
{
    const int side = zelk::CVazav::MagInt(200);
    m_view.Resize(side, side);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WidgetResizeImage::sizeHint() const { return QSize(m_view.Width(), m_view.Height()); }

void WidgetResizeImage::Init(zelk::CVazavEngine* engine)
{
    // Without a usable document the thumbnail stays as it was and the scales keep their values,
    // 1.0 at first.
    if (!engine || engine->Width() < 1 || engine->Height() < 1) return;
    const zelk::NRECT fit = zelk::FitRect(m_view.Width(), m_view.Height(), engine->Width(), engine->Height());
    if (fit.width < 1 || fit.height < 1 || !m_thumbnail.Resize(fit.width, fit.height)) return;
    // Each axis has its own scale because the fitted sides are whole pixels. An unchanged canvas
    // size therefore maps back to exactly the thumbnail's width and height. A side of 4000 shown
    // as 200 gives 0.05.
    m_scaleX = double(fit.width) / engine->Width();
    m_scaleY = double(fit.height) / engine->Height();
    zelk::CVazavViewMisc::DrawThumbnail(engine, &m_thumbnail);
}

void WidgetResizeImage::UpdateState(int anchor, int width, int height)
{
    m_anchor = anchor;
    m_width = width;
    m_height = height;
}

void WidgetResizeImage::Render()
{
    // The whole square is painted afresh each time; otherwise the half-transparent outlines of
    // earlier sizes would pile up.
    m_view.FillChecker(zelk::MakeBpp32(0xFFE0E0E0u), zelk::MakeBpp32(0x00C0C0C0u), 8);
    const int tw = m_thumbnail.Width(), th = m_thumbnail.Height();
    const int ox = m_view.Width() / 2 - tw / 2, oy = m_view.Height() / 2 - th / 2;
    BlendOnto(m_view, m_thumbnail, ox, oy);

    // The new canvas in thumbnail pixels, rounded to nearest. With a 200 x 150 thumbnail at scale
    // 0.05, a new size of 2000 x 3000 gives d = 100 and f = 150.
    const int d = int(m_width * m_scaleX + 0.5), f = int(m_height * m_scaleY + 0.5);
    // The slack between the thumbnail and the new canvas, negative when the canvas grows. The
    // anchor decides how much of it goes before the outline: none, half or all. In the example
    // above dx is 100, so the centre column starts the outline 50 pixels in; at 6000 wide dx is
    // -100 and it starts 50 pixels to the left of the thumbnail.
    const int dx = tw - d, dy = th - f;
    const int column = m_anchor % 3, row = m_anchor / 3;
    const int X = ox + (column == 0 ? 0 : column == 1 ? dx / 2 : dx);
    const int Y = oy + (row == 0 ? 0 : row == 1 ? dy / 2 : dy);
    // The far edges are inclusive, hence d - 1. They stay at least one pixel from the near edges,
    // so a tiny canvas still shows a mark.
    const int xr = X + (d < 2 ? 1 : d - 1), yb = Y + (f < 2 ? 1 : f - 1);
    Line(m_view, X, Y, xr, Y, kOuterColour);
    Line(m_view, X, yb, xr, yb, kOuterColour);
    // The upright sides leave out the rows of the horizontal ones. At this opacity a corner drawn
    // twice would come out stronger than the rest.
    Line(m_view, X, Y + 1, X, yb - 1, kOuterColour);
    Line(m_view, xr, Y + 1, xr, yb - 1, kOuterColour);
    // An outline this thin has no room for a second rectangle inside it.
    if (d <= 2 || f <= 2) return;
    // The inner rectangle lies one pixel inside the outer one: with d = 100 the outer columns are
    // X and X + 99, the inner ones X + 1 and X + 98.
    const int e = d < 4 ? 1 : d - 3, g = f < 4 ? 1 : f - 3;
    const int xi = X + 1, xj = X + 1 + e, yi = Y + 1, yj = Y + 1 + g;
    Line(m_view, xi, yi, xj, yi, kInnerColour);
    Line(m_view, xi, yj, xj, yj, kInnerColour);
    Line(m_view, xi, Y + 2, xi, Y + g, kInnerColour);
    Line(m_view, xj, Y + 2, xj, Y + g, kInnerColour);
}

void WidgetResizeImage::paintEvent(QPaintEvent*)
{
    Render();
    QPainter painter(this);
    m_view.Display(&painter);
}

// Nothing to do: the view keeps the size given in the constructor, which sizeHint and the fixed
// size policy hold the widget to.
void WidgetResizeImage::resizeEvent(QResizeEvent*) {}

// ---- the dialog ----

DialogCanvasResize::DialogCanvasResize(QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Str(13));
    auto* box = new QVBoxLayout(this);
    m_preview = new WidgetResizeImage(this);
    box->addWidget(m_preview, 0, Qt::AlignHCenter);
    auto* anchors = new QGridLayout;
    box->addLayout(anchors);
    // The index runs in reading order, row i / 3 and column i % 3. Render splits the anchor the
    // same way, so both must change together.
    for (int i = 0; i < 9; ++i) {
        m_anchors[i] = new QRadioButton(Str(i), this);
        // Clicking an anchor leaves the keyboard focus in the size field being edited.
        m_anchors[i]->setFocusPolicy(Qt::NoFocus);
        anchors->addWidget(m_anchors[i], i / 3, i % 3);
        connect(m_anchors[i], &QRadioButton::clicked, this, &DialogCanvasResize::onRadioChange);
    }
    m_deleteCropped = new QCheckBox(Str(16), this);
    m_deleteCropped->setChecked(true);
    box->addWidget(m_deleteCropped);

    auto* sizes = new QGridLayout;
    box->addLayout(sizes);
    AddSizeRows(this, sizes, Str(10), Str(11), true, m_width, m_height);
    AddOkCancelRow(this, box);
}

QString DialogCanvasResize::Str(int id) { return Trans_StrResize(id); }

void DialogCanvasResize::initSize(int width, int height)
{
    if (width < 1 || height < 1) return;
    // Both fields start at m_dpi, so setCanvasDpi has to be called before this.
    m_width.Start(width, m_dpi);
    m_height.Start(height, m_dpi);
    m_anchors[4]->setChecked(true);
    // Sets the state without a repaint; the outline appears with the next paint event.
    m_preview->UpdateState(4, getWidth(), getHeight());
}

int DialogCanvasResize::getWidth() const { return m_width.Pixels(m_dpi); }
int DialogCanvasResize::getHeight() const { return m_height.Pixels(m_dpi); }
bool DialogCanvasResize::getDeleteCropped() const { return m_deleteCropped->isChecked(); }

int DialogCanvasResize::PosIndex() const
{
    for (int i = 0; i < 9; ++i)
        if (m_anchors[i]->isChecked()) return i;
    return 4;
}

void DialogCanvasResize::accept()
{
    if (SidesHeld(this, getWidth(), getHeight())) QDialog::accept();
}

void DialogCanvasResize::setWidth(int px) { m_width.Written(QString::number(px), px, m_dpi); }
void DialogCanvasResize::setHeight(int px) { m_height.Written(QString::number(px), px, m_dpi); }

void DialogCanvasResize::onEditWidth(const QString&)
{
    // The field takes in the typed text first, because onRadioChange reads the size back through
    // getWidth.
    m_width.Typed(m_dpi);
    onRadioChange();
}

void DialogCanvasResize::onEditHeight(const QString&)
{
    m_height.Typed(m_dpi);
    onRadioChange();
}

void DialogCanvasResize::onComboWidthUnit(int unit) { m_width.UnitChosen(unit, m_dpi); }
void DialogCanvasResize::onComboHeightUnit(int unit) { m_height.UnitChosen(unit, m_dpi); }

void DialogCanvasResize::onRadioChange()
{
    m_preview->UpdateState(PosIndex(), getWidth(), getHeight());
    m_preview->repaint();
}

void DialogCanvasResize::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
    m_editWidth->setFocus();
    m_editWidth->selectAll();
}

void DialogCanvasResize::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}

void DialogCanvasResize::Execute(WidgetCanvas* canvas)
{
    zelk::HeronCanvas* c = canvas ? canvas->Canvas() : nullptr;
    if (!c) return;
    DialogCanvasResize dialog(canvas);
    const int W = c->Engine().Width(), H = c->Engine().Height();
    dialog.setCanvasDpi(c->Engine().Dpi());
    dialog.initSize(W, H);
    // The thumbnail is drawn inside RunEdit, which supplies the engine. If the edit does not run,
    // the dialog still opens, with an empty thumbnail.
    c->RunEdit([&](zelk::CVazavEditContext& e) { dialog.m_preview->Init(e.Core()); });
    if (CanvasExec(dialog) != QDialog::Accepted) return;
    const int w = dialog.getWidth(), h = dialog.getHeight(), anchor = dialog.PosIndex();
    if (w == kNoSize || h == kNoSize) return;
    const bool deleteCropped = dialog.getDeleteCropped();
    // An unchanged size is still work when cropped content is to be deleted and the document has
    // pixels outside the canvas.
    if (w == W && h == H && !(deleteCropped && c->Engine().HasOutsideCanvasPixel())) return;

    zelk::NWaitCursor wait;
    NQtProgressBracket progress;
    const uint64_t start = zelk::NTick();
    // Stays false when RunEdit does not run the edit, so a refusal ends below like a resize that
    // did nothing.
    bool done = false;
    c->RunEdit([&](zelk::CVazavEditContext& e) {
        done = zelk::EventCanvasResize(e, anchor, w, h, deleteCropped, &QtProgress);
    });
    progress.Close();
    if (!done) return;
    ICanvasHost* host = CanvasHost();
    if (host) host->addBench("Resize (Execute): " + QString::number(zelk::NTick() - start) + " [ms]");
    // The view is centred on the resized document before the window is laid out for it.
    c->View()->SetViewCenter();
    canvas->onResize();
    if (host) host->vazavUpdate(kLayerNaviUpdate);
}

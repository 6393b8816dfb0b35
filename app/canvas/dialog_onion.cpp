/*
 * Plays a document's animation frames in a window and lets the user pick the two onion-skin
 * colours. DialogOnionPlay's timer drives WidgetOnionFrame: a tick settles a pending resize, takes
 * the due frame from the cache, from a render made ahead or by drawing it at once, then schedules
 * the next render ahead. The document is read on the timer's thread only; a worker scales a
 * finished render inside its own NAhead. Layer id and edit key identify a frame, so an edited one
 * is drawn again. The colour dialog writes straight to the system settings, and
 * ExecOnionColorDialog restores them on cancel.
 */
#include "app/canvas/dialog_onion.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/i18n/trans_mh.h"
#include "app/shell/man.h"
#include "zelk/blend/stretch.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/pixel.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/rect.h"
#include "zelk/core/runner.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

namespace {

// Empty until SetColorChooser fills it; while it is empty, a press on a swatch opens the system
// colour dialog.
WidgetOnionColor::TColorChooser& Chooser()
{
    static WidgetOnionColor::TColorChooser chooser;
    return chooser;
}

bool SystemColorChooser(QColor& colour)
{
    QColorDialog dialog(colour, nullptr);
    // The caller's colour is written only on acceptance, so a cancel leaves it as it came in.
    if (dialog.exec() != QDialog::Accepted) return false;
    colour = dialog.currentColor();
    return true;
}

zelk::CVazavSystem* System() { return zelk::HM()->System(); }

// A one-pixel frame along the rectangle (x0, y0) .. (x1, y1), rows first, then the
// columns between them.
void DrawFrame(zelk::CImage32& image, int x0, int y0, int x1, int y1, int innerY1, zelk::TBpp32 c,
               uint8_t opacity)
{
    for (int x = x0; x <= x1; ++x) {
        image.PixelSet(x, y0, c, opacity);
        image.PixelSet(x, y1, c, opacity);
    }
    // The rows above already hold the corners, so the columns start one below y0 and end at
    // innerY1; a corner blended twice at a partial opacity would come out stronger than the rest
    // of the line.
    for (int y = y0 + 1; y <= innerY1; ++y) {
        image.PixelSet(x0, y, c, opacity);
        image.PixelSet(x1, y, c, opacity);
    }
}

struct NFpsEntry {
    int fps;
    const char* text;
};
// The position in this table is also the combo box index, which GetFps and SetFps translate in
// either direction, so an entry added or moved here moves in the list as well.
constexpr NFpsEntry kFps[] = {
    {60, "60 fps (16 ms)"},  {30, "30 fps (33 ms)"}, {24, "24 fps (42 ms)"}, {12, "12 fps (83 ms)"},
    {10, "10 fps (100 ms)"}, {8, " 8 fps (125 ms)"}, {6, " 6 fps (167 ms)"}, {5, " 5 fps (200 ms)"},
    {4, " 4 fps (250 ms)"},  {3, " 3 fps (333 ms)"}, {2, " 2 fps (500 ms)"}, {1, " 1 fps (1000 ms)"},
};
constexpr int kFpsCount = int(sizeof(kFps) / sizeof(kFps[0]));
constexpr int kFpsFallback = 8;

// Whether playback must leave the document alone this tick: the brush thread or a
// stroke holds it, a long edit or operation runs, or a transform is open. The tick is
// skipped, never waited out.
bool CanvasInUse(WidgetCanvas* w)
{
    // Expects a window that has a document; UpdateFrame and PrepareAhead both test for one before
    // they ask.
    zelk::HeronCanvas& c = *w->Canvas();
    // The worker's flag stays up until its last queued event has run, whatever the
    // threaded-input switch says now.
    if (c.ThreadBusy().load(std::memory_order_acquire)) return true;
    if (w->BrushQueueBusy() || c.Brushing() || c.MouseDown() || WidgetCentral::Processing()) return true;
    if (c.Engine().Working() || c.Event()->Locked()) return true;
    const zelk::CVazavViewFloating* floating = c.View() ? c.View()->Floating() : nullptr;
    return floating && floating->TransformMode();
}

// The frame's resampling in bands of rows on the parallel runner. A band is the same part of
// the whole-picture resampling as when done in one go, written to rows of its own, from a
// render that is the playback's own copy, not the document. A raised stop flag leaves the
// bands not yet begun undone.
class CFrameStretchBand {
public:
    // One band of rows. The source is shared and only read, while each band writes its own rows of
    // dst and its own done flag, so the bands need no lock between them.
    struct Param {
        zelk::CImage32* dst = nullptr;
        const zelk::CImageTile<zelk::CImage32>* src = nullptr;
        int y = 0, height = 0;
        zelk::TStretchType type = zelk::STRETCH_NEAREST;
        const std::atomic<bool>* stop = nullptr;
        bool done = false;
    };
    static void Func(void* item)
    {
        int thread, threads, id;
        auto* p = static_cast<Param*>(zelk::GetParallelFuncParam(item, thread, threads, id));
        // The stop flag is looked at once, before the band starts; a band already stretching runs
        // to its end.
        p->done = !(p->stop && p->stop->load(std::memory_order_relaxed)) &&
                  zelk::Stretch(p->dst, p->src, 0, p->y, p->dst->Width(), p->height, p->type, nullptr);
    }
};

bool StretchFrame(zelk::CImage32& dst, const zelk::CImageTile<zelk::CImage32>& src, zelk::TStretchType type,
                  const std::atomic<bool>* stop = nullptr)
{
    // A destination 100 rows high is split into bands of 32, 32, 32 and 4 rows.
    constexpr int kBandRows = 32;
    std::vector<CFrameStretchBand::Param> bands;
    for (int y = 0; y < dst.Height(); y += kBandRows) {
        CFrameStretchBand::Param p;
        p.dst = &dst;
        p.src = &src;
        p.y = y;
        p.height = std::min(kBandRows, dst.Height() - y);
        p.type = type;
        p.stop = stop;
        bands.push_back(p);
    }
    if (!zelk::NRun<CFrameStretchBand>(bands)) return false;
    // One band skipped or failed leaves rows missing, so the whole frame then counts as not drawn.
    return std::all_of(bands.begin(), bands.end(), [](const CFrameStretchBand::Param& p) { return p.done; });
}

// A rendered frame scaled into the frame image and finished: over the colour under it, with
// the faint outline along its edges.
bool FinishFrame(zelk::CImage32& frame, const zelk::CImageTile<zelk::CImage32>& render, int width, int height,
                 bool highQuality, zelk::TBpp32 under, const std::atomic<bool>* stop = nullptr)
{
    // On failure the frame may already be resized and partly written. Callers must not show it:
    // UpdateFrame clears it, and a worker leaves drawn false so that TakeAhead does not hand it
    // over.
    if (!frame.Resize(width, height) ||
        !StretchFrame(frame, render, highQuality ? zelk::STRETCH_COVER : zelk::STRETCH_NEAREST, stop))
        return false;
    // The colour goes under the picture after scaling and the outline is drawn last, on the final
    // pixels, so it stays one pixel wide at every size.
    frame.Filter(zelk::TFilterType::OverColor, under);
    const int fw = frame.Width(), fh = frame.Height();
    DrawFrame(frame, 0, 0, fw - 1, fh - 1, fh - 2, zelk::MakeBpp32(0xFF000000u), 64);
    return true;
}

zelk::TBpp32 ColourUnder(const zelk::CVazavEngine& engine)
{
    // A transparent document plays over white. Otherwise the background's alpha bits are forced
    // on, so the finished frame is opaque whatever alpha the stored colour has.
    return engine.TransparentBG() ? zelk::MakeBpp32(0xFFFFFFFFu)
                                  : zelk::MakeBpp32(engine.BGColor().argb | 0xFF000000u);
}

// A frame is its root layer with everything inside it, and an edit marks only the layer it
// lands on: the frame's edit key mixes the id and edit count of each of its layers and its
// edit time is the newest among theirs, so a stroke inside a frame's folder is the frame's.
struct NFrameEdit {
    int64_t key = 0;
    uint64_t time = 0;
};

NFrameEdit FrameEdit(const zelk::CVazavEngine& engine, const std::vector<int>& roots, int root)
{
    // roots gives for each layer the index of its root. With roots 0, 2, 2, 3 and root 2 the walk
    // takes layers 2 and 1 and stops at 0. A root outside the list visits nothing and leaves key
    // and time at 0.
    NFrameEdit edit;
    uint64_t key = 0;
    // The contents of a root folder lie directly below it.
    for (int i = root; i >= 0 && size_t(i) < roots.size() && roots[size_t(i)] == root; --i) {
        const zelk::CVazavLayer* layer = engine.LayerAt(i);
        if (!layer) break;
        // Multiplying before mixing in the next layer makes the order count, so swapping two
        // layers in a folder changes the key as well. The cast to 32 bits keeps a negative id from
        // spreading its sign over the upper half.
        key = key * 1099511628211ull ^ (uint64_t(uint32_t(layer->ID())) << 32 ^ layer->EditID());
        edit.time = std::max(edit.time, layer->EditTime());
    }
    edit.key = int64_t(key);
    return edit;
}

QPointer<DialogOnionPlay>& PlayDialog()
{
    // A QPointer turns null by itself when the dialog is deleted, after which
    // CreateDialogOnionPlay builds a new one.
    static QPointer<DialogOnionPlay> dialog;
    return dialog;
}

} // namespace

// ---- swatch ------------------------------------------------------------------------------

WidgetOnionColor::WidgetOnionColor(QWidget* parent, DialogOnionColor* owner) : QWidget(parent), m_owner(owner)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void WidgetOnionColor::SetColorChooser(TColorChooser chooser) { Chooser() = std::move(chooser); }

// The swatch keeps no colour of its own: kind 0 reads and writes the previous-frame colour in the
// system settings and the other kind the next-frame colour, so a repaint shows the current
// setting.
uint32_t WidgetOnionColor::Color() const
{
    return m_kind == 0 ? System()->OnionPrevColor() : System()->OnionNextColor();
}

void WidgetOnionColor::SetColor(uint32_t argb)
{
    if (m_kind == 0)
        System()->SetOnionPrevColor(argb);
    else
        System()->SetOnionNextColor(argb);
}

QSize WidgetOnionColor::sizeHint() const
{
    const int side = zelk::CVazav::MagInt(24);
    return QSize(side, side);
}

void WidgetOnionColor::mousePressEvent(QMouseEvent*)
{
    QColor colour = QColor::fromRgba(Color());
    const bool accepted = Chooser() ? Chooser()(colour) : SystemColorChooser(colour);
    if (!accepted) return;
    // Stored before the refresh, so that the canvas redraws with the new colour. The setting
    // changes at once, not at OK; a cancel of the dialog puts it back in ExecOnionColorDialog.
    SetColor(colour.rgba());
    update();
    if (m_owner) m_owner->RefreshCanvas();
}

void WidgetOnionColor::paintEvent(QPaintEvent*)
{
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor::fromRgba(Color()));
    zelk::CImage32 frame(w, h);
    // Starts fully transparent, so that below a pixel with any alpha is known to belong to one of
    // the two frames and is copied over the colour.
    frame.Fill(zelk::MakeBpp32(0));
    DrawFrame(frame, 0, 0, std::max(w - 1, 1), std::max(h - 1, 1), std::max(h - 2, 0),
              zelk::UIColorHighlight3(), 255);
    DrawFrame(frame, 1, 1, std::max(w - 2, 2), std::max(h - 2, 2), std::max(h - 3, 1),
              zelk::MakeBpp32(0xFFFFFFFFu), 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = frame.PixelGet(x, y).argb;
            if (p >> 24) image.setPixel(x, y, p);
        }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

// ---- colour dialog ---------------------------------------------------------------------

int DialogOnionColor::gPosX = 0;
int DialogOnionColor::gPosY = 0;
// False until the dialog has been hidden once. The first showing is centred, and later ones go
// back to the place kept in hideEvent.
bool DialogOnionColor::gPosInit = false;

DialogOnionColor::DialogOnionColor(QWidget* parent, TOnionCanvasSource activeCanvas)
    : QDialog(parent), m_activeCanvas(std::move(activeCanvas))
{
    setWindowTitle(Str(0));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    m_prev = new WidgetOnionColor(this, this);
    m_next = new WidgetOnionColor(this, this);
    // The other swatch keeps its starting kind; this one is switched to the next-frame colour.
    m_next->SetKind(1);
    const struct {
        int text;
        WidgetOnionColor* swatch;
    } rows[] = {{1, m_prev}, {2, m_next}};
    for (const auto& r : rows) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(Str(r.text), this), 2);
        row->addWidget(r.swatch, 1);
        row->addStretch();
        layout->addLayout(row);
    }
    layout->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString DialogOnionColor::Str(int id) { return Trans_StrMH(id + 2680); }

QSize DialogOnionColor::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(220), zelk::CVazav::MagInt(130));
}

void DialogOnionColor::RefreshCanvas() const
{
    // The source is asked each time instead of keeping a window, since the active canvas can
    // change or be gone while the dialog is open.
    WidgetCanvas* w = m_activeCanvas ? m_activeCanvas() : nullptr;
    if (w && w->HasDocument()) w->onResize();
}

void DialogOnionColor::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (gPosInit)
        zelk::PlaceDialog(this, gPosX, gPosY);
    else
        zelk::InitDialogPos(this, parentWidget() ? parentWidget()->window() : m_over.data());
}

void DialogOnionColor::hideEvent(QHideEvent* e)
{
    zelk::KeepDialogPlace(this, gPosX, gPosY);
    gPosInit = true;
    QDialog::hideEvent(e);
}

int ExecOnionColorDialog(QWidget* centreOver, const TOnionCanvasSource& activeCanvas)
{
    // Kept because the swatches write to the system settings while the dialog is still open.
    const uint32_t prev = System()->OnionPrevColor();
    const uint32_t next = System()->OnionNextColor();
    DialogOnionColor dialog(nullptr, activeCanvas);
    // Centred when it shows, at the size it shows at: before its layout has run it still
    // has the default size of a new window.
    dialog.SetCentreOver(centreOver);
    const int result = CanvasExec(dialog);
    // Closing the window counts as a cancel too. The colours go back before the refresh, so the
    // canvas is redrawn with the old ones.
    if (result != QDialog::Accepted) {
        System()->SetOnionPrevColor(prev);
        System()->SetOnionNextColor(next);
        dialog.RefreshCanvas();
    }
    return result;
}

// ---- frame widget ------------------------------------------------------------------------

struct WidgetOnionFrame::NAhead {
    // What the render is of: the frame's place, its layer and edit, size and quality.
    int index = -1, layerId = -1;
    int64_t editId = 0;
    int width = 0, height = 0;
    bool highQuality = false;
    zelk::TBpp32 under{};
    // Filled from the document by PrepareAhead before the worker starts. From then on the worker
    // alone uses it, and it empties it when the frame is made.
    zelk::CImageTile<zelk::CImage32> render;
    zelk::CImage32 frame{1, 1};
    // Raised by the widget and read by the bands. Raising it does not wait; only Join does.
    std::atomic<bool> stop{false};
    // Set last by the worker, when drawn is settled and the large render has been released, so
    // PrepareAhead can stop counting its memory.
    std::atomic<bool> finished{false};
    bool drawn = false; // read once finished
    std::thread worker;

    // The worker holds a plain pointer to this object, so it has to end before the members go. A
    // caller in a hurry raises stop first.
    ~NAhead() { Join(); }
    void Join()
    {
        if (worker.joinable()) worker.join();
    }
};

WidgetOnionFrame::WidgetOnionFrame(QWidget* parent) : QWidget(parent), m_cache(CacheCount)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_frame.Fill(zelk::MakeBpp32(0));
}

QSize WidgetOnionFrame::sizeHint() const
{
    const int side = zelk::CVazav::MagInt(512);
    return QSize(side, side);
}

// Empties the slots and also drops the renders ahead, which waits for their workers. OnResize
// therefore moves those renders aside before calling it.
void WidgetOnionFrame::InitCache()
{
    for (NEntry& e : m_cache) {
        e.image.Resize(1, 1);
        e.layerId = -1;
        e.editId = 0;
        e.valid = false;
    }
    m_lastFromCache = false;
    m_lastBackgroundEdit = -1;
    DropAhead();
}

size_t WidgetOnionFrame::CacheBytes() const
{
    // An emptied slot holds a 1 x 1 image, which counts as nothing.
    size_t bytes = 0;
    for (const NEntry& e : m_cache)
        if (size_t(e.image.Width()) * size_t(e.image.Height()) > 1)
            bytes += size_t(e.image.Height()) * size_t(e.image.Width()) * sizeof(zelk::TBpp32);
    return bytes;
}

int WidgetOnionFrame::CachedFrames() const
{
    return int(std::count_if(m_cache.begin(), m_cache.end(), [](const NEntry& e) { return e.valid; }));
}

void WidgetOnionFrame::Store(int index, int layerId, int64_t editId)
{
    const size_t bytes = size_t(m_frame.Width()) * size_t(m_frame.Height()) * sizeof(zelk::TBpp32);
    // The slot's old picture goes before the bytes are counted, so replacing a frame does not push
    // out another one to make room for both.
    NEntry& slot = m_cache[size_t(index)];
    slot.image.Resize(1, 1);
    slot.valid = false;
    // A frame larger than the whole budget is shown but never kept.
    if (bytes > m_byteCap) return;
    size_t used = CacheBytes();
    // Frames leave in the order they were stored, not by last use, until the new one fits. If the
    // budget holds three frames of this size, storing a fourth drops the one with the lowest
    // stored number.
    while (used + bytes > m_byteCap) {
        NEntry* oldest = nullptr;
        for (NEntry& e : m_cache)
            if (e.valid && (!oldest || e.stored < oldest->stored)) oldest = &e;
        if (!oldest) break;
        used -= size_t(oldest->image.Height()) * size_t(oldest->image.Width()) * sizeof(zelk::TBpp32);
        oldest->image.Resize(1, 1);
        oldest->layerId = -1;
        oldest->editId = 0;
        oldest->valid = false;
    }
    // A failed copy leaves the slot invalid, so the frame is simply rendered again when it is next
    // due.
    if (!slot.image.Copy(m_frame)) {
        slot.image.Resize(1, 1);
        return;
    }
    slot.layerId = layerId;
    slot.editId = editId;
    slot.valid = true;
    // A running number instead of a time: two frames stored within one clock tick still have an
    // order. A cache hit does not renew it.
    slot.stored = ++m_storeCount;
}

void WidgetOnionFrame::ClearFrame()
{
    m_frame.Resize(1, 1);
    m_frame.Fill(zelk::MakeBpp32(0));
}

// The result tells NextFrame whether to move on, not whether drawing worked. False keeps the same
// position for the next tick, for instance while a frame is being held or the document is busy.
bool WidgetOnionFrame::UpdateFrame(bool highQuality)
{
    WidgetCanvas* w = m_activeCanvas ? m_activeCanvas() : nullptr;
    if (!w || !w->HasDocument() || !w->Canvas()->Data()) {
        ClearFrame();
        m_owner = nullptr;
        return false;
    }
    // Cache slots go by frame position and layer id, which another document can repeat, so a
    // change of window has to empty them.
    if (w != m_owner.data()) {
        InitCache();
        m_owner = w;
    }
    if (CanvasInUse(w)) {
        // Nothing renders for the playback while the document is worked on.
        for (auto& a : m_ahead) a->stop = true;
        return false;
    }

    zelk::CVazavEngine* engine = w->Canvas()->Core();
    zelk::CVazavEngineAnimation* animation = engine ? engine->Animation() : nullptr;
    if (!animation) {
        ClearFrame();
        return false;
    }
    int base = 0;
    const std::vector<int> frames = animation->GetFrameLayerIndex_Raster(&base);
    const int n = int(frames.size());
    if (n == 0) {
        ClearFrame();
        return false;
    }
    const uint64_t now = zelk::NTick();
    // An edit time ahead of the clock counts as just now; the plain unsigned difference would wrap
    // to a huge age.
    const auto since = [now](uint64_t t) { return now >= t ? now - t : 0; };
    const bool hasBase = animation->BaseLayer() && animation->GetFrameLayerIndex().size() >= 2;
    const std::vector<int> roots = engine->RootLayerIndices();
    if (hasBase && engine->LayerAt(base)) {
        const NFrameEdit background = FrameEdit(*engine, roots, base);
        // The background shows in every frame, so its change empties the whole cache and restarts
        // the loop. Waiting until it has rested for just over a second keeps a series of strokes
        // from doing so again and again.
        if (since(background.time) >= 1001 && background.key != m_lastBackgroundEdit) {
            InitCache();
            // Set after InitCache, which resets it to -1; the other way round the cache would be
            // emptied on every tick.
            m_lastBackgroundEdit = background.key;
            m_position = 0;
        }
    }

    // The position only counts up and the number of frames can shrink, so it is wrapped here:
    // position 5 of 4 frames shows frame 1.
    const int p = m_position % n;
    const zelk::CVazavLayer* layer = engine->LayerAt(frames[size_t(p)]);
    const NFrameEdit edit = layer ? FrameEdit(*engine, roots, frames[size_t(p)]) : NFrameEdit{};
    const int id = layer ? layer->ID() : 0;
    const int64_t editId = edit.key;
    m_lastFromCache = false;

    // An animation with more frames than the cache has slots is not cached at all, and each of its
    // frames is taken from a render ahead or drawn in its tick.
    const bool cached = n <= CacheCount;
    NEntry* entry = cached ? &m_cache[size_t(p)] : nullptr;
    // A frame edited within the last second is not drawn yet. Playback waits at it with the
    // previous picture until the edits pause.
    if (cached && layer && since(edit.time) < 1000) return false;
    const zelk::NRECT fit = zelk::FitRect(m_view.Width(), m_view.Height(), engine->Width(), engine->Height());
    // Only layer and edit are compared, not size or quality. The cache must therefore be emptied
    // when either changes, as OnResize and onCheckHQ do.
    if (entry && entry->valid && entry->layerId == id && entry->editId == editId) {
        m_frame.Copy(entry->image);
        m_lastFromCache = true;
    } else if (TakeAhead(p, id, editId, fit.width, fit.height, highQuality)) {
        if (cached) Store(p, id, editId);
    } else {
        // No usable picture was at hand, so the frame is rendered and scaled within this tick,
        // under a wait cursor.
        const int token = zelk::BeginWaitCursor();
        zelk::CImageTile<zelk::CImage32> render;
        const bool drawn =
            fit.width > 0 && fit.height > 0 && zelk::RasterOnionSkin(render, engine, frames, p, base) &&
            FinishFrame(m_frame, render, fit.width, fit.height, highQuality, ColourUnder(*engine));
        zelk::EndWaitCursor(token);
        if (!drawn)
            ClearFrame();
        else if (cached)
            Store(p, id, editId);
    }

    if (!layer) return false;
    // A layer with FrameNum 3 is shown for three ticks: the count reaches 1, then 2, and at 3 it
    // returns to 0 and the position moves on. A value of 1 or less moves on every tick.
    if (++m_hold >= layer->FrameNum()) {
        m_hold = 0;
        return true;
    }
    return false;
}

// Raises the stop flags before the members are destroyed; without that, the destructors would sit
// out each full render.
WidgetOnionFrame::~WidgetOnionFrame() { DropAhead(); }

void WidgetOnionFrame::DropAhead()
{
    // All flags go up before the first join, so the workers wind down together instead of one
    // after another.
    for (auto& a : m_ahead) a->stop = true;
    m_ahead.clear();
}

void WidgetOnionFrame::ScheduleAhead(bool highQuality)
{
    // Remembered for MyResizeEvent, which schedules a render without knowing the state of the
    // quality box.
    m_aheadQuality = highQuality;
    if (m_aheadScheduled) return;
    m_aheadScheduled = true;
    // Runs once the event loop is free again, so the tick's own painting is not held up by the
    // rasterising. With this widget as its context the call is dropped if the widget is destroyed
    // first.
    QTimer::singleShot(0, this, [this, highQuality] {
        // Cleared before PrepareAhead, which may schedule the next round itself; set afterwards,
        // that request would be lost.
        m_aheadScheduled = false;
        PrepareAhead(highQuality);
    });
}

bool WidgetOnionFrame::TakeAhead(int index, int layerId, int64_t editId, int width, int height,
                                 bool highQuality)
{
    bool drawn = false;
    for (size_t i = 0; i < m_ahead.size(); ++i) {
        NAhead& a = *m_ahead[i];
        if (a.index != index) continue;
        // Rendered ahead as the tick would render it now: take it, done or nearly so.
        if (a.layerId == layerId && a.editId == editId && a.width == width && a.height == height &&
            a.highQuality == highQuality) {
            // Waits for a worker that is still scaling, which costs less than starting over. The
            // join also makes drawn and frame readable here.
            a.Join();
            drawn = a.drawn;
            if (drawn) {
                // A swap hands the picture over without copying it; the old one is freed with the
                // entry.
                std::swap(m_frame, a.frame);
                ++m_takenAhead;
            }
        }
        // Of no use once its frame is due.
        m_ahead.erase(m_ahead.begin() + long(i));
        break;
    }
    return drawn;
}

void WidgetOnionFrame::PrepareAhead(bool highQuality)
{
    // Renders stopped while the document was worked on are of no use.
    m_ahead.erase(std::remove_if(m_ahead.begin(), m_ahead.end(),
                                 [](const std::unique_ptr<NAhead>& a) { return a->stop.load(); }),
                  m_ahead.end());
    // Finished renders that have not been taken count too, so no more than kAheadFrames pictures
    // wait at a time.
    if (int(m_ahead.size()) >= kAheadFrames) return;
    WidgetCanvas* w = m_activeCanvas ? m_activeCanvas() : nullptr;
    if (!w || !w->HasDocument() || !w->Canvas()->Data() || CanvasInUse(w)) return;
    // As the tick does, a window of another document empties the cache first.
    if (w != m_owner.data()) {
        InitCache();
        m_owner = w;
    }
    zelk::CVazavEngine* engine = w->Canvas()->Core();
    zelk::CVazavEngineAnimation* animation = engine ? engine->Animation() : nullptr;
    if (!animation) return;
    int base = 0;
    const std::vector<int> frames = animation->GetFrameLayerIndex_Raster(&base);
    const int n = int(frames.size());
    if (n == 0) return;
    // A pending resize lays the view out at the widget's size before the next frame.
    const int viewW = m_resizePending ? std::max(width(), 1) : m_view.Width();
    const int viewH = m_resizePending ? std::max(height(), 1) : m_view.Height();
    const zelk::NRECT fit = zelk::FitRect(viewW, viewH, engine->Width(), engine->Height());
    if (fit.width <= 0 || fit.height <= 0) return;
    // Renders under way hold a canvas-sized picture each: together they keep to the cache's
    // byte budget, as a large canvas would otherwise hold gigabytes.
    const size_t renderBytes = size_t(engine->Width()) * size_t(engine->Height()) * sizeof(zelk::TBpp32);
    // Finished renders have given up their canvas-sized picture and are left out. If the budget
    // holds three, a third may start beside two at work, but a fourth may not.
    const size_t working = size_t(std::count_if(
        m_ahead.begin(), m_ahead.end(), [](const std::unique_ptr<NAhead>& a) { return !a->finished; }));
    if ((working + 1) * renderBytes > m_byteCap) return;
    const bool cached = n <= CacheCount;
    const uint64_t now = zelk::NTick();
    const std::vector<int> roots = engine->RootLayerIndices();
    // The first frame from the one due next on that is neither cached nor rendered ahead.
    for (int step = 0; step < std::min(n, kAheadFrames + 1); ++step) {
        // Wraps past the end, so from position 3 of 4 the order is 3, 0, 1. A pending resize
        // starts from 0 because CheckResize will set the position back to it.
        const int p = int((int64_t(m_resizePending ? 0 : m_position) + step) % n);
        const zelk::CVazavLayer* layer = engine->LayerAt(frames[size_t(p)]);
        if (!layer) return;
        const int id = layer->ID();
        const NFrameEdit edit = FrameEdit(*engine, roots, frames[size_t(p)]);
        const int64_t editId = edit.key;
        // A frame being drawn waits in the tick; rendering it now would be wasted.
        if (cached && (now >= edit.time ? now - edit.time : 0) < 1000) return;
        const NEntry& e = m_cache[size_t(p)];
        if (cached && e.valid && e.layerId == id && e.editId == editId) continue;
        // The same fields that TakeAhead compares; a render differing in one of them would be
        // refused there, so it does not count as present.
        const auto same = [&](const std::unique_ptr<NAhead>& a) {
            return a->index == p && a->layerId == id && a->editId == editId && a->width == fit.width &&
                   a->height == fit.height && a->highQuality == highQuality;
        };
        if (std::any_of(m_ahead.begin(), m_ahead.end(), same)) continue;
        // One render of this place at a time.
        m_ahead.erase(std::remove_if(m_ahead.begin(), m_ahead.end(),
                                     [&](const std::unique_ptr<NAhead>& a) { return a->index == p; }),
                      m_ahead.end());
        auto ahead = std::make_unique<NAhead>();
        ahead->index = p;
        ahead->layerId = id;
        ahead->editId = editId;
        ahead->width = fit.width;
        ahead->height = fit.height;
        ahead->highQuality = highQuality;
        ahead->under = ColourUnder(*engine);
        // The document is read here, on the widget's own thread, and the worker is started only
        // afterwards. On failure the entry is freed without a thread having run.
        if (!zelk::RasterOnionSkin(ahead->render, engine, frames, p, base)) return;
        // Moving the unique_ptr into the list moves only the ownership, so this address stays
        // valid for the worker.
        NAhead* a = ahead.get();
        a->worker = std::thread([a] {
            // Out of memory the frame is left undrawn, and the tick draws it itself.
            try {
                a->drawn =
                    FinishFrame(a->frame, a->render, a->width, a->height, a->highQuality, a->under, &a->stop);
            } catch (const std::bad_alloc&) {
                a->drawn = false;
            }
            // The canvas-sized render is not needed once the frame is made from it.
            a->render.Resize(1, 1);
            a->finished = true;
        });
        m_ahead.push_back(std::move(ahead));
        // Until the view is laid out the loop shows nothing, so the idle time goes to the
        // first frames; once it plays, one frame a tick keeps the renders ahead.
        if (m_resizePending) ScheduleAhead(highQuality);
        return;
    }
}

void WidgetOnionFrame::NextFrame(bool highQuality)
{
    if (UpdateFrame(highQuality)) ++m_position;
}

void WidgetOnionFrame::OnResize()
{
    // At least 1 x 1, since a widget squeezed flat reports a side of 0.
    m_view.Resize(std::max(width(), 1), std::max(height(), 1));
    // Frames rendered ahead for this layout stay: they are what the next ticks would draw.
    std::vector<std::unique_ptr<NAhead>> ahead = std::move(m_ahead);
    InitCache();
    m_ahead = std::move(ahead);
    UpdateView();
}

bool WidgetOnionFrame::CheckResize()
{
    const uint64_t now = zelk::NTick();
    // Each resize event restarts the wait: events at 0, 100 and 200 ms lead to one new layout at
    // 450 ms or later, not to one for each step of a drag.
    if (!m_resizePending || now < m_resizeTick + 250) return false;
    OnResize();
    m_position = 0;
    m_hold = 0;
    m_resizePending = false;
    m_resizeTick = now;
    return true;
}

void WidgetOnionFrame::MyResizeEvent()
{
    m_resizeTick = zelk::NTick();
    m_resizePending = true;
    // Rendering for the new size starts during the wait, so the first frames can be ready when the
    // layout changes.
    ScheduleAhead(m_aheadQuality);
}

void WidgetOnionFrame::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    MyResizeEvent();
}

void WidgetOnionFrame::paintEvent(QPaintEvent*)
{
    const int vw = m_view.Width(), vh = m_view.Height();
    for (int y = 0; y < vh; ++y) {
        // A grey gradient from 255 at the top to about 128 at the bottom: with 256 rows the first
        // row has a = 0 and g = 255, the last has a = 254 and g = 128.
        const unsigned a = unsigned(y * 255 / vh);
        const unsigned g = (0x80u * a + 0xFFu * (255u - a)) / 255u;
        const zelk::TBpp32 c = zelk::MakeBpp32(0xFF000000u | g << 16 | g << 8 | g);
        m_view.DrawXLine(0, vw - 1, y, c, 255);
    }
    zelk::CBltInfo<zelk::TBpp32> info;
    info.type = zelk::TBltType::Normal;
    // Centred in the view; the gradient stays visible around the frame.
    m_view.Blt(&info, vw / 2 - m_frame.Width() / 2, vh / 2 - m_frame.Height() / 2, &m_frame, 0, 0,
               m_frame.Width(), m_frame.Height());
    if (const QImage* image = m_view.Image()) {
        QPainter painter(this);
        painter.drawImage(0, 0, *image);
    }
}

// ---- playback window -----------------------------------------------------------------

DialogOnionPlay::DialogOnionPlay(QWidget* parent, TOnionCanvasSource activeCanvas)
    : QDialog(parent), m_activeCanvas(std::move(activeCanvas))
{
    setContentsMargins(4, 4, 4, 4);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new WidgetOnionFrame(this);
    m_frame->SetCanvasSource(m_activeCanvas);
    layout->addWidget(m_frame);
    auto* row = new QHBoxLayout;
    m_combo = new QComboBox(this);
    SetFpsCombo(m_combo);
    m_combo->setCurrentIndex(0);
    m_hq = new QCheckBox(Trans_StrMH(2600), this);
    m_hq->setChecked(true);
    m_play = new QCheckBox(Trans_StrMH(2602), this);
    m_play->setChecked(true);
    row->addWidget(m_combo);
    row->addWidget(m_hq);
    row->addStretch();
    row->addWidget(m_play);
    layout->addLayout(row);
    // Connected after the list is filled and its index set, so building the window does not write
    // a rate into the document.
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DialogOnionPlay::onCombo);
    connect(m_hq, &QCheckBox::clicked, this, &DialogOnionPlay::onCheckHQ);
    // No parent: the window's timer is stopped and freed with it below.
    m_timer = new QTimer();
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(125);
    connect(m_timer, &QTimer::timeout, this, &DialogOnionPlay::timerAnim);
    m_timer->start();
}

DialogOnionPlay::~DialogOnionPlay()
{
    m_timer->stop();
    delete m_timer;
}

QSize DialogOnionPlay::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(480), zelk::CVazav::MagInt(320));
}

void DialogOnionPlay::SetFpsCombo(QComboBox* combo)
{
    for (const NFpsEntry& e : kFps) combo->addItem(QString::fromLatin1(e.text));
    combo->setMaxVisibleItems(20);
}

int DialogOnionPlay::GetFps(int index)
{
    // Also covers the -1 that a combo box reports when nothing is selected.
    return index >= 0 && index < kFpsCount ? kFps[index].fps : kFpsFallback;
}

void DialogOnionPlay::SetFps(QComboBox* combo, int fps)
{
    // A rate that is not in the table leaves the selection as it was.
    for (int i = 0; i < kFpsCount; ++i)
        if (kFps[i].fps == fps) {
            combo->setCurrentIndex(i);
            return;
        }
}

// A changed index runs onCombo, so this also sets the timer and the document's rate.
void DialogOnionPlay::SetFpsIndex(int index) { m_combo->setCurrentIndex(index); }

int DialogOnionPlay::GetFpsIndex() const { return m_combo->currentIndex(); }

void DialogOnionPlay::InitCache() { m_frame->InitCache(); }

void DialogOnionPlay::onCombo(int index)
{
    const int fps = GetFps(index);
    // Whole milliseconds, cut down: 60 fps gives 16 and 24 fps gives 41. The table and the
    // fallback hold no 0, so the division is defined.
    m_timer->setInterval(1000 / fps);
    WidgetCanvas* w = m_activeCanvas ? m_activeCanvas() : nullptr;
    if (!w || !w->HasDocument() || !w->Canvas()->Data()) return;
    bool changed = false;
    // changed stays false when the edit does not run or the rate is already the same, and the
    // document is then not marked.
    w->Canvas()->RunEdit([fps, &changed](zelk::CVazavEditContext& e) {
        zelk::CVazavEngineAnimation* animation = e.Core()->Animation();
        if (!animation || animation->Fps() == fps) return;
        animation->SetFps(fps);
        changed = true;
    });
    // The file keeps the rate, though it is no step of the history: without the mark a
    // rate chosen after a save was lost at close without a question.
    if (changed) w->SetUnsavedMark(true);
}

// Cached frames do not record the quality they were drawn at, so they all have to go.
void DialogOnionPlay::onCheckHQ() { InitCache(); }

void DialogOnionPlay::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        m_frame->MyResizeEvent();
}

void DialogOnionPlay::timerAnim()
{
    if (!isVisible()) return;
    WidgetCanvas* w = m_activeCanvas ? m_activeCanvas() : nullptr;
    if (w && w->HasDocument() && w->Canvas()->Event()->Locked()) return;
    // Done before the pause test, so a paused window is still laid out anew after a resize.
    m_frame->CheckResize();
    if (!m_play->isChecked()) return;
    // The frame is chosen first, then shown, and only then is the next render scheduled, counted
    // from the position just reached.
    m_frame->NextFrame(m_hq->isChecked());
    m_frame->UpdateView();
    m_frame->RenderAheadLater(m_hq->isChecked());

    if (m_ticks.size() >= 2) {
        // Eight ticks span seven gaps: times from 0 to 875 ms give a mean of 125 and a title of
        // 8.0 fps. This is the rate achieved, not the one chosen.
        const double mean = double(m_ticks.back() - m_ticks.front()) / double(m_ticks.size() - 1);
        if (mean != 0) {
            QString title = QString::number(1000.0 / mean, 'f', 1) + " fps" + " -> " +
                            QString::number(double(m_frame->CacheBytes()) / 1048576.0, 'f', 2) + " MB";
            if (m_frame->LastFromCache()) title += " (" + Trans_StrMH(2601) + ")";
            setWindowTitle(title);
        }
    }
    m_ticks.push_back(int64_t(zelk::NTick()));
    // Only the last eight times are kept, so the rate shown soon follows a change.
    if (m_ticks.size() > 8) m_ticks.erase(m_ticks.begin());
}

DialogOnionPlay* GetDialogOnionPlay() { return PlayDialog().data(); }

DialogOnionPlay* CreateDialogOnionPlay(QWidget* parent, TOnionCanvasSource activeCanvas)
{
    // While a dialog exists it is returned as it is, and the parent and source passed in are not
    // used.
    if (!PlayDialog()) {
        PlayDialog() = new DialogOnionPlay(parent, std::move(activeCanvas));
        SetModelessDialogStayOnTop(PlayDialog().data());
    }
    return PlayDialog().data();
}

bool OnionPlayDialogVisible() { return PlayDialog() && PlayDialog()->isVisible(); }

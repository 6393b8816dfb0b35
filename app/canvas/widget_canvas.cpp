/*
 * Runs one document window: it builds the canvas controller with its thread, scroll bars and
 * timers, fills it from a size, an image, frames or a file, and guards its closing. InitData makes
 * the controller; the Initialize functions put a document into it and then call AfterInitialize,
 * which needs the scroll bars to exist. A load leaves its outcome in m_lastLoad. File loads run
 * through OpenThroughRoad, which reports to RoadProgress, and its callers show the warnings.
 * closeEvent settles pending edits and asks about saving, while FreeAC, called by the destructor,
 * takes down timers, thread and controller in that order.
 */
#include "app/canvas/widget_canvas.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_lapse.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/overlay_buttons.h"
#include "_vazav/layer/undo.h"
#include "_vazav/qvp/qvp_autosave.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_filter.h"
#include "_vazav/view/view_overlay.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/canvas_services.h"
#include "app/canvas/canvas_texts.h"
#include "app/canvas/transform_commands.h"
#include "app/canvas/widget_canvas_parts.h"
#include "app/canvas/widget_central.h"
#include "app/shell/canvas_window_access.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace canvas_parts {

// Gives the installed host, or null with one warning for each distinct what. The set of names
// already reported is shared by all windows.
ICanvasHost* Host(const char* what)
{
    ICanvasHost* host = CanvasHost();
    if (!host) {
        static QSet<QString> reported;
        if (!reported.contains(QString::fromLatin1(what))) {
            reported.insert(QString::fromLatin1(what));
            qWarning("canvas window: no main window installed, %s skipped", what);
        }
    }
    return host;
}

void AddDebug(const QString& line)
{
    if (ICanvasHost* h = Host("debug log")) h->addDebug(line);
}

void AddBench(const QString& line)
{
    if (ICanvasHost* h = Host("benchmark window")) h->addBench(line);
}

void VazavUpdate(int32_t flags)
{
    if (ICanvasHost* h = Host("panel refresh")) h->vazavUpdate(flags);
}

int64_t Ms(uint64_t start) { return int64_t(zelk::NTick() - start); }

} // namespace canvas_parts

using namespace canvas_parts;

namespace {

// The host's material-properties entry, as the edit context's plain callback.
void ShowMaterialPropOfHost()
{
    if (ICanvasHost* h = Host("material properties")) h->ShowMaterialProp();
}

// The icon in straight alpha at the interface's scale; empty when the resource is
// missing.
void LoadIcon(const char* path, zelk::CImage32& icon)
{
    QImageReader reader(QString::fromLatin1(path));
    QImage image;
    if (!zelk::ReadQtImageBounded(reader, &image)) return;
    // An icon 32 pixels wide becomes 48 at a scale of 1.5. The std::max keeps a side that would
    // truncate to 0 at 1, since an empty size gives no image.
    const double mag = zelk::CVazav::UIMag();
    if (mag != 1.0)
        image = image.scaled(std::max(1, int(image.width() * mag)), std::max(1, int(image.height() * mag)),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    zelk::GetQtImage(&image, &icon);
}

// Sides a document may have; 0 and beyond the limit are refused.
bool SideAccepted(int side) { return side >= 1 && side <= WidgetCanvas::MaxSide; }

} // namespace

void InstallCanvasServices()
{
    NCanvasWindowAccess access;
    access.window = [](QWidget* w) -> WidgetCanvas* {
        WidgetCanvas* c = qobject_cast<WidgetCanvas*>(w);
        return c && c->HasDocument() ? c : nullptr;
    };
    access.canvas = [](WidgetCanvas* w) { return w->Canvas(); };
    access.widget = [](WidgetCanvas* w) -> QWidget* { return w; };
    InstallCanvasWindowAccess(access);
    TransformCommands::InstallTransformCommands();
}

// With data the window becomes a further view of that document; without it a new document is made.
// The icons are loaded before InitData because it puts them on the overlay buttons.
WidgetCanvas::WidgetCanvas(QWidget* parent, zelk::HeronData* data)
    : QWidget(parent), m_autoSave(std::make_unique<zelk::CVazavAutoSave>()),
      m_lapse(std::make_unique<zelk::HeronLapse>())
{
    LoadIcon(":/images/mistheron32.png", m_iconHeron);
    LoadIcon(":/images/pixiv32.png", m_iconPixiv);
    InitData(data);
}

WidgetCanvas::~WidgetCanvas()
{
    FreeAC();
    for (auto& c : m_cursors) delete c.second;
    m_cursors.clear();
}

// Does nothing once a canvas exists. m_canvas is set only after the document slot is known to be
// there, so the null checks on m_canvas in the other methods also cover a window that got no slot.
void WidgetCanvas::InitData(zelk::HeronData* data)
{
    if (m_canvas) return;
    auto canvas = data ? std::make_unique<zelk::HeronCanvas>(zelk::HM(), data)
                       : std::make_unique<zelk::HeronCanvas>(zelk::HM());
    if (!canvas->Data()) {
        // Every document slot is taken: the window holds nothing and says so; its
        // maker closes it.
        m_lastLoad = TCanvasLoad::NoSlot;
        CanvasWarning(this, CanvasRefusalText(101));
        return;
    }
    m_canvas = std::move(canvas);
    // Only a new document gets a number, derived from the current time; a view of an existing one
    // finds it in the shared data. AutoSaveFolder turns this number into the folder's name, so the
    // views of one document answer the same folder.
    if (!data) m_canvas->Data()->m_creationTime = zelk::HM()->IssueAutosaveNumber(int64_t(time(nullptr)));

    zelk::CVazavViewOverlayButtonList& buttons = m_canvas->View()->OverlayButtons();
    zelk::CVazavViewOverlayButton heron;
    heron.SetImageWithRect(0, 0, m_iconHeron);
    heron.m_callback = [this](zelk::CVazavViewOverlayButton&) { onHeronButton(); };
    buttons.Add(heron);
    zelk::CVazavViewOverlayButton pixiv;
    pixiv.SetImageWithRect(0, 0, m_iconPixiv);
    pixiv.m_callback = [this](zelk::CVazavViewOverlayButton&) { onPixivButton(); };
    buttons.Add(pixiv);

    m_thread = std::make_unique<zelk::HeronCanvasThread>();
    m_thread->Set(m_canvas.get());

    setMouseTracking(true);
    m_readyToPaint = false;
    m_cursorInCanvas = false;
    m_rightLock = false;
    m_ringCentred = false;
    m_ringSize = 0;
    m_unsavedMark = false;
    m_undoSnapshot = 0;
    LoadCursorMH();

    m_scrollH = new QScrollBar(Qt::Horizontal, this);
    m_scrollH->setFocusPolicy(Qt::NoFocus);
    connect(m_scrollH, &QScrollBar::actionTriggered, this, &WidgetCanvas::onScrollBar);
    connect(m_scrollH, &QScrollBar::sliderReleased, this, &WidgetCanvas::onScrollBarReleased);
    m_scrollV = new QScrollBar(Qt::Vertical, this);
    m_scrollV->setFocusPolicy(Qt::NoFocus);
    connect(m_scrollV, &QScrollBar::actionTriggered, this, &WidgetCanvas::onScrollBar);
    connect(m_scrollV, &QScrollBar::sliderReleased, this, &WidgetCanvas::onScrollBarReleased);

    // An existing document can be shown at once. For a new one the Initialize functions make this
    // call after the document is filled. The scroll bars above must exist by now, as they are
    // handed to the view.
    if (data) AfterInitialize();

    m_timerId = startTimer(100, Qt::CoarseTimer);
    m_brushTimer = std::make_unique<QTimer>();
    m_brushTimer->setInterval(20);
    m_brushTimer->setTimerType(Qt::PreciseTimer);
    connect(m_brushTimer.get(), &QTimer::timeout, this, &WidgetCanvas::timerBrush);
    m_brushTimer->start();
    m_frameTimer = std::make_unique<QTimer>();
    m_frameTimer->setSingleShot(true);
    m_frameTimer->setTimerType(Qt::PreciseTimer);
    connect(m_frameTimer.get(), &QTimer::timeout, this, &WidgetCanvas::ShowFrame);
    if (m_canvas) m_canvas->SetFramePaced(true);
}

// Every successful load ends here, and so does InitData for a shared document, so its steps must
// bear repetition on the same window.
void WidgetCanvas::AfterInitialize()
{
    if (!m_canvas) return;
    zelk::CVazavView* view = m_canvas->View();
    view->SetScrollBar(m_scrollH, m_scrollV);
    static const char* const kMaterialIcons[] = {
        ":/images/material_op_rot.png",    ":/images/material_op_up.png",   ":/images/material_op_down.png",
        ":/images/material_op_delete.png", ":/images/material_op_prop.png",
    };
    for (int i = 0; i < 5; ++i) {
        zelk::CImage32 icon;
        // The index is both the place in the table above and the operation's number in the view,
        // so the table's order matters. An icon that cannot be read leaves its slot untouched.
        if (zelk::GetQtResource(QString::fromLatin1(kMaterialIcons[i]), &icon))
            view->Aux()->SetMaterialOpIcon(i, icon);
    }
    m_canvas->Event()->SetMaterialPropCallback(&ShowMaterialPropOfHost);

    CreatePostActions();
    UpdateDisplayProfile();
}

// Records the outcome and answers whether it was a success, despite the name:
// LoadFailed(TCanvasLoad::Ok) is true. This lets the loaders record and return in one statement.
bool WidgetCanvas::LoadFailed(TCanvasLoad why)
{
    m_lastLoad = why;
    return why == TCanvasLoad::Ok;
}

bool WidgetCanvas::Initialize(int width, int height, int dpi, zelk::TLayerType type)
{
    if (!m_canvas) return LoadFailed(TCanvasLoad::NoSlot);
    if (!SideAccepted(width) || !SideAccepted(height)) return LoadFailed(TCanvasLoad::TooLarge);
    m_canvas->Initialize(width, height, type, dpi);
    AfterInitialize();
    return LoadFailed(TCanvasLoad::Ok);
}

namespace {

template <class TImage>
bool SidesOf(const TImage& image)
{
    return SideAccepted(image.Width()) && SideAccepted(image.Height());
}

} // namespace

// The common road of the image and frame loads. make is called only when a canvas exists and the
// sides fit, so a refused size costs no document. The caller works out whether the sides fit, as
// the image types differ.
bool WidgetCanvas::InitializeCore(bool sides, const std::function<zelk::CVazavEngine*(int dpi)>& make)
{
    if (!m_canvas) return LoadFailed(TCanvasLoad::NoSlot);
    if (!sides) return LoadFailed(TCanvasLoad::TooLarge);
    zelk::CVazavEngine* core = make(m_canvas->Engine().Dpi());
    // ReplaceDocument takes over core when it succeeds; when it refuses, core still belongs to
    // this function and is deleted. Deleting the null of a failed make does nothing.
    if (!core || !m_canvas->ReplaceDocument(core)) {
        delete core;
        return LoadFailed(TCanvasLoad::Refused);
    }
    AfterInitialize();
    return LoadFailed(TCanvasLoad::Ok);
}

bool WidgetCanvas::Initialize(zelk::CImageTile<zelk::CImage64, zelk::IMAGE_TILE_SIZE>& image)
{
    return InitializeCore(SidesOf(image), [&](int dpi) {
        return zelk::HM()->CreateCore(&image, nullptr, nullptr, nullptr, dpi);
    });
}

bool WidgetCanvas::Initialize(zelk::CImageTile<zelk::CImage32, zelk::IMAGE_TILE_SIZE>& image)
{
    return InitializeCore(SidesOf(image), [&](int dpi) {
        return zelk::HM()->CreateCore(nullptr, &image, nullptr, nullptr, dpi);
    });
}

bool WidgetCanvas::Initialize(zelk::CImageTile<zelk::CImage8, zelk::IMAGE_TILE_SIZE>& image)
{
    return InitializeCore(SidesOf(image), [&](int dpi) {
        return zelk::HM()->CreateCore(nullptr, nullptr, &image, nullptr, dpi);
    });
}

bool WidgetCanvas::Initialize(zelk::CImageTile<zelk::CImage1, zelk::IMAGE_TILE_SIZE>& image)
{
    return InitializeCore(SidesOf(image), [&](int dpi) {
        return zelk::HM()->CreateCore(nullptr, nullptr, nullptr, &image, dpi);
    });
}

bool WidgetCanvas::Initialize(zelk::CImage32* image)
{
    // The null test comes first, so a null image is never read; it ends as TooLarge, like a bad
    // size.
    return InitializeCore(image && SidesOf(*image),
                          [&](int dpi) { return zelk::HM()->CreateCore(image, nullptr, nullptr, dpi); });
}

// Makes one layer of each frame, as many as fit. The frames are consumed: those copied into layers
// are freed while the document is built, so even a later refusal by ReplaceDocument leaves them
// empty. A refusal for the sides, judged by the first frame, or for a missing canvas comes earlier
// and leaves them untouched.
bool WidgetCanvas::InitializeFrames(std::vector<zelk::CImage32>& frames, bool inFolders)
{
    const bool sides = !frames.empty() && SidesOf(frames.front());
    return InitializeCore(sides, [&](int dpi) {
        zelk::class_array<zelk::CImage32, zelk::CVazavEngine::LAYER_MAX> layers;
        for (zelk::CImage32& frame : frames) {
            zelk::CImage32* layer = layers.add();
            // Null means the array takes no more; the frames from here on are left out and keep
            // their memory.
            if (!layer) break;
            *layer = frame;
            // Each frame's memory goes as soon as its layer has it.
            frame.Free();
        }
        zelk::CVazavEngine* core = zelk::HM()->CreateCore();
        core->Initialize(layers, inFolders);
        core->SetDpi(dpi);
        return core;
    });
}

bool WidgetCanvas::Initialize(zelk::CImage8* image)
{
    return InitializeCore(image && SidesOf(*image),
                          [&](int dpi) { return zelk::HM()->CreateCore(nullptr, image, nullptr, dpi); });
}

bool WidgetCanvas::Initialize(zelk::CImage1* image)
{
    return InitializeCore(image && SidesOf(*image),
                          [&](int dpi) { return zelk::HM()->CreateCore(nullptr, nullptr, image, dpi); });
}

namespace {

// The refusal of a picture file whose header names sides no document may have; empty
// when they fit or the header cannot be read (the reader then refuses the file).
QString PictureSidesRefusal(const QString& path)
{
    QImageReader reader(path);
    // QImageReader takes the size from the header, where the format allows it, without decoding
    // the pixels, so an oversized picture is refused before memory is spent on it.
    const QSize size = reader.size();
    if (!size.isValid() || (SideAccepted(size.width()) && SideAccepted(size.height()))) return QString();
    return WidgetCanvas::TooLargeText(size.width(), size.height());
}

// The warning of a failed open: the reader's own sentence of what failed, else the
// size refusal, else the kind's own text; then the file, so that among several opened
// at once the user knows which one it was.
QString LoadWarning(TCanvasLoad r, const QString& why, const QString& otherwise, const std::wstring& path)
{
    const QString text = !why.isEmpty()               ? why
                         : r == TCanvasLoad::TooLarge ? CanvasRefusalText(102)
                                                      : otherwise;
    return text + "\n\n" + QDir::toNativeSeparators(QString::fromStdWString(path));
}

} // namespace

QString WidgetCanvas::TooLargeText(int width, int height)
{
    return CanvasRefusalText(102) + " " +
           QObject::tr("It is %1 x %2 pixels; a canvas has 1 to %3 pixels a side.")
               .arg(width)
               .arg(height)
               .arg(MaxSide);
}

WidgetCanvas::TProgressHook& WidgetCanvas::ProgressHook()
{
    static TProgressHook hook;
    return hook;
}

// Opens path into the canvas and translates the result into a TCanvasLoad, stored in m_lastLoad as
// well as returned. The three out parameters may be null and are filled on failure too. No warning
// is shown and AfterInitialize is not called here; both are the caller's part.
TCanvasLoad WidgetCanvas::OpenThroughRoad(const std::wstring& path, QStringList* damaged,
                                          QStringList* partlyDrawn, QString* why)
{
    if (!m_canvas) return m_lastLoad = TCanvasLoad::NoSlot;
    // The lambda limits the wait cursor and the progress bracket to the reading itself: both are
    // gone before a caller opens a message box.
    const zelk::NHeronFileResult r = [&] {
        const zelk::NWaitCursor wait;
        const NQtProgressBracket progress;
        return zelk::HeronDocument::Open(*m_canvas, path, &WidgetCanvas::RoadProgress);
    }();
    // A layer left out lacks its data as much as one left empty: the user hears of both.
    if (damaged) *damaged = r.damagedLayers + r.skippedLayers;
    if (partlyDrawn) *partlyDrawn = r.partlyDrawnLayers;
    if (why) *why = r.message;
    // Replaced on every open that gets this far, so InitializeQVP does not show the note of an
    // earlier file.
    m_cutNote = r.cutNote;
    switch (r.code) {
    case zelk::THeronFileCode::Ok: return m_lastLoad = TCanvasLoad::Ok;
    case zelk::THeronFileCode::Unsupported: return m_lastLoad = TCanvasLoad::Unsupported;
    case zelk::THeronFileCode::Refused: return m_lastLoad = TCanvasLoad::Refused;
    case zelk::THeronFileCode::TooLarge:
    case zelk::THeronFileCode::OutOfMemory: return m_lastLoad = TCanvasLoad::TooLarge;
    default: return m_lastLoad = TCanvasLoad::ReadFailed;
    }
}

TCanvasLoad WidgetCanvas::InitializeImage(const std::wstring& path)
{
    if (!m_canvas) return m_lastLoad = TCanvasLoad::NoSlot;
    const QString sides = PictureSidesRefusal(QString::fromStdWString(path));
    if (!sides.isEmpty()) {
        CanvasWarning(this, LoadWarning(TCanvasLoad::TooLarge, sides, QString(), path));
        return m_lastLoad = TCanvasLoad::TooLarge;
    }
    QString why;
    const TCanvasLoad r = OpenThroughRoad(path, nullptr, nullptr, &why);
    if (r != TCanvasLoad::Ok) {
        CanvasWarning(this, LoadWarning(r, why, CanvasRefusalText(103), path));
        return r;
    }
    AfterInitialize();
    return r;
}

bool WidgetCanvas::InitializePSD(std::wstring path)
{
    if (!m_canvas) return LoadFailed(TCanvasLoad::NoSlot);
    QString why;
    if (OpenThroughRoad(path, nullptr, nullptr, &why) != TCanvasLoad::Ok) {
        // The reader names the fault: damage, a kind not supported, a size or memory.
        CanvasWarning(this, LoadWarning(m_lastLoad, why, CanvasRefusalText(100), path));
        return false;
    }
    AfterInitialize();
    return true;
}

// Loads the document, then tells of its faults one box at a time: a cut file, damaged layers,
// partly drawn layers, bad layer relations. None of these undoes the load; the result is true even
// when the user declines the repair.
bool WidgetCanvas::InitializeQVP(const std::wstring& path)
{
    if (!m_canvas) return LoadFailed(TCanvasLoad::NoSlot);
    const uint64_t start = zelk::NTick();
    QStringList damaged, partlyDrawn;
    QString why;
    if (OpenThroughRoad(path, &damaged, &partlyDrawn, &why) != TCanvasLoad::Ok) {
        CanvasWarning(this, LoadWarning(m_lastLoad, why, CanvasRefusalText(103), path));
        return false;
    }
    AddBench(QString());
    AddBench("OpenQVP: " + QString::number(Ms(start)) + " [ms]");
    AfterInitialize();
    if (!m_cutNote.isEmpty())
        CanvasWarning(this, m_cutNote + "\n\n" + QDir::toNativeSeparators(QString::fromStdWString(path)));
    if (!damaged.isEmpty()) {
        QString text = Trans_StrChild(11) + "\n\n";
        for (const QString& name : damaged) text += name + ", ";
        CanvasWarning(this, text);
    }
    if (!partlyDrawn.isEmpty()) CanvasWarning(this, zelk::PartlyDrawnText(partlyDrawn));
    if (!m_canvas->Engine().CheckLayerRelation()) {
        if (CanvasWarning(this, Trans_StrChild(27), QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            m_canvas->RunEdit([](zelk::CVazavEditContext& e) {
                if (e.Core()) e.Core()->RepairLayerRelation();
            });
    }
    return true;
}

// Both the undo history and the engine must report a change. A step balance of 0 counts as
// unchanged, unless m_savedAwayFromStart is set; then the engine's flag alone decides.
bool WidgetCanvas::IsEdited() const
{
    if (!m_canvas || !m_canvas->Data()) return false;
    const zelk::CVazavUndo* undo = m_canvas->Data()->Undo();
    return undo && (undo->StepBalance() != 0 || m_savedAwayFromStart) && m_canvas->Engine().IsEdit();
}

QString WidgetCanvas::AutoSaveFolder() const
{
    const int64_t n = m_canvas && m_canvas->Data() ? m_canvas->Data()->m_creationTime : 0;
    return QString::number(qlonglong(n), 10);
}

zelk::CRasterizeOption WidgetCanvas::GetRasterizeOption() const
{
    zelk::CRasterizeOption opt;
    if (m_canvas) opt.solo = m_canvas->Engine().SoloMode();
    return opt;
}

void WidgetCanvas::UpdateDisplayProfile()
{
    if (!m_canvas) return;
    const std::wstring path = zelk::NDisplayProfilePath();
    const bool useMonitor = zelk::HQ()->m_useMonitorProfile;
    m_canvas->RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine* core = e.Core();
        if (!core) return;
        // An empty path keeps the display profile loaded before; the setting below is applied in
        // either case.
        if (!path.empty()) {
            // Profiles are small; a larger file is no profile.
            zelk::CFileRead file;
            if (file.Open(path, uint64_t(64) << 20))
                core->CMS()->OpenProfileDisp(file.Buffer(), file.Length());
        }
        core->CMS()->SetUseMonitorProfile(useMonitor);
    });
}

QString WidgetCanvas::Str(int id) { return Trans_StrChild(id); }

bool WidgetCanvas::BrushQueueBusy() const
{
    return m_thread && m_thread->Enabled() && m_thread->Processing();
}

// Can be called again: each part is tested before it is stopped or dropped. The timers go first,
// since their slots work for a canvas about to disappear.
void WidgetCanvas::FreeAC()
{
    if (m_brushTimer) m_brushTimer->stop();
    if (m_frameTimer) m_frameTimer->stop();
    // The thread runs against the controller: it stops and goes first.
    if (m_thread) {
        m_thread->Stop();
        m_thread.reset();
    }
    if (!m_canvas) return;
    // A count of 1 means this window is the document's last view. With a second view open the
    // autosave must stay, as it still covers that document. The host gets this window while the
    // canvas is still there, hence before the reset.
    if (zelk::HM()->ReferenceCount(m_canvas->Data()) == 1) {
        if (ICanvasHost* h = Host("autosave clean-up")) h->autoSaveClean(this);
    }
    m_canvas.reset();
}

// Decides in steps: refuse while work runs, commit a pending layer move, ask if there is something
// to lose, save if told to, then clean up. Ignoring the event keeps the window open; closed is
// emitted only on the accepting roads.
void WidgetCanvas::closeEvent(QCloseEvent* e)
{
    if (!m_canvas) {
        e->accept();
        emit closed(this);
        return;
    }
    const zelk::CVazavEngine& engine = m_canvas->Engine();
    // A cancellable operation lets events run while it works on the document.
    if ((m_canvas->View()->Filter() && m_canvas->View()->Filter()->Active()) || engine.Working() ||
        BrushQueueBusy() || CCancellableProgress::Current()) {
        e->ignore();
        return;
    }
    // A layer move the tool left pending is part of the picture the user sees: committed
    // before the question, on every road that closes the window, as File > Close does.
    if (const int32_t flags = m_canvas->EndFloating(true)) {
        onResize();
        VazavUpdate(flags);
    }
    // A transform dragged but not yet applied is work the user sees on the canvas: it
    // makes the window ask as an edit would, and Yes applies it before the save.
    const zelk::CVazavViewFloating* floating = m_canvas->View()->Floating();
    const bool transformPending = floating && floating->TransformMode() && floating->Transformed();
    e->accept();
    if (IsEdited() || m_unsavedMark || transformPending) {
        const QString text = Trans_StrChild(0) + "\n\n" + QString::fromStdWString(engine.FileName());
        const int answer =
            CanvasQuestion(this, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            // Refused until the save has succeeded, so a failed or abandoned fileSave keeps the
            // window and its work.
            e->ignore();
            // Must come before fileSave, or the saved file would lack the dragged content.
            EndTransform();
            if (fileSave()) {
                if (ICanvasHost* h = Host("autosave clean-up")) h->autoSaveClean(this);
                e->accept();
            }
        } else if (answer == QMessageBox::No) {
            e->accept();
        } else {
            e->ignore();
        }
    }
    // A declined close returns before the clean-up, so a transform still pending and a running
    // recording go on.
    if (!e->isAccepted()) return;
    // A transform left pending holds its content out of the layer; another view of the
    // document would keep the hole.
    if (floating && floating->TransformMode()) CancelTransform();
    // A window that closes ends its recording, whether it asked about saving or not.
    if (m_lapse->Recording()) timeLapseEnd();
    emit closed(this);
}

// The document road's progress, reported to the central area's overlay.
bool WidgetCanvas::RoadProgress(int done, int total)
{
    zelk::CCallbackInfo info;
    // With a known total the report is a percentage: 30 of 120 gives 25. Otherwise the bare count
    // is passed, which also keeps a total of 0 out of the division.
    if (total > 0) {
        info.kind = zelk::CCallbackInfo::KIND_PERCENT;
        info.percent = 100.0 * double(done) / double(total);
    } else {
        info.kind = zelk::CCallbackInfo::KIND_COUNT;
        info.count = done;
    }
    // When QtProgress answers false, that is the result and the hook is not asked; otherwise a
    // hook that is set has the last word.
    if (!QtProgress(info)) return false;
    return !WidgetCanvas::ProgressHook() || WidgetCanvas::ProgressHook()(done, total);
}

/*
 * Connects a button bar and a picture view inside one dock. A button's action goes through the
 * panel's run() to a method of the view, which changes the viewer and asks for a repaint; the
 * panel then asks the view which buttons to enable. In the other direction the view finds its dock
 * through its parent widget and reads the eyedropper and flip states from the panel's checkable
 * actions. File dialog, clipboard, dropped files and the start-up load all meet in importImage,
 * where a loaded picture's path enters slot 0 and the list is saved. Picked colours leave through
 * the application's own manager, not the viewer's.
 */
#include "app/docks/widget_reference.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "app/docks/widget_color.h"
#include "app/i18n/trans_mh.h"
#include "app/shell/heron_qt.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "app/shell/open_check.h"
#include "app/shell/window_state_manager.h"
#include "zelk/core/image.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_clipboard.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/qt_paths.h"
#include "zelk/core/qt_settings.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"

#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// Both members are empty until InstallReferenceHooks runs. Calling an empty std::function throws,
// so each use tests its hook first.
NReferenceHooks g_hooks;

// 15 degrees in radians; 24 steps make a full turn.
constexpr double kRotStep = M_PI / 12.0;

bool ActiveCanvasMirrored()
{
    if (!g_hooks.activeCanvasMirrored) {
        qWarning("Reference dock service used before it was installed: active canvas mirror");
        return false;
    }
    return g_hooks.activeCanvasMirrored();
}

// The key of a slot: "path" for slot 0, "path2" ... "path10" after it.
QString SlotKey(int slot)
{
    return slot == 0 ? QStringLiteral("path") : QStringLiteral("path%1").arg(slot + 1);
}

// The name is appended without a separator, so m_dataPath has to end with one.
QString DataFile(const QString& name) { return zelk::HQ()->m_dataPath + name; }

// A stored path as the dock takes it: a text of 1 ... PATH_MAX_CHARS characters.
bool TakeStoredPath(const QVariant& value, QString* out)
{
    if (!value.isValid() || !value.canConvert<QString>()) return false;
    const QString s = value.toString();
    // A text of 4096 characters is taken, one of 4097 refused. On refusal *out keeps its old
    // value.
    if (s.isEmpty() || s.size() > WidgetReferenceMain::PATH_MAX_CHARS) return false;
    *out = s;
    return true;
}

} // namespace

// Replaces the whole set: a member left empty in the new hooks is empty afterwards, even if it was
// installed before.
void InstallReferenceHooks(const NReferenceHooks& hooks) { g_hooks = hooks; }

// ---- the view ----

WidgetReferenceMain::WidgetReferenceMain(QWidget* parent) : QWidget(parent)
{
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // be refreshed on plain hovering.
    setMouseTracking(true);
    setAcceptDrops(true);
    InitShellResources();
    const QPixmap spoit(QStringLiteral(":/images_cursor/cursor_spoit.png"));
    // The hot spot is pixel 4, 26 of the picture. The pointer is filled in either case, because
    // updateCursor and SpoitCursor dereference it without a test.
    m_spoitCursor =
        spoit.isNull() ? std::make_unique<QCursor>(Qt::CrossCursor) : std::make_unique<QCursor>(spoit, 4, 26);
    updateCursor();
}

// Defined here because the header only forward-declares QCursor, and the unique_ptr needs the
// complete type to delete it.
WidgetReferenceMain::~WidgetReferenceMain() = default;

QString WidgetReferenceMain::settingsPath() { return DataFile(QStringLiteral("Reference.ini")); }

// Null when the view has no parent or sits in some other widget; callers have to test the result.
WidgetReference* WidgetReferenceMain::Dock() const { return dynamic_cast<WidgetReference*>(parentWidget()); }

// The dock creates the view before the panel, so Panel() is still null when the view's constructor
// calls updateCursor. The mode then counts as off.
bool WidgetReferenceMain::spoitMode() const
{
    const WidgetReference* dock = Dock();
    return dock && dock->Panel() && dock->Panel()->isSpoitMode();
}

bool WidgetReferenceMain::flipMode() const
{
    const WidgetReference* dock = Dock();
    return dock && dock->Panel() && dock->Panel()->isFlipMode();
}

void WidgetReferenceMain::updatePanel()
{
    WidgetReference* dock = Dock();
    if (dock && dock->Panel()) dock->Panel()->updatePanel();
}

// The viewer's private manager has its own settings. Copying on each resize and paint lets a
// changed application colour show at the next repaint.
void WidgetReferenceMain::copyDeskColor()
{
    m_viewer.Manager().System()->SetDeskColor(zelk::HM()->System()->DeskColor());
}

// The list is read and left in place: it is rewritten only after the picture it names
// was shown again (or found gone), so a start that dies while it loads keeps it.
void WidgetReferenceMain::loadLastImage()
{
    // Set before the early returns, so the refit period of resizeEvent starts even when there is
    // no list to load.
    m_loadTick = int64_t(zelk::NTick());
    const QString file = settingsPath();
    if (!QFileInfo(file).isFile()) return;
    {
        // The block closes this settings object before importImage or saveLastImage opens the same
        // file for writing.
        std::unique_ptr<QSettings> s(zelk::NewSettings(file));
        for (int i = 0; i < zelk::CVazavReferenceView::SLOT_COUNT; ++i) {
            const QString key = SlotKey(i);
            // An absent key is normal and passes silently; only a key that is present but unusable
            // gets a warning.
            if (!s->contains(key)) continue;
            QString path;
            if (TakeStoredPath(s->value(key), &path))
                m_viewer.SetPath(i, path.toStdWString());
            else
                qWarning("Reference.ini: %s is not a path; skipped", qPrintable(key));
        }
    }
    const QString last = QString::fromStdWString(m_viewer.Path(0));
    if (last.isEmpty()) return;
    if (QFileInfo(last).isFile()) {
        // Nothing is shown yet: a picture that no longer reads leaves the dock empty.
        m_viewer.SetPath(0, std::wstring());
        // On success importImage puts the path back into slot 0 and saves the list together with
        // the other slots read above.
        importImage(last);
        return;
    }
    // The picture is gone: the dock starts empty and the list keeps the other slots.
    m_viewer.SetPath(0, std::wstring());
    saveLastImage();
}

bool WidgetReferenceMain::saveLastImage()
{
    const QString file = settingsPath();
    bool any = false;
    for (const std::wstring& p : m_viewer.Paths()) any = any || !p.empty();
    // With no path to keep, a file that is already absent counts as success.
    if (!any) return !QFileInfo::exists(file) || QFile::remove(file);
    std::unique_ptr<QSettings> s(zelk::NewSettings(file));
    // Every slot is written, the empty ones removed, so that a slot emptied here
    // does not come back from an older file at the next start.
    for (int i = 0; i < zelk::CVazavReferenceView::SLOT_COUNT; ++i) {
        const std::wstring p = m_viewer.Path(i);
        if (p.empty())
            s->remove(SlotKey(i));
        else
            s->setValue(SlotKey(i), QString::fromStdWString(p));
    }
    // setValue and remove report no errors themselves, so the result of the whole save is taken
    // from the sync.
    const bool ok = zelk::SyncSettings(s.get());
    if (!ok) qWarning("Reference.ini could not be written");
    return ok;
}

// Loads, records and repaints, but does not fit the picture or refresh the cursor.
// importImageAndInit and showEvent do that after it.
bool WidgetReferenceMain::importImage(QString path)
{
    if (!QFileInfo(path).isFile()) return false;
    const QString ext = QFileInfo(path).suffix().toLower();
    bool ok = false;
    {
        // The wait cursor ends with this block, before the failure message is shown.
        zelk::NWaitCursor wait;
        const std::wstring wpath = path.toStdWString();
        // The loader is chosen by the lower-cased suffix, so "A.PNG" is tried as "png". A file
        // with neither a picture suffix nor "qvp" reaches no loader and counts as failed.
        if (zelk::QtSupportImageExt(ext)) ok = m_viewer.LoadPicture(wpath);
        if (!ok && ext == QLatin1String("qvp")) ok = m_viewer.LoadDocument(wpath).Ok();
    }
    if (!ok) {
        ShowMessage(QMessageBox::Warning, this, QStringLiteral("Open failed"), QMessageBox::Ok,
                    QDir::toNativeSeparators(path));
        // A picture that does not read takes nothing away: the one shown stays, with
        // the list naming it. Only an empty dock is reset and its list rewritten.
        if (m_viewer.HasImage()) return false;
        m_viewer.Clear();
        update();
        saveLastImage();
        updatePanel();
        return false;
    }
    // Recorded only after loading succeeded: if b.png fails while a.png is shown, slot 0 still
    // names a.png.
    m_viewer.SetPath(0, path.toStdWString());
    saveLastImage();
    update();
    return true;
}

void WidgetReferenceMain::importImageAndInit(QString path)
{
    // A failed import leaves the picture shown as it was, zoom and all.
    if (!importImage(path)) return;
    m_viewer.OnZoomInit();
    update();
    updatePanel();
    updateCursor();
}

// Does nothing, so onAddNetwork and a dropped web address leave the shown picture alone.
void WidgetReferenceMain::importUrl(QUrl) {}

QString WidgetReferenceMain::randomUrl()
{
    if (!g_hooks.webRoot) {
        qWarning("Reference dock service used before it was installed: web root");
        return QString();
    }
    return g_hooks.webRoot() + QStringLiteral("mh_function/reference_image");
}

// Kind 1 gives reference_img.png, 2 gives reference_img.gif, and any other number gives
// reference_img.jpg.
QString WidgetReferenceMain::downloadPath(int kind)
{
    const char* ext = kind == 2 ? ".gif" : kind == 1 ? ".png" : ".jpg";
    return DataFile(QStringLiteral("reference_img") + QLatin1String(ext));
}

void WidgetReferenceMain::onAddFile()
{
    const QString filter = QStringLiteral(
        "All (*.png *.jpg *.jpeg *.bmp *.gif *.qvp);;PNG (*.png);;JPEG (*.jpg *.jpeg);;BMP (*.bmp);;GIF "
        "(*.gif);;QVP (*.qvp)");
    const QString path = workaroundGetOpenFileName(this, QString(), zelk::GetQtDesktopPath(), filter);
    // A cancelled dialog gives an empty path and changes nothing.
    if (!path.isEmpty()) importImageAndInit(path);
}

void WidgetReferenceMain::onAddClipboard()
{
    QString saved;
    {
        zelk::NWaitCursor wait;
        zelk::CImage32 clip;
        if (!zelk::GetClipImage(&clip, nullptr)) return;
        QImage image(clip.Width(), clip.Height(), QImage::Format_ARGB32);
        // A QImage is null when its size is zero or its memory could not be had; there is nothing
        // to convert into then.
        if (image.isNull() || !zelk::SetQtImage(&clip, &image, 0)) return;
        // The image becomes a file so that it has a path for slot 0 and can be loaded again at the
        // next start. The name is fixed, so each paste overwrites the one before.
        const QString file = DataFile(QStringLiteral("reference_clipboard.png"));
        if (!zelk::SaveQtImageFile(image, file, "PNG")) {
            qWarning("The clipboard picture could not be saved for the reference dock");
            return;
        }
        saved = file;
    }
    importImageAndInit(saved);
}

void WidgetReferenceMain::onAddNetwork() { importUrl(QUrl(randomUrl())); }

void WidgetReferenceMain::onRemove()
{
    m_viewer.Clear();
    update();
    // Saved after the clearing, because saveLastImage writes whatever paths the viewer holds at
    // that moment.
    saveLastImage();
    updatePanel();
    updateCursor();
}

void WidgetReferenceMain::onZoomIn()
{
    m_viewer.OnZoomIn();
    update();
}

void WidgetReferenceMain::onZoomOut()
{
    m_viewer.OnZoomOut();
    update();
}

void WidgetReferenceMain::onZoomInit()
{
    m_viewer.OnZoomInit();
    update();
}

void WidgetReferenceMain::onLeft()
{
    m_viewer.SetRot(m_viewer.Rot() + kRotStep);
    update();
    // The reset button's state depends on the angle: a step left from 0 enables it. Refreshing
    // here also covers callers that do not come through the panel's run().
    updatePanel();
}

void WidgetReferenceMain::onRight()
{
    m_viewer.SetRot(m_viewer.Rot() - kRotStep);
    update();
    updatePanel();
}

void WidgetReferenceMain::onNorot()
{
    m_viewer.SetRot(0.0);
    update();
    updatePanel();
}

// The value set here lasts only until the next paint, where paintEvent sets the mirror again from
// the flip button's checked state.
void WidgetReferenceMain::onFlip()
{
    m_viewer.SetUseMirror(!m_viewer.UseMirror());
    update();
}

bool WidgetReferenceMain::buttonEnabled(int id) const
{
    using P = WidgetReferencePanel;
    if (id == P::ButtonAdd) return true;
    // Tested before the range below, which also contains this id: reset follows the angle, not the
    // presence of a picture. The comparison is exact, and onNorot passes an exact 0.0.
    if (id == P::ButtonNorot) return m_viewer.Rot() != 0.0;
    if (id > P::ButtonAdd && id < P::BUTTON_COUNT) return m_viewer.HasImage();
    return false;
}

void WidgetReferenceMain::updateCursor()
{
    const bool image = m_viewer.HasImage();
    // A right drag pans even in eyedropper mode, so while it lasts the hand cursors below apply.
    if (spoitMode() && !m_rightDrag) {
        if (image)
            setCursor(*m_spoitCursor);
        else
            setCursor(Qt::ForbiddenCursor);
        return;
    }
    if (!image)
        setCursor(Qt::ForbiddenCursor);
    else if (m_viewer.Canvas()->MouseDown() || m_rightDrag)
        setCursor(Qt::ClosedHandCursor);
    else
        setCursor(Qt::OpenHandCursor);
}

void WidgetReferenceMain::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    copyDeskColor();
    m_viewer.Canvas()->OnResize(width(), height());
    // A difference of 4999 still refits, 5000 no longer does. Within that time a resize also
    // replaces a zoom the user has chosen.
    if (int64_t(zelk::NTick()) - m_loadTick <= REFIT_MS) {
        m_viewer.OnZoomInit();
        update();
    }
}

void WidgetReferenceMain::paintEvent(QPaintEvent* e)
{
    copyDeskColor();
    QPainter painter(this);
    if (!m_viewer.HasImage()) {
        painter.fillRect(rect(), QColor::fromRgba(m_viewer.Manager().System()->DeskColor()));
        return;
    }
    bool mirror = flipMode();
    // With syncing on, the two mirrors cancel out: flip checked and a mirrored canvas show the
    // picture unmirrored.
    if (zelk::HQ()->m_referenceSync && ActiveCanvasMirrored()) mirror = !mirror;
    m_viewer.SetUseMirror(mirror);
    zelk::HeronCanvas* canvas = m_viewer.Canvas();
    // Runs after SetUseMirror, so that the view being drawn has this paint's mirror state.
    canvas->OnUpdateView();
    canvas->QtRepaint(&painter, e);
}

void WidgetReferenceMain::mousePressEvent(QMouseEvent* e)
{
    const bool right = e->button() == Qt::RightButton;
    // In eyedropper mode a left press is not forwarded, so it starts no drag; the colour is picked
    // on release.
    if (right || !spoitMode()) m_viewer.OnMouseDown(e->pos().x(), e->pos().y());
    if (right) m_rightDrag = true;
    updateCursor();
}

void WidgetReferenceMain::mouseMoveEvent(QMouseEvent* e)
{
    if (m_viewer.OnMouseMove(e->pos().x(), e->pos().y())) update();
    updateCursor();
}

void WidgetReferenceMain::mouseReleaseEvent(QMouseEvent* e)
{
    m_viewer.OnMouseUp(e->pos().x(), e->pos().y());
    updateCursor();
    zelk::TBpp32 colour{};
    // m_rightDrag is still set when a right drag ends, which keeps that release from picking a
    // colour. It is cleared only after this test.
    if (spoitMode() && !m_rightDrag && m_viewer.OnSpoit(colour, e->pos().x(), e->pos().y())) {
        // Goes to the application's brush, not the viewer's. The colour dock may not exist, hence
        // the test before it is told.
        zelk::HM()->Control()->SetColor(colour);
        if (Man()->m_color) Man()->m_color->OnSpoit();
    }
    m_rightDrag = false;
    update();
}

void WidgetReferenceMain::wheelEvent(QWheelEvent* e)
{
    if (e->pixelDelta().isNull() && e->angleDelta().isNull()) return;
    // Read at each event, so a changed setting applies to the next wheel turn. When it is on, a
    // delta of 120 is passed on as -120.
    const bool inverted = zelk::HM()->System()->Wheel();
    m_viewer.Manager().System()->SetWheel(inverted);
    int delta = e->angleDelta().y();
    if (inverted) delta = -delta;
    m_viewer.OnMouseWheel(delta);
    update();
}

// Accepts every drag without looking at it; dropEvent sorts out the contents.
void WidgetReferenceMain::dragEnterEvent(QDragEnterEvent* e) { e->acceptProposedAction(); }

void WidgetReferenceMain::dropEvent(QDropEvent* e)
{
    const QMimeData* mime = e->mimeData();
    if (!mime || !mime->hasUrls()) return;
    QStringList refused;
    // Files are loaded one after another, each replacing the last: dropping a.png and b.png, both
    // readable, leaves b.png shown and in slot 0. Refusals are collected for one message after the
    // loop.
    for (const QUrl& url : mime->urls()) {
        const QUrl local = workaroundMimeDataUrl(url);
        const QString path = local.toLocalFile();
        // toLocalFile is empty for an address that is not a local file.
        if (path.isEmpty()) {
            importUrl(local);
            continue;
        }
        // Refused before reading, so the picture shown stays.
        const QString refusal = DropRefusal(path, DocumentDropKinds());
        if (refusal.isEmpty())
            importImageAndInit(path);
        else
            refused << refusal;
    }
    if (!refused.isEmpty()) ShowMessage(QMessageBox::Warning, this, refused.join("\n\n"));
    e->acceptProposedAction();
}

void WidgetReferenceMain::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_firstShow) return;
    // Cleared before loading, so a show event arriving while the load runs does not start a second
    // one. Later shows keep the current picture and zoom.
    m_firstShow = false;
    loadLastImage();
    m_viewer.OnZoomInit();
    update();
    updatePanel();
    updateCursor();
}

// ---- the button bar ----

WidgetReferencePanel::WidgetReferencePanel(WidgetReferenceMain* view, QWidget* parent)
    : QWidget(parent), m_view(view)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new QToolBar(this);
    const int icon = zelk::CVazav::MagInt(20);
    m_bar->setIconSize(QSize(icon, icon));
    layout->addWidget(m_bar);

    // Makes an action owned by the panel. A null slot means the action only holds a state; a
    // negative id keeps it out of m_buttons, and so out of updatePanel.
    auto add = [this](int id, const char* iconName, void (WidgetReferencePanel::*slot)()) {
        QAction* a = CreateAction(QString::fromLatin1(iconName), QString(), this);
        m_bar->addAction(a);
        if (slot) connect(a, &QAction::triggered, this, slot);
        if (id >= 0) m_buttons[id] = a;
        return a;
    };
    add(ButtonAdd, ":/images/icon_file", &WidgetReferencePanel::onAdd);
    m_random = add(-1, ":/images/ref_random", &WidgetReferencePanel::onAddRandom);
    m_random->setVisible(false);
    add(ButtonRemove, ":/images/icon_trash", &WidgetReferencePanel::onRemove);
    m_bar->addSeparator();
    add(ButtonZoomIn, ":/images/icon_zoomin", &WidgetReferencePanel::onZoomIn);
    add(ButtonZoomOut, ":/images/icon_zoomout", &WidgetReferencePanel::onZoomOut);
    add(ButtonZoomFit, ":/images/icon_zoomfit", &WidgetReferencePanel::onZoomInit);
    m_bar->addSeparator();
    // Runs no operation of the view: the mouse handlers read its checked state through
    // isSpoitMode.
    add(ButtonSpoit, ":/images/tool_eyedropper", nullptr)->setCheckable(true);
    // The cursor follows the eyedropper's state at once.
    connect(m_buttons[ButtonSpoit], &QAction::toggled, this, [this]() { m_view->updateCursor(); });
    m_bar->addSeparator();
    add(ButtonLeft, ":/images/icon_rotate_left", &WidgetReferencePanel::onLeft);
    add(ButtonNorot, ":/images/icon_reset", &WidgetReferencePanel::onNorot);
    add(ButtonRight, ":/images/icon_rotate_right", &WidgetReferencePanel::onRight);
    m_bar->addSeparator();
    // Qt changes the checked state before it emits triggered, so isFlipMode already gives the new
    // value when onFlip runs.
    add(ButtonFlip, ":/images/icon_inversion", &WidgetReferencePanel::onFlip)->setCheckable(true);

    m_menu = new QMenu(this);
    m_popFile = m_menu->addAction(Str(0));
    m_popClipboard = m_menu->addAction(Str(1));
    connect(m_popFile, &QAction::triggered, this, &WidgetReferencePanel::onPopFile);
    connect(m_popClipboard, &QAction::triggered, this, &WidgetReferencePanel::onPopClipboard);
    connect(m_menu, &QMenu::aboutToShow, this, &WidgetReferencePanel::prepareAddMenu);
    // Has to follow all the add calls, since updatePanel dereferences all ten entries of
    // m_buttons.
    updatePanel();
}

bool WidgetReferencePanel::isSpoitMode() const { return m_buttons[ButtonSpoit]->isChecked(); }
bool WidgetReferencePanel::isFlipMode() const { return m_buttons[ButtonFlip]->isChecked(); }

void WidgetReferencePanel::updatePanel()
{
    for (int id = 0; id < BUTTON_COUNT; ++id) m_buttons[id]->setEnabled(m_view->buttonEnabled(id));
}

// The panel's texts start at 2400 in the table: Str(1) fetches number 2401.
QString WidgetReferencePanel::Str(int id) { return Trans_StrMH(id + 2400); }

void WidgetReferencePanel::prepareAddMenu() { m_popClipboard->setEnabled(zelk::ClipboardIsImage()); }

// popup returns at once; the chosen entry acts later through its triggered signal.
void WidgetReferencePanel::onAdd() { m_menu->popup(QCursor::pos()); }

// Takes view methods without arguments. The buttons are refreshed even when the operation changed
// nothing, such as after a cancelled file dialog.
void WidgetReferencePanel::run(void (WidgetReferenceMain::*op)())
{
    (m_view->*op)();
    updatePanel();
}

void WidgetReferencePanel::onAddRandom() { run(&WidgetReferenceMain::onAddNetwork); }
void WidgetReferencePanel::onRemove() { run(&WidgetReferenceMain::onRemove); }
void WidgetReferencePanel::onZoomIn() { run(&WidgetReferenceMain::onZoomIn); }
void WidgetReferencePanel::onZoomOut() { run(&WidgetReferenceMain::onZoomOut); }
void WidgetReferencePanel::onZoomInit() { run(&WidgetReferenceMain::onZoomInit); }
void WidgetReferencePanel::onLeft() { run(&WidgetReferenceMain::onLeft); }
void WidgetReferencePanel::onNorot() { run(&WidgetReferenceMain::onNorot); }
void WidgetReferencePanel::onRight() { run(&WidgetReferenceMain::onRight); }
void WidgetReferencePanel::onFlip() { run(&WidgetReferenceMain::onFlip); }
void WidgetReferencePanel::onPopFile() { run(&WidgetReferenceMain::onAddFile); }
void WidgetReferencePanel::onPopClipboard() { run(&WidgetReferenceMain::onAddClipboard); }

// ---- the dock ----

WidgetReference::WidgetReference(QWidget* parent) : DockPanel(true, parent)
{
    // The view comes first because the panel's constructor already queries it for the button
    // states.
    m_main = new WidgetReferenceMain(this);
    m_panel = new WidgetReferencePanel(m_main, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 against 100 gives nearly all spare height to the picture.
    layout->addWidget(m_panel, 1);
    layout->addWidget(m_main, 100);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize WidgetReference::sizeHint() const { return QSize(zelk::CVazav::MagInt(260), zelk::CVazav::MagInt(80)); }

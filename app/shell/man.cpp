#include "app/shell/man.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/panel/grad_list.h"
#include "zelk/blend/ui_mag.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/image_view.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/vazav.h"
#include "zelk/effect/grad_preview.h"

#include <QAction>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <QtGlobal>

#include <mutex>

// Outside any namespace, as the resource registration requires.
static void InitImagesResource()
{
    Q_INIT_RESOURCE(images);
    Q_INIT_RESOURCE(images_cursor);
}

void InitShellResources()
{
    static std::once_flag once;
    std::call_once(once, InitImagesResource);
}

// ---- window manager ----

CWindowManager::CWindowManager()
    : m_memoryWarning(QObject::tr("Failed to allocate memory. The system is unstable.\n\n") +
                      QObject::tr("メモリの確保に失敗しました。システムが不安定になっています。"))
{
}

void CWindowManager::Init(MainWindow* mainWindow, WidgetNavi* navi, WidgetLayer* layer, WidgetBrush* brush,
                          WidgetBrushControl* brushControl, WidgetBrushPreview* brushPreview,
                          WidgetBrushSize* brushSize, WidgetColor* color, WidgetColorHistory* colorHistory,
                          WidgetPalette* palette, WidgetCentral* central, WidgetReference* reference)
{
    m_mainWindow = mainWindow;
    m_navi = navi;
    m_layer = layer;
    m_brush = brush;
    m_brushControl = brushControl;
    m_brushPreview = brushPreview;
    m_brushSize = brushSize;
    m_color = color;
    m_colorHistory = colorHistory;
    m_palette = palette;
    m_central = central;
    m_reference = reference;
}

CMistHeronShortcut* CWindowManager::Shortcut() const
{
    if (!m_shortcut) qCritical("The shortcut table was read before it was installed.");
    return m_shortcut;
}

CWindowManager* Man()
{
    // Never deleted: panels and dialogs may ask for it until the process ends.
    static CWindowManager* const manager = new CWindowManager;
    return manager;
}

// ---- icons ----

UIIconManager::UIIconManager(const QString& styleName, QObject* parent) : QObject(parent)
{
    setSelectors(styleName);
}

void UIIconManager::setSelectors(const QString& styleName)
{
    // An empty name selects no variant, rather than a folder named "+".
    m_selector.setExtraSelectors(styleName.isEmpty() ? QStringList() : QStringList{styleName});
}

void UIIconManager::setIcon(QAction* action, const QString& name)
{
    if (!action) return;
    const QString path = name + QStringLiteral(".png");
    connect(action, &QObject::destroyed, this, &UIIconManager::onActionDestroyed, Qt::UniqueConnection);
    m_icons.insert(action, path);
    action->setIcon(QIcon(m_selector.select(path)));
}

QString UIIconManager::path(const QAction* action) const
{
    return m_icons.value(const_cast<QAction*>(action));
}

void UIIconManager::updateIcons(QString styleName)
{
    setSelectors(styleName);
    for (auto it = m_icons.constBegin(); it != m_icons.constEnd(); ++it)
        it.key()->setIcon(QIcon(m_selector.select(it.value())));
}

void UIIconManager::onActionDestroyed()
{
    // The sender is already reduced to its QObject part: only its address is used, as
    // the key, and never followed. QAction has QObject as its one base, so the address
    // is the same.
    m_icons.remove(reinterpret_cast<QAction*>(sender()));
}

static UIIconManager iconManager{QString()};

UIIconManager* IconManager() { return &iconManager; }

static bool DoubleSize() { return zelk::CVazav::UIMag() >= 2.0; }

QIcon UIIcon(QString name)
{
    InitShellResources();
    return QIcon(name + (DoubleSize() ? QStringLiteral("_x2.png") : QStringLiteral(".png")));
}

QAction* CreateAction(const QString& iconName, const QString& text, QObject* parent, bool doubleSize)
{
    InitShellResources();
    auto* action = new QAction(text, parent);
    iconManager.setIcon(action, doubleSize && DoubleSize() ? iconName + QStringLiteral("_x2") : iconName);
    return action;
}

void UpdateIcons(const QString& styleName) { iconManager.updateIcons(styleName); }

void ApplyGearColor(zelk::CImage32& image)
{
    const uint32_t grey = zelk::CVazav::DarkMode() ? 0xDCu : 0x80u;
    image.ForEachInRect(0, 0, image.Width(), image.Height(), [grey](zelk::TBpp32& p, int, int) {
        p.argb = (p.argb & 0xFF000000u) | grey * 0x010101u;
    });
}

namespace {

// A window the window manager keeps above the others stays above the program's own modal
// boxes too, and a question it covers leaves the program looking frozen. While a modal window
// blocks the dialog, its window gives up the hint; it takes it back once it is free again.
class ModalGivesWay : public QObject {
public:
    static constexpr const char* Name = "modalGivesWay";
    explicit ModalGivesWay(QDialog* dialog) : QObject(dialog) { setObjectName(Name); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::WindowBlocked && type != QEvent::WindowUnblocked) return false;
        const auto* dialog = static_cast<const QDialog*>(watched);
        if (QWindow* window = dialog->windowHandle()) {
            Qt::WindowFlags flags = window->flags();
            flags.setFlag(Qt::WindowStaysOnTopHint, type == QEvent::WindowUnblocked &&
                                                        (dialog->windowFlags() & Qt::WindowStaysOnTopHint));
            window->setFlags(flags);
        }
        return false;
    }
};

} // namespace

void SetModelessDialogStayOnTop(QDialog* dialog)
{
    if (!dialog) return;
    dialog->setWindowFlags(dialog->windowFlags() | Qt::WindowStaysOnTopHint);
    if (!dialog->findChild<QObject*>(ModalGivesWay::Name, Qt::FindDirectChildrenOnly))
        dialog->installEventFilter(new ModalGivesWay(dialog));
}

void ShowModelessDialog(QWidget* dialog)
{
    if (!dialog) return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// ---- small controls ----

QSliderAlpha::QSliderAlpha() : QSlider(nullptr) { setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum); }

QSize QSliderAlpha::sizeHint() const { return QSize(zelk::CVazav::MagInt(100), zelk::CVazav::MagInt(12)); }

ClickableLabel::ClickableLabel(QWidget* parent, Qt::WindowFlags flags) : QLabel(parent, flags)
{
    setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::mousePressEvent(QMouseEvent*) { emit clicked(); }

WidgetGrad::WidgetGrad(QWidget* parent) : QWidget(parent)
{
    InitShellResources();
    setContentsMargins(4, 4, 4, 4);
    setCursor(Qt::PointingHandCursor);
    // A missing picture leaves the gear empty, and the chip shows the preview alone.
    zelk::GetQtResource(QStringLiteral(":/images/gear_12.png"), &m_gear);
    zelk::ApplyUIMag(&m_gear);
    ApplyGearColor(m_gear);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
}

QSize WidgetGrad::sizeHint() const { return QSize(zelk::CVazav::MagInt(120), zelk::CVazav::MagInt(24)); }

void WidgetGrad::mousePressEvent(QMouseEvent*)
{
    if (m_openEditor)
        m_openEditor();
    else
        qWarning("The gradient chip has no gradient editor to open.");
}

void WidgetGrad::paintEvent(QPaintEvent*)
{
    zelk::CImageView view(width(), height());
    if (const zelk::CGradMapMaker* gradient = m_gradient ? m_gradient() : nullptr) {
        if (m_colours) {
            zelk::TBpp32 foreground, background;
            m_colours(foreground, background);
            zelk::DrawGradPreview(view, *gradient, foreground, background);
        } else {
            // The tool's own setting, which also keeps its Custom tables current.
            const bool writable = !m_tablesWritable || m_tablesWritable();
            zelk::DrawGradPreview(view, zelk::HM()->Control(), *gradient, writable);
            // The tables wait for the stroke to end; paint again soon to bring them up to date.
            if (!writable) QTimer::singleShot(50, this, [this] { update(); });
        }
    }
    if (m_gear.Width() > 0 && m_gear.Height() > 0) {
        zelk::CBltInfo<zelk::TBpp32> info;
        info.cacheIndex = -1;
        info.type = zelk::TBltType::NormalDA;
        info.opacity = 255;
        view.Blt(&info, view.Width() - m_gear.Width(), view.Height() / 2 - m_gear.Height() / 2, &m_gear);
    }
    QPainter painter(this);
    view.Display(&painter, 0, 0);
}

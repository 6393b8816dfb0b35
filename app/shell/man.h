// The window manager through which the front end finds the main window and its panels,
// the icons and icon-bearing actions that follow the interface magnification and style,
// and three small controls shared by the option bars and the docks.
//
// Icons are the resources ":/images/" + name + ".png"; a picture with a double-size
// version has a second file with "_x2" before ".png", used from a magnification of 2 on.
// Everything here runs on the GUI thread.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/pixel.h"

#include <QFileSelector>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QObject>
#include <QSlider>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QDialog;
class QMouseEvent;
class QPaintEvent;

class MainWindow;
class WidgetNavi;
class WidgetLayer;
class WidgetBrush;
class WidgetBrushControl;
class WidgetBrushPreview;
class WidgetBrushSize;
class WidgetColor;
class WidgetColorHistory;
class WidgetPalette;
class WidgetCentral;
class WidgetReference;
class CMistHeronShortcut;

namespace zelk {
class CGradMapMaker;
}

// Registers the interface pictures (":/images/...") and the canvas cursors
// (":/images_cursor/...") once; safe to call again. The functions below that load
// pictures call it themselves.
void InitShellResources();

// The registry of the main window's panels. The pointers do not own: the widgets belong
// to the main window through Qt's parent ownership. They are null until Init.
class CWindowManager {
public:
    CWindowManager();

    // Stores the panels, argument order equal to member order.
    void Init(MainWindow* mainWindow, WidgetNavi* navi, WidgetLayer* layer, WidgetBrush* brush,
              WidgetBrushControl* brushControl, WidgetBrushPreview* brushPreview, WidgetBrushSize* brushSize,
              WidgetColor* color, WidgetColorHistory* colorHistory, WidgetPalette* palette,
              WidgetCentral* central, WidgetReference* reference);

    // The keyboard-shortcut table belongs to the settings floor, which builds it and
    // installs it here before anything reads it; not owned.
    void SetShortcutTable(CMistHeronShortcut* table) { m_shortcut = table; }
    // The installed table; reading it before installation is reported and gives null.
    CMistHeronShortcut* Shortcut() const;
    bool HasShortcutTable() const { return m_shortcut != nullptr; }

    MainWindow* m_mainWindow = nullptr;
    WidgetNavi* m_navi = nullptr;
    WidgetLayer* m_layer = nullptr;
    WidgetBrush* m_brush = nullptr;
    WidgetBrushControl* m_brushControl = nullptr;
    WidgetBrushPreview* m_brushPreview = nullptr;
    WidgetBrushSize* m_brushSize = nullptr;
    WidgetColor* m_color = nullptr;
    WidgetColorHistory* m_colorHistory = nullptr;
    WidgetPalette* m_palette = nullptr;
    WidgetCentral* m_central = nullptr;
    WidgetReference* m_reference = nullptr;
    // Shown when a memory allocation fails; composed before any translator is
    // installed, so it reads the same in every interface language.
    QString m_memoryWarning;

private:
    CMistHeronShortcut* m_shortcut = nullptr;
};

// The one window manager, made on the first call and kept until the process ends.
CWindowManager* Man();

// Actions whose icons follow the interface style: each registered action's icon path
// (name + ".png") is chosen again through a file selector whose one extra selector is
// the style name, so a resource folder "+" + style beside a picture overrides it.
class UIIconManager : public QObject {
    Q_OBJECT
public:
    explicit UIIconManager(const QString& styleName, QObject* parent = nullptr);

    // Registers the action (a second call replaces its path) and sets its icon.
    void setIcon(QAction* action, const QString& name);

    // The registry, for inspection: how many actions, and an action's path (empty when
    // it is not registered).
    int count() const { return int(m_icons.size()); }
    QString path(const QAction* action) const;
    // The file the selector chooses for a path under the current style.
    QString select(const QString& path) const { return m_selector.select(path); }

public slots:
    void updateIcons(QString styleName);
    void onActionDestroyed();

private:
    void setSelectors(const QString& styleName);

    QFileSelector m_selector;
    QHash<QAction*, QString> m_icons;
};

// The program's icon registry.
UIIconManager* IconManager();

// The icon of name + "_x2.png" from a magnification of 2 on, else of name + ".png";
// not registered.
QIcon UIIcon(QString name);
// A new action with the text and parent (which frees it), its icon registered with the
// program's icon manager; "_x2" is appended to the icon name when doubleSize is set and
// the magnification is 2 or more.
QAction* CreateAction(const QString& iconName, const QString& text, QObject* parent, bool doubleSize = false);
// Re-selects every registered icon for the style (lower case; empty for the default).
void UpdateIcons(const QString& styleName);

// The gear picture's shape lives in its alpha: every pixel keeps its alpha and takes the
// grey of the colour scheme, 0xDC in the dark style, 0x80 in the light one.
void ApplyGearColor(zelk::CImage32& image);

// Keeps a modeless dialog above the main window; its other window flags stay. While a modal
// window blocks it, it lets that window lie above it.
void SetModelessDialogStayOnTop(QDialog* dialog);
// Shows a modeless window in front and gives it the keyboard, so that its keys (Escape
// above all) reach it at once: the toolkit does that by itself only for modal dialogs,
// and a desktop without a window manager never does.
void ShowModelessDialog(QWidget* dialog);

// The option bars' value slider: a fixed preferred size at the magnification.
class QSliderAlpha : public QSlider {
public:
    QSliderAlpha();
    QSize sizeHint() const override;
};

// A label that reports a press of any button.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The gradient chip of the gradient tool's option bar: the current gradient's preview in
// the current colours with a gear at its right edge; a press opens the gradient editor.
// The chip sits below the main window, so the window hands it what it shows and does.
class WidgetGrad : public QWidget {
    Q_OBJECT
public:
    using TGradientSource = std::function<const zelk::CGradMapMaker*()>;
    // Foreground and background colours.
    using TColourSource = std::function<void(zelk::TBpp32& foreground, zelk::TBpp32& background)>;

    explicit WidgetGrad(QWidget* parent = nullptr);

    // The gradient to show; it may answer null (no gradient at the index), and then the
    // preview is left out. Without a source there is no preview either.
    void SetGradientSource(TGradientSource source) { m_gradient = std::move(source); }
    // Without a source the colours of the application's control record are used.
    void SetColourSource(TColourSource source) { m_colours = std::move(source); }
    void SetEditorOpener(std::function<void()> open) { m_openEditor = std::move(open); }
    // Whether the tool's gradient tables may be rebuilt now (no stroke reads them);
    // without it they always may.
    void SetTablesWritable(std::function<bool()> writable) { m_tablesWritable = std::move(writable); }

    QSize sizeHint() const override;
    const zelk::CImage32& Gear() const { return m_gear; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    zelk::CImage32 m_gear;
    TGradientSource m_gradient;
    TColourSource m_colours;
    std::function<void()> m_openEditor;
    std::function<bool()> m_tablesWritable;
};

// The reference dock: one picture to look at while drawing, a picture file, a native
// document or the clipboard's image. It pans by dragging, zooms, turns in 15-degree
// steps, mirrors and gives colours to an eyedropper. The picture's path is kept in
// Reference.ini of the data folder and the picture shown again when the dock is first
// shown at the next start.
//
// The view does not draw the picture itself: it forwards its events to the engine's
// reference view, which shows the picture on a private canvas of its own, apart from
// the user's documents.
//
// Reference.ini is outside input: its paths are bounded, and it is never deleted before
// the picture it names was read again, so a crash at any point keeps the list.
//
// GUI thread only.
#pragma once

#include "_vazav/panel/view_reference.h"
#include "app/docks/dock_panel.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCursor;
class QMenu;
class QToolBar;
class WidgetReference;

// What the reference dock needs of the windows around it. The main window installs
// them; a hook used before it is installed is reported and answers no.
struct NReferenceHooks {
    // Whether the active canvas window's view is mirrored; false without one.
    std::function<bool()> activeCanvasMirrored;
    // The root of the program's web service, with its trailing "/".
    std::function<QString()> webRoot;
};
void InstallReferenceHooks(const NReferenceHooks& hooks);

class WidgetReferenceMain : public QWidget {
    Q_OBJECT
public:
    // Longest path Reference.ini may hold for a slot; longer values are skipped.
    static constexpr int PATH_MAX_CHARS = 4096;
    // After the last picture began loading, resizes fit it again for this long, so it
    // stays fitted while the dock settles.
    static constexpr int64_t REFIT_MS = 4999;

    explicit WidgetReferenceMain(QWidget* parent = nullptr);
    ~WidgetReferenceMain() override;

    static QString settingsPath();
    // The picture of slot 0 in the last run, read without deleting the list.
    void loadLastImage();
    // The non-empty slots written to Reference.ini, or the file removed when none is
    // left; false when the file could not be written or removed.
    bool saveLastImage();
    // True when the picture was shown; a missing file does nothing (false), a file that
    // cannot be read says "Open failed" with its name and leaves the picture shown, and
    // the list, as they were.
    bool importImage(QString path);
    void importImageAndInit(QString path);
    // Web addresses are not imported.
    void importUrl(QUrl url);
    static QString randomUrl();
    static QString downloadPath(int kind);

    void onAddFile();
    void onAddClipboard();
    void onAddNetwork();
    void onRemove();
    void onZoomIn();
    void onZoomOut();
    void onZoomInit();
    void onLeft();
    void onRight();
    void onNorot();
    void onFlip();

    bool buttonEnabled(int id) const;
    void updateCursor();

    zelk::CVazavReferenceView& Viewer() { return m_viewer; }
    bool RightDrag() const { return m_rightDrag; }
    // The eyedropper cursor (also when its picture is missing).
    const QCursor& SpoitCursor() const { return *m_spoitCursor; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    WidgetReference* Dock() const;
    bool spoitMode() const;
    bool flipMode() const;
    void updatePanel();
    // The application's colour around the canvas, into the viewer's settings.
    void copyDeskColor();

    zelk::CVazavReferenceView m_viewer;
    std::unique_ptr<QCursor> m_spoitCursor;
    bool m_firstShow = true;
    bool m_rightDrag = false;
    int64_t m_loadTick = 0;
};

class WidgetReferencePanel : public QWidget {
    Q_OBJECT
public:
    // The button ids of buttonEnabled, in the order of the bar.
    enum TButton : int {
        ButtonAdd = 0,
        ButtonRemove = 1,
        ButtonZoomIn = 2,
        ButtonZoomOut = 3,
        ButtonZoomFit = 4,
        ButtonSpoit = 5,
        ButtonLeft = 6,
        ButtonNorot = 7,
        ButtonRight = 8,
        ButtonFlip = 9,
        BUTTON_COUNT = 10,
    };

    explicit WidgetReferencePanel(WidgetReferenceMain* view, QWidget* parent = nullptr);

    bool isSpoitMode() const;
    bool isFlipMode() const;
    void updatePanel();
    static QString Str(int id);

    QToolBar* Bar() const { return m_bar; }
    QAction* Button(int id) const { return id >= 0 && id < BUTTON_COUNT ? m_buttons[id] : nullptr; }
    QAction* RandomAction() const { return m_random; }
    QAction* FileAction() const { return m_popFile; }
    QAction* ClipboardAction() const { return m_popClipboard; }
    QMenu* AddMenu() const { return m_menu; }
    // Enables the clipboard entry by the clipboard's contents, as the menu does when
    // it opens.
    void prepareAddMenu();

public slots:
    void onAdd();
    void onAddRandom();
    void onRemove();
    void onZoomIn();
    void onZoomOut();
    void onZoomInit();
    void onLeft();
    void onNorot();
    void onRight();
    void onFlip();
    void onPopFile();
    void onPopClipboard();

private:
    // The view's operation, then the buttons follow the view's state.
    void run(void (WidgetReferenceMain::*op)());

    WidgetReferenceMain* m_view;
    QToolBar* m_bar = nullptr;
    QAction* m_buttons[BUTTON_COUNT] = {};
    QAction* m_random = nullptr;
    QAction* m_popFile = nullptr;
    QAction* m_popClipboard = nullptr;
    QMenu* m_menu = nullptr;
};

class WidgetReference : public DockPanel {
public:
    explicit WidgetReference(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    WidgetReferencePanel* Panel() const { return m_panel; }
    WidgetReferenceMain* Main() const { return m_main; }

private:
    WidgetReferencePanel* m_panel = nullptr;
    WidgetReferenceMain* m_main = nullptr;
};

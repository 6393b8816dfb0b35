// One canvas window: a view of one document, shown as a tab of the central area. It owns
// the engine side of the view (zelk::HeronCanvas) and the canvas's brush input thread,
// turns mouse, tablet and key input into engine events, lays out and repaints the
// canvas, carries the document's edit and view commands and saves the document.
//
// Several windows may show one document: a window built on an existing document shares
// it and its undo history; the document goes with the last window that holds it.
#pragma once

#include "_vazav/document/raster_option.h"
#include "_vazav/layer/layer_type.h"
#include "zelk/core/image.h"
#include "zelk/core/rect.h"
#include "zelk/core/tile_size.h"

#include <QCursor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCloseEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QScrollBar;
class QTabletEvent;
class QTimer;
class QTimerEvent;
class QUrl;
class QStringList;
class QWheelEvent;

namespace zelk {
class CVazavAutoSave;
class CVazavEngine;
class CVazavViewEvent;
class HeronCanvas;
class HeronCanvasThread;
class HeronData;
class HeronLapse;
struct CStrokePoint;
template <class T, int N>
class CImageTile;
} // namespace zelk

// Why the window's document could not be filled; the window then holds no document
// and is to be closed by its maker.
enum class TCanvasLoad : int {
    Ok = 0,
    // All document slots are in use.
    NoSlot,
    // The reader refused the file, or the file is not there.
    ReadFailed,
    // A side is beyond what a document may have.
    TooLarge,
    // The canvas is busy; nothing was read.
    Refused,
    // The file is well formed but of a variant the reader does not take.
    Unsupported,
};

class WidgetCanvas : public QWidget {
    Q_OBJECT

public:
    // Pointer kinds handed to the engine: the mouse, the pen and every button but the
    // right one are 3; the right button is 5.
    static constexpr int KindMouse = 3;
    static constexpr int KindRight = 5;
    // The largest side a document may have.
    static constexpr int MaxSide = 32760;
    // The refusal of a picture whose sides no document may have, with the sides it
    // states and the range a side may take.
    static QString TooLargeText(int width, int height);

    // data null makes a new document (refused with a message when every document slot
    // is in use: HasDocument() is then false); otherwise the window shares data.
    WidgetCanvas(QWidget* parent, zelk::HeronData* data);
    ~WidgetCanvas() override;

    // Whether the window holds a document; false only when no slot was left.
    bool HasDocument() const { return m_canvas != nullptr; }
    zelk::HeronCanvas* Canvas() const { return m_canvas.get(); }
    zelk::HeronCanvasThread* Thread() const { return m_thread.get(); }
    zelk::CVazavAutoSave& AutoSave() { return *m_autoSave; }
    zelk::HeronLapse& Lapse() { return *m_lapse; }

    // --- The document -------------------------------------------------------------
    void InitData(zelk::HeronData* data);
    void AfterInitialize();
    bool Initialize(int width, int height, int dpi, zelk::TLayerType type);
    bool Initialize(zelk::CImageTile<zelk::CImage64, zelk::IMAGE_TILE_SIZE>& image);
    bool Initialize(zelk::CImageTile<zelk::CImage32, zelk::IMAGE_TILE_SIZE>& image);
    bool Initialize(zelk::CImageTile<zelk::CImage8, zelk::IMAGE_TILE_SIZE>& image);
    bool Initialize(zelk::CImageTile<zelk::CImage1, zelk::IMAGE_TILE_SIZE>& image);
    bool Initialize(zelk::CImage32* image);
    bool Initialize(zelk::CImage8* image);
    bool Initialize(zelk::CImage1* image);
    // One 32-bit layer per frame, bottom to top, each in a folder of its own with
    // inFolders; the first frame gives the canvas size. The frames are used up.
    bool InitializeFrames(std::vector<zelk::CImage32>& frames, bool inFolders);
    // A picture file (any format the document road reads as a picture) into the new
    // document; the result says why it failed, and a failed read leaves no document.
    TCanvasLoad InitializeImage(const std::wstring& path);
    // A layered PSD file, a native package. A file the reader refuses is a failure:
    // the warning is shown and false returned; the maker closes the window.
    bool InitializePSD(std::wstring path);
    bool InitializeQVP(const std::wstring& path);
    // The result of the last Initialize variant (Ok after a success).
    TCanvasLoad LastLoad() const { return m_lastLoad; }
    // Whether the last open read the file as it is: a document cut to the canvas
    // limits is not the file's and must not take its name.
    bool OpenedWhole() const { return m_cutNote.isEmpty(); }

    bool IsEdited() const;
    QString AutoSaveFolder() const;
    zelk::CRasterizeOption GetRasterizeOption() const;
    void UpdateDisplayProfile();
    static QString Str(int id);
    // Stops and frees the brush thread, then releases the canvas controller; the
    // last window of a document deletes its autosave files first.
    void FreeAC();

    // The unsaved-changes mark: closing asks even when the history says unchanged.
    bool UnsavedMark() const { return m_unsavedMark; }
    void SetUnsavedMark(bool on) { m_unsavedMark = on; }
    // Set by the main window once the window is placed; nothing is painted before.
    bool ReadyToPaint() const { return m_readyToPaint; }
    void SetReadyToPaint(bool on) { m_readyToPaint = on; }

    // --- Input --------------------------------------------------------------------
    void onKeyPress(QKeyEvent* e);
    void onKeyRelease(QKeyEvent* e);
    void onTabletProximity(QTabletEvent* e);
    bool ApplyTransform();
    bool CancelTransform();
    // Ends a pending transform as its panel's OK does: committed when it changed
    // something (true), put back when it did not. While it is pending its content is
    // held out of the layer, so whatever writes the document ends it first.
    bool EndTransform();
    void updateCursorPos();
    void updateCanvasCaption();
    void updateStatusCaption();
    bool useMouseEvent() const;
    double mousePressure(bool release) const;
    QPoint CursorPos() const { return m_cursorPos; }
    bool CursorInCanvas() const { return m_cursorInCanvas; }
    bool RightLock() const { return m_rightLock; }
    bool StylusDown() const { return m_stylusDown; }
    double LastX() const { return m_lastX; }
    double LastY() const { return m_lastY; }
    // Whether the brush thread still holds queued events.
    bool BrushQueueBusy() const;

    void onMouseDown(double x, double y, double pressure, int id, int kind);
    void onMouseMove(double x, double y, double pressure, int id, int kind);
    void onMouseUp(double x, double y, double pressure, int id, int kind);
    // Ends a press whose release went elsewhere (a menu or popup opened while the
    // button was down took it), at the last point the press reached; HELD is what the
    // window system says is down now.
    void endLostRelease(Qt::MouseButtons held);
    void onWintab(const zelk::CStrokePoint& point);
    void onStylusThread(const zelk::CStrokePoint& point, int id, int kind);

    // --- Repaint, cursors, brush-size ring ----------------------------------------
    static QCursor* MyCursor(const QString& name, int hotX, int hotY);
    void LoadCursorMH();
    void updateCursor();
    void onResize();
    void onUpdate();
    void checkRepaint();
    void onUpdateDirty();
    void onUpdateAnts();
    void onBrushSize(double size, bool centred);
    void onBrushSizeForce(double size, bool centred);
    bool showBrushSize() const;
    void drawBrushSize(QPainter& painter, bool centred);
    static QString debugRect(const QString& label, int x, int y, int w, int h);
    void paintEventDebug(QPaintEvent* e);
    // The network-busy mark in the view's corner while web requests are pending: phaseMs
    // is the time since the last sketch post; a phase below 0 takes the mark away.
    void onNetworkAnimation(int64_t phaseMs);
    // The mark's place in widget coordinates: a square at (8, 8) of 1.3 times the width
    // of the sketch-service icon.
    QRect networkMarkRect() const
    {
        const int side = int(m_iconPixiv.Width() * 1.3);
        return QRect(8, 8, side, side);
    }
    // The cursor shown now, as its table name ("" for the standard arrow); for tests
    // and diagnostics.
    QString CursorName() const { return m_cursorName; }
    // The last ring rectangle in widget coordinates (empty when none is drawn).
    zelk::NRECT RingRect() const { return m_ringRect; }
    // The outer circle's rectangle of the last paint; null when it drew no ring.
    QRect LastRing() const { return m_lastRing; }
    // The pointer ring's diameter: brush size times zoom, halves away from zero, odd.
    static int RingDiameter(double brushSize, double zoom);
    // The cursor table's name for an edit-context cursor id ("" for the arrow).
    static QString CursorNameFor(int id, int handle, bool handDown);
    // The drawn cursor of an id at the current magnification for the hand (new, owned by
    // the caller); null for an id Qt's shapes serve or whose picture is missing.
    static QCursor* ImageCursorFor(int id, bool rightHanded);

    // --- Edit and view commands ---------------------------------------------------
    void HideTransformWidget();
    bool IsMoving() const;
    void getSelectedImageSize(int& width, int& height) const;
    void setMovePos(float x, float y);

    // --- Saving -------------------------------------------------------------------
    bool fileSave();
    bool fileSaveAs();
    bool fileSaveAsDate();
    bool fileSaveTo(QString path, bool forceFull, bool setDocumentPath);
    QString saveAsPath();
    QString dateFileName(const QString& filter);
    static QString saveAsFilter();
    // What a paste or a new canvas from the clipboard tells of a picture that does not read.
    static QString ClipboardUnreadableText();
    // A paste that needs more layers than the document has room for.
    static QString ClipboardNoRoomText();
    // A paste whose picture the current vector layer has no room for.
    static QString ClipboardNoObjectRoomText();
    void fileSaveWorkSpace();
    // The path and format a dialog would ask for, for tests: when set, saveAsPath and
    // dateFileName return it instead of asking.
    static void SetSavePathForTest(const QString& path);

    // Asked at every progress report of a document file operation, after the
    // overlay; false stops the operation. For tests that end a write midway.
    using TProgressHook = std::function<bool(int done, int total)>;
    static TProgressHook& ProgressHook();
    // The document road's progress: the central area's overlay, then the hook; false
    // cancels.
    static bool RoadProgress(int done, int total);

    // --- Still-image export ----------------------------------------------------------
    // Each asks for its options and its file, writes beside the file and replaces it
    // only when complete. True when the file was written; false when a dialog was
    // cancelled, the progress was cancelled (the old file stays) or the export failed
    // (after a message).
    bool fileExport();
    bool fileExportCMYK();
    bool fileExportICO();
    bool fileExportBase64();

    // --- Animation export -------------------------------------------------------------
    // One frame per root layer, each lasting its layer's frame count at the chosen rate.
    // True when the file was written; false when a dialog or the progress was cancelled
    // (the old file stays) or the export failed (after a message). The canvas must be
    // idle: frames are drawn under the edit guard.
    bool fileExportAGIF();
    bool fileExportAPNG();
    // Every frame one video frame at the chosen rate, through the ffmpeg the resolver
    // found; an odd width or height loses its last column or row. Same answers as above.
    bool fileExportMP4();
    // Rows from the top, pixels from the left, four bytes each: red, green, blue, alpha.
    static std::vector<uint8_t> GetGifData(const zelk::CImage32& image);
    // A frame of units at fps in hundredths of a second, truncated.
    static unsigned GifDelay(int units, int fps);
    // Asks whether and how to shorten the animated PNG at path and where to put the GIF,
    // then converts; false when path is no animated PNG or the user cancelled.
    static bool Apng2Gif(const std::wstring& path);
    // source into an endlessly looping GIF at target; seconds above 0 and below
    // totalSeconds drop frames evenly to play in about that time. A damaged source
    // gives a message and writes nothing; true when target was written.
    static bool Apng2Gif(const std::wstring& source, const std::wstring& target, int seconds,
                         double totalSeconds);

    // --- Posting buttons and time-lapse ----------------------------------------------
    // The menus of the two on-canvas buttons, shown at the last pointer position.
    void onHeronButton();
    void onPixivButton();
    // The window's posting actions, in this order; PostActionCount stands for a
    // separator in a menu's list.
    enum TPostAction {
        ActClear,
        ActGalleryShare,
        ActGalleryWeb,
        ActWorkSpace,
        ActBeginLapse,
        ActEndLapse,
        ActSketchShare,
        ActSketchWeb,
        PostActionCount
    };
    QAction* PostAction(TPostAction which) const;
    // Runs in place of the menu's own loop while set, for tests: it may read the menu
    // and trigger one of its actions.
    using TPostMenuHook = std::function<void(QMenu& menu, const QPoint& globalPos)>;
    static TPostMenuHook& PostMenuHook();
    // Asks for the animated PNG and starts recording into it; false when cancelled or
    // the file cannot be made (after a message).
    bool timeLapseBegin();
    // Ends the recording, logs its timings and offers to convert the file to a GIF.
    void timeLapseEnd();

signals:
    void closed(WidgetCanvas* window);

public slots:
    void onEditUndo();
    void onEditRedo();
    void onEditCut();
    void onEditCopy();
    void onEditCopyMerged();
    void onEditPaste();
    void onEditTrimming();
    void onEditResolution();
    void onEditResize();
    void onEditRotateLeft();
    void onEditRotateRight();
    void onEditMirror();
    void onViewZoomIn();
    void onViewZoomOut();
    void onViewZoomAdjust();
    void onViewZoom100();
    void onViewZoom200();
    void onViewFlip();
    void onViewFlipInit();
    void onViewRight();
    void onViewLeft();
    void onViewActiveLayer();
    void fileOpenAsLayer();

    void timerBrush();
    void onScrollBar(int action);
    void onScrollBarReleased();

    // Posting buttons and time-lapse recording.
    void onActHeronClear(bool checked);
    void onActHeronGetShare(bool checked);
    void onActHeronGetWeb(bool checked);
    void onActHeronWork(bool checked);
    void onActHeronBeginLapse(bool checked);
    void onActHeronEndLapse(bool checked);
    void onActHeronPixivShare(bool checked);
    void onActHeronPixivWeb(bool checked);

protected:
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void tabletEvent(QTabletEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    // What the input drew, shown now or at the next frame.
    void ShowInput();
    void ShowFrame();
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // Runs the after-input steps: repaint check, titles, panels, cursor.
    void AfterInput(int32_t flags);
    bool LoadFailed(TCanvasLoad why);
    bool InitializeCore(bool sides, const std::function<zelk::CVazavEngine*(int dpi)>& make);
    // Reads a file into the document through the document road; a failed read
    // leaves the document as it was. partlyDrawn: the layers whose 3D scene opened
    // drawn in part; why receives the road's sentence.
    TCanvasLoad OpenThroughRoad(const std::wstring& path, QStringList* damaged,
                                QStringList* partlyDrawn = nullptr, QString* why = nullptr);
    enum { SaveDone = 0, SaveFailed = 1, SaveCancelled = 2 };
    int SaveFlat(const QString& path, const QString& ext);
    int SaveQvp(const QString& path, bool forceFull);
    int SavePsd(const QString& path);
    void UndoStep(bool redo);
    void RotateCanvas(int type, const char* label);
    void ZoomBy(const std::function<void(zelk::CVazavViewEvent&)>& zoom);
    void FlipView(bool reset);
    void RotateView(bool right);
    // Mouse events Qt makes from pen events carry nothing new while the pen draws.
    bool SynthesizedFromPen(const QMouseEvent* e) const;
    void CreatePostActions();
    // The current layer is a raster layer holding at least one stored tile.
    bool CanClearFromButton() const;
    void ShowPostMenu(const std::vector<TPostAction>& items);
    // A frame could not be written: the recording has ended; the user is told.
    void LapseWriteFailed();

    std::unique_ptr<zelk::HeronCanvas> m_canvas;
    std::unique_ptr<zelk::HeronCanvasThread> m_thread;
    std::unique_ptr<zelk::CVazavAutoSave> m_autoSave;
    std::unique_ptr<zelk::HeronLapse> m_lapse;
    // The file the running recording writes.
    QString m_lapsePath;
    bool m_unsavedMark = false;
    // Whether the last save wrote a state other than the history's start: undoing back
    // to the start then leaves the document unlike its file.
    bool m_savedAwayFromStart = false;
    bool m_readyToPaint = false;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    int m_timerId = 0;
    std::unique_ptr<QTimer> m_brushTimer;
    // The stroke's display is paced to frames: input shows at once when the last frame
    // is a frame's time ago, else the frame timer shows everything since at that time.
    std::unique_ptr<QTimer> m_frameTimer;
    int64_t m_lastFrameMs = -1000000;
    zelk::CImage32 m_iconHeron;
    zelk::CImage32 m_iconPixiv;
    std::vector<QAction*> m_actions;
    QPoint m_cursorPos;
    bool m_cursorInCanvas = false;
    // Between the pointer's enter and leave events.
    bool m_pointerInside = false;
    double m_lastX = 0;
    double m_lastY = 0;
    bool m_rightLock = false;
    bool m_stylusDown = false;
    // The mouse buttons whose press reached the engine and whose release has not.
    Qt::MouseButtons m_mouseHeld = Qt::NoButton;
    uint64_t m_undoSnapshot = 0;
    bool m_ringCentred = false;
    double m_ringSize = 0;
    zelk::NRECT m_ringRect{};
    std::vector<std::pair<QString, QCursor*>> m_cursors;
    QString m_cursorName;
    QRect m_lastRing;
    int64_t m_networkPhase = -1;
    QScrollBar* m_scrollH = nullptr;
    QScrollBar* m_scrollV = nullptr;
    TCanvasLoad m_lastLoad = TCanvasLoad::Ok;
    // Why the last open left the document untitled (its stated size was cut); "" else.
    QString m_cutNote;
    bool m_fullSaveNext = false;
    // Set while a tablet event is being handled, so that the mouse events Qt makes
    // from it are recognised.
    bool m_penActive = false;
};

// The two small windows of frame animation: the onion-skin colour dialog, whose swatches
// store a chosen colour in the settings record at once, and the playback window, which
// loops the active document's frames at a chosen rate from a cache of rendered frames.
//
// Both find the active canvas window through a source the main window gives them, as
// this floor lies below it. Everything runs on the GUI thread.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_view.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QColor;
class QComboBox;
class QTimer;
class WidgetCanvas;
class DialogOnionColor;

// The active canvas window, or null.
using TOnionCanvasSource = std::function<WidgetCanvas*()>;

// ---- onion-skin colours -------------------------------------------------------------

// One clickable swatch: kind 0 shows and sets the previous-frame colour, 1 the next.
class WidgetOnionColor : public QWidget {
    Q_OBJECT

public:
    WidgetOnionColor(QWidget* parent, DialogOnionColor* owner);

    int Kind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    // 0xAARRGGBB of the settings record.
    uint32_t Color() const;
    void SetColor(uint32_t argb);

    // Asks the user for a colour starting from the given one; true and the colour when
    // accepted. The system's colour dialog unless replaced (null restores it).
    using TColorChooser = std::function<bool(QColor& colour)>;
    static void SetColorChooser(TColorChooser chooser);

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    DialogOnionColor* m_owner;
    int m_kind = 0;
};

class DialogOnionColor : public QDialog {
    Q_OBJECT

public:
    explicit DialogOnionColor(QWidget* parent, TOnionCanvasSource activeCanvas = {});

    static QString Str(int id);
    QSize sizeHint() const override;
    WidgetOnionColor* Swatch(int kind) const { return kind == 0 ? m_prev : m_next; }
    // Lays the active canvas window out again so its onion skin shows the colours.
    void RefreshCanvas() const;
    // The window a first show centres over when the dialog has no parent.
    void SetCentreOver(QWidget* over) { m_over = over; }

    // Where the dialog was when last hidden, for the run.
    static int gPosX, gPosY;
    static bool gPosInit;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    TOnionCanvasSource m_activeCanvas;
    QPointer<QWidget> m_over;
    WidgetOnionColor* m_prev = nullptr;
    WidgetOnionColor* m_next = nullptr;
};

// Runs the colour dialog modally (through the canvas prompt runner); unless it is
// accepted both colours go back to what they were and the active canvas is laid out
// again. The dialog's result.
int ExecOnionColorDialog(QWidget* centreOver, const TOnionCanvasSource& activeCanvas);

// ---- playback -------------------------------------------------------------------------

class WidgetOnionFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int CacheCount = 1024;
    // The cache's byte budget: a thousand large frames would not fit in memory.
    static constexpr size_t DefaultCacheBytes = size_t(1) << 30;

    explicit WidgetOnionFrame(QWidget* parent);
    ~WidgetOnionFrame() override;

    void SetCanvasSource(TOnionCanvasSource source) { m_activeCanvas = std::move(source); }
    // True when the current frame has been shown for its full length.
    bool UpdateFrame(bool highQuality);
    void NextFrame(bool highQuality);
    void InitCache();
    void OnResize();
    // Carries out a resize request once it is 250 ms old; true when it did.
    bool CheckResize();
    void MyResizeEvent();
    void UpdateView() { update(); }
    // Renders ahead the next frame to show, once the events now waiting have run; nothing
    // while the canvas is busy. The playback window asks for it after each tick.
    void RenderAheadLater(bool highQuality) { ScheduleAhead(highQuality); }

    int Position() const { return m_position; }
    bool LastFromCache() const { return m_lastFromCache; }
    const zelk::CImage32& FrameImage() const { return m_frame; }
    const zelk::CImageView& ViewImage() const { return m_view; }
    // Bytes of the cached frames that hold more than one pixel.
    size_t CacheBytes() const;
    int CachedFrames() const;
    // Frames the ticks took from the renders made ahead of them.
    int FramesTakenAhead() const { return m_takenAhead; }
    // The byte budget; the oldest frames go first when a new one would pass it.
    void SetCacheByteCap(size_t bytes) { m_byteCap = bytes; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct NEntry {
        zelk::CImage32 image{1, 1};
        int layerId = -1;
        int64_t editId = 0;
        bool valid = false;
        // Order of storing, for eviction.
        uint64_t stored = 0;
    };
    void ClearFrame();
    void Store(int index, int layerId, int64_t editId);

    // The frame the next tick is likely to render, rendered ahead between ticks: the
    // document is read on the GUI thread while nothing else works on it, the scaling and
    // finishing of that private copy run on another thread, and a tick that finds it
    // done for its frame, size and quality takes it in place of rendering.
    struct NAhead;
    static constexpr int kAheadFrames = 3;
    void ScheduleAhead(bool highQuality);
    void PrepareAhead(bool highQuality);
    bool TakeAhead(int index, int layerId, int64_t editId, int width, int height, bool highQuality);
    void DropAhead();
    std::vector<std::unique_ptr<NAhead>> m_ahead; // at most kAheadFrames
    bool m_aheadScheduled = false;
    bool m_aheadQuality = true; // the quality asked for last, as the window starts with
    int m_takenAhead = 0;

    std::vector<NEntry> m_cache;
    bool m_lastFromCache = false;
    QPointer<WidgetCanvas> m_owner;
    zelk::CImageView m_view;
    zelk::CImage32 m_frame{1, 1};
    int m_position = 0;
    int64_t m_lastBackgroundEdit = -1;
    int m_hold = 0;
    uint64_t m_resizeTick = 0;
    bool m_resizePending = true;
    size_t m_byteCap = DefaultCacheBytes;
    uint64_t m_storeCount = 0;
    TOnionCanvasSource m_activeCanvas;
};

class DialogOnionPlay : public QDialog {
    Q_OBJECT

public:
    explicit DialogOnionPlay(QWidget* parent, TOnionCanvasSource activeCanvas = {});
    ~DialogOnionPlay() override;

    static void SetFpsCombo(QComboBox* combo);
    static int GetFps(int index);
    static void SetFps(QComboBox* combo, int fps);
    void SetFps(int fps) { SetFps(m_combo, fps); }
    void SetFpsIndex(int index);
    int GetFpsIndex() const;
    void InitCache();

    WidgetOnionFrame* Frame() const { return m_frame; }
    QComboBox* Combo() const { return m_combo; }
    QCheckBox* HighQuality() const { return m_hq; }
    QCheckBox* Play() const { return m_play; }
    QTimer* Timer() const { return m_timer; }

    QSize sizeHint() const override;

public slots:
    void onCombo(int index);
    void onCheckHQ();
    void timerAnim();

protected:
    void changeEvent(QEvent* e) override;

private:
    TOnionCanvasSource m_activeCanvas;
    WidgetOnionFrame* m_frame = nullptr;
    QComboBox* m_combo = nullptr;
    QCheckBox* m_hq = nullptr;
    QCheckBox* m_play = nullptr;
    QTimer* m_timer = nullptr;
    std::vector<int64_t> m_ticks;
};

// The one playback window of the run, or null; made on first use with the main window
// as parent and kept above it. Its frame cache is emptied by InitCache() whenever the
// panels refresh for a change of the frames.
DialogOnionPlay* GetDialogOnionPlay();
DialogOnionPlay* CreateDialogOnionPlay(QWidget* parent, TOnionCanvasSource activeCanvas);
bool OnionPlayDialogVisible();

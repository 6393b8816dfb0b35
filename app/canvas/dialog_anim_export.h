// The option dialogs of the animation exports and of turning an animated PNG into an
// animated GIF. Every choice is kept for the run only.
#pragma once

#include "app/canvas/dialog_save_options.h"

#include <QSize>
#include <QString>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QSpinBox;

// The frame-rate row shared by every animation export: an editable list of common
// rates and an "fps" label.
class CFpsBox {
public:
    static constexpr int kMin = 1, kMax = 120;
    // Used when the text is not a number.
    static constexpr int kFallback = 8;
    explicit CFpsBox(QWidget* parent);
    QHBoxLayout* Row() const { return m_row; }
    QComboBox* Box() const { return m_box; }
    int getFps() const;
    void setFps(int fps);
    // The rate a typed text stands for: a decimal whole number clamped to kMin ... kMax.
    static int ParseFps(const QString& text);

private:
    QComboBox* m_box = nullptr;
    QHBoxLayout* m_row = nullptr;
};

class DialogAGIF : public DialogPlaced {
    Q_OBJECT

public:
    DialogAGIF();
    static QString Str(int n);
    int getFps() const { return m_fps.getFps(); }
    void setFps(int fps) { m_fps.setFps(fps); }
    bool infiniteLoop() const;
    QSize sizeHint() const override;
    const CFpsBox& Fps() const { return m_fps; }
    QCheckBox* LoopBox() const { return m_loop; }

    static bool gInfiniteLoop;
    static NDialogPos gPos;

private:
    CFpsBox m_fps;
    QCheckBox* m_loop = nullptr;
};

class DialogAPNG : public DialogPlaced {
    Q_OBJECT

public:
    DialogAPNG();
    static QString Str(int n);
    int getFps() const { return m_fps.getFps(); }
    void setFps(int fps) { m_fps.setFps(fps); }
    bool getTransparent() const;
    bool infiniteLoop() const;
    int loopCount() const;
    // 0 (endless) while the loop box is ticked, else the count.
    int playCount() const;
    QSize sizeHint() const override;
    const CFpsBox& Fps() const { return m_fps; }
    QCheckBox* TransparentBox() const { return m_trans; }
    QCheckBox* LoopBox() const { return m_loop; }
    QSpinBox* CountBox() const { return m_count; }
    QLabel* CountLabel() const { return m_countLabel; }

    static bool gTrans;
    static bool gInfiniteLoop;
    static int gLoopCount;
    static NDialogPos gPos;

public slots:
    void onInfinite(bool on);

private:
    CFpsBox m_fps;
    QCheckBox* m_trans = nullptr;
    QCheckBox* m_loop = nullptr;
    QLabel* m_countLabel = nullptr;
    QSpinBox* m_count = nullptr;
};

// The video export's settings: only the frame rate.
class DialogMP4 : public DialogPlaced {
    Q_OBJECT

public:
    DialogMP4();
    static QString Str(int n);
    int getFps() const { return m_fps.getFps(); }
    void setFps(int fps) { m_fps.setFps(fps); }
    QSize sizeHint() const override;
    static NDialogPos gPos;

private:
    CFpsBox m_fps;
};

class DialogConvertGif : public DialogPlaced {
    Q_OBJECT

public:
    DialogConvertGif(const QString& line1, const QString& line2);
    static QString Str(int n);
    // The seconds to fit in when the box is ticked and holds a whole number; else 0.
    int seconds() const;
    QSize sizeHint() const override;
    QCheckBox* FitBox() const { return m_fit; }
    QComboBox* SecondsBox() const { return m_seconds; }
    static NDialogPos gPos;

public slots:
    void onCheckShort(bool on);

private:
    QCheckBox* m_fit = nullptr;
    QComboBox* m_seconds = nullptr;
};

class DialogOpenApng : public DialogPlaced {
    Q_OBJECT

public:
    DialogOpenApng();
    static QString Str(int n);
    QSize sizeHint() const override;
    QRadioButton* ConvertButton() const { return m_convert; }
    QRadioButton* CanvasButton() const { return m_canvas; }
    static NDialogPos gPos;

private:
    QRadioButton* m_convert = nullptr;
    QRadioButton* m_canvas = nullptr;
};

// Drops frames evenly so that a source of totalSeconds plays in about seconds; seconds
// of 0, or at least the total, keeps every frame. The first and the last always stay.
class CFrameThinning {
public:
    CFrameThinning(int seconds, double totalSeconds);
    // Whether the next frame in order stays; last: it is the source's final frame.
    bool Next(bool last);

private:
    double m_ratio = 0.0;
    double m_credit = 1.0;
};

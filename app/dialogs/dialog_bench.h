// The "Benchmark Log" window: timing lines that the program reports while it is shown,
// paired runs (parallel, then serial) of the costly operations on the active document,
// the worker thread count, and the engine's profiling counters switched on while it is
// visible. Modeless, one per run, created on first request by the main window.
#pragma once

#include "zelk/core/image_tile.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QComboBox;
class QTextEdit;
class WidgetCanvas;

// What the window reaches of the main window: its active canvas window (null for
// none) and a new document window on an image.
struct NBenchHost {
    std::function<WidgetCanvas*()> activeCanvas;
    std::function<void(zelk::CImageTile<zelk::CImage32>& image)> openImage;
};

class DialogBench : public QDialog {
    Q_OBJECT

public:
    explicit DialogBench(QWidget* parent);

    static void SetHost(NBenchHost host);

    void AddEdit(const QString& line);
    QString Log() const;
    QSize sizeHint() const override;
    QComboBox* ThreadCombo() const { return m_threads; }

    // label + " (MT): " / " (ST): " + ms + " [ms]"; with fps + " " + 1000 / ms + " [fps]",
    // the rate left out for 0 ms.
    static QString PassLine(const QString& label, bool parallel, int64_t ms, bool fps = false);
    // "Improvement: x" + serial / parallel; empty when the parallel time is 0.
    static QString ImprovementLine(int64_t parallelMs, int64_t serialMs);

public slots:
    void onClear(bool);
    void onUpdateView(bool);
    void onUpdateViewDirty(bool);
    void onUpdateViewDirty2(bool);
    void onViewCache(bool);
    void onOnUpdate(bool);
    void onVector(bool);
    void onStroke(bool);
    void onStroke2(bool);
    void onTheo(bool);
    void onTheo2(bool);
    void onCombo(int index);

protected slots:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    struct NPass {
        // The pass's own time instead of the clock's (the synthetic workload reports it).
        std::function<int64_t()> run;
        bool fps = false;
        // Hyphens after each pass line and after the improvement line; 0 none.
        int passSeparator = 0, endSeparator = 0;
        std::function<void()> afterPass;
    };
    // Parallel pass, serial pass, improvement; the parallel-running switch restored.
    void Paired(const QString& label, const NPass& pass);
    int64_t Timed(bool parallel, const std::function<int64_t()>& run);
    void updateViewDirty(int repeat);
    void LogView();
    WidgetCanvas* Active() const;

    QTextEdit* m_log = nullptr;
    QComboBox* m_threads = nullptr;
};

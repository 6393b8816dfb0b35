// The lens blur dialog: a radius on a piecewise-linear slider scale and a
// brightness exponent. The preview is computed progressively: a resumable job runs
// in slices of 100 ms on a 50 ms timer (the first after a restart 5 ms, so that rows
// show within a frame), and the canvas shows the rows done so far; a change restarts
// the job once the sliders rest for 301 ms.
#pragma once

#include "_vazav/heron/heron_filter.h"
#include "app/dialogs/filter/filter_dialog_frame.h"
#include "zelk/core/linear_mapper.h"

#include <cstdint>

class QLabel;
class QSlider;

class DialogFilterLensBlur : public FilterDialogFrame {
    Q_OBJECT

public:
    static bool gPosInit;
    static int gPosX;
    static int gPosY;
    // The last radius slider position.
    static int gLastRadius;

    static constexpr int RADIUS_MAX = 200;
    static constexpr int SETTLE_MS = 301;
    static constexpr int PERIOD_MS = 50;
    static constexpr unsigned long SLICE_MS = 100;
    static constexpr unsigned long FIRST_SLICE_MS = 5;

    DialogFilterLensBlur(WidgetCanvas* canvas, QWidget* parent);
    ~DialogFilterLensBlur() override;

    bool Filter() override;
    void UpdateChild() override;
    QSize sizeHint() const override;
    static QString Str(int id);

    double radiusValue() const;
    double brightValue() const;
    // The radius the apply hands to the engine: radiusValue() rounded, halves away.
    int appliedRadius() const;
    // (Re)starts the preview job.
    void InitProgressPreview();
    // One timer tick: restarts a settled change, then shows one slice.
    void Tick();

    QSlider* RadiusSlider() const { return m_radius; }
    QSlider* BrightSlider() const { return m_bright; }
    QLabel* RadiusCaption() const { return m_radiusValue; }
    QLabel* BrightCaption() const { return m_brightValue; }
    bool Running() const { return m_running; }
    const zelk::HeronFilter::LensPreview& Job() const { return m_job; }

protected:
    void AfterShow() override;
    void hideEvent(QHideEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

protected slots:
    void onPreviewChecked(bool) override;

private slots:
    void onValueChange(int);

private:
    void updateCaption();

    QSlider* m_radius = nullptr;
    QSlider* m_bright = nullptr;
    QLabel* m_radiusValue = nullptr;
    QLabel* m_brightValue = nullptr;
    zelk::CLinearMapper m_mapper;
    zelk::HeronFilter::LensPreview m_job;
    bool m_running = false;
    bool m_firstSlice = false;
    bool m_showReady = false;
    int m_timerId = 0;
    uint64_t m_lastChange = 0;
    bool m_dirty = false;
};

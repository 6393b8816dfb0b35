// What the three comic line dialogs share: sliders that stand for the generator's
// fields and remember their positions in the class's statics when a drag ends, a
// 151 ms settle on a 50 ms timer, Reset to the defaults, a new seed from the clock,
// and the common fields of the generator's record. Each dialog adds its own
// controls, fields and facade calls.
#pragma once

#include "app/dialogs/filter/filter_dialog_frame.h"

#include <memory>
#include <vector>

class QBoxLayout;
class QLabel;
class QPushButton;
class QSlider;

#include <QWidget>

namespace zelk {
class CFilterLineBase;
struct NRECT;
} // namespace zelk

// A square map on which the user picks a point, kept as fractions of its width and
// height (clamped to 0 to 1) in statics of the subclass; each subclass draws it.
class WidgetLinePointPicker : public QWidget {
    Q_OBJECT

public:
    QSize sizeHint() const override;

signals:
    // A drag ended; the point is where the button came up.
    void released();

protected:
    WidgetLinePointPicker(QWidget* parent, double& mx, double& my);
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void updateMousePos(QMouseEvent* e);
    double& m_mx;
    double& m_my;
    bool m_dragging = false;
};

class DialogFilterLine : public FilterDialogFrame {
    Q_OBJECT

public:
    static constexpr int SETTLE_MS = 151;
    static constexpr int PERIOD_MS = 50;

    // One slider: the static that remembers it, its default, range and text id.
    struct NSlider {
        int* value;
        int start;
        int min, max;
        int textId;
        // " %" or " px".
        const char* unit;
    };

    // Writes the defaults into the statics when reset (the seed too), then sets every
    // slider from its static.
    void InitParam(bool reset);
    void UpdateCaption();
    QString Str(int id) const;

    int SliderCount() const { return int(m_rows.size()); }
    QSlider* Slider(int i) const { return m_rows.at(size_t(i)).slider; }
    QLabel* Caption(int i) const { return m_rows.at(size_t(i)).label; }
    QPushButton* ResetButton() const { return m_reset; }
    QPushButton* SeedButton() const { return m_seedButton; }
    unsigned long Seed() const { return static_cast<unsigned long>(*m_seed); }

protected:
    DialogFilterLine(WidgetCanvas* canvas, NFilterDialogPos pos, int textBase, int* seed, QWidget* parent);

    // The slider rows into column, then Reset (text resetId) and Update Randomness
    // (the next id); the dialog connects them once its own controls exist.
    void AddSliders(QBoxLayout* column, const std::vector<NSlider>& sliders, int resetId);
    void ConnectControls();
    // The two-column layout of a dialog with a point map: the map and its caption on
    // the left; the right column is returned for the sliders.
    QBoxLayout* AddMapColumns(WidgetLinePointPicker* map, const QString& caption);
    // The length, length randomness, width, density and density randomness of the
    // first five sliders.
    void FillCommon(zelk::CFilterLineBase& lines) const;
    int Value(int i) const;
    // The rectangle a centre is laid out in: the selection's exact bounds when the
    // selection holds a tile, else the canvas. False without a canvas.
    bool ReferenceRect(zelk::NRECT& r) const;
    // Before the statics are reset or read (the sea-urchin centre).
    virtual void BeforeParam() {}
    // What Reset puts back beyond the sliders (a centre, a direction).
    virtual void ResetExtra() {}
    // A slider's caption; the aspect ratio has its own words.
    virtual QString CaptionText(int i, int value) const;
    void AfterShow() override;

protected slots:
    void onSliderMove(int);
    void onSliderRelease();
    void onPushReset();
    void onPushSeed();

private:
    struct NRow {
        NSlider row;
        QSlider* slider;
        QLabel* label;
    };
    std::vector<NRow> m_rows;
    int m_textBase;
    int* m_seed;
    QPushButton* m_reset = nullptr;
    QPushButton* m_seedButton = nullptr;
};

// Runs a line dialog as its Filter command does: constructed, InitParam(false),
// run modally, Filter() on OK.
template <class D>
int RunLineDialog(WidgetCanvas* canvas)
{
    auto dialog = std::make_unique<D>(canvas, nullptr);
    dialog->InitParam(false);
    if (ExecFilterDialog(*dialog) != QDialog::Accepted) return 0;
    return dialog->Filter() ? 1 : 0;
}

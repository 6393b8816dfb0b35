// Levels (mode 0) and Extracting Lines (mode 1): the current layer's histogram over
// an input bar (black point, gamma, white point) and, for levels only, an output
// bar. Every handle movement previews at once; OK applies the same record.
#pragma once

#include "app/dialogs/filter/filter_dialog_frame.h"
#include "zelk/filter/color_table.h"

class WidgetHistogram;
class WidgetLevelTrackbar;

class DialogFilterLevel : public FilterDialogFrame {
    Q_OBJECT

public:
    static bool gPosInit;
    static int gPosX, gPosY;

    DialogFilterLevel(WidgetCanvas* canvas, int mode, QWidget* parent);
    ~DialogFilterLevel() override;

    bool Filter() override;
    void UpdateChild() override;
    // From the input bar's handles; 1 in a dead zone of about a level round the
    // centre of the input range.
    double Gamma() const;
    zelk::CLevelTableInfo Info() const;
    void UpdateHistogramView();
    QString Str(int id) const;

    int Mode() const { return m_mode; }
    WidgetHistogram* Histogram() const { return m_histogram; }
    WidgetLevelTrackbar* InputBar() const { return m_input; }
    WidgetLevelTrackbar* OutputBar() const { return m_output; }

protected:
    void AfterShow() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    WidgetHistogram* m_histogram = nullptr;
    WidgetLevelTrackbar* m_input = nullptr;
    WidgetLevelTrackbar* m_output = nullptr;
    int m_mode = 0;
};

// The dialog being shown, reached by the bars' callbacks; null when there is none.
extern DialogFilterLevel* gDialogLevel;
// The preview of gDialogLevel's values.
void DialogLevelApplyPreview();
// Every callback of both bars: the histogram's range, the preview, the repaint.
void gLevelTrackChanged();

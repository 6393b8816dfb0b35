// The "Option" page of the brush editor for a unified brush: its destination, order,
// eraser and erase-through, which strokes are on, the swap of the current stroke with
// the next, and the three stroke pages in tabs. Every change goes through the
// editor's apply; only the swap changes the brush itself.
//
// GUI thread only.
#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QScrollArea;
class QTabWidget;
class WidgetBrushEditStroke;

namespace zelk {
class CBrushInfo;
}

// What the page asks of the editor that hosts it; each may be empty.
struct NBrushOption2Hooks {
    // The edited brush; null: the page changes nothing.
    std::function<zelk::CBrushInfo*()> brush;
    // The editor writes every control into the brush.
    std::function<void()> apply;
    // The brush may be written now (no stroke draws with it).
    std::function<bool()> writable;
    // After a stroke switch: the editor redraws its stroke previews.
    std::function<void()> strokesChanged;
    // After the swap wrote the brush: previews redrawn, brush marked changed.
    std::function<void()> swapped;
    // The stroke tab changed: the editor repaints (its previews show the tab).
    std::function<void()> tabChanged;
};

class WidgetBrushEditOption2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int STROKES = 3;
    // The stroke tab last shown by any page; a new page opens on it.
    static int gActiveTab;

    explicit WidgetBrushEditOption2(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    void init(zelk::CBrushInfo& brush);
    void enableDisable(const zelk::CBrushInfo& brush);

    int GetDest() const;
    int GetOrder() const;
    bool GetEraser() const;
    bool GetEraseThrough() const;
    bool GetEnabled(int stroke) const;
    WidgetBrushEditStroke* Stroke(int index) const;
    WidgetBrushEditStroke* Stroke() const;
    int CurrentStroke() const;
    void SetCurrentStroke(int index);

    NBrushOption2Hooks m_hooks;

    QComboBox* m_dest = nullptr;
    QComboBox* m_order = nullptr;
    QCheckBox* m_eraser = nullptr;
    QCheckBox* m_eraseThrough = nullptr;
    QCheckBox* m_stroke[STROKES] = {};
    QPushButton* m_swap = nullptr;
    QTabWidget* m_tabs = nullptr;
    QScrollArea* m_scroll[STROKES] = {};
    WidgetBrushEditStroke* m_page[STROKES] = {};

public slots:
    void onButtonSwap(bool);
    void onCombo(int);
    void onCheck(bool);
    void onTabIndex(int index);
};

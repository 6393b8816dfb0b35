// The canvas grid's unit and spacing, one tab per unit it edits: pixel (with its
// subdivisions), centimetre, millimetre and division. The dialog holds no grid of its
// own: Fill shows a grid record on every page and Apply writes the chosen page's
// values back, the rest of the record untouched. Decimal spacings are read and shown
// in the "C" locale whatever the user's locale, so "2.5" is two and a half everywhere.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

class QComboBox;
class QHideEvent;
class QLineEdit;
class QPaintEvent;
class QShowEvent;
class QTabWidget;

namespace zelk {
class CVazavGrid;
}

// One page of the dialog: its rows, a stretch below, nothing painted of its own.
class WidgetGridPage : public QWidget {
    Q_OBJECT
public:
    WidgetGridPage(int hintWidth, QWidget* parent);
    QSize sizeHint() const override;
    static QString Str(int id);

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    int m_hintWidth;
};

// The width and height fields of a spacing page, with its unit beside each.
class WidgetGridSpacing : public WidgetGridPage {
    Q_OBJECT
public:
    WidgetGridSpacing(int hintWidth, const QString& unit, const QString& start, QWidget* parent);
    QLineEdit* editX = nullptr;
    QLineEdit* editY = nullptr;
};

// Pixel spacings and the subdivisions of each cell.
class WidgetGridPixel : public WidgetGridSpacing {
    Q_OBJECT
public:
    explicit WidgetGridPixel(QWidget* parent = nullptr);
    QComboBox* comboSubdiv = nullptr;
};

class WidgetGridCm : public WidgetGridSpacing {
    Q_OBJECT
public:
    explicit WidgetGridCm(QWidget* parent = nullptr);
};

class WidgetGridMm : public WidgetGridSpacing {
    Q_OBJECT
public:
    explicit WidgetGridMm(QWidget* parent = nullptr);
};

class WidgetGridDiv : public WidgetGridPage {
    Q_OBJECT
public:
    explicit WidgetGridDiv(QWidget* parent = nullptr);
    // The counts 1 .. 40 as entries 0 .. 39.
    QComboBox* comboX = nullptr;
    QComboBox* comboY = nullptr;
};

class DialogGrid : public QDialog {
    Q_OBJECT
public:
    enum TUnitTab : int { TabPixel = 0, TabCm = 1, TabMm = 2, TabDiv = 3 };
    static constexpr int DIVISION_ENTRIES = 40;

    explicit DialogGrid(QWidget* parent = nullptr);

    // The current tab, which is the unit the dialog reports.
    int Unit() const;
    // The tab of unit, limited to 0 .. 3.
    void SetUnit(int unit);

    // Every page from the grid; its unit's tab current (an inch grid opens on pixels).
    void Fill(const zelk::CVazavGrid& grid);
    // The unit of the current tab and that page's values into the grid, which clamps
    // them. A field that does not read as a number gives 0; a division count the list
    // has no entry for (nothing selected) keeps the grid's count.
    void Apply(zelk::CVazavGrid& grid) const;

    QTabWidget* tabUnit = nullptr;
    WidgetGridPixel* pagePixel = nullptr;
    WidgetGridCm* pageCm = nullptr;
    WidgetGridMm* pageMm = nullptr;
    WidgetGridDiv* pageDiv = nullptr;

    static QString Str(int id);
    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};

// The whole grid settings step: the dialog filled from grid, run modally (through the
// canvas prompts, which tests answer), applied to grid when accepted. True when it was.
bool RunGridDialog(zelk::CVazavGrid& grid);

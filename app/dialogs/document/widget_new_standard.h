// The standard page of the new-canvas dialog: width and height in pixels, centimetres or
// inches, a resolution, paper and card templates, a transparent or coloured background,
// in comic mode the kind of the first layer, and the history of recently used sizes.
// The page only holds values; the dialog reads them when it makes the document.
//
// The three length-unit operations (initUnit, getPixel, unitChange) are shared by every
// page that has length fields.
#pragma once

#include "app/dialogs/document/canvas_sides.h"
#include "zelk/core/pixel.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QComboBox;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QStringListModel;
class WidgetBG;

// One size of the history: the texts' values as typed, their units and the resolution.
struct CNewHistory {
    double width = 10.0;
    double height = 10.0;
    int widthUnit = 0;
    int heightUnit = 0;
    int dpi = 600;

    bool operator==(const CNewHistory& o) const
    {
        return width == o.width && height == o.height && widthUnit == o.widthUnit &&
               heightUnit == o.heightUnit && dpi == o.dpi;
    }
};

class WidgetNewStandard : public QWidget {
    Q_OBJECT
public:
    // Units of the length fields, in the order of the unit boxes.
    enum TUnit : int { UnitPixel = 0, UnitCm = 1, UnitInch = 2 };
    // The history keeps this many sizes.
    static constexpr int kHistoryMax = 20;

    // The initial-layer row exists only with comicMode.
    explicit WidgetNewStandard(QWidget* parent = nullptr, bool comicMode = false);
    ~WidgetNewStandard() override;

    // ---- length units ----
    static void initUnit(QComboBox* box);
    // The field's text into px at dpi in unit; a text that is no number leaves px.
    static void getPixel(int& px, int dpi, int unit, QLineEdit* edit);
    // The field's text becomes px in unit (cm and inch truncated to two decimals).
    static void unitChange(int px, int dpi, int unit, QLineEdit* edit);
    // The text unitChange writes; null for a unit it leaves alone.
    static QString UnitLengthText(int px, int dpi, int unit);
    static QString UnitText(double value, int unit);

    // ---- values ----
    int getWidth() const { return sides.Px(CCanvasSides::Width); }
    int getHeight() const { return sides.Px(CCanvasSides::Height); }
    int getWidthUnit() const;
    int getHeightUnit() const;
    int getDpi() const;
    int getInitialLayer() const;
    int getBgIndex() const;
    zelk::TBpp32 BgColor() const;
    void setWidth(int px);
    void setHeight(int px);
    void setDpi(int dpi);
    void setInitialLayer(int i);
    void setWidthUnit(int u);
    void setHeightUnit(int u);
    // A remembered width (0) or height (1) text: shown, and the size made from it.
    void restoreText(int side, const QString& text);
    // Acts on the most recently constructed page that still exists.
    static void setBgIndex(int i);

    QLineEdit* WidthEdit() const { return sides.Edit(CCanvasSides::Width); }
    QLineEdit* HeightEdit() const { return sides.Edit(CCanvasSides::Height); }
    QComboBox* TemplateBox() const { return comboTemplate; }
    QComboBox* DpiBox() const { return comboDpi; }
    QComboBox* WidthUnitBox() const { return sides.UnitBox(CCanvasSides::Width); }
    QComboBox* HeightUnitBox() const { return sides.UnitBox(CCanvasSides::Height); }
    QComboBox* BgBox() const { return comboBG; }
    QComboBox* InitialLayerBox() const { return comboLayer; }
    WidgetBG* Swatch() const { return widgetBG; }
    QListView* HistoryList() const { return listHistory; }
    QPushButton* HistoryDeleteButton() const { return buttonDelete; }
    QPushButton* ExchangeButton() const { return buttonExchange; }

    // ---- history ----
    void openHistory(const QString& path);
    // False when the file could not be written (the old file stays).
    bool saveHistory(const QString& path);
    void addHistory();
    void refreshHistory();
    void updateControl();
    const std::vector<CNewHistory>& History() const { return history; }
    const QStringList& HistoryLines() const { return historyLines; }
    static QString HistoryLine(const CNewHistory& entry);
    // The sizes a history file holds, newest first: at most kHistoryMax, skipping
    // entries with a size that is negative or no number, or a resolution outside
    // 1 .. 2400.
    static std::vector<CNewHistory> ReadHistory(const QString& path);
    static bool WriteHistory(const QString& path, const std::vector<CNewHistory>& entries);

    static QString Str(int id);

public slots:
    void onWidthKeyUp();
    void onHeightKeyUp();
    void onUnitXChanged(int u);
    void onUnitYChanged(int u);
    void onDpiChanged(const QString& text);
    void onDpiChanged2(int index);
    void onTemplateSelect(int i);
    void onExchange();
    void onComboBG(int i);
    void onHistoryClick(const QModelIndex& index);
    void onHistoryDelete();

private:
    void onSwatchColor();
    void SideEdited(int side);

    CCanvasSides sides;
    QComboBox* comboTemplate = nullptr;
    QComboBox* comboDpi = nullptr;
    QComboBox* comboLayer = nullptr;
    QPushButton* buttonExchange = nullptr;
    QComboBox* comboBG = nullptr;
    WidgetBG* widgetBG = nullptr;
    QListView* listHistory = nullptr;
    QPushButton* buttonDelete = nullptr;
    QStringList historyLines;
    QStringListModel* historyModel = nullptr;
    std::vector<CNewHistory> history;
};

// The page setBgIndex acts on; null when none exists.
extern WidgetNewStandard* g_newStd;

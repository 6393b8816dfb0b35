// The colour dock: the drawing colour's chip pair, the transparent chip, decimal R, G,
// B fields with a hexadecimal code that copies and pastes, beside the colour picker.
// The dock owns no colour: it reads and writes the control record's foreground colour,
// background colour and transparent flag, and refreshes itself when told.
//
// GUI thread only.
#pragma once

#include "app/docks/dock_panel.h"
#include "zelk/core/image_view.h"
#include "zelk/core/pixel.h"

#include <QString>
#include <QWidget>

class QAction;
class QLineEdit;
class ClickableLabel;
class WidgetColorPicker;

// A painted chip of the information column: a fixed square of 30 points with its
// paint buffer.
class WidgetColorChip : public QWidget {
public:
    explicit WidgetColorChip(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    zelk::CImageView m_image;
};

// The foreground chip over the background chip.
class WidgetForeBG : public WidgetColorChip {
public:
    explicit WidgetForeBG(QWidget* parent = nullptr) : WidgetColorChip(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

// The transparent-colour chip.
class WidgetToumei : public WidgetColorChip {
public:
    explicit WidgetToumei(QWidget* parent = nullptr) : WidgetColorChip(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

// The three channel fields and the code label.
class WidgetRGBCode : public QWidget {
public:
    explicit WidgetRGBCode(QWidget* parent = nullptr);
    // Six upper-case hexadecimal digits of red, green and blue; no "#", no alpha.
    static QString RGBStr(zelk::TBpp32 c);

    QLineEdit* m_red = nullptr;
    QLineEdit* m_green = nullptr;
    QLineEdit* m_blue = nullptr;
    ClickableLabel* m_code = nullptr;
};

class WidgetColorInfo : public QWidget {
    Q_OBJECT
public:
    explicit WidgetColorInfo(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Repaints the two chips.
    void UpdateView();
    // The common tail of a channel edit: the colour set, the dock refreshed, the
    // palette's swatch re-selected.
    void afterEditRGB(zelk::TBpp32 c);
    void copyColorCode(bool withHash);
    // Builds the copy and paste entries from the colour and the clipboard; the popup
    // shows them. Split out so that a test reads the entries without a menu loop.
    void prepareCodeMenu();

    WidgetForeBG* ForeBG() const { return m_foreBG; }
    WidgetToumei* Toumei() const { return m_toumei; }
    WidgetRGBCode* RGBCode() const { return m_rgb; }
    QAction* CopyAction() const { return m_copy1; }
    QAction* CopyHashAction() const { return m_copy2; }
    QAction* PasteAction() const { return m_paste; }
    zelk::TBpp32 PendingPaste() const { return m_pasteColor; }

public slots:
    void updateControl();
    void onEditRed();
    void onEditGreen();
    void onEditBlue();
    void onColorCode();
    void onActCopy1(bool);
    void onActCopy2(bool);
    void onActPaste(bool);

private:
    // SetColor, then the dock (or, outside one, this column) reloads the colour.
    void setColorAndRefresh(zelk::TBpp32 c);

    WidgetForeBG* m_foreBG = nullptr;
    WidgetToumei* m_toumei = nullptr;
    WidgetRGBCode* m_rgb = nullptr;
    QAction* m_copy1 = nullptr;
    QAction* m_copy2 = nullptr;
    QAction* m_paste = nullptr;
    zelk::TBpp32 m_pasteColor = zelk::MakeBpp32(0xFF000000u);
};

class WidgetColor : public DockPanel {
public:
    explicit WidgetColor(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Repaints the chips and the picker.
    void UpdateView();
    // After the current colour changed anywhere: the picker takes it over, then the
    // fields and the code.
    void OnSpoit();

    WidgetColorInfo* Info() const { return m_info; }
    WidgetColorPicker* Picker() const { return m_picker; }

private:
    WidgetColorInfo* m_info = nullptr;
    WidgetColorPicker* m_picker = nullptr;
};

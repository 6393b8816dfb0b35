// The button bar below the layer list: add a layer (32-, 8- and 1-bit), add a
// folder, duplicate, merge down and delete. Each button commits a floating
// selection and runs the main window's layer command, which records its own step.
#pragma once

#include <QWidget>

class QAction;
class QToolBar;

class WidgetLayerBottom : public QWidget {
    Q_OBJECT
public:
    // The buttons in bar order.
    enum TButton { Add, Add8, Add1, AddFolder, Duplicate, Merge, Remove, ButtonCount };

    explicit WidgetLayerBottom(QWidget* parent = nullptr);

    // Enables each button by what the active document can take; all off without one.
    void updatePanel();
    // Comic mode shows the 8- and 1-bit buttons; they start hidden.
    void setComicMode(bool on);
    static QString Str(int id);

    QAction* Button(TButton b) const { return m_buttons[b]; }
    QToolBar* Bar() const { return m_bar; }

public slots:
    void onAdd();
    void onAdd8();
    void onAdd1();
    void onAddFolder();
    void onAddLM();
    void onDuplicate();
    void onMerge();
    void onRemove();

private:
    QToolBar* m_bar = nullptr;
    QAction* m_buttons[ButtonCount] = {};
};

// What every dock's content widget keeps besides its own state: whether the user hid
// the dock, and a lock that freezes that flag while the program itself shows or hides
// docks (at start before the saved layout is back, around the all-panels toggle, at
// shutdown). The saved visibility of a dock is the negation of its user-hidden flag.
#pragma once

#include <QWidget>

class DockPanel : public QWidget {
public:
    // hiddenAtFirstStart gives the layout of the very first start, before any layout
    // was saved. The lock starts set.
    explicit DockPanel(bool hiddenAtFirstStart, QWidget* parent = nullptr);

    bool UserHidden() const { return m_userHidden; }
    void SetUserHidden(bool hidden) { m_userHidden = hidden; }
    bool Frozen() const { return m_frozen; }
    void SetFrozen(bool frozen) { m_frozen = frozen; }

protected:
    // Subclasses that handle these call them first.
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool m_userHidden;
    bool m_frozen = true;
};

// The about box: the version in its title, the program's picture and the libraries it
// uses. Seven plain clicks on it open the debug log window, seven Shift-clicks the
// benchmark window; either closes the box. Clicks in the library list do not count.
#pragma once

#include <QDialog>

#include <functional>

class QListWidget;

class DialogAbout : public QDialog {
    Q_OBJECT
public:
    static constexpr int OPEN_CLICKS = 7;
    static const char* const VERSION;

    // openDebug and openBench show the two windows (made on first use).
    DialogAbout(QWidget* parent, std::function<void()> openDebug, std::function<void()> openBench);

    QSize sizeHint() const override;
    // The list's lines: "<library> - <address>", in order.
    static QStringList Libraries();

    QListWidget* m_list = nullptr;
    int m_clicks = 0;
    int m_shiftClicks = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    std::function<void()> m_openDebug, m_openBench;
};

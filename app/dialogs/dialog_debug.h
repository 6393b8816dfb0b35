// The "Debug Log" window: diagnostic lines the program reports while it is shown, nine
// status labels that callers overwrite with the latest value of what they watch, and
// the engine's profiling counters switched on while it is visible. Modeless, one per
// run, created on first request by the main window.
#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QLabel;
class QTextEdit;

class DialogDebug : public QDialog {
    Q_OBJECT

public:
    static constexpr int LABEL_COUNT = 9;

    explicit DialogDebug(QWidget* parent);

    void AddEdit(const QString& line);
    // Indices outside 0 to 8 change nothing.
    void SetLabel(int index, const QString& text);
    void SetLabelFps(int index, const QString& name, unsigned long ms);
    void AddEditMs(const QString& name, unsigned long ms);

    // The "Add Log" and "Add WM Log" boxes that gate the main window's numbered lines.
    bool AddLog() const;
    bool AddWMLog() const;
    void SetAddLog(bool on);
    void SetAddWMLog(bool on);

    QString Log() const;
    QString Label(int index) const;

    QSize sizeHint() const override;

    // name + ": " + ms + " ms -> " + fps + " fps", fps = 1000 / ms (0 for 0 ms).
    static QString FpsText(const QString& name, unsigned long ms);

public slots:
    void onClear(bool);
    void onInfo(bool);

protected slots:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    std::array<QLabel*, LABEL_COUNT> m_labels{};
    QTextEdit* m_log = nullptr;
    QCheckBox* m_addLog = nullptr;
    QCheckBox* m_addWMLog = nullptr;
};

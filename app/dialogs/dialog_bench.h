// The "Benchmark Log" window: timing lines that the program reports while it is shown,
// and the engine's profiling counters switched on while it is visible. Modeless, one
// per run, created on first request by the main window.
#pragma once

#include <QDialog>
#include <QString>

class QTextEdit;

class DialogBench : public QDialog {
    Q_OBJECT

public:
    explicit DialogBench(QWidget* parent);

    void AddEdit(const QString& line);
    QString Log() const;
    QSize sizeHint() const override;

public slots:
    void onClear(bool);

protected slots:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QTextEdit* m_log = nullptr;
};

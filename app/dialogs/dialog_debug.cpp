/*
 * Shows diagnostic text in two ways: lines appended to a log, and a fixed set of labels whose text
 * is overwritten. The timing calls only format and pass on, SetLabelFps through FpsText to
 * SetLabel and AddEditMs to AddEdit. The two check boxes filter nothing here: AddEdit appends
 * whatever they say, and a caller that wants to respect them has to ask first.
 */
#include "app/dialogs/dialog_debug.h"

#include "zelk/core/vazav.h"
#include "zelk/core/vazav_bench.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

DialogDebug::DialogDebug(QWidget* parent) : QDialog(parent)
{
    setContentsMargins(4, 4, 4, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    for (int i = 0; i < LABEL_COUNT; ++i) {
        m_labels[size_t(i)] = new QLabel("---", this);
        layout->addWidget(m_labels[size_t(i)], 0);
    }
    m_log = new QTextEdit(this);
    layout->addWidget(m_log, 99);
    auto* clear = new QPushButton("Clear", this);
    auto* info = new QPushButton("Information", this);
    m_addLog = new QCheckBox("Add Log", this);
    m_addLog->setChecked(true);
    m_addWMLog = new QCheckBox("Add WM Log", this);
    // The casts give all entries one type; a braced list of different pointer types cannot be
    // deduced in a range for.
    for (QWidget* w : {static_cast<QWidget*>(clear), static_cast<QWidget*>(info),
                       static_cast<QWidget*>(m_addLog), static_cast<QWidget*>(m_addWMLog)})
        layout->addWidget(w, 1);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    connect(clear, &QPushButton::clicked, this, &DialogDebug::onClear);
    connect(info, &QPushButton::clicked, this, &DialogDebug::onInfo);
}

QSize DialogDebug::sizeHint() const { return QSize(zelk::CVazav::MagInt(300), zelk::CVazav::MagInt(500)); }

void DialogDebug::AddEdit(const QString& line) { m_log->append(line); }

void DialogDebug::SetLabel(int index, const QString& text)
{
    // Tested while still signed: -1 cast to size_t would become a huge index.
    if (index < 0 || index >= LABEL_COUNT) return;
    m_labels[size_t(index)]->setText(text);
}

QString DialogDebug::FpsText(const QString& name, unsigned long ms)
{
    // Rounded down, so 16 ms reads "16 ms -> 62 fps" and 1500 ms reads 0 fps. The test for 0 keeps
    // the division from failing.
    const unsigned long fps = ms == 0 ? 0 : 1000 / ms;
    return name + ": " + QString::number(ms) + " ms" + " -> " + QString::number(fps) + " fps";
}

void DialogDebug::SetLabelFps(int index, const QString& name, unsigned long ms)
{
    SetLabel(index, FpsText(name, ms));
}

void DialogDebug::AddEditMs(const QString& name, unsigned long ms)
{
    AddEdit(name + ": " + QString::number(ms) + " ms");
}

bool DialogDebug::AddLog() const { return m_addLog->isChecked(); }
bool DialogDebug::AddWMLog() const { return m_addWMLog->isChecked(); }
void DialogDebug::SetAddLog(bool on) { m_addLog->setChecked(on); }
void DialogDebug::SetAddWMLog(bool on) { m_addWMLog->setChecked(on); }
QString DialogDebug::Log() const { return m_log->toPlainText(); }

QString DialogDebug::Label(int index) const
{
    // An index out of range gives an empty string, unlike an unused label, which reads "---".
    return index >= 0 && index < LABEL_COUNT ? m_labels[size_t(index)]->text() : QString();
}

void DialogDebug::onClear(bool) { m_log->clear(); }

void DialogDebug::onInfo(bool)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Reports 0 when there is no primary screen; a fractional value loses its decimals.
    const int dpi = screen ? int(screen->logicalDotsPerInchX()) : 0;
    AddEdit("logicalDotsPerInchX: " + QString::number(dpi));
    AddEdit("UIMag: " + QString::number(zelk::CVazav::UIMag(), 'g', 6));
}

void DialogDebug::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    zelk::VazavBench()->SetEnabled(true);
}

void DialogDebug::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    zelk::VazavBench()->SetEnabled(false);
}

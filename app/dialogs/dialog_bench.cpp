#include "app/dialogs/dialog_bench.h"

#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"
#include "zelk/core/vazav_bench.h"

#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

DialogBench::DialogBench(QWidget* parent) : QDialog(parent)
{
    setContentsMargins(4, 4, 4, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_log = new QTextEdit(this);
    layout->addWidget(m_log, 99);
    auto* clear = new QPushButton("Clear Log", this);
    layout->addWidget(clear, 1);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    connect(clear, &QPushButton::clicked, this, &DialogBench::onClear);
    AddEdit(QString::number(zelk::NProcessorNum()) + " Threads CPU");
    AddEdit(QString());
}

QSize DialogBench::sizeHint() const { return QSize(zelk::CVazav::MagInt(300), zelk::CVazav::MagInt(500)); }

void DialogBench::AddEdit(const QString& line) { m_log->append(line); }
QString DialogBench::Log() const { return m_log->toPlainText(); }
void DialogBench::onClear(bool) { m_log->clear(); }

void DialogBench::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    zelk::VazavBench()->SetEnabled(true);
}

void DialogBench::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    zelk::VazavBench()->SetEnabled(false);
}

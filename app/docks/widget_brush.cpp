#include "app/docks/widget_brush.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/vazav_folder.h"
#include "app/docks/brush_list.h"
#include "zelk/core/file.h"
#include "zelk/core/vazav.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QVBoxLayout>

WidgetBrush::WidgetBrush(QWidget* parent) : DockPanel(false, parent), m_list(new WidgetBrushList(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list);
    // The list takes the height its column can spare; the bars above keep their own.
    setMinimumHeight(zelk::CVazav::MagInt(100));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

QSize WidgetBrush::sizeHint() const { return QSize(zelk::CVazav::MagInt(240), zelk::CVazav::MagInt(80)); }

void WidgetBrush::resizeEvent(QResizeEvent* e)
{
    DockPanel::resizeEvent(e);
    m_list->OnResize();
}

QString WidgetBrush::CopyInto(const QString& folder, const QString& path, QString& name, int64_t seconds)
{
    const QFileInfo source(path);
    name = source.baseName();
    if (folder.isEmpty() || !source.isFile()) {
        qWarning("%s: no file to store", qPrintable(path));
        return QString();
    }
    const QString wanted = folder + QString::number(seconds) + "_" + source.fileName();
    const QString target = QString::fromStdWString(zelk::NoDuplicatePath(wanted.toStdWString()));
    if (target.isEmpty() || !QFile::copy(path, target)) {
        qWarning("%s: not stored in %s", qPrintable(source.fileName()), qPrintable(folder));
        return QString();
    }
    return QFileInfo(target).fileName();
}

QString WidgetBrush::CopyBrush(const QString& path, QString& name)
{
    return CopyInto(QString::fromStdWString(zelk::CVazavFolder::GetBrushBitmap()), path, name,
                    QDateTime::currentSecsSinceEpoch());
}

QString WidgetBrush::CopyBrushBS(const QString& path, QString& name)
{
    return CopyInto(QString::fromStdWString(zelk::CVazavFolder::GetBrushScript()), path, name,
                    QDateTime::currentSecsSinceEpoch());
}

void WidgetBrush::InitBitmapBrush(zelk::CBrushInfo& record, const QString& file, const QString& name)
{
    record.SetBitmap();
    if (zelk::CBrushUnifiedTip* tip = record.Stroke0().Tip(0)) tip->SetFile(file.toStdWString());
    record.m_name = name.toStdWString();
    record.SetSizeMin(0.8);
    record.SetSize(70, true);
}

void WidgetBrush::InitProgramBrush(zelk::CBrushInfo& record, const QString& file, const QString& name)
{
    record.SetProgram();
    record.m_prop.m_fileName = file.toStdWString();
    record.m_name = name.toStdWString();
    record.SetSizeMin(0.8);
    record.SetSize(70, true);
}

QString QS(const wchar_t* text) { return text ? QString::fromWCharArray(text) : QString(); }

bool WidgetBrush::TestScriptBrush(zelk::CBrushInfo& record, QString* error)
{
    (void)record;
    if (error) error->clear();
    return false;
}

bool WidgetBrush::AddBrushScriptFile(const QString& path)
{
    (void)path;
    return false;
}

int WidgetBrush::AddBrushFiles(const QList<QUrl>& urls)
{
    (void)urls;
    return 0;
}

void WidgetBrush::dragEnterEvent(QDragEnterEvent* e) { e->acceptProposedAction(); }

void WidgetBrush::dropEvent(QDropEvent* e)
{
    if (const QMimeData* data = e->mimeData()) AddBrushFiles(data->urls());
}

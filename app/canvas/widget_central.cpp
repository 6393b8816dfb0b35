/*
 * Lays out the central area, with document tabs above two hidden transform panels and a progress
 * strip, and runs the progress display that long operations share. An operation is bracketed by
 * BeforeQtProgress, or its visible form, and AfterQtProgress, with QtProgress called in between.
 * Brackets may nest: a depth counter lets the outermost pair alone switch the wait cursor and the
 * busy mark. The free functions reach the widgets through guarded pointers set by the constructor,
 * so they also work without a central widget. Dropped files go one by one to the host's callbacks.
 */
#include "app/canvas/widget_central.h"

#include "app/canvas/widget_transform.h"
#include "app/shell/open_check.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The strip of the one central area; null before it is made and after it is gone.
QPointer<WidgetProcessing> gProcessing;
QPointer<WidgetTransform> gTransform;
QPointer<WidgetTransformMesh> gTransformMesh;
int gDepth = 0;
int gOldCursor = 0;
constexpr uint64_t kShowAfterMs = 1000;

void OpenOutermost(bool visible)
{
    // Stands before the depth test so that a nested visible request can still show a strip the
    // outer one left hidden.
    if (visible && gProcessing) gProcessing->show();
    if (gDepth++ > 0) return;
    gOldCursor = zelk::BeginWaitCursor();
    if (!gProcessing) return;
    gProcessing->m_start = zelk::NTick();
    gProcessing->m_busy = true;
}
} // namespace

WidgetProcessing::WidgetProcessing(QWidget* parent) : QWidget(parent)
{
    m_bar = new QProgressBar(this);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_bar);
    m_start = zelk::NTick();
}

WidgetCentral::WidgetCentral(QWidget* parent) : QWidget(parent)
{
    m_area = new QMdiArea(this);
    m_area->setViewMode(QMdiArea::TabbedView);
    m_area->setTabsClosable(true);
    m_area->setTabsMovable(true);
    m_area->setDocumentMode(true);
    m_strip = new WidgetProcessing(this);
    m_strip->hide();
    gProcessing = m_strip;

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_area, 100);
    m_transform = new WidgetTransform(this);
    m_transform->hide();
    m_transformMesh = new WidgetTransformMesh(this);
    m_transformMesh->hide();
    gTransform = m_transform;
    gTransformMesh = m_transformMesh;
    box->addWidget(m_transform);
    box->addWidget(m_transformMesh);
    box->addWidget(m_strip, 1);
    setAcceptDrops(true);
}

WidgetCentral::~WidgetCentral() = default;

bool WidgetCentral::Processing() { return gDepth > 0; }

WidgetTransform* WidgetCentral::TransformPanel() { return gTransform; }

WidgetTransformMesh* WidgetCentral::MeshPanel() { return gTransformMesh; }

void WidgetCentral::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    if (m_area->currentSubWindow()) return;
    if (m_host.openDialog) m_host.openDialog();
}

void WidgetCentral::dragEnterEvent(QDragEnterEvent* e) { e->acceptProposedAction(); }

void WidgetCentral::dropEvent(QDropEvent* e)
{
    const QMimeData* data = e->mimeData();
    if (!data || !data->hasUrls() || !m_host.open) return;
    e->acceptProposedAction();
    // The list is copied: opening runs events, and the drop's data may go meanwhile.
    const QList<QUrl> urls = data->urls();
    for (int i = 0; i < urls.size(); ++i) {
        // Asked again before each file, since opening one may change the answer. With five files
        // and a refusal at i = 3, notOpened gets 2.
        if (m_host.canOpen && !m_host.canOpen()) {
            // Silence here would look as if the rest had opened somewhere.
            if (m_host.notOpened) m_host.notOpened(urls.size() - i);
            break;
        }
        const QUrl& url = urls[i];
        if (m_host.log) {
            m_host.log(url.path(QUrl::FullyDecoded));
            m_host.log(url.toLocalFile());
        }
        m_host.open(LocalFilePath(url));
    }
}

bool QtProgress(zelk::CCallbackInfo info)
{
    WidgetProcessing* strip = gProcessing;
    if (strip) {
        // A strip still hidden appears at the first call more than 1000 ticks after m_start, so
        // short operations do not flash it.
        if (!strip->isVisible() && strip->m_start + kShowAfterMs < zelk::NTick()) strip->show();
        QProgressBar* bar = strip->Bar();
        switch (info.kind) {
        case zelk::CCallbackInfo::KIND_PERCENT:
            bar->setFormat("%p%");
            bar->setRange(0, 100);
            bar->setValue(int(info.percent));
            break;
        case zelk::CCallbackInfo::KIND_STEP:
            bar->setFormat("%v/%m");
            bar->setRange(0, info.stepCount);
            bar->setValue(info.step);
            break;
        case zelk::CCallbackInfo::KIND_COUNT:
            bar->setFormat("%v");
            bar->setRange(0, 100);
            // A count has no known total, so the bar runs round within the range set just above: a
            // count of 250 shows 50.
            bar->setValue(bar->maximum() > 0 ? info.count % bar->maximum() : 0);
            break;
        default: break;
        }
    }
    // Lets the bar repaint while the work holds this thread. User input is held back, but timers
    // and other events still run and may re-enter the program, so the strip is not touched after
    // this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void BeforeQtProgress() { OpenOutermost(false); }
void BeforeQtProgressVisible() { OpenOutermost(true); }

void AfterQtProgress()
{
    // An extra call at depth zero is ignored. With two brackets open, the first call takes 2 to 1
    // and returns; the second reaches 0, hides the strip and restores the cursor.
    if (gDepth == 0 || --gDepth > 0) return;
    if (gProcessing) {
        gProcessing->hide();
        gProcessing->m_busy = false;
    }
    zelk::EndWaitCursor(gOldCursor);
}

int QtProgressDepth() { return gDepth; }

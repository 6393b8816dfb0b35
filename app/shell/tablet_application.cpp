#include "app/shell/tablet_application.h"

#include "_vazav/heron/heron_manager.h"
#include "zelk/core/file_name_codec.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/memory_short.h"

#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QTabletEvent>
#include <QTimer>
#include <QUrl>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

QString gMacOpenParam;

QString GetMacOpenParam() { return gMacOpenParam; }

TabletApplication::TabletApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Before the command line is read: a file name that is not UTF-8 keeps its bytes.
    zelk::InstallFileNameCodec();
    // Never written, so it holds address space but no memory until it is given back.
    m_memoryReserve = std::malloc(MEMORY_RESERVE_BYTES);
}

TabletApplication::~TabletApplication() { std::free(m_memoryReserve); }

namespace {

// The address space a limit on it leaves this process; SIZE_MAX without a limit.
size_t AddressSpaceLeft()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return SIZE_MAX;
    unsigned long long pages = 0;
    const bool read = std::fscanf(f, "%llu", &pages) == 1;
    std::fclose(f);
    if (!read) return SIZE_MAX;
    const unsigned long long used = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    return used >= limit.rlim_cur ? 0 : size_t(limit.rlim_cur - used);
}

} // namespace

bool TabletApplication::MemoryTight() const
{
    return m_memoryShortEvents != 0 || zelk::MemoryShortNoted() != 0 ||
           AddressSpaceLeft() < MEMORY_RESERVE_BYTES;
}

TabletApplication::CModalHeadroom::CModalHeadroom()
{
    auto* app = qobject_cast<TabletApplication*>(QCoreApplication::instance());
    if (!app || !app->MemoryTight()) return;
    if (app->m_mainWindow) app->m_mainWindow->DropDisplayCaches();
    app->LendReserve();
    m_app = app;
}

TabletApplication::CModalHeadroom::~CModalHeadroom()
{
    if (m_app) m_app->TakeReserveBack();
}

void TabletApplication::LendReserve()
{
    std::free(m_memoryReserve);
    m_memoryReserve = nullptr;
}

void TabletApplication::TakeReserveBack()
{
    if (!m_memoryReserve) m_memoryReserve = std::malloc(MEMORY_RESERVE_BYTES);
}

void TabletApplication::OpenRequest(const QString& path)
{
    if (path.isEmpty()) return;
    if (m_mainWindow)
        m_mainWindow->OpenRequested(path);
    else
        gMacOpenParam = path;
}

void TabletApplication::ParkCommandLine(const QStringList& args)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg.isEmpty()) continue;
        const QUrl url(arg);
        const QString path = url.isLocalFile() ? url.toLocalFile() : arg;
        OpenRequest(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    }
}

bool TabletApplication::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::FileOpen: OpenRequest(static_cast<QFileOpenEvent*>(e)->file()); return true;
    case QEvent::TabletEnterProximity:
    case QEvent::TabletLeaveProximity: {
        if (!m_mainWindow) return true;
        zelk::CTablet* tablet = zelk::HM()->Tablet();
        const bool enter = e->type() == QEvent::TabletEnterProximity;
        if (enter) tablet->proximity = true;
        tablet->proximityInRange = enter;
        m_mainWindow->AddDebug(enter ? "QEvent::TabletEnterProximity" : "QEvent::TabletLeaveProximity");
        m_mainWindow->TabletProximity(static_cast<QTabletEvent*>(e));
        return true;
    }
    default: return QApplication::event(e);
    }
}

bool TabletApplication::notify(QObject* receiver, QEvent* e)
{
    bool done = false;
    try {
        done = QApplication::notify(receiver, e);
    } catch (const std::bad_alloc&) {
        MemoryShort();
        return false;
    }
    TellMemoryShort(e);
    PostMemoryWarning();
    return done;
}

void TabletApplication::TellMemoryShort(const QEvent* e)
{
    // A release can be lost (the pen taken away mid-stroke, a grab elsewhere): a pen
    // that moves with no button held, or leaves the tablet, is up all the same, or no
    // warning would ever be shown again.
    const QEvent::Type type = e->type();
    if (type == QEvent::TabletPress)
        m_penDown = true;
    else if (type == QEvent::TabletRelease || type == QEvent::TabletLeaveProximity ||
             (type == QEvent::TabletMove && static_cast<const QTabletEvent*>(e)->buttons() == Qt::NoButton))
        m_penDown = false;
    const uint64_t noted = zelk::MemoryShortNoted();
    if (noted == m_memoryShortSeen) return;
    // A repaint that keeps running short must not bring the box back as soon as it
    // is closed: at most one for shortages gone on without in a while.
    const auto now = std::chrono::steady_clock::now();
    if (m_memoryShortTold && now - m_memoryShortToldAt < MEMORY_SHORT_QUIET) return;
    m_memoryShortSeen = noted;
    m_memoryShortTold = true;
    m_memoryShortToldAt = now;
    WarnMemory();
}

void TabletApplication::MemoryShort()
{
    ++m_memoryShortEvents;
    WarnMemory();
}

void TabletApplication::WarnMemory()
{
    // One box tells every shortage before it is shown.
    if (m_memoryWarningDue) return;
    m_memoryWarningWanted = true;
    PostMemoryWarning();
}

void TabletApplication::PostMemoryWarning()
{
    if (!m_memoryWarningWanted || m_memoryWarningDue) return;
    // A box opened under a pressed pointer would take the rest of its stroke: it is
    // asked for after the event that finds the pointer up. One opened inside a long
    // operation's progress would cover its Cancel, and come back at every quiet spell
    // while the operation goes on running short: it waits for the operation's end.
    // Nothing is posted meanwhile, for Qt's own allocations may be what the shortage
    // refuses.
    if (m_penDown || QGuiApplication::mouseButtons() != Qt::NoButton) return;
    if (m_mainWindow && m_mainWindow->OperationRunning()) return;
    m_memoryWarningWanted = false;
    try {
        // A box opened here would run its own event loop inside the failed delivery.
        QTimer::singleShot(0, this, [this] { ShowMemoryWarning(); });
        m_memoryWarningDue = true;
    } catch (const std::bad_alloc&) {
        std::fputs("Failed to allocate memory.\n", stderr);
    }
}

void TabletApplication::ShowMemoryWarning()
{
    m_memoryWarningDue = false;
    if (!m_mainWindow) {
        std::fputs("Failed to allocate memory.\n", stderr);
        return;
    }
    // Posted before an operation began: it waits for the operation's end as well.
    if (m_mainWindow->OperationRunning()) {
        m_memoryWarningWanted = true;
        return;
    }
    // The box needs memory of its own, which the shortage may have left none of (Qt's
    // style and icon code does not survive a failed allocation): the reserve is given
    // back for it, and taken again once it is closed.
    LendReserve();
    m_mainWindow->MemoryShort();
    TakeReserveBack();
    // What ran short while the box was open was told by it.
    m_memoryShortSeen = zelk::MemoryShortNoted();
    m_memoryShortToldAt = std::chrono::steady_clock::now();
}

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
    TellMemoryShort(e->type());
    return done;
}

void TabletApplication::TellMemoryShort(QEvent::Type type)
{
    if (type == QEvent::TabletPress)
        m_penDown = true;
    else if (type == QEvent::TabletRelease)
        m_penDown = false;
    const uint64_t noted = zelk::MemoryShortNoted();
    if (noted == m_memoryShortSeen) return;
    // A box opened under a pressed pointer would take the rest of its stroke: it waits
    // for the release (a stroke drawn on the brush thread meets its shortage after the
    // release was delivered, and is told at the next event).
    if (m_penDown || QGuiApplication::mouseButtons() != Qt::NoButton) return;
    m_memoryShortSeen = noted;
    WarnMemory();
}

void TabletApplication::MemoryShort()
{
    ++m_memoryShortEvents;
    WarnMemory();
}

void TabletApplication::WarnMemory()
{
    if (m_memoryWarningDue) return;
    try {
        // A box opened here would run its own event loop inside the failed delivery.
        QTimer::singleShot(0, this, [this] {
            m_memoryWarningDue = false;
            if (!m_mainWindow) {
                std::fputs("Failed to allocate memory.\n", stderr);
                return;
            }
            // The box needs memory of its own, which the shortage may have left none
            // of (Qt's style and icon code does not survive a failed allocation):
            // the reserve is given back for it, and taken again once it is closed.
            std::free(m_memoryReserve);
            m_memoryReserve = nullptr;
            m_mainWindow->MemoryShort();
            m_memoryReserve = std::malloc(MEMORY_RESERVE_BYTES);
        });
        m_memoryWarningDue = true;
    } catch (const std::bad_alloc&) {
        std::fputs("Failed to allocate memory.\n", stderr);
    }
}

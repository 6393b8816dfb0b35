#include "app/shell/tablet_application.h"

#include "_vazav/heron/heron_manager.h"
#include "zelk/core/file_name_codec.h"
#include "zelk/core/libzelk_sys.h"

#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QTabletEvent>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <new>

QString gMacOpenParam;

QString GetMacOpenParam() { return gMacOpenParam; }

TabletApplication::TabletApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Before the command line is read: a file name that is not UTF-8 keeps its bytes.
    zelk::InstallFileNameCodec();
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
    try {
        return QApplication::notify(receiver, e);
    } catch (const std::bad_alloc&) {
        MemoryShort();
        return false;
    }
}

void TabletApplication::MemoryShort()
{
    ++m_memoryShortEvents;
    if (m_memoryWarningDue) return;
    try {
        // A box opened here would run its own event loop inside the failed delivery.
        QTimer::singleShot(0, this, [this] {
            m_memoryWarningDue = false;
            if (m_mainWindow)
                m_mainWindow->MemoryShort();
            else
                std::fputs("Failed to allocate memory.\n", stderr);
        });
        m_memoryWarningDue = true;
    } catch (const std::bad_alloc&) {
        std::fputs("Failed to allocate memory.\n", stderr);
    }
}

// The program's application object. Beside what QApplication does, it takes the
// requests to open a document that arrive from outside (the window system's file-open
// event, and the paths given on the command line, which take the same road), the
// pen entering and leaving the tablet's proximity, and the warning when memory ran
// out (with a reserve it gives back so that the warning's box can still be made).
//
// Until the main window is known, an open request is parked in gMacOpenParam (a later
// one replaces it) for the main window's start-up tick, and proximity events are
// swallowed. Afterwards a request opens at once and proximity updates the pen state.
//
// The program takes no command-line options: every argument after the program's own
// name is a document to open.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <cstdint>

class QTabletEvent;

// What the application object asks of the main window.
class IShellMainWindow {
public:
    // Opens the document at path as a menu's open command would.
    virtual void OpenRequested(const QString& path) = 0;
    // Appends a line to the debug log.
    virtual void AddDebug(const QString& line) = 0;
    // Hands a proximity event to the active canvas window, if there is one.
    virtual void TabletProximity(QTabletEvent* e) = 0;
    // Tells the user that an action ran out of memory and was stopped.
    virtual void MemoryShort() = 0;
    // Drops what the canvas windows' displays rebuild on their next paint.
    virtual void DropDisplayCaches() = 0;
    // Whether a long operation runs under its progress (its events are delivered from
    // inside it).
    virtual bool OperationRunning() const = 0;

protected:
    ~IShellMainWindow() = default;
};

class TabletApplication : public QApplication {
    Q_OBJECT
public:
    TabletApplication(int& argc, char** argv);
    ~TabletApplication() override;

    // The main window, not owned; null until the program's main stores it.
    void SetMainWindow(IShellMainWindow* window) { m_mainWindow = window; }
    IShellMainWindow* MainWindow() const { return m_mainWindow; }

    // Every argument after args[0] (a path, or a file URL) is an open request, in
    // order; relative paths are taken from the current folder.
    void ParkCommandLine(const QStringList& args);

    bool event(QEvent* e) override;
    // Every event's delivery. A handler that runs out of memory (the standard
    // containers throw) would end the program, and the user's unsaved work with it:
    // its event is dropped instead and the main window warns, once the event loop
    // runs again, once no pointer is pressed. A shortage gone on without since the
    // last look (a tile a stroke, a fill or a filter could not make, leaving its
    // picture short there) gets the same warning after the event.
    bool notify(QObject* receiver, QEvent* e) override;
    // After a shortage gone on without is told, how long further ones are not.
    static constexpr std::chrono::seconds MEMORY_SHORT_QUIET{10};
    // How many events were dropped for want of memory.
    int MemoryShortEvents() const { return m_memoryShortEvents; }
    // Whether the reserve for the warning's box is held now.
    bool HoldsMemoryReserve() const { return m_memoryReserve != nullptr; }

    // Whether memory has run short, or a limit on the address space leaves less than
    // the reserve: a large command can leave the heap at the limit without a shortage.
    bool MemoryTight() const;

    // Room for a modal dialog that needs memory of its own, for the life of the object:
    // while memory is tight, the displays' caches go and the reserve is lent. A
    // file dialog reads its folder on a thread of its own, where a failed allocation
    // would end the program, and the user's unsaved work with it, just when saving is
    // the way out.
    class CModalHeadroom {
    public:
        CModalHeadroom();
        ~CModalHeadroom();
        CModalHeadroom(const CModalHeadroom&) = delete;
        CModalHeadroom& operator=(const CModalHeadroom&) = delete;

    private:
        TabletApplication* m_app = nullptr;
    };

private:
    // Opens path now, or parks it while there is no main window. An empty path is no
    // request.
    void OpenRequest(const QString& path);

    // Notes a dropped event and asks for the warning.
    void MemoryShort();
    // Asks for one warning, however many shortages come before it: from the next
    // turn of the event loop, or once an event finds no pointer pressed.
    void WarnMemory();
    // Posts the warning asked for, unless a pointer is pressed.
    void PostMemoryWarning();
    // The warning's box.
    void ShowMemoryWarning();
    // The reserve given back for a box or dialog that needs memory, and taken again
    // (when memory allows) once it is closed.
    void LendReserve();
    void TakeReserveBack();
    // The warning for shortages noted since the last look; e is the event just
    // delivered (a pen's press and release are followed here).
    void TellMemoryShort(const QEvent* e);

    // What the memory warning's box, and a file dialog to save the work after it, may
    // need when a shortage has left nothing: the dialog's folder thread takes a stack
    // and heap of its own.
    static constexpr size_t MEMORY_RESERVE_BYTES = size_t(64) << 20;

    IShellMainWindow* m_mainWindow = nullptr;
    void* m_memoryReserve = nullptr;
    int m_memoryShortEvents = 0;
    bool m_memoryWarningWanted = false;
    bool m_memoryWarningDue = false;
    bool m_penDown = false;
    uint64_t m_memoryShortSeen = 0;
    // When a shortage gone on without was last told.
    bool m_memoryShortTold = false;
    std::chrono::steady_clock::time_point m_memoryShortToldAt;
};

// The last open request that arrived before the main window was known; empty when
// none did.
extern QString gMacOpenParam;
// A copy of gMacOpenParam; the global keeps its value.
QString GetMacOpenParam();

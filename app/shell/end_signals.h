// The requests to end that arrive as signals: SIGTERM (a log-out, a shutdown, a kill
// without a signal named) and SIGHUP (the terminal the program was started from has
// gone). Their default action ended the program at once, and the unsaved work with it.
//
// The handler only notes the signal in a pipe; the GUI thread reads it from there and
// hands it to the callback, which saves what it can and then ends the program with
// EndAs. A second signal while that runs ends the program at once, as the default
// action would: an end that hangs can still be forced.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class CEndSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; the callback runs on the thread that made this object.
    explicit CEndSignals(std::function<void(int)> onEnd, QObject* parent = nullptr);
    // Gives both signals their default action back.
    ~CEndSignals() override;
    CEndSignals(const CEndSignals&) = delete;
    CEndSignals& operator=(const CEndSignals&) = delete;

    // Whether the handlers are in place (the pipe could be made).
    bool Installed() const { return m_notifier != nullptr; }
    // Ends the process as signal sig's default action does.
    [[noreturn]] static void EndAs(int sig);

private:
    void Read();

    std::function<void(int)> m_onEnd;
    QSocketNotifier* m_notifier = nullptr;
};

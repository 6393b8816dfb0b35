/*
 * Turns SIGTERM and SIGHUP into a call from the Qt event loop: the handler writes the signal
 * number to a pipe, the notifier wakes, and Read passes the number to the callback. The pipe and
 * the request flag are file-wide because a signal handler receives no object.
 */
#include "app/shell/end_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};

int gPipe[2] = {-1, -1};
volatile sig_atomic_t gRequested = 0;

void OnEndSignal(int sig)
{
    if (gRequested) {
        signal(sig, SIG_DFL);
        // The signal is blocked while its own handler runs, so the raised one takes effect as the
        // handler returns.
        raise(sig);
        return;
    }
    gRequested = 1;
    // write may change errno, which the interrupted code may be about to test.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    if (write(gPipe[1], &byte, 1) != 1) {
        // No way to the GUI thread: the default action, as before.
        signal(sig, SIG_DFL);
        raise(sig);
    }
    errno = saved;
}

} // namespace

CEndSignals::CEndSignals(std::function<void(int)> onEnd, QObject* parent)
    : QObject(parent), m_onEnd(std::move(onEnd))
{
    if (gPipe[0] < 0 && pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        gPipe[0] = gPipe[1] = -1;
        return;
    }
    gRequested = 0;
    m_notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { Read(); });
    // A handler, not SIG_IGN: the programs started from here get the default back.
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals) sigaction(sig, &action, nullptr);
}

CEndSignals::~CEndSignals()
{
    for (int sig : kSignals) signal(sig, SIG_DFL);
}

void CEndSignals::Read()
{
    unsigned char byte = 0;
    if (read(gPipe[0], &byte, 1) != 1) return;
    if (m_onEnd) m_onEnd(byte);
}

void CEndSignals::EndAs(int sig)
{
    signal(sig, SIG_DFL);
    raise(sig);
    // Reached only if raise returns, as with a blocked signal; SIGTERM (15) then gives exit status
    // 143.
    _exit(128 + sig);
}

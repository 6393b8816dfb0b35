// The end requests that arrive as signals: each reaches the callback on the GUI thread
// with its number instead of ending the program, and the default action is back once
// the object is gone.
#include "app/shell/end_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

struct NEndSignalCase {
    int sig;
};

class EndSignals : public ::testing::TestWithParam<NEndSignalCase> {};

TEST_P(EndSignals, ASignalReachesTheCallbackAndTheProgramGoesOn)
{
    std::vector<int> got;
    {
        CEndSignals ends([&](int sig) { got.push_back(sig); });
        ASSERT_TRUE(ends.Installed());
        ASSERT_EQ(raise(GetParam().sig), 0);
        // The handler only writes the pipe: nothing runs before the event loop does.
        EXPECT_TRUE(got.empty());
        QElapsedTimer t;
        t.start();
        while (got.empty() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(got, std::vector<int>{GetParam().sig});
    }
    struct sigaction now = {};
    ASSERT_EQ(sigaction(GetParam().sig, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignals,
                         ::testing::Values(NEndSignalCase{SIGTERM}, NEndSignalCase{SIGHUP}));

} // namespace

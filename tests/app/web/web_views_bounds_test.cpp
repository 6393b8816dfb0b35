// What a service page may take from the machine: a reply is cut near its size cap by the
// bytes actually received, whatever its transfer coding, and a page whose script grows its
// memory without end is stopped, its dialog closed, before the process grows past a bound.
#include "app/i18n/trans_web_views.h"
#include "app/web/dialog_post_heron.h"
#include "app/web/dialog_web_pages.h"
#include "tests/app/web/web_views_fixture.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace web_views_test;
using zelk::test::LoopbackServer;

constexpr qint64 kCap = qint64(1) << 20; // the fixture's reply cap
constexpr qint64 kOffered = qint64(128) << 20;

// A server on 127.0.0.1 on a thread of its own, as fast as a real one far away: it
// answers one request with a body of kOffered bytes, framed chunked or ended by closing,
// nothing announcing its length, and counts what the network took from it.
class NFastStreamer {
public:
    explicit NFastStreamer(bool chunked) : m_chunked(chunked)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(m_listen, 1) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~NFastStreamer()
    {
        m_stop = true;
        if (m_listen >= 0) ::shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        if (m_listen >= 0) ::close(m_listen);
    }
    quint16 Port() const { return m_port; }
    qint64 Sent() const { return m_sent; }
    bool Ended() const { return m_ended; }

private:
    void Serve()
    {
        pollfd waiting{m_listen, POLLIN, 0};
        // Bounded: the client asks within the loopback wait or never.
        if (::poll(&waiting, 1, zelk::test::kWaitMs) != 1 || m_stop) return void(m_ended = true);
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return void(m_ended = true);
        const timeval limit{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        char request[4096];
        (void)::recv(fd, request, sizeof request, 0);
        const QByteArray head = QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n") +
                                (m_chunked ? "Transfer-Encoding: chunked\r\n" : "Connection: close\r\n") +
                                "\r\n";
        const QByteArray block(64 * 1024, 'a');
        const QByteArray chunk = QByteArray::number(block.size(), 16) + "\r\n" + block + "\r\n";
        const QByteArray& unit = m_chunked ? chunk : block;
        bool ok = SendAll(fd, head);
        while (ok && !m_stop && m_sent < kOffered) {
            ok = SendAll(fd, unit);
            if (ok) m_sent += block.size();
        }
        ::close(fd);
        m_ended = true;
    }
    static bool SendAll(int fd, const QByteArray& bytes)
    {
        for (qint64 done = 0; done < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += n;
        }
        return true;
    }

    bool m_chunked;
    int m_listen = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false}, m_ended{false};
    std::atomic<qint64> m_sent{0};
};

class WebViewsBounds : public WebViewsFixture {
protected:
    void TearDown() override
    {
        CServiceWebView::SetMemoryCeiling(0);
        WebViewsFixture::TearDown();
    }
};

TEST_F(WebViewsBounds, AStreamedPageIsCutNearTheCapByTheBytesReceived)
{
    struct Case {
        const char* name;
        bool chunked;
    };
    const Case cases[] = {{"chunked", true}, {"until the connection closes", false}};
    for (const Case& c : cases) {
        NFastStreamer server(c.chunked);
        ASSERT_NE(server.Port(), 0) << c.name;
        UseRoot(QStringLiteral("http://127.0.0.1:%1/").arg(server.Port()));
        log.clear();
        DialogStaff staff;
        staff.show();
        CServiceWebView* view = WebOf(staff.View());
        EXPECT_TRUE(WaitFor([&] { return view->ShowingOffline() && server.Ended(); })) << c.name;
        EXPECT_TRUE(log.contains(QStringLiteral("web view: a page over the size limit was stopped")))
            << c.name;
        // What the network took from the server bounds what arrived; the sockets' buffers
        // on the way hold some megabytes of it.
        EXPECT_GT(server.Sent(), kCap) << c.name;
        EXPECT_LT(server.Sent(), kCap + (qint64(32) << 20)) << c.name;
        EXPECT_FALSE(PageText(view).contains("aaaa")) << c.name;
    }
}

// A store page whose script adds about 4 MB to what it keeps every few milliseconds
// (a timer, so the view's own turns still come).
const QByteArray kGrowingPage = R"(<html><head><title>growing</title></head><body><script>
var kept = [];
setInterval(function () {
  for (var i = 0; i < 50; ++i) kept.push(new Array(10000).fill(i + 0.5));
}, 2);
</script></body></html>)";

TEST_F(WebViewsBounds, APageWhoseScriptGrowsWithoutEndIsStoppedAndItsDialogClosed)
{
    constexpr qint64 kCeiling = qint64(256) << 20;
    // Generous: the sample period, the allocator's slack and the sanitizers' own books.
    constexpr qint64 kBound = kCeiling + (qint64(768) << 20);
    CServiceWebView::SetMemoryCeiling(kCeiling);
    LoopbackServer server(
        [](QTcpSocket* s, const QByteArray&) { zelk::test::Answer(s, "HTTP/1.1 200 OK", kGrowingPage); },
        true);
    ASSERT_TRUE(server.Listening());
    UseRoot(server.Url("/"));
    const int64_t before = CServiceWebView::ResidentBytes();
    ASSERT_GT(before, 0);
    int64_t peak = before;
    auto sample = [&] {
        peak = std::max(peak, CServiceWebView::ResidentBytes());
        return peak - before;
    };

    DialogStore store;
    store.show();
    CServiceWebView* view = WebOf(store.View());
    ASSERT_TRUE(WaitFor([&] { return view->title() == QStringLiteral("growing"); }));
    // Stops waiting past the bound, so that an unstopped page cannot take the machine.
    EXPECT_TRUE(WaitFor([&] { return sample() > kBound || !store.isVisible(); }, 20000));
    EXPECT_LT(sample(), kBound);
    // Past the bound an unstopped page is left alone: no more turns for it.
    ASSERT_TRUE(view->StoppedForMemory());
    EXPECT_FALSE(store.isVisible());
    EXPECT_EQ(store.result(), QDialog::Rejected);
    EXPECT_TRUE(log.contains(QStringLiteral("web view: a page passed its memory ceiling and was stopped")));

    // Stopped means stopped: no script of the page runs on.
    const int64_t stopped = CServiceWebView::ResidentBytes();
    Settle(1000);
    EXPECT_LT(CServiceWebView::ResidentBytes() - stopped, qint64(64) << 20);
    EXPECT_LT(sample(), kBound);
    EXPECT_TRUE(view->ShowingOffline());
    EXPECT_EQ(Script(view, "typeof kept"), QStringLiteral(""));
}

TEST_F(WebViewsBounds, OnlyTheStorePageRunsScripts)
{
    const QByteArray page = "<html><head><title>plain</title></head><body>"
                            "<script>document.title = 'scripted';</script></body></html>";
    LoopbackServer server(
        [&](QTcpSocket* s, const QByteArray&) { zelk::test::Answer(s, "HTTP/1.1 200 OK", page); }, true);
    ASSERT_TRUE(server.Listening());
    UseRoot(server.Url("/"));
    QByteArray body;
    DialogAd::AppendPostData(body, "abcdefghijkl");
    struct Case {
        const char* name;
        std::function<QDialog*()> make;
        std::function<CServiceWebView*(QDialog*)> view;
        const char* title;
    };
    const Case cases[] = {
        {"credits", [] { return new DialogStaff; },
         [](QDialog* d) { return WebOf(static_cast<DialogStaff*>(d)->View()); }, "plain"},
        {"advertisement", [&] { return new DialogAd(nullptr, body); },
         [](QDialog* d) { return WebOf(static_cast<DialogAd*>(d)->View()); }, "plain"},
        {"gallery", [] { return new DialogPostHeron; },
         [](QDialog* d) { return WebOf(static_cast<DialogPostHeron*>(d)->View()); }, "plain"},
        {"store", [] { return new DialogStore; },
         [](QDialog* d) { return WebOf(static_cast<DialogStore*>(d)->View()); }, "scripted"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QDialog> dialog(c.make());
        CServiceWebView* view = c.view(dialog.get());
        // No canvas here: the gallery view is asked for the page directly.
        if (qobject_cast<DialogPostHeron*>(dialog.get()))
            view->LoadService(QNetworkRequest(QUrl(server.Url("/p/?"))));
        EXPECT_TRUE(WaitFor([&] { return !view->title().isEmpty(); })) << c.name;
        Settle(100);
        EXPECT_EQ(view->title(), QString::fromLatin1(c.title)) << c.name;
    }
}

} // namespace

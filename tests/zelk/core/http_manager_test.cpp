/*
 * Sends real requests through CHttpManager to servers on the loopback address and checks the
 * replies, the outcomes and the list of pending replies. The fixture records each Finished signal
 * under its reply pointer, and Wait runs the event loop until that record appears or a time limit
 * passes. Finishing does not take a reply off the pending list: OnFinished or deleting the reply
 * does. A test that gets a reply deletes it itself, after its last look at the records.
 */
#include "zelk/core/http_manager.h"

#include "tests/zelk/core/loopback_server.h"
#include "tests/zelk/core/qt_test_app.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QPointer>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <zlib.h>

#include <functional>
#include <map>
#include <memory>

using namespace zelk;
using test::Answer;
using test::Gzip;
using test::kWaitMs;
using test::LoopbackServer;
using test::TlsServer;

// Fixture with an initialised manager and a record of what it reported. Init has already run when
// a test body starts, so limits and servers are all a test has to set up.
class HttpManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(test::QtTestApplication(), nullptr);
        ASSERT_TRUE(m_http.Init(nullptr));
        QObject::connect(&m_http, &CHttpManager::Finished, [this](QNetworkReply* reply, bool ok) {
            // A new entry starts at 0, so the value is the number of reports for this reply; a
            // second report would show as 2.
            ++m_finished[reply];
            m_ok[reply] = ok;
            // A later reply may be given the address of a deleted one; what was
            // recorded for the old one must not answer for it.
            QObject::connect(reply, &QObject::destroyed, [this, reply] {
                m_finished.erase(reply);
                m_ok.erase(reply);
            });
        });
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, which can leave requests open; they are ended
        // here while the fixture still exists.
        for (QNetworkReply* reply : m_http.PendingReplies()) reply->abort();
    }

    // Runs the event loop until the manager reports the reply finished (bounded).
    bool Wait(QNetworkReply* reply)
    {
        if (!reply) return false;
        // A reply that has already finished will not signal again, so waiting for it would last
        // until the guard fires.
        if (m_finished.count(reply)) return true;
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        // The loop is the context object, so this connection ends with it and the lambda cannot
        // run later with references to dead locals.
        QObject::connect(&m_http, &CHttpManager::Finished, &loop, [&](QNetworkReply* r, bool) {
            if (r == reply) loop.quit();
        });
        guard.start(kWaitMs);
        loop.exec();
        // A map's count is 0 or 1, so this tells a report from a timeout, not how often the reply
        // was reported. That number is in m_finished[reply].
        return m_finished.count(reply) == 1;
    }

    CHttpManager m_http;
    std::map<QNetworkReply*, int> m_finished;
    // Read an entry only after Wait has succeeded: operator[] adds false for a missing reply,
    // which would look like a failed request.
    std::map<QNetworkReply*, bool> m_ok;
};

TEST_F(HttpManager, SuccessfulGetDeliversTheBody)
{
    LoopbackServer server([](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 200 OK", "hello"); });
    ASSERT_TRUE(server.Listening());
    QNetworkReply* reply = m_http.Get(server.Url("/hello?x=1"));
    ASSERT_NE(reply, nullptr);
    // The reply is on the list as soon as Get returns, before the event loop has run.
    EXPECT_EQ(m_http.PendingReplies(), std::vector<QNetworkReply*>{reply});
    ASSERT_TRUE(Wait(reply));

    EXPECT_TRUE(m_ok[reply]);
    EXPECT_EQ(CHttpManager::Outcome(reply), THttpOutcome::Ok);
    EXPECT_EQ(reply->readAll(), QByteArray("hello"));
    EXPECT_TRUE(server.LastRequest().startsWith("GET /hello?x=1 HTTP/1.1\r\n"));
    EXPECT_TRUE(server.LastRequest().contains("\r\nContent-Type: application/x-www-form-urlencoded\r\n"));

    // Still pending until the owner's handler says so.
    EXPECT_EQ(m_http.PendingReplies().size(), 1u);
    // True means the reply was on the list and has been taken off, so the second call gives false.
    // The reply itself stays alive and is deleted below.
    EXPECT_TRUE(m_http.OnFinished(reply));
    EXPECT_TRUE(m_http.PendingReplies().empty());
    EXPECT_FALSE(m_http.OnFinished(reply));
    EXPECT_EQ(m_finished[reply], 1);
    delete reply;
}

TEST_F(HttpManager, PostsSendTheirBodiesAndHeaders)
{
    LoopbackServer server([](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 201 Created", "{}"); });
    ASSERT_TRUE(server.Listening());

    struct Case {
        const char* name;
        // A callable rather than a reply, so that each request goes out only when its turn comes
        // and LastRequest belongs to the case being checked.
        std::function<QNetworkReply*()> send;
        std::vector<QByteArray> expected; // parts of the request text
    };
    QByteArray raw("raw=1&b=2");
    QByteArray name("X-Zelk-Key"), value("secret-value");
    QByteArray body("payload");
    QUrlQuery query;
    // The value holds a space and an ampersand, which must arrive as %20 and %26; a bare ampersand
    // would split it into a second field.
    query.addQueryItem("a", "1");
    query.addQueryItem("b", "x y&z");
    const Case cases[] = {
        {"raw body",
         [&] { return m_http.Post(server.Url("/raw"), raw); },
         {"POST /raw HTTP/1.1", "Content-Type: application/x-www-form-urlencoded", "\r\n\r\nraw=1&b=2"}},
        {"raw header",
         [&] { return m_http.Post(server.Url("/h"), name, value, body); },
         {"POST /h HTTP/1.1", "X-Zelk-Key: secret-value", "\r\n\r\npayload"}},
        {"form query",
         [&] { return m_http.Post(server.Url("/form"), query); },
         {"Content-Type: application/x-www-form-urlencoded", "\r\n\r\na=1&b=x%20y%26z"}},
    };
    for (const Case& c : cases) {
        QNetworkReply* reply = c.send();
        ASSERT_TRUE(Wait(reply)) << c.name;
        EXPECT_TRUE(m_ok[reply]) << c.name;
        // Parts that begin with a blank line (\r\n\r\n) tie the body to the end of the headers, so
        // a match elsewhere in the request does not count.
        for (const QByteArray& part : c.expected)
            EXPECT_TRUE(server.LastRequest().contains(part)) << c.name << ": " << part.constData();
        m_http.OnFinished(reply);
        delete reply;
    }
}

TEST_F(HttpManager, MultipartBodyIsSentAndDeletedWithTheReply)
{
    LoopbackServer server([](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 200 OK", "ok"); });
    ASSERT_TRUE(server.Listening());
    QByteArray name("X-Zelk-Key"), value("v");
    for (bool withHeader : {false, true}) {
        auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"field\"");
        part.setBody("multipart-content");
        parts->append(part);
        // QPointer turns null when its object is deleted, which lets the test see the body's
        // lifetime without owning it.
        QPointer<QHttpMultiPart> watch(parts);

        QNetworkReply* reply = withHeader ? m_http.Post(server.Url("/mp"), name, value, parts)
                                          : m_http.Post(server.Url("/mp"), parts);
        ASSERT_TRUE(Wait(reply));
        EXPECT_TRUE(m_ok[reply]);
        EXPECT_TRUE(server.LastRequest().contains("multipart/form-data; boundary="));
        EXPECT_TRUE(server.LastRequest().contains("multipart-content"));
        EXPECT_EQ(server.LastRequest().contains("X-Zelk-Key: v"), withHeader);
        // Finishing the request must not delete the body; it goes only with the reply, in the next
        // step. OnFinished is left out here on purpose of the last check: deletion alone has to
        // clear the list.
        EXPECT_FALSE(watch.isNull());
        delete reply;
        EXPECT_TRUE(watch.isNull());
        EXPECT_TRUE(m_http.PendingReplies().empty()); // a destroyed reply leaves the list
    }
}

TEST_F(HttpManager, HttpErrorsAndRedirectsAreFailures)
{
    const QByteArray statuses[] = {"HTTP/1.1 404 Not Found", "HTTP/1.1 500 Internal Server Error",
                                   "HTTP/1.1 302 Found", "HTTP/1.1 204 No Content"};
    for (const QByteArray& status : statuses) {
        LoopbackServer server([&](QTcpSocket* s, const QByteArray&) {
            Answer(s, status, status.startsWith("HTTP/1.1 204") ? QByteArray() : "error page",
                   "Location: http://127.0.0.1:1/elsewhere\r\n");
        });
        ASSERT_TRUE(server.Listening());
        QNetworkReply* reply = m_http.Get(server.Url("/x"));
        ASSERT_TRUE(Wait(reply)) << status.constData();
        // Only the 204 counts as success, though its body is empty. The 302 is reported as a
        // failure like the 404 and the 500, and its Location header changes nothing.
        const bool success = status.startsWith("HTTP/1.1 204");
        EXPECT_EQ(m_ok[reply], success) << status.constData();
        EXPECT_EQ(CHttpManager::Outcome(reply), success ? THttpOutcome::Ok : THttpOutcome::Failed)
            << status.constData();
        EXPECT_EQ(server.Requests(), 1) << status.constData(); // the redirect is not followed
        delete reply;
    }
}

TEST_F(HttpManager, OversizedRepliesAreCutOff)
{
    const int cap = 1000;
    // The first limit is on the body's size, the second on time. A zero time limit does not end a
    // request at once, as the last request of this test shows.
    m_http.SetLimits(cap, 0);
    struct Case {
        const char* name;
        LoopbackServer::Responder respond;
    };
    const Case cases[] = {
        {"announced length",
         [](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 200 OK", QByteArray(5000, 'a')); }},
        {"no length, ended by closing",
         [](QTcpSocket* s, const QByteArray&) {
             // Without a Content-Length the headers give no warning, so the cap can only be
             // noticed while the 5000 bytes come in. Closing the connection marks the end of the
             // body.
             s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(5000, 'b'));
             s->disconnectFromHost();
         }},
        {"small compressed body that inflates past the cap",
         [](QTcpSocket* s, const QByteArray&) {
             // The announced length is that of the compressed data. It is the inflated size,
             // 200000 bytes against a cap of 1000, that has to be counted.
             Answer(s, "HTTP/1.1 200 OK", Gzip(QByteArray(200000, '\0')), "Content-Encoding: gzip\r\n");
         }},
    };
    for (const Case& c : cases) {
        LoopbackServer server(c.respond);
        ASSERT_TRUE(server.Listening());
        QNetworkReply* reply = m_http.Get(server.Url("/big"));
        ASSERT_TRUE(Wait(reply)) << c.name;
        EXPECT_FALSE(m_ok[reply]) << c.name;
        EXPECT_EQ(CHttpManager::Outcome(reply), THttpOutcome::TooLarge) << c.name;
        // Qt gives this same error for any aborted reply, so the error code cannot name the cause;
        // Outcome is what tells an oversized reply from other cancelled ones.
        EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError) << c.name;
        delete reply;
    }

    // Exactly at the cap is still fine.
    LoopbackServer server([&](QTcpSocket* s, const QByteArray&) {
        Answer(s, "HTTP/1.1 200 OK", QByteArray(cap, 'c'));
    });
    QNetworkReply* reply = m_http.Get(server.Url("/fits"));
    ASSERT_TRUE(Wait(reply));
    EXPECT_TRUE(m_ok[reply]);
    EXPECT_EQ(reply->readAll().size(), cap);
    delete reply;
}

TEST_F(HttpManager, SilentServerTimesOut)
{
    m_http.SetLimits(0, 300);
    // The responder accepts the request and never answers. The count of 1 below shows that the
    // request did arrive, so the failure comes from the time limit and not from connecting.
    LoopbackServer server([](QTcpSocket*, const QByteArray&) {});
    ASSERT_TRUE(server.Listening());
    QNetworkReply* reply = m_http.Get(server.Url("/never"));
    ASSERT_TRUE(Wait(reply));
    EXPECT_FALSE(m_ok[reply]);
    EXPECT_EQ(CHttpManager::Outcome(reply), THttpOutcome::TimedOut);
    EXPECT_EQ(server.Requests(), 1);
    delete reply;
}

TEST_F(HttpManager, RefusedConnectionIsAFailure)
{
    quint16 port = 0;
    {
        QTcpServer closed;
        // Port 0 lets the system pick a free port. It must be read before the block ends, because
        // the server's destructor stops listening and leaves a port that refuses connections.
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    QNetworkReply* reply = m_http.Get(QString("http://127.0.0.1:%1/").arg(port));
    ASSERT_TRUE(Wait(reply));
    EXPECT_FALSE(m_ok[reply]);
    EXPECT_EQ(CHttpManager::Outcome(reply), THttpOutcome::Failed);
    EXPECT_EQ(reply->error(), QNetworkReply::ConnectionRefusedError);
    delete reply;
}

TEST_F(HttpManager, UntrustedCertificateFailsTheRequest)
{
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS library";
    TlsServer server;
    ASSERT_TRUE(server.Valid());
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));

    // The server itself works: a client that accepts any certificate gets through.
    {
        QSslSocket client;
        QObject::connect(&client, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors),
                         &client, [&client] { client.ignoreSslErrors(); });
        client.connectToHostEncrypted("127.0.0.1", server.serverPort());
        // The server answers on this thread: run the event loop rather than block.
        QElapsedTimer clock;
        clock.start();
        // Both ends must be done before going on. The two sides finish the handshake at different
        // moments, and the server's count has to be settled at 1 because it is compared again
        // after the real request.
        while (!(client.isEncrypted() && server.Encrypted() == 1) && clock.elapsed() < kWaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(client.isEncrypted()) << client.errorString().toStdString();
        ASSERT_EQ(server.Encrypted(), 1);
    }

    QNetworkReply* reply = m_http.Get(QString("https://127.0.0.1:%1/").arg(server.serverPort()));
    ASSERT_NE(reply, nullptr);
    int tlsErrors = 0;
    // The handler only counts the errors. It does not call ignoreSslErrors, so the handshake still
    // fails, and a count above 0 shows that the certificate check was the reason.
    QObject::connect(reply, &QNetworkReply::sslErrors,
                     [&tlsErrors](const QList<QSslError>& errors) { tlsErrors += errors.size(); });
    ASSERT_TRUE(Wait(reply));
    EXPECT_GT(tlsErrors, 0);
    EXPECT_FALSE(m_ok[reply]);
    EXPECT_EQ(CHttpManager::Outcome(reply), THttpOutcome::Failed);
    EXPECT_EQ(reply->error(), QNetworkReply::SslHandshakeFailedError);
    EXPECT_EQ(server.Encrypted(), 1); // no second handshake completed
    delete reply;
}

TEST_F(HttpManager, OnlyHttpUrlsAreSent)
{
    // Covers other schemes, text without a scheme, an http URL without a host, a relative path and
    // an empty string. Each must give a null reply and leave nothing pending.
    const char* urls[] = {"file:///etc/passwd", "ftp://127.0.0.1/x", "data:text/plain,hi",
                          "not a url", "http://", "/relative/path", ""};
    QByteArray body("b");
    for (const char* url : urls) {
        EXPECT_EQ(m_http.Get(url), nullptr) << url;
        EXPECT_EQ(m_http.Post(url, body), nullptr) << url;
        // Each URL needs a new body, since Post takes ownership even when it refuses to send. A
        // caller must not delete or reuse the body after a null result.
        auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QPointer<QHttpMultiPart> watch(parts);
        EXPECT_EQ(m_http.Post(url, parts), nullptr) << url;
        EXPECT_TRUE(watch.isNull()) << url; // taken and deleted
    }
    EXPECT_TRUE(m_http.PendingReplies().empty());
}

TEST_F(HttpManager, PendingListKeepsOrderAndDropsOnlyWhatIsNamed)
{
    // This server never answers, so no reply can finish and alter the list while its order is
    // checked.
    LoopbackServer server([](QTcpSocket*, const QByteArray&) {});
    ASSERT_TRUE(server.Listening());
    QNetworkReply* a = m_http.Get(server.Url("/a"));
    QNetworkReply* b = m_http.Get(server.Url("/b"));
    QNetworkReply* c = m_http.Get(server.Url("/c"));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(m_http.PendingReplies(), (std::vector<QNetworkReply*>{a, b, c}));

    EXPECT_FALSE(m_http.OnFinished(nullptr));
    EXPECT_EQ(m_http.PendingReplies(), (std::vector<QNetworkReply*>{a, b, c}));

    // Taking out the middle entry shows that the others keep their order: a, b, c becomes a, c.
    EXPECT_TRUE(m_http.OnFinished(b));
    EXPECT_EQ(m_http.PendingReplies(), (std::vector<QNetworkReply*>{a, c}));
    EXPECT_FALSE(m_http.OnFinished(b));
    EXPECT_EQ(m_http.PendingReplies(), (std::vector<QNetworkReply*>{a, c}));
    // An unfinished reply may be deleted directly and leaves the list by itself. Later b, already
    // off the list, is deleted without disturbing it.
    delete a;
    EXPECT_EQ(m_http.PendingReplies(), (std::vector<QNetworkReply*>{c}));
    delete b;
    delete c;
    EXPECT_TRUE(m_http.PendingReplies().empty());
}

// Uses a plain TEST because the fixture would already have called Init. Before Init, requests give
// null instead of a reply; after the first success, Init returns false whether the owner is the
// same or null.
TEST(HttpManagerSetup, NothingIsSentBeforeInitAndInitRunsOnce)
{
    ASSERT_NE(test::QtTestApplication(), nullptr);
    CHttpManager http;
    QByteArray body("b");
    EXPECT_EQ(http.Get("http://127.0.0.1:1/"), nullptr);
    EXPECT_EQ(http.Post("http://127.0.0.1:1/", body), nullptr);
    QObject owner;
    EXPECT_TRUE(http.Init(&owner));
    EXPECT_FALSE(http.Init(&owner));
    EXPECT_FALSE(http.Init(nullptr));
}

// The web client's tests talk TLS to a loopback server whose certificate the test trusts;
// the request must then succeed, the certificate check still on.
TEST_F(HttpManager, TrustedLoopbackCertificateCarriesTheRequest)
{
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS library";
    // Trust is set up before the request is made, and no TLS error is ignored in this test, so
    // success depends on the certificate passing the check.
    test::TrustLoopbackCertificate();
    LoopbackServer server([](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 200 OK", "over tls"); },
                          true);
    ASSERT_TRUE(server.Listening());
    // Checked first because a plain http URL would satisfy the remaining expectations without any
    // TLS.
    ASSERT_TRUE(server.Url("/x").startsWith("https://127.0.0.1:"));
    QNetworkReply* reply = m_http.Get(server.Url("/x"));
    ASSERT_TRUE(Wait(reply));
    EXPECT_TRUE(m_ok[reply]) << reply->errorString().toStdString();
    EXPECT_EQ(reply->readAll(), QByteArray("over tls"));
    EXPECT_EQ(server.Requests(), 1);
    delete reply;
}

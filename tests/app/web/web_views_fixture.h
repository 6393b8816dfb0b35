// What the web view tests share: a loopback TLS server as the web service root, a desktop
// opener, message boxes and a debug log that only record, small page limits, and a
// python3 reader of what the server received.
#pragma once

#include "app/shell/desktop_opener.h"
#include "app/shell/message_box.h"
#include "app/web/heron_net.h"
#include "app/web/view/service_web_view.h"
#include "tests/zelk/core/loopback_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWebFrame>

#include <gtest/gtest.h>

#include <functional>

namespace web_views_test {

inline QList<QUrl>& Opened()
{
    static QList<QUrl> opened;
    return opened;
}
inline bool RecordOpen(const QUrl& url)
{
    Opened() << url;
    return true;
}

// Turns events until done() or the loopback bound has passed; done()'s last answer.
inline bool WaitFor(const std::function<bool()>& done, int ms = zelk::test::kWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

// Turns events for ms, for checks that something does not happen.
inline void Settle(int ms)
{
    WaitFor([] { return false; }, ms);
}

// The view a dialog made: this program links the view itself (its main installs it).
inline CServiceWebView* WebOf(CServiceView* view)
{
    auto* web = dynamic_cast<CServiceWebView*>(view);
    EXPECT_NE(web, nullptr) << "the dialog holds no web view";
    return web;
}

inline QString PageText(CServiceWebView* view) { return view->page()->mainFrame()->toPlainText(); }
inline QString Script(CServiceWebView* view, const QString& js)
{
    return view->page()->mainFrame()->evaluateJavaScript(js).toString();
}

// The body of a recorded request (after the blank line).
inline QByteArray BodyOf(const QByteArray& request)
{
    const int end = request.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : request.mid(end + 4);
}
// The request line's target ("/mh_material/?mode=...").
inline QByteArray TargetOf(const QByteArray& request)
{
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    return words.size() >= 2 ? words[1] : QByteArray();
}

// A TLS loopback server that keeps every request and answers each with page.
inline zelk::test::LoopbackServer::Responder Recording(QList<QByteArray>& requests, const QByteArray& page)
{
    return [&requests, page](QTcpSocket* s, const QByteArray& request) {
        requests << request;
        zelk::test::Answer(s, "HTTP/1.1 200 OK", page);
    };
}

// Base is the test's own fixture (a canvas window, ...), set up first and torn down last.
template <class Base = ::testing::Test>
class WebViewsFixtureOn : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        zelk::test::TrustLoopbackCertificate();
        Opened().clear();
        m_opener = zelk::SetUrlOpener(&RecordOpen);
        m_runner = SetMessageBoxRunner([this](const NMessage& m) {
            messages << m.text;
            return QMessageBox::Ok;
        });
        HeronNet::SetLog([this](const QString& line) { log << line; });
        CServiceNetworkAccess::SetLimits(1 << 20, 1500);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        HeronNet::SetRoots(QString(), QString());
        HeronNet::SetLog(nullptr);
        CServiceNetworkAccess::SetLimits(0, 0);
        SetMessageBoxRunner(m_runner);
        zelk::SetUrlOpener(m_opener);
        Base::TearDown();
    }

    void UseRoot(const QString& root)
    {
        HeronNet::SetRoots(root, QString());
        ASSERT_EQ(HeronNet::WebViewURL(), root);
    }

    // Runs python3 with the script and the arguments; its standard output, trimmed.
    QString Python(const char* script, const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral("python3"),
                QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
        EXPECT_TRUE(p.waitForFinished(zelk::test::kWaitMs));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QString Save(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    QStringList messages, log;
    QTemporaryDir dir;

private:
    zelk::TUrlOpener m_opener = nullptr;
    TMessageBoxRunner m_runner;
};

using WebViewsFixture = WebViewsFixtureOn<>;

} // namespace web_views_test

// The web views as a page reaches them: only the service's origin loads, links go to the
// desktop's browser, the store's script object lives only on service pages, and a page
// that fails in any way leaves the local offline page.
#include "app/i18n/trans_web.h"
#include "app/i18n/trans_web_views.h"
#include "app/web/dialog_post_heron.h"
#include "app/web/dialog_web_pages.h"
#include "tests/app/web/web_views_fixture.h"

#include <QTest>
#include <QWebElement>

namespace {

using namespace web_views_test;
using zelk::test::Answer;
using zelk::test::LoopbackServer;

// Runs the real dialogs against loopback servers: UseRoot names the server as the service, a
// dialog is shown, and WaitFor turns events until its view reaches the expected state. Outcomes
// are read from the page's title and text, the server's request count, the list in Opened() and
// the fixture's messages. Where something must not happen there is no state to wait for, so the
// tests let a fixed time pass with Settle and then count. The root and any download hook are set
// before the dialog is made, and a replaced hook is put back at the end.
const QByteArray kStorePage = R"(<html><head><title>store</title></head><body>
<a id="elsewhere" href="https://elsewhere.example/brush?x=1" style="display:block;height:40px">elsewhere</a>
<a id="own" href="/mh_page?kind=other" style="display:block;height:40px">own</a>
<a id="file" href="file:///etc/passwd" style="display:block;height:40px">file</a>
<script>
document.title = typeof dialogStore == 'object' ? 'store:' + typeof dialogStore.close : 'none';
if (typeof dialogStore == 'object') dialogStore.brush_dl(7);
</script></body></html>)";

class WebViewsSafety : public WebViewsFixture {
protected:
    // Sends a real mouse click to the middle of the element, so the view's own link handling runs.
    // The geometry is relative to the page, so it matches view coordinates only while the page is
    // unscrolled and the element lies inside the view. A failed assertion leaves this helper only,
    // not the test.
    void ClickElement(CServiceWebView* view, const char* selector)
    {
        const QWebElement e = view->page()->mainFrame()->findFirstElement(QString::fromLatin1(selector));
        ASSERT_FALSE(e.isNull()) << selector;
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, e.geometry().center());
    }
};

TEST_F(WebViewsSafety, StorePageScriptDownloadsThroughTheHookAndSeesNothingOfTheDialog)
{
    // Every path gets the same page, so each load that has the store object calls brush_dl(7) once
    // more.
    LoopbackServer server([](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 200 OK", kStorePage); },
                          true);
    ASSERT_TRUE(server.Listening());
    UseRoot(server.Url("/"));
    HeronNet::SetInstallationId(QStringLiteral("id 1+2"));
    QList<int> downloads;
    // The hook is shared by the whole program and the previous one is returned. This one writes to
    // a local list, so it must be replaced before the test returns.
    const auto installed = DialogStore::SetBrushDownload([&downloads](int id) { downloads << id; });
    {
        DialogStore store;
        store.show();
        ASSERT_TRUE(WaitFor([&] { return WebOf(store.View())->title() != QString(); }));
        // The first half shows that the object exists, the second that it has no close. Were the
        // dialog itself handed to the page, its close slot would make this "store:function".
        EXPECT_EQ(WebOf(store.View())->title(), QStringLiteral("store:undefined")); // no slot of the dialog
        EXPECT_EQ(downloads, QList<int>{7});
        EXPECT_EQ(store.windowTitle(), QStringLiteral("Brush Store"));

        // A navigation inside the service renews the page: the object is there again.
        WebOf(store.View())
            ->page()
            ->mainFrame()
            ->evaluateJavaScript("location.href = '/mh_material/?again';");
        ASSERT_TRUE(WaitFor([&] { return downloads.size() == 2; }));
        EXPECT_EQ(downloads, (QList<int>{7, 7}));
    }
    // The dialog is already gone with its block, so no page can call the hook while it changes.
    DialogStore::SetBrushDownload(installed);

    EXPECT_EQ(TargetOf(server.LastRequest()), QByteArray("/mh_material/?again"));
    EXPECT_EQ(server.Requests(), 2);
}

TEST_F(WebViewsSafety, StoreQueryHoldsItsTenPairsInOrderWithValuesEncoded)
{
    // Nothing listens here or needs to: the test only builds the address and parses it.
    UseRoot(QStringLiteral("https://127.0.0.1:9/"));
    // The space, plus and ampersand each need encoding. Left raw, the plus would read back as a
    // space, and the ampersand would end the value and leave a stray "x" that strict parsing
    // rejects.
    HeronNet::SetInstallationId(QStringLiteral("id 1+2&x"));
    const QString out = Python(R"(
import sys, urllib.parse
url = urllib.parse.urlsplit(sys.argv[1])
pairs = urllib.parse.parse_qsl(url.query, keep_blank_values=True, strict_parsing=True)
print(url.path, ' '.join(k for k, v in pairs), dict(pairs)['mode'], dict(pairs)['uuid'], dict(pairs)['os'])
)",
                               {DialogStore::PageUrl()});
    EXPECT_EQ(out, QStringLiteral("/mh_material/ mode lang country os osver revision version product_kind "
                                  "ui_color uuid brush id 1+2&x linux"));
}

TEST_F(WebViewsSafety, PagesOfOtherOriginsNeitherLoadNorSeeTheStoreObject)
{
    // Same host and scheme as the service, so the port alone makes this another origin.
    LoopbackServer other([](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 200 OK", kStorePage); },
                         true);
    // The service page pulls an image and a frame from the other port and then sends the
    // main frame there.
    const QByteArray page = "<html><body><img src=\"" + other.Url("/x.png").toLatin1() + "\"><iframe src=\"" +
                            other.Url("/frame").toLatin1() +
                            "\"></iframe><script>document.title='root:' + "
                            "typeof dialogStore;</script></body></html>";
    LoopbackServer server([&](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 200 OK", page); },
                          true);
    ASSERT_TRUE(server.Listening() && other.Listening());
    UseRoot(server.Url("/"));
    QList<int> downloads;
    const auto installed = DialogStore::SetBrushDownload([&downloads](int id) { downloads << id; });
    DialogStore store;
    store.show();
    CServiceWebView* view = WebOf(store.View());
    // The script stands after the image and the frame, so once this title shows, the parser has
    // already met both.
    ASSERT_TRUE(WaitFor([&] { return view->title() == QStringLiteral("root:object"); }));
    Settle(300);
    EXPECT_EQ(other.Requests(), 0);
    EXPECT_GE(view->Access()->Refused(), 1); // the image; the frame never navigates

    view->page()->mainFrame()->evaluateJavaScript("location.href = '" + other.Url("/page") + "';");
    Settle(500);
    EXPECT_EQ(other.Requests(), 0);
    EXPECT_EQ(Opened(), QList<QUrl>{QUrl(other.Url("/page"))}); // a navigation away goes to the browser
    EXPECT_EQ(view->url().port(), server.Port());

    // The service gone, a navigation inside it ends on the offline page, which is no
    // page of the service and so has no store object.
    server.Close();
    view->page()->mainFrame()->evaluateJavaScript("location.href = '/mh_material/?again';");
    // Both the flag and the text are awaited, since the text is what the checks below depend on.
    ASSERT_TRUE(
        WaitFor([&] { return view->ShowingOffline() && PageText(view).contains(Trans_StrWebViews(100)); }));
    EXPECT_EQ(Script(view, "typeof dialogStore"), QStringLiteral("undefined"));
    EXPECT_EQ(other.Requests(), 0);
    // Only the other server hands out the page that calls brush_dl, so an empty list shows that
    // its script never ran with the object.
    EXPECT_TRUE(downloads.isEmpty());
    DialogStore::SetBrushDownload(installed);
}

TEST_F(WebViewsSafety, ClickedLinksGoToTheBrowserOnlyWhenHttpAndTheViewStays)
{
    LoopbackServer server([](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 200 OK", kStorePage); },
                          true);
    UseRoot(server.Url("/"));
    DialogStaff staff;
    // Large enough for the three 40 pixel links to lie inside the view, where the clicks must
    // land.
    staff.resize(500, 500);
    staff.show();
    CServiceWebView* view = WebOf(staff.View());
    // The credits page runs no script: its own title stands.
    ASSERT_TRUE(WaitFor([&] { return view->title() == QStringLiteral("store"); }));
    const QUrl page = view->url();

    struct Case {
        const char* link;
        QList<QUrl> opened;
    };
    const Case cases[] = {
        {"#elsewhere", {QUrl("https://elsewhere.example/brush?x=1")}},
        {"#own", {QUrl(server.Url("/mh_page?kind=other"))}}, // the service's own links too
        {"#file", {}},                                       // never a local file
    };
    for (const Case& c : cases) {
        // The list is shared by the program; without this, the second case would still see the
        // first one's address.
        Opened().clear();
        ClickElement(view, c.link);
        Settle(300);
        EXPECT_EQ(Opened(), c.opened) << c.link;
        EXPECT_EQ(view->url(), page) << c.link;
        EXPECT_FALSE(view->ShowingOffline()) << c.link;
    }
    // The first load is the single request. Following "#own" inside the view would have made it
    // two.
    EXPECT_EQ(server.Requests(), 1);
}

// A server that ends each answer by sending the body in pieces as fast as it drains,
// without announcing its length, until total bytes or the client leaves.
void Stream(QTcpSocket* s, qint64 total)
{
    // With no Content-Length the body lasts until the connection closes, so the client can't know
    // the size beforehand.
    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n<html><body>");
    // Shared because the connected copy of the lambda goes on counting after this function has
    // returned.
    auto sent = std::make_shared<qint64>(0);
    auto more = [s, sent, total] {
        // Stops once 1 MB is waiting in the socket and resumes on bytesWritten, so the 100 MB are
        // never held in memory at once.
        while (*sent < total && s->bytesToWrite() < (1 << 20)) {
            const QByteArray chunk(64 * 1024, 'a');
            s->write(chunk);
            *sent += chunk.size();
        }
        if (*sent >= total) s->disconnectFromHost();
    };
    // The socket is also the context object, so the connection ends with it and the lambda never
    // uses a dead pointer.
    QObject::connect(s, &QTcpSocket::bytesWritten, s, more);
    more();
}

TEST_F(WebViewsSafety, HostileServersEndOnTheOfflinePageInBoundedTime)
{
    struct Case {
        const char* name;
        std::function<void(QTcpSocket*, const QByteArray&)> answer;
    };
    const Case cases[] = {
        {"stall", [](QTcpSocket*, const QByteArray&) {}},
        {"404", [](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 404 Not Found", "secret page"); }},
        {"500", [](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 500 Oops", "secret page"); }},
        {"100 MB announced",
         [](QTcpSocket* s, const QByteArray&) {
             // Announces 100 << 20 bytes, a hundred times the fixture's limit of 1 << 20, but
             // sends only eleven.
             s->write("HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\nsecret page");
         }},
        {"100 MB streamed", [](QTcpSocket* s, const QByteArray&) { Stream(s, qint64(100) << 20); }},
        {"redirect to a file",
         [](QTcpSocket* s, const QByteArray&) {
             Answer(s, "HTTP/1.1 302 Found", "", "Location: file:///etc/passwd\r\n");
         }},
        {"redirect elsewhere",
         [](QTcpSocket* s, const QByteArray&) {
             Answer(s, "HTTP/1.1 302 Found", "", "Location: http://127.0.0.1:9/secret\r\n");
         }},
    };
    for (const Case& c : cases) {
        // Declared before the dialog, so it is destroyed after it and outlives the view's
        // connections.
        LoopbackServer server(c.answer, true);
        ASSERT_TRUE(server.Listening());
        UseRoot(server.Url("/"));
        Opened().clear();
        QElapsedTimer clock;
        clock.start();
        DialogStaff staff;
        staff.show();
        CServiceWebView* view = WebOf(staff.View());
        EXPECT_TRUE(WaitFor([&] {
            return view->ShowingOffline() && PageText(view).contains(Trans_StrWebViews(100));
        })) << c.name;
        EXPECT_LT(clock.elapsed(), 8000) << c.name;
        // The word is in the bodies of the failed answers and in one redirect's address; neither
        // may reach the page.
        EXPECT_FALSE(PageText(view).contains("secret")) << c.name;
        EXPECT_FALSE(PageText(view).contains("root:")) << c.name;
        // Streamed filler left in the page would show here even though it contains none of the
        // words checked above.
        EXPECT_LT(view->page()->mainFrame()->toHtml().size(), 64 * 1024) << c.name;
        EXPECT_TRUE(Opened().isEmpty()) << c.name;
    }
}

TEST_F(WebViewsSafety, AnUntrustedCertificateIsNeverIgnored)
{
    zelk::test::TlsServer untrusted;
    ASSERT_TRUE(untrusted.Valid());
    ASSERT_TRUE(untrusted.listen(QHostAddress::LocalHost, 0));
    UseRoot(QStringLiteral("https://127.0.0.1:%1/").arg(untrusted.serverPort()));
    DialogStaff staff;
    staff.show();
    CServiceWebView* view = WebOf(staff.View());
    ASSERT_TRUE(WaitFor([&] { return view->ShowingOffline(); }));
    Settle(200);
    // With no handshake completed, no request can have been sent over the connection.
    EXPECT_EQ(untrusted.Encrypted(), 0);
    EXPECT_FALSE(PageText(view).contains("secret"));
}

TEST_F(WebViewsSafety, WithTheServerStoppedEachDialogShowsTheOfflinePage)
{
    QString root;
    {
        // Lives only for this block, to obtain a port that nothing listens on afterwards.
        LoopbackServer server([](QTcpSocket*, const QByteArray&) {}, true);
        root = server.Url("/");
    }
    UseRoot(root);
    // The dialogs are handled as plain QDialog, so view casts back unchecked: each entry's make
    // and view must name the same class.
    struct Case {
        const char* name;
        std::function<QDialog*()> make;
        std::function<CServiceWebView*(QDialog*)> view;
    };
    QByteArray body;
    DialogAd::AppendPostData(body, "abcdefghijkl");
    const Case cases[] = {
        {"credits", [] { return new DialogStaff; },
         [](QDialog* d) { return WebOf(static_cast<DialogStaff*>(d)->View()); }},
        {"store", [] { return new DialogStore; },
         [](QDialog* d) { return WebOf(static_cast<DialogStore*>(d)->View()); }},
        {"advertisement", [&] { return new DialogAd(nullptr, body); },
         [](QDialog* d) { return WebOf(static_cast<DialogAd*>(d)->View()); }},
        {"gallery", [] { return new DialogPostHeron; },
         [](QDialog* d) { return WebOf(static_cast<DialogPostHeron*>(d)->View()); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QDialog> dialog(c.make());
        CServiceWebView* view = c.view(dialog.get());
        if (auto* post = qobject_cast<DialogPostHeron*>(dialog.get())) {
            // No canvas here: the view is asked for the page directly.
            view->LoadService(QNetworkRequest(QUrl(root + "p/?")));
            (void)post;
        }
        dialog->show();
        EXPECT_TRUE(WaitFor([&] {
            return view->ShowingOffline() && PageText(view).contains(Trans_StrWebViews(100)) &&
                   PageText(view).contains(Trans_StrWebViews(101));
        })) << c.name;
    }
}

TEST_F(WebViewsSafety, WithoutARootTheCommandsSaySoAndTheAdvertisementStaysShut)
{
    HeronNet::SetRoots(QString(), QString());
    RunStaffDialog(nullptr);
    RunBrushStoreDialog(nullptr);
    RunGalleryShare(nullptr);
    // One identical message per command, and each call returns without a dialog having to be
    // closed.
    EXPECT_EQ(messages, (QStringList{Trans_StrWeb(0), Trans_StrWeb(0), Trans_StrWeb(0)}));
    messages.clear();
    RunStartAdvertisement();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

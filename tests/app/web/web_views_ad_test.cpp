// The start-up advertisement: its origin proof (a private file of the data folder, never in
// a log), the form body whose digest python checks, and the "Ads by" label.
#include "app/shell/heron_qt.h"
#include "app/web/dialog_web_pages.h"
#include "tests/app/web/web_views_fixture.h"

#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

using namespace web_views_test;
using zelk::test::Answer;
using zelk::test::LoopbackServer;

constexpr char kProof[] = "k3y-Of+Tw3lv";

// python3: the bodies (one a file) in order, their fields, and whether each h is the MD5
// of its own random value and the proof; the randoms all differ.
constexpr char kReadBodies[] = R"(
import sys, hashlib, urllib.parse
proof = sys.argv[1].encode('latin-1')
randoms = []
for path in sys.argv[2:]:
    body = open(path, 'rb').read().decode('latin-1')
    assert body.startswith('language=') and len(body.split('&h=')[-1]) == 32, body
    pairs = urllib.parse.parse_qsl(body, keep_blank_values=True, strict_parsing=True)
    d = dict(pairs)
    ok = hashlib.md5(d['random'].encode('latin-1') + proof).hexdigest() == d['h']
    randoms.append(d['random'])
    print(' '.join(k for k, v in pairs), len(d['random']), 'h-ok' if ok else 'h-wrong', d['uuid'])
print('distinct' if len(set(randoms)) == len(randoms) else 'repeated')
)";

class WebViewsAd : public WebViewsFixture {
protected:
    void SetUp() override
    {
        WebViewsFixture::SetUp();
        proofPath = OriginProofPath();
        ASSERT_FALSE(zelk::HQ()->m_dataPath.isEmpty());
        QDir().mkpath(zelk::HQ()->m_dataPath);
    }
    void TearDown() override
    {
        QFile::remove(proofPath);
        WebViewsFixture::TearDown();
    }
    void WriteProof(const QByteArray& text, int mode)
    {
        QFile::remove(proofPath);
        QFile f(proofPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(proofPath).constData(), mode_t(mode)), 0);
    }
    QString proofPath;
};

TEST_F(WebViewsAd, TheProofIsTakenOnlyFromAPrivateFileOfTwelvePrintableCharacters)
{
    struct Case {
        QByteArray text;
        int mode;
        TOriginProof result;
        QByteArray proof; // what is read, when taken
    };
    const Case cases[] = {
        {kProof, 0600, TOriginProof::Ok, kProof},
        {kProof, 0400, TOriginProof::Ok, kProof},
        {QByteArray(kProof) + "\n", 0600, TOriginProof::Ok, kProof},
        {QByteArray(kProof) + "\r\n", 0600, TOriginProof::Ok, kProof},
        {"with space 1", 0600, TOriginProof::Ok, "with space 1"},
        {kProof, 0644, TOriginProof::Unsafe, {}},
        {kProof, 0640, TOriginProof::Unsafe, {}},
        {kProof, 0604, TOriginProof::Unsafe, {}},
        {kProof, 0602, TOriginProof::Unsafe, {}},
        {kProof, 0620, TOriginProof::Unsafe, {}},
        {"elevenchars", 0600, TOriginProof::Malformed, {}},
        {"thirteenchars", 0600, TOriginProof::Malformed, {}},
        {QByteArray(kProof) + "\n\n", 0600, TOriginProof::Malformed, {}},
        {"tab\there12ab", 0600, TOriginProof::Malformed, {}},
        {QByteArray("nul\0here12ab", 12), 0600, TOriginProof::Malformed, {}},
        {"caf\xc3\xa9"
         "12345678",
         0600,
         TOriginProof::Malformed,
         {}},
        {"", 0600, TOriginProof::Malformed, {}},
        {QByteArray(1 << 20, 'a'), 0600, TOriginProof::Malformed, {}},
    };
    for (const Case& c : cases) {
        WriteProof(c.text, c.mode);
        QByteArray text = "untouched";
        EXPECT_EQ(ReadOriginProof(proofPath, &text), c.result)
            << c.text.left(20).toStdString() << " " << c.mode;
        EXPECT_EQ(text, c.result == TOriginProof::Ok ? c.proof : QByteArray("untouched"));
    }
    QFile::remove(proofPath);
    EXPECT_EQ(ReadOriginProof(proofPath, nullptr), TOriginProof::Missing);

    // A link to a private file, a folder and a pipe are no proof file.
    const QString target = dir.filePath("target");
    Save("target", kProof);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(target, proofPath));
    EXPECT_EQ(ReadOriginProof(proofPath, nullptr), TOriginProof::Unsafe);
    QFile::remove(proofPath);
    ASSERT_TRUE(QDir().mkdir(proofPath));
    ASSERT_EQ(::chmod(QFile::encodeName(proofPath).constData(), 0700), 0);
    EXPECT_EQ(ReadOriginProof(proofPath, nullptr), TOriginProof::Unsafe);
    QDir().rmdir(proofPath);
    ASSERT_EQ(::mkfifo(QFile::encodeName(proofPath).constData(), 0600), 0);
    EXPECT_EQ(ReadOriginProof(proofPath, nullptr), TOriginProof::Unsafe); // and no wait on it
}

TEST_F(WebViewsAd, TwoRequestsCarryDistinctRandomsEachWithItsOwnDigest)
{
    QList<QByteArray> requests;
    LoopbackServer server(Recording(requests, "<html><body>ad</body></html>"), true);
    ASSERT_TRUE(server.Listening());
    UseRoot(server.Url("/"));
    HeronNet::SetInstallationId(QStringLiteral("{0000-11 22}"));
    WriteProof(kProof, 0600);
    for (int i = 0; i < 2; ++i) {
        QByteArray body;
        ASSERT_TRUE(DialogAd::setPostData(body));
        DialogAd ad(nullptr, body);
        ad.show();
        ASSERT_TRUE(WaitFor([&] { return requests.size() == i + 1 && PageText(WebOf(ad.View())) == "ad"; }));
        EXPECT_EQ(ad.windowTitle(), QStringLiteral("MistHeron"));
    }
    QStringList files;
    for (const QByteArray& r : requests) {
        EXPECT_TRUE(r.startsWith("POST /a2/? HTTP/1.1\r\n")) << r.left(40).toStdString();
        EXPECT_TRUE(r.contains("Content-Type: application/x-www-form-urlencoded\r\n"));
        files << Save(QStringLiteral("body%1").arg(files.size()), BodyOf(r));
    }
    const QString fields = "language country revision version os osver uuid random h 38 h-ok {0000-11 22}";
    EXPECT_EQ(Python(kReadBodies, QStringList{kProof} + files), fields + "\n" + fields + "\ndistinct");
    for (const QString& line : log) EXPECT_FALSE(line.contains(kProof)) << line.toStdString();
}

TEST_F(WebViewsAd, ARefusedProofAsksForNothingAndLogsOneLineWithoutTheText)
{
    LoopbackServer server([](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 200 OK", "ad"); }, true);
    UseRoot(server.Url("/"));
    struct Case {
        QByteArray text;
        int mode;
    };
    const Case cases[] = {{kProof, 0644}, {"short", 0600}, {QByteArray(), -1}};
    for (const Case& c : cases) {
        if (c.mode < 0)
            QFile::remove(proofPath);
        else
            WriteProof(c.text, c.mode);
        log.clear();
        // Should a dialog come up, it is closed and counted rather than left waiting.
        int shown = 0;
        QTimer::singleShot(200, [&shown] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++shown;
                w->close();
            }
        });
        RunStartAdvertisement();
        Settle(300);
        EXPECT_EQ(shown, 0) << c.mode;
        EXPECT_EQ(log.size(), 1) << c.mode;
        for (const QString& line : log) EXPECT_FALSE(line.contains(kProof)) << line.toStdString();
        EXPECT_TRUE(messages.isEmpty());
    }
    EXPECT_EQ(server.Requests(), 0);
}

TEST_F(WebViewsAd, APressOnTheAdsByLabelOpensTheRootAndOnlyThere)
{
    LoopbackServer server([](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 200 OK", "ad"); }, true);
    UseRoot(server.Url("/"));
    QByteArray body;
    DialogAd::AppendPostData(body, kProof);
    DialogAd ad(nullptr, body);
    ad.show();
    EXPECT_EQ(ad.AdsBy()->text(), "Ads by " + server.Url("/"));
    QTest::mousePress(ad.AdsBy(), Qt::RightButton);
    EXPECT_EQ(Opened(), QList<QUrl>{QUrl(server.Url("/"))}); // at the press
    QTest::mouseRelease(ad.AdsBy(), Qt::RightButton);
    QTest::mousePress(&ad, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseRelease(&ad, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(Opened().size(), 1);
    // Both scroll bars are off whatever the page's size.
    QWebFrame* frame = WebOf(ad.View())->page()->mainFrame();
    EXPECT_EQ(frame->scrollBarPolicy(Qt::Vertical), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(frame->scrollBarPolicy(Qt::Horizontal), Qt::ScrollBarAlwaysOff);
}

} // namespace

// The gallery post: the options dialog's periods, and the post as the service receives it,
// read by python3 (parse_qs) and pngcheck: a canvas-sized PNG made in memory with the
// document's resolution, its uncovered paper transparent only when asked.
#include "app/i18n/trans_mh.h"
#include "app/i18n/trans_web_views.h"
#include "app/shell/heron_qt.h"
#include "app/web/dialog_post_heron.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "tests/app/web/web_views_fixture.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QStandardPaths>

namespace {

using namespace web_views_test;
using zelk::test::Answer;
using zelk::test::LoopbackServer;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;

// python3: the form's fields in order, the period, the PNG's size, colour type, first
// pixel and pHYs; the PNG goes to argv[2] for pngcheck.
constexpr char kReadPost[] = R"(
import sys, base64, struct, zlib, urllib.parse
body = open(sys.argv[1], 'rb').read().decode('latin-1')
form = urllib.parse.parse_qs(body, keep_blank_values=True, strict_parsing=True)
keys = [k for k, v in urllib.parse.parse_qsl(body, keep_blank_values=True)]
png = base64.b64decode(form['base64'][0], validate=True)
open(sys.argv[2], 'wb').write(png)
assert png[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat, chunks = 8, b'', {}
while pos < len(png):
    n, kind = struct.unpack('>I4s', png[pos:pos + 8])
    chunks[kind] = png[pos + 8:pos + 8 + n]
    if kind == b'IDAT': idat += chunks[kind]
    pos += 12 + n
w, h, depth, ctype = struct.unpack('>IIBB', chunks[b'IHDR'][:10])
ppm_x, ppm_y, unit = struct.unpack('>IIB', chunks[b'pHYs'])
# Whatever the row's filter, the first pixel of the first row is stored as it is.
first = zlib.decompress(idat)[1:1 + (4 if ctype == 6 else 3)]
print(' '.join(keys), form['s'][0], w, h, depth, ctype, first.hex(), ppm_x, ppm_y, unit,
      form['service'][0], form['app'][0], form['uuid'][0])
)";

class WebPostGallery : public WebViewsFixtureOn<canvas_test::CanvasFixture> {
protected:
    // A document of w x h whose left half no layer covers, the right half red, on an
    // opaque green background.
    void OpenPicture(int w, int h, int dpi)
    {
        window = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        zelk::CImage32 image;
        ASSERT_TRUE(image.Resize(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.PixelSet(x, y, zelk::MakeBpp32(x < w / 2 ? 0u : kRed));
        ASSERT_TRUE(window->Initialize(&image));
        ASSERT_EQ(C().RunEdit([&](zelk::CVazavEditContext& e) {
            e.Core()->SetTransparentBG(false);
            e.Core()->SetBGColor(zelk::MakeBpp32(kGreen));
            e.Core()->SetDpi(dpi);
        }),
                  zelk::THeronGuard::Done);
    }
    static QStringList TempPngs()
    {
        QStringList found;
        for (const QString& folder :
             QStringList{QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                         zelk::HQ()->m_dataPath, QDir::tempPath()})
            found << QDir(folder).entryList({"mistheron_tmp_*"}, QDir::Files);
        return found;
    }
};

TEST_F(WebPostGallery, OptionsOfferTheFourPeriodsFromThreeMinutes)
{
    DialogPostHeronParam options;
    EXPECT_EQ(options.windowTitle(), QStringLiteral("HeronGet Settings"));
    EXPECT_EQ(options.m_period->currentIndex(), 0);
    EXPECT_FALSE(options.transBG());
    const struct {
        int row;
        const char* text;
        int seconds;
    } rows[] = {{0, "3 minutes", 180}, {1, "3 hours", 10800}, {2, "3 days", 259200}, {3, "33 days", 2851200}};
    for (const auto& r : rows) {
        options.m_period->setCurrentIndex(r.row);
        EXPECT_EQ(options.m_period->itemText(r.row), QString::fromLatin1(r.text));
        EXPECT_EQ(options.getSec(), r.seconds) << r.row;
    }
    EXPECT_EQ(options.m_period->count(), 4);
    options.m_period->setCurrentIndex(-1);
    EXPECT_EQ(options.getSec(), 180);
    EXPECT_EQ(DialogPostHeronParam::SecondsOfRow(4), 180);
}

TEST_F(WebPostGallery, ThePostIsACanvasSizedPngThatSurvivesTheForm)
{
    QList<QByteArray> requests;
    LoopbackServer server(Recording(requests, "<html><body>posted</body></html>"), true);
    ASSERT_TRUE(server.Listening());
    UseRoot(server.Url("/"));
    HeronNet::SetInstallationId(QStringLiteral("{ab+cd}"));
    OpenPicture(96, 40, 144);
    const QString fields = "base64 s language country uuid service app product_kind ui_color";
    struct Case {
        bool transparent;
        int sec;
        QString read; // what python reads after the fields
    };
    // 144 dpi is 5669 dots per metre; the uncovered paper is clear or the green background.
    const Case cases[] = {
        {true, 2851200, "2851200 96 40 8 6 00000000 5669 5669 1 HeronGET MistHeron {ab+cd}"},
        {false, 180, "180 96 40 8 2 00ff00 5669 5669 1 HeronGET MistHeron {ab+cd}"},
    };
    for (const Case& c : cases) {
        requests.clear();
        DialogPostHeron post;
        post.sec = c.sec;
        post.transparent = c.transparent;
        post.setCanvas(window.get());
        EXPECT_EQ(post.windowTitle(), QStringLiteral("Posting image to HeronGET..."));
        post.show();
        ASSERT_TRUE(WaitFor([&] { return post.windowTitle() == Trans_StrMH(21); })) << c.transparent;
        EXPECT_EQ(PageText(WebOf(post.View())), QStringLiteral("posted"));
        EXPECT_EQ(post.cursor().shape(), Qt::ArrowCursor);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_TRUE(requests[0].startsWith("POST /p/? HTTP/1.1\r\n"));
        EXPECT_TRUE(requests[0].contains("Content-Type: application/x-www-form-urlencoded\r\n"));
        const QByteArray body = BodyOf(requests[0]);
        EXPECT_TRUE(body.contains("%2B")) << "a '+' of the Base64 text goes encoded";
        const QString png = dir.filePath(c.transparent ? "clear.png" : "opaque.png");
        EXPECT_EQ(Python(kReadPost, {Save("body", body), png}), fields + " " + c.read);
        QProcess check;
        check.start("pngcheck", {png});
        ASSERT_TRUE(check.waitForFinished(zelk::test::kWaitMs));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    }
    EXPECT_TRUE(TempPngs().isEmpty()) << TempPngs().join(' ').toStdString();
}

TEST_F(WebPostGallery, AFailedPostIsNotDoneAndNoCanvasSendsNothing)
{
    LoopbackServer server(
        [](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 404 Not Found", "gone"); }, true);
    UseRoot(server.Url("/"));
    OpenPicture(16, 16, 72);
    {
        DialogPostHeron post;
        post.setCanvas(window.get());
        post.show();
        ASSERT_TRUE(WaitFor([&] {
            return WebOf(post.View())->ShowingOffline() &&
                   PageText(WebOf(post.View())).contains(Trans_StrWebViews(100));
        }));
        EXPECT_EQ(post.windowTitle(), Trans_StrWebViews(102));
        EXPECT_EQ(post.cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(server.Requests(), 1);
    }
    DialogPostHeron none;
    EXPECT_FALSE(none.checkMem());
    EXPECT_FALSE(none.doPost(180));
    {
        // The canvas closed while the dialog waited.
        DialogPostHeron post;
        post.setCanvas(window.get());
        window.reset();
        EXPECT_FALSE(post.checkMem());
        EXPECT_FALSE(post.doPost(180));
    }
    Settle(200);
    EXPECT_EQ(server.Requests(), 1);
}

} // namespace

// The web client against loopback servers: the brush download's request (read back by
// python's URL parser) and its import, the sketch token and post (the multipart read by
// python's email parser), the dispatch of finished replies, and a table of hostile
// servers, each of which must end in bounded time with a message, nothing stored outside
// the brush folders, the brush list unchanged and the token in no file and no log line.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/vazav_folder.h"
#include "_vazav/codec/file_qvb.h"
#include "_vazav/layer/selection.h"
#include "app/i18n/trans_main.h"
#include "app/i18n/trans_mh.h"
#include "app/i18n/trans_web.h"
#include "app/i18n/translation_manager.h"
#include "app/shell/desktop_opener.h"
#include "app/shell/heron_qt.h"
#include "app/shell/message_box.h"
#include "app/web/heron_net.h"
#include "app/web/heron_net_client.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "tests/app/web/heron_net_test_util.h"
#include "tests/zelk/core/loopback_server.h"
#include "zelk/core/http_manager.h"
#include "zelk/core/rect.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using zelk::test::Answer;
using zelk::test::LoopbackServer;

// A distinctive literal, so that a plain byte search of requests, log lines and files shows where
// the token has travelled. The sketch post test and the hostile table both search for it.
const char kToken[] = "SECRET-tok-42";

using webtest::Int32;
using webtest::PackBytes;
using webtest::ScriptBrush;

// Runs a python3 program on one file; its standard output, trimmed.
QString Python(const char* program, const QString& file)
{
    // A program that cannot be started, or runs past 20 seconds, gives a one-line text instead.
    // The callers demand five lines, so their check fails and prints that text.
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(program), file});
    if (!p.waitForFinished(20000)) return QStringLiteral("python3 did not finish");
    // Standard error is appended to the output, so a Python traceback reaches the caller's line
    // count and is shown in the failure message.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

// Gives the target from the request line, query included: "GET /slow HTTP/1.1" splits into three
// words and word 1 is "/slow". A line with fewer than two words gives an empty array, which
// matches none of the path tests.
QByteArray Path(const QByteArray& request)
{
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    return words.size() > 1 ? words[1] : QByteArray();
}

// A client wired as the main window wires it, on folders of its own; messages, opened
// addresses, log lines, script questions and added brushes are recorded.
class WebClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two separate folders are needed: dir is what the client writes to and what is searched
        // for leftovers, fixtures holds the test's own files.
        ASSERT_TRUE(dir.isValid() && fixtures.isValid());
        for (const char* sub : {"data/brush_bitmap", "data/brush_script", "data/brush_texture"})
            ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
        // The order bitmap, script, texture is relied on by index: TearDown puts back 0, 1 and 2,
        // and PenBrush exports with 0 and 2. The folders must be read before the setters below
        // replace them.
        m_folders = {zelk::CVazavFolder::GetBrushBitmap(), zelk::CVazavFolder::GetBrushScript(),
                     zelk::CVazavFolder::GetBrushTexture()};
        zelk::CVazavFolder::SetBrushBitmap(Data("brush_bitmap/").toStdWString());
        zelk::CVazavFolder::SetBrushScript(Data("brush_script/").toStdWString());
        zelk::CVazavFolder::SetBrushTexture(Data("brush_texture/").toStdWString());
        // The data path and installation id are process-wide, so both are kept here before a test
        // changes them and are put back in TearDown.
        m_dataPath = zelk::HQ()->m_dataPath;
        m_uuid = HeronNet::InstallationId();
        zelk::HQ()->m_dataPath = Data("");

        zelk::test::TrustLoopbackCertificate();
        zelk::ProgramHttp()->Init(&m_context);
        // m_context is the connection's context object, so Qt drops the lambda when the fixture
        // dies. Without it each test would leave one more connection behind, and a single reply
        // would be dispatched several times.
        QObject::connect(zelk::ProgramHttp(), &zelk::CHttpManager::Finished, &m_context,
                         [](QNetworkReply* reply, bool) { HeronNet::onReplyFinished(reply); });
        // Stands in for the modal box, which would otherwise wait for a click. Each message goes
        // to told, and a question goes to asked as well and is answered from scriptYes. A test
        // that expects a question therefore finds it in both lists.
        m_runner = SetMessageBoxRunner([this](const NMessage& m) {
            told << m.text;
            if (m.icon == QMessageBox::Question) asked << m.text;
            return m.icon == QMessageBox::Question ? (scriptYes ? QMessageBox::Yes : QMessageBox::No)
                                                   : QMessageBox::Ok;
        });
        // gOpened is static and outlives each fixture, so it has to be emptied before a test
        // counts the opened addresses.
        gOpened.clear();
        // The lambda captures nothing, so it has no access to the fixture's members; that is why
        // gOpened is static while told and log are ordinary members.
        m_opener = zelk::SetUrlOpener([](const QUrl& url) {
            gOpened << url;
            return true;
        });
        HeronNet::SetLog([this](const QString& line) { log << line; });
        // The installed hooks are saved whole, and the replacement starts from a default object in
        // which just two hooks are filled.
        m_hooks = HeronNet::Hooks();
        HeronNet::NHeronNetHooks hooks;
        // Records the name and reports success without touching a brush list, so added shows
        // exactly what the client tried to add, in order.
        hooks.addBrush = [this](zelk::CBrushInfo& record, QString*) {
            added << QString::fromStdWString(record.m_name);
            return true;
        };
        // Answers the options question without a dialog: opaque, fitted into 800 x 800. The type
        // comes from optionType, read at each call, so a test can switch from the canvas picture
        // (0) to the workspace picture (1) between two posts.
        hooks.askSketchOptions = [this](int* type, bool* transparent, bool* fit, int* w, int* h) {
            *type = optionType;
            *transparent = false;
            *fit = true;
            *w = 800;
            *h = 800;
            return true;
        };
        HeronNet::InstallHooks(hooks);
        SetCanvasHost(&host);
    }

    void TearDown() override
    {
        // The canvas goes first, while the host it was made under is still set. The resets that
        // follow also remove the log, message and brush callbacks, which hold this fixture's
        // address and must not be called after it is gone.
        canvas.reset();
        SetCanvasHost(nullptr);
        HeronNet::ResetClient();
        HeronNet::SetRoots(QString(), QString());
        HeronNet::InstallHooks(m_hooks);
        HeronNet::SetLog(nullptr);
        // Puts the default limits back even when a hostile case left its loop early through a
        // failed assertion, so a 300 ms time-out does not leak into later tests.
        zelk::ProgramHttp()->SetLimits(zelk::CHttpManager::DEFAULT_MAX_REPLY_BYTES,
                                       zelk::CHttpManager::DEFAULT_TIMEOUT_MS);
        SetMessageBoxRunner(m_runner);
        zelk::SetUrlOpener(m_opener);
        zelk::HQ()->m_dataPath = m_dataPath;
        HeronNet::SetInstallationId(m_uuid);
        zelk::CVazavFolder::SetBrushBitmap(m_folders[0]);
        zelk::CVazavFolder::SetBrushScript(m_folders[1]);
        zelk::CVazavFolder::SetBrushTexture(m_folders[2]);
    }

    // The name is appended as it stands, so Data("") is the data folder with its closing slash and
    // "brush_script/" keeps its own. The prefix comparison in Strays depends on that slash.
    QString Data(const QString& name) const { return dir.path() + QStringLiteral("/data/") + name; }
    QString Fixture(const char* name) const
    {
        // Lies outside dir on purpose. Saved requests contain the token, and FileHolds and Strays
        // walk dir alone, so such a file there would be taken for a leak.
        return fixtures.path() + QLatin1Char('/') + QLatin1String(name);
    }

    // A server on this machine that records every request and answers through respond.
    std::unique_ptr<LoopbackServer> Serve(bool tls = true)
    {
        // The request is recorded before it is answered, so requests also counts those left
        // hanging. respond is looked up at each request, so a test may set it before or after the
        // server is made; while it is empty, requests get no answer.
        auto server = std::make_unique<LoopbackServer>(
            [this](QTcpSocket* socket, const QByteArray& request) {
                requests << request;
                if (respond) respond(socket, request);
            },
            tls);
        return server;
    }

    static bool Wait() { return webtest::WaitForReplies(); }

    QByteArray PenBrush()
    {
        // Builds a real package by exporting a pen of size 12 and reading the file back, so the
        // download tests import bytes the program's own writer made. An unreadable file gives an
        // empty array, which the callers assert against.
        zelk::CBrushInfo pen;
        pen.SetPen();
        pen.SetSize(12, true);
        const QString path = Fixture("pen.qvb");
        // Uses the bitmap and texture folders saved in SetUp, not the temporary ones now
        // installed.
        EXPECT_TRUE(zelk::CVazavFileQVB::Export(path.toStdWString(), pen, m_folders[0], m_folders[2]));
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void OpenCanvas(int w, int h)
    {
        // Replaces any earlier canvas, so loops may call this once per case. The 350 is the
        // resolution in dots per inch, which the PNG test finds again in the picture's metadata.
        canvas = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        ASSERT_TRUE(canvas->Initialize(w, h, 350, zelk::Layer32Bpp));
    }

    // Every file under the test folder but the brush folders'.
    QStringList Strays() const
    {
        QStringList out;
        // Hidden files are included, as a leftover temporary file may have a name that starts with
        // a dot and would be skipped by default.
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            bool kept = false;
            // The prefixes end in a slash, so a sibling such as "brush_script_old" would still be
            // reported. An empty result means that no file was written outside the three brush
            // folders, temporary pictures included.
            for (const char* sub : {"brush_bitmap/", "brush_script/", "brush_texture/"})
                kept = kept || path.startsWith(Data(QLatin1String(sub)));
            if (!kept) out << path;
        }
        return out;
    }

    QStringList Stored(const char* sub) const
    {
        return QDir(Data(QLatin1String(sub))).entryList(QDir::Files | QDir::Hidden);
    }

    bool FileHolds(const QByteArray& bytes) const
    {
        // Unlike Strays this walks the brush folders too, since the token must not end up in an
        // imported file either. A file that cannot be opened is passed over.
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(bytes)) return true;
        }
        return false;
    }

    QTemporaryDir dir, fixtures;
    QStringList told, log, asked, added;
    QList<QByteArray> requests;
    bool scriptYes = false;
    int optionType = 0;
    std::function<void(QTcpSocket*, const QByteArray&)> respond;
    canvas_test::NTestHost host;
    // Declared after host, so C++ destroys the canvas before the host even where TearDown has not
    // already released it.
    std::unique_ptr<WidgetCanvas> canvas;
    static inline QList<QUrl> gOpened;

private:
    QObject m_context;
    std::vector<std::wstring> m_folders;
    QString m_dataPath, m_uuid;
    TMessageBoxRunner m_runner;
    zelk::TUrlOpener m_opener = nullptr;
    HeronNet::NHeronNetHooks m_hooks;
};

// Prints five lines: path, keys in order, six values, osver and uuid. osver and uuid have lines of
// their own because they may contain spaces. strict_parsing raises on a malformed pair, and the
// traceback then reaches the test as output.
const char kReadQuery[] = R"(
import sys, urllib.parse
raw = open(sys.argv[1], 'rb').read().decode('latin-1')
target = raw.split('\r\n')[0].split(' ')[1]
path, _, query = target.partition('?')
pairs = urllib.parse.parse_qsl(query, keep_blank_values=True, strict_parsing=True)
values = dict(pairs)
print(path)
print(','.join(k for k, v in pairs))
print(values['lang'], values['id'], values['kind'], values['os'], values['revision'], values['version'])
print(values['osver'])
print(values['uuid'])
)";

TEST_F(WebClient, BrushDownloadSendsNinePairsInOrderAndAddsTheNamedBrush)
{
    const zelk::NLanguage before = Trans()->Language();
    // The value 2 is checked through its locale name on the next line, because the request's lang
    // pair is expected to carry that name.
    Trans()->SetLanguage(zelk::NLanguage(2));
    ASSERT_EQ(Trans()->LocaleStr(), QStringLiteral("zh_Hans"));
    const QByteArray brush = PenBrush();
    ASSERT_FALSE(brush.isEmpty());
    respond = [&](QTcpSocket* s, const QByteArray&) {
        Answer(s, "HTTP/1.1 200 OK", brush, "Content-Disposition: attachment; filename=\"Pen A.qvb\"\r\n");
    };
    auto server = Serve();
    ASSERT_TRUE(server->Listening());
    HeronNet::SetRoots(server->Url("/mh/"), QString());
    // Braces, a space and an ampersand all need percent-encoding. A raw "&" would end the uuid
    // pair early and leave a stray "x", which the strict parser rejects.
    HeronNet::SetInstallationId(QStringLiteral("{1234-ab cd}&x"));

    // Both downloads are started before either is waited for, so they overlap. A negative id and
    // zero are sent like other ids, not taken for "no brush".
    ASSERT_NE(HeronNet::brushDownload(-7), nullptr);
    ASSERT_NE(HeronNet::brushDownload(0), nullptr);
    ASSERT_TRUE(Wait());
    Trans()->SetLanguage(before);

    ASSERT_EQ(requests.size(), 2);
    const QString file = Fixture("request.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(requests[0]);
    }
    const QStringList lines = Python(kReadQuery, file).split('\n');
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("/mh/mh_request"));
    // The order of the keys is part of the check; the reader prints the pair list rather than the
    // dictionary so that a repeated key would show as well.
    EXPECT_EQ(lines[1], QStringLiteral("lang,kind,id,country,os,osver,revision,version,uuid"));
    // Both requests share the pairs but the id; the first is -7 or 0 by arrival order.
    EXPECT_TRUE(lines[2] == QStringLiteral("zh_Hans -7 brush linux 2123 2.11.23") ||
                lines[2] == QStringLiteral("zh_Hans 0 brush linux 2123 2.11.23"))
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], QSysInfo::productVersion());
    EXPECT_EQ(lines[4], QStringLiteral("{1234-ab cd}&x"));

    // The name comes from the Content-Disposition header with ".qvb" removed. Two brushes of the
    // same name are both added, not merged.
    EXPECT_EQ(added, (QStringList{"Pen A", "Pen A"}));
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
    EXPECT_TRUE(Strays().isEmpty()) << Strays().join(' ').toStdString();
    // Each download had a file of its own.
    QStringList files;
    // The prefix is 28 characters long including its final space, so mid(28) leaves what follows
    // it, the download's file. Overlapping downloads sharing one file could overwrite each other,
    // hence the inequality below.
    for (const QString& line : log)
        if (line.startsWith(QStringLiteral("HeronNet::onBrushStoreReply "))) files << line.mid(28);
    ASSERT_EQ(files.size(), 2);
    EXPECT_NE(files[0], files[1]);
    EXPECT_TRUE(log.contains(QStringLiteral("0 items remained [store]"))) << log.join('\n').toStdString();
}

TEST(HeronNetBrushName, ContentDispositionGivesTheBrushName)
{
    // Empty quotes give an empty name, while a header with no quoted name gives NONAME. A missing
    // closing quote takes the rest of the header, a zero byte ends the name, and line breaks and
    // tabs are dropped. The length 25 covers the text up to "Cut", so that the zero can be placed
    // right after it.
    const struct {
        QByteArray header;
        QString name;
    } cases[] = {
        {"attachment; filename=\"Pen A.qvb\"", "Pen A"},
        {"attachment; filename=\"Ink.Soft.qvb\"", "Ink.Soft"},
        {"attachment; filename=\"Charcoal\"", "Charcoal"},
        {"attachment; filename=\"\"", ""},
        {"", "NONAME"},
        {"attachment; filename=plain.qvb", "NONAME"},
        {"attachment; filename=\"Half.qvb", "Half"},
        {"attachment; filename=\"\xe7\xad\x86.qvb\"", QString::fromUtf8("\xe7\xad\x86")},
        {QByteArray("attachment; filename=\"Cut", 25) + QByteArray(1, '\0') + "rest.qvb\"", "Cut"},
        {"attachment; filename=\"a\r\nb\t.qvb\"", "ab"},
        {"attachment; filename=\"" + QByteArray(10 * 1024, 'x') + ".qvb\"",
         QString(HeronNet::kMaxBrushNameChars, QLatin1Char('x'))},
        // A long name is cut between whole characters, never inside a surrogate pair.
        {"attachment; filename=\"" + QByteArray(HeronNet::kMaxBrushNameChars - 1, 'x') +
             "\xf0\x9f\x98\x80y.qvb\"",
         QString(HeronNet::kMaxBrushNameChars - 1, QLatin1Char('x'))},
        {"attachment; filename=\"" + QByteArray(HeronNet::kMaxBrushNameChars - 2, 'x') +
             "\xf0\xa0\x80\x80y.qvb\"",
         QString(HeronNet::kMaxBrushNameChars - 2, QLatin1Char('x')) + QString::fromUcs4(U"\U00020000")},
    };
    // The limit counts UTF-16 units, and a character beyond the basic plane takes two. After limit
    // - 1 letters such a character would end at limit + 1, so it is dropped whole; after limit - 2
    // letters it fits exactly and the "y" behind it is cut.
    for (const auto& c : cases)
        EXPECT_EQ(HeronNet::BrushNameFromDisposition(c.header), c.name) << c.header.left(60).toStdString();
}

TEST_F(WebClient, ScriptBrushIsAddedOnlyAfterTheQuestionAndNoRemovesWhatItsImportStored)
{
    const QByteArray body =
        ScriptBrush(Fixture("s.qvb"), "function main(x, y, p) bs_rect(x, y, 2, 2, 0, 0, 0, 255) end\n");
    ASSERT_FALSE(body.isEmpty());
    // No has to come first: the script folder is expected to be empty after it, and the Yes round
    // leaves a stored file that would spoil that check.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        scriptYes = yes;
        asked.clear();
        added.clear();
        // Each round hands the handler a buffer of its own, so body stays intact for the second
        // round.
        QByteArray data = body;
        EXPECT_EQ(HeronNet::onBrushStoreReply(data, QStringLiteral("Drawing")), yes);
        EXPECT_EQ(asked, QStringList{Trans_StrWeb(6).arg(QStringLiteral("Drawing"))});
        EXPECT_EQ(added, yes ? QStringList{"Drawing"} : QStringList());
        // The import stores the script before the answer takes effect, so a refusal has to delete
        // it again. Here the folder is empty after No and not empty after Yes.
        EXPECT_EQ(Stored("brush_script").isEmpty(), !yes) << Stored("brush_script").join(' ').toStdString();
        EXPECT_TRUE(Strays().isEmpty()) << Strays().join(' ').toStdString();
    }
    EXPECT_TRUE(asked[0].contains(QStringLiteral("\"Drawing\"")));
}

TEST_F(WebClient, RepliesAreMatchedToTheirOwnEntriesAndFailuresAreLoggedWithTheirAddress)
{
    respond = [](QTcpSocket* s, const QByteArray& request) {
        const QByteArray path = Path(request);
        if (path.startsWith("/slow")) {
            // The delay lets the other two replies finish first. The socket is the timer's
            // context, so the answer is not sent to a socket that has already been destroyed.
            QTimer::singleShot(150, s, [s] { Answer(s, "HTTP/1.1 200 OK", "{\"token\":\"abc\"}"); });
        } else if (path.startsWith("/gone")) {
            Answer(s, "HTTP/1.1 404 Not Found", "no");
        } else {
            Answer(s, "HTTP/1.1 200 OK", "{}");
        }
    };
    auto server = Serve(false);
    ASSERT_TRUE(server->Listening());
    zelk::CHttpManager* http = zelk::ProgramHttp();
    // The first sent finishes last; an untracked reply only writes its log line.
    QNetworkReply* slow = HeronNet::Track(HeronNet::ReplyToken, http->Get(server->Url("/slow")));
    QNetworkReply* gone = HeronNet::Track(HeronNet::ReplySketchPost, http->Get(server->Url("/gone")));
    QNetworkReply* loose = http->Get(server->Url("/free"));
    ASSERT_TRUE(slow && gone && loose);
    // Clears the pointer if the reply is destroyed, so that the check at the end compares with
    // null instead of reading a dangling pointer.
    QObject::connect(loose, &QObject::destroyed, [&loose] { loose = nullptr; });
    ASSERT_TRUE(Wait());
    EXPECT_TRUE(HeronNet::pixivSketchTokenEnabled());
    // The failed post is told; the failed entry's handler did not run.
    EXPECT_EQ(told, QStringList{Trans_StrMain(135)});
    EXPECT_TRUE(gOpened.isEmpty());
    // value(0) gives an empty string when no line matches, so a missing log line fails the
    // expectations instead of indexing past the list.
    const QString goneLine = log.filter(QStringLiteral("/gone")).value(0);
    EXPECT_TRUE(goneLine.startsWith(QStringLiteral("Finished ("))) << goneLine.toStdString();
    EXPECT_TRUE(goneLine.contains(QStringLiteral(" -> ") + server->Url("/gone"))) << goneLine.toStdString();
    EXPECT_FALSE(goneLine.contains(QStringLiteral("bytes ->")));
    // When the post fails the delayed token request is still pending, so one entry remains; the
    // token's own removal then logs zero. The untracked reply is not counted in either line.
    EXPECT_TRUE(log.contains(QStringLiteral("1 items remained [post]"))) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("0 items remained [token]")));
    EXPECT_EQ(log.filter(QStringLiteral("/free")).size(), 1);
    // Two of the three replies log a byte count, /slow and /free; the 404 logs its failure
    // instead.
    EXPECT_EQ(log.filter(QStringLiteral("bytes received")).size(), 2);
    // The untracked reply is not released by the client.
    EXPECT_NE(loose, nullptr);
    if (loose) loose->deleteLater();
}

// The email parser needs the boundary, so the request's Content-Type is put in front of the body
// as a mail header. In a PNG, bytes 16 to 23 hold the big-endian width and height, byte 24 the bit
// depth and byte 25 the colour type. Repeated token headers would be joined by "|", so a second
// one would break the comparison.
const char kReadMultipart[] = R"(
import sys, email, struct
raw = open(sys.argv[1], 'rb').read()
head, _, body = raw.partition(b'\r\n\r\n')
lines = head.decode('latin-1').split('\r\n')
def header(name):
    return [l.split(':', 1)[1].strip() for l in lines[1:] if l.lower().startswith(name + ':')]
msg = email.message_from_bytes(b'MIME-Version: 1.0\r\nContent-Type: ' + header('content-type')[0].encode() +
                               b'\r\n\r\n' + body)
parts = msg.get_payload()
print(lines[0].split(' ')[0], lines[0].split(' ')[1], len(parts))
for p in parts:
    print(p.get_param('name', header='content-disposition'), p.get_filename(), len(p.get_payload(decode=True) or b''))
png = parts[1].get_payload(decode=True)
print(png[:8] == b'\x89PNG\r\n\x1a\n', *struct.unpack('>II', png[16:24]), png[24], png[25])
print('|'.join(header('x-access-token')))
)";

TEST_F(WebClient, SketchPostSendsTwoMediumPartsWithTheFittedPngAndTheTokenOnlyInItsHeader)
{
    respond = [](QTcpSocket* s, const QByteArray& request) {
        // One server plays both services and tells them apart by the end of the path, as the two
        // roots set below differ only in their folder.
        if (Path(request).endsWith("pixiv_sketch_token.php"))
            Answer(s, "HTTP/1.1 200 OK", QByteArray("{\"token\":\"") + kToken + "\",\"other\":[1,2]}");
        else
            Answer(s, "HTTP/1.1 200 OK", "{\"data\":{\"redirect_url\":\"https://127.0.0.1/finish?x=1\"}}");
    };
    auto server = Serve();
    ASSERT_TRUE(server->Listening());
    HeronNet::SetRoots(server->Url("/svc/"), server->Url("/sketch/"));
    // Five times too wide for the 800 x 800 box: the scale is min(800/4000, 800/2000) = 0.2, which
    // gives the 800 x 400 expected below.
    OpenCanvas(4000, 2000);

    // The token has to arrive before the post. inquirePixivSketchToken only starts the request,
    // and the token is held once its reply has been handled.
    ASSERT_NE(HeronNet::inquirePixivSketchToken(), nullptr);
    ASSERT_TRUE(Wait());
    ASSERT_TRUE(HeronNet::pixivSketchTokenEnabled());
    // A held token is not asked for again.
    EXPECT_EQ(HeronNet::inquirePixivSketchToken(), nullptr);
    ASSERT_NE(HeronNet::postPixivSketchDialog(canvas.get()), nullptr);
    EXPECT_NE(HeronNet::PixivPostTime(), 0);
    ASSERT_TRUE(Wait());

    ASSERT_EQ(requests.size(), 2);
    EXPECT_FALSE(requests[0].contains(kToken));
    const QString file = Fixture("post.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(requests[1]);
    }
    const QStringList lines = Python(kReadMultipart, file).split('\n');
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("POST /sketch/api/temporary_media/? 2"));
    // The first part has the same field and file name as the picture but no bytes. The reader
    // prints its length as 0, so both the number and the order of the parts are fixed here.
    EXPECT_EQ(lines[1], QStringLiteral("medium IMG_0892.PNG 0"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("medium IMG_0892.PNG "))) << lines[2].toStdString();
    // 800 x 400, 8-bit RGB without alpha (colour type 2).
    EXPECT_EQ(lines[3], QStringLiteral("True 800 400 8 2"));
    EXPECT_EQ(lines[4], QString::fromLatin1(kToken));
    const QByteArray headers = requests[1].left(requests[1].indexOf("\r\n\r\n"));
    // One occurrence in the whole request, together with the header check below, shows that the
    // token is not repeated in the address or the multipart body.
    EXPECT_EQ(requests[1].count(kToken), 1);
    EXPECT_TRUE(headers.contains(QByteArray("X-Access-Token: ") + kToken));

    // The workspace picture: the window as shown, whatever the box.
    optionType = 1;
    canvas->resize(320, 240);
    ASSERT_NE(HeronNet::postPixivSketchDialog(canvas.get()), nullptr);
    ASSERT_TRUE(Wait());
    ASSERT_EQ(requests.size(), 3);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(requests[2]);
    }
    const QStringList workspace = Python(kReadMultipart, file).split('\n');
    ASSERT_EQ(workspace.size(), 5) << workspace.join('\n').toStdString();
    // The expected size is taken from a grab of the widget rather than written as 320 x 240, so it
    // also holds on a display with a scale factor.
    const QSize grabbed = canvas->grab().size();
    EXPECT_TRUE(
        workspace[3].startsWith(QStringLiteral("True %1 %2 ").arg(grabbed.width()).arg(grabbed.height())))
        << workspace[3].toStdString();

    const QUrl finish("https://127.0.0.1/finish?x=1");
    EXPECT_EQ(gOpened, (QList<QUrl>{finish, finish}));
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
    EXPECT_TRUE(log.filter(QString::fromLatin1(kToken)).isEmpty());
    EXPECT_FALSE(FileHolds(kToken));
    EXPECT_TRUE(Strays().isEmpty()) << Strays().join(' ').toStdString();
}

TEST_F(WebClient, TheTokenGoesOnlyToAnHttpsRootOrToThisMachine)
{
    // Plain http is accepted for a loopback host only, whatever the port. The ftp row shows that a
    // loopback host does not excuse another scheme, and an empty root counts as no service.
    const struct {
        const char* root;
        bool sent;
    } cases[] = {
        {"https://sketch.example/", true},
        {"http://127.0.0.1:9/", true},
        {"http://localhost/", true},
        {"http://sketch.example/", false},
        {"file:///etc/", false},
        {"ftp://127.0.0.1/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeronNet::TokenMayGoTo(QString::fromLatin1(c.root)), c.sent) << c.root;
        // The settings take no root the token may not go to.
        HeronNet::SetRoots(QString(), QString::fromLatin1(c.root));
        EXPECT_EQ(HeronNet::SketchServiceAvailable(), c.sent) << c.root;
    }
    // Without a sketch root the post command says so and sends nothing.
    HeronNet::SetRoots(QString(), QString());
    // The null canvas is allowed here because the missing root is reported before a picture is
    // needed.
    EXPECT_EQ(HeronNet::postPixivSketchDialog(nullptr), nullptr);
    EXPECT_EQ(told, QStringList{Trans_StrWeb(1)});
    EXPECT_EQ(HeronNet::brushDownload(3), nullptr);
    EXPECT_EQ(HeronNet::inquirePixivSketchToken(), nullptr);
    // With a sketch root but no web service to hand out the token, that is said instead.
    told.clear();
    HeronNet::SetRoots(QString(), QStringLiteral("https://sketch.example/"));
    EXPECT_EQ(HeronNet::postPixivSketchDialog(nullptr), nullptr);
    EXPECT_EQ(told, QStringList{Trans_StrWeb(0)});
}

TEST_F(WebClient, TheCanvasPictureIsFittedNeverEnlargedAndTransparentOnlyWhenAsked)
{
    const struct {
        // The scale is the smaller of the two ratios and at most 1. For 300 x 900 in 800 x 600
        // they are 2.67 and 0.67, so the height decides and the result is 200 x 600. For 600 x 400
        // both exceed 1 and the size stays.
        int w, h;
        int boxW, boxH; // 0: no box
        bool transparent;
        int outW, outH;
    } cases[] = {
        {4000, 2000, 800, 800, false, 800, 400},
        {600, 400, 800, 800, false, 600, 400},
        {300, 900, 800, 600, true, 200, 600},
        {300, 200, 0, 0, true, 300, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        OpenCanvas(c.w, c.h);
        const zelk::NRECT box(0, 0, c.boxW, c.boxH);
        QString path;
        ASSERT_TRUE(HeronNet::getChildPng2(canvas.get(), c.transparent, c.boxW ? &box : nullptr, path));
        EXPECT_TRUE(path.startsWith(Data("mistheron_tmp_")));
        QImage png(path);
        EXPECT_EQ(png.size(), QSize(c.outW, c.outH));
        EXPECT_EQ(png.hasAlphaChannel(), c.transparent);
        // The paper: white, or fully transparent when asked.
        EXPECT_EQ(png.pixel(c.outW / 2, c.outH / 2), c.transparent ? 0u : 0xFFFFFFFFu);
        // PNG stores its resolution per metre: 350 / 0.0254 = 13779.5, rounded to 13780. Fitting
        // the picture into the box does not change it.
        EXPECT_EQ(png.dotsPerMeterX(), qRound(350 / 0.0254));
        EXPECT_EQ(HeronNet::getFileByteArray(path).left(4), QByteArray("\x89PNG"));
        // getChildPng2 leaves its temporary file to the caller, so each case removes its own.
        QFile::remove(path);
    }
    EXPECT_TRUE(HeronNet::getFileByteArray(Data("missing.png")).isEmpty());
    // On failure the path argument keeps its old value, so callers must go by the returned bool
    // and not by an empty path.
    QString untouched = QStringLiteral("kept");
    EXPECT_FALSE(HeronNet::getChildPng2(nullptr, false, nullptr, untouched));
    EXPECT_EQ(untouched, QStringLiteral("kept"));
}

TEST_F(WebClient, TheSharedPictureIsTheSelectionsBoundsWhileOneIsShownElseTheDocument)
{
    OpenCanvas(300, 200);
    QString path;
    ASSERT_TRUE(HeronNet::getChildPng(canvas.get(), false, path));
    EXPECT_EQ(QImage(path).size(), QSize(300, 200));
    QFile::remove(path);
    zelk::CVazavSelect* select = canvas->Canvas()->Core()->CurrentSelect();
    ASSERT_NE(select, nullptr);
    // The tile at column 1, row 1 selected: 128 x 72 of the document from (128, 128).
    select->Mask().SetTileColor(1, 1, zelk::TBpp8{255});
    // Setting mask pixels alone is not the condition; the selection must also be shown, which this
    // checks before the crop is requested.
    ASSERT_TRUE(select->Ants().Enabled());
    ASSERT_TRUE(HeronNet::getChildPng(canvas.get(), true, path));
    const QImage crop(path);
    EXPECT_EQ(crop.size(), QSize(128, 72));
    EXPECT_TRUE(crop.hasAlphaChannel());
    QFile::remove(path);
}

TEST_F(WebClient, TheNetworkBusyMarkPulsesWhileRequestsArePendingAndGoesAfter)
{
    OpenCanvas(200, 200);
    canvas->resize(220, 220);
    canvas->SetReadyToPaint(true);
    canvas->show();
    canvas->onResize();
    const QRect mark = canvas->networkMarkRect();
    // 1.3 times the 32-pixel sketch-service icon.
    ASSERT_EQ(mark, QRect(8, 8, 41, 41));
    // Taken before the first animation call, so it serves as the unmarked reference for each phase
    // and for the state after the animation ends.
    const QImage before = canvas->grab(mark).toImage();
    // A disc from the mark's middle growing to 0.48 of its side every 800 ms, fading as
    // it grows: at a phase the pixels within its radius change, those beyond do not.
    struct NPhase {
        int64_t ms;
        double radius;
    };
    // The full radius is 0.48 x 41 = 19.68. At 200 ms it is a quarter of that, 4.92; at 1100 ms
    // the phase is 1100 - 800 = 300 ms, which gives 7.38. The last entry goes back in time, so the
    // drawing may depend only on the value passed in.
    for (const NPhase& p :
         {NPhase{0, 0.0}, NPhase{200, 4.92}, NPhase{400, 9.84}, NPhase{1100, 7.38}, NPhase{500, 12.3}}) {
        SCOPED_TRACE(p.ms);
        canvas->onNetworkAnimation(p.ms);
        const QImage shown = canvas->grab(mark).toImage();
        // Pixel 20 is the middle of the 41-pixel mark, so d runs from the centre to the right edge
        // at column 40. For radius 4.92, distances 0 to 3 must change, 6 to 20 must not, and 4 and
        // 5 are left to the rim.
        for (int d = 0; d <= 20; ++d) {
            const bool changed = shown.pixel(20 + d, 20) != before.pixel(20 + d, 20);
            // The anti-aliased rim is left out.
            if (d < p.radius - 1.0) {
                EXPECT_TRUE(changed) << "inside at " << d;
            } else if (d > p.radius + 1.0) {
                EXPECT_FALSE(changed) << "outside at " << d;
            }
        }
    }
    // A negative time takes the mark away: the area must again equal the reference pixel for
    // pixel.
    canvas->onNetworkAnimation(-1);
    EXPECT_EQ(canvas->grab(mark).toImage(), before);
}

// ---- hostile servers ----

enum class TRun { Download, Post };

// One row of the table. Fields left out at the end take the defaults, so most rows stop at the
// request count. message is compared with the complete list of messages, so a second message fails
// the row too.
struct NHostileCase {
    const char* name;
    TRun run;
    // How the server answers a request.
    std::function<void(QTcpSocket*, const QByteArray& request)> answer;
    QString message;  // what the user is told ("" nothing)
    int brushesAdded; // brushes the list got
    // Counted by the recording server alone. For a post run, 1 means that just the token was asked
    // for and the picture was never sent; 2 means that the post went out.
    int requests;     // requests the server saw
    bool useUntrustedTls = false;
    int timeoutMs = 0;  // the HTTP idle time-out for this case (0 the default)
    int boundMs = 8000; // the longest the case may take
};

void AnswerToken(QTcpSocket* s, const QByteArray& request, const QByteArray& tokenJson,
                 const QByteArray& post)
{
    // Lets one row script both steps of a post run: the token request gets tokenJson and any other
    // path gets post.
    Answer(s, "HTTP/1.1 200 OK", Path(request).endsWith("pixiv_sketch_token.php") ? tokenJson : post);
}

TEST_F(WebClient, HostileServersEndInBoundedTimeWithAMessageAndLeaveNothingBehind)
{
    const QByteArray pen = PenBrush();
    // The script would never return if it were run, so this row also depends on the question
    // coming before any run of the script.
    const QByteArray looping =
        ScriptBrush(Fixture("loop.qvb"), "function main(x, y, p) while true do end end\n");
    // Hand-packed because its property names an image file one folder up, "../x.png". The brush is
    // still expected to be added, but Strays must find nothing outside the brush folders.
    const QByteArray outside =
        PackBytes(Fixture("out.qvb"),
                  {{"_Version_", Int32(1)},
                   {"_Property_", "<Brush type=\"bitmap\" R=\"5\" name=\"Out\" file=\"../x.png\"/>"},
                   {"_ImageFile_", QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAf"
                                                          "FcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAA"
                                                          "AABJRU5ErkJggg==")},
                   {"_BrushFormat_", Int32(12345)}});
    const QByteArray goodToken = QByteArray("{\"token\":\"") + kToken + "\"}";
    ASSERT_FALSE(pen.isEmpty() || looping.isEmpty() || outside.isEmpty());
    auto brush = [](const QByteArray& body, const QByteArray& disposition) {
        // Captured by value, since the returned function is called long after the parameters of
        // brush have gone.
        return [body, disposition](QTcpSocket* s, const QByteArray&) {
            Answer(s, "HTTP/1.1 200 OK", body, "Content-Disposition: " + disposition + "\r\n");
        };
    };
    const NHostileCase cases[] = {
        {"untrusted certificate", TRun::Download, nullptr, Trans_StrWeb(2), 0, 0, true},
        {"stall", TRun::Download, [](QTcpSocket*, const QByteArray&) {}, Trans_StrWeb(2), 0, 1, false, 300},
        {"404", TRun::Download,
         [](QTcpSocket* s, const QByteArray&) { Answer(s, "HTTP/1.1 404 Not Found", "gone"); },
         Trans_StrWeb(2), 0, 1},
        {"HTML with 200", TRun::Download,
         [](QTcpSocket* s, const QByteArray&) {
             Answer(s, "HTTP/1.1 200 OK", "<html><body>Sorry</body></html>");
         },
         Trans_StrWeb(3), 0, 1},
        {"100 MB body", TRun::Download,
         [](QTcpSocket* s, const QByteArray&) {
             // Announces 104857600 bytes but sends 65536 and leaves the connection open, so the
             // client cannot finish by receiving the body and has to give up by itself within the
             // bound.
             s->write("HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n" + QByteArray(64 * 1024, 'z'));
         },
         Trans_StrWeb(2), 0, 1},
        {"token \"\"", TRun::Post,
         [=](QTcpSocket* s, const QByteArray& p) { AnswerToken(s, p, "{\"token\":\"\"}", "{}"); },
         Trans_StrMH(38), 0, 1},
        {"token 5", TRun::Post,
         [=](QTcpSocket* s, const QByteArray& p) { AnswerToken(s, p, "{\"token\":5}", "{}"); },
         Trans_StrMH(38), 0, 1},
        {"token null", TRun::Post,
         [=](QTcpSocket* s, const QByteArray& p) { AnswerToken(s, p, "{\"token\":null}", "{}"); },
         Trans_StrMH(38), 0, 1},
        {"token that would end its header line", TRun::Post,
         [=](QTcpSocket* s, const QByteArray& p) {
             // The JSON escapes decode to a real line break. Placed in the header, such a token
             // would start a second header line, so it is refused and the run ends after one
             // request.
             AnswerToken(s, p, "{\"token\":\"a\\r\\nX-Evil: 1\"}", "{}");
         },
         Trans_StrMH(38), 0, 1},
        {"redirect_url a file:// URL of a system file", TRun::Post,
         [=](QTcpSocket* s, const QByteArray& p) {
             // The token is good, so the post does go out. What is refused is the address in its
             // answer: the user gets a message and gOpened stays empty.
             AnswerToken(s, p, goodToken, "{\"data\":{\"redirect_url\":\"file:///etc/passwd\"}}");
         },
         Trans_StrWeb(5), 0, 2},
        {"10 KB Content-Disposition", TRun::Download,
         brush(pen, "attachment; filename=\"" + QByteArray(10 * 1024, 'n') + ".qvb\""), QString(), 1, 1},
        {"a QVB with \"../x\" names", TRun::Download, brush(outside, "attachment; filename=\"../x.qvb\""),
         QString(), 1, 1},
        {"a looping script brush answered No", TRun::Download,
         brush(looping, "attachment; filename=\"Loop.qvb\""), Trans_StrWeb(6).arg(QStringLiteral("Loop")), 0,
         1},
    };
    for (const NHostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the token and pending entries of the previous row. A token still held would make
        // inquirePixivSketchToken return null and fail the post rows.
        HeronNet::ResetClient();
        told.clear();
        log.clear();
        added.clear();
        asked.clear();
        requests.clear();
        gOpened.clear();
        scriptYes = false;
        respond = c.answer;
        if (c.timeoutMs) zelk::ProgramHttp()->SetLimits(0, c.timeoutMs);
        auto server = Serve();
        zelk::test::TlsServer untrusted;
        ASSERT_TRUE(server->Listening());
        QString root = server->Url("/");
        // The root then points at the second server, whose certificate the client does not trust.
        // The recording server is never contacted, which is why that row expects 0 requests.
        if (c.useUntrustedTls) {
            ASSERT_TRUE(untrusted.Valid() && untrusted.listen(QHostAddress::LocalHost, 0));
            root = QStringLiteral("https://127.0.0.1:%1/").arg(untrusted.serverPort());
        }
        HeronNet::SetRoots(root, root);
        OpenCanvas(64, 32);

        QElapsedTimer clock;
        clock.start();
        if (c.run == TRun::Download) {
            ASSERT_NE(HeronNet::brushDownload(5), nullptr);
        } else {
            ASSERT_NE(HeronNet::inquirePixivSketchToken(), nullptr);
            ASSERT_TRUE(Wait());
            // The result is not checked here, because the rows with a refused token send no post.
            // The message and the request count below tell the outcomes apart.
            HeronNet::postPixivSketchDialog(canvas.get());
        }
        EXPECT_TRUE(Wait());
        EXPECT_LT(clock.elapsed(), c.boundMs);
        // Restored inside the loop as well, so that a row's short time-out does not apply to the
        // rows after it.
        zelk::ProgramHttp()->SetLimits(zelk::CHttpManager::DEFAULT_MAX_REPLY_BYTES,
                                       zelk::CHttpManager::DEFAULT_TIMEOUT_MS);

        EXPECT_EQ(told, c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << told.join('|').toStdString();
        EXPECT_EQ(added.size(), c.brushesAdded);
        EXPECT_EQ(requests.size(), c.requests);
        for (const QString& name : added) EXPECT_LE(name.size(), HeronNet::kMaxBrushNameChars);
        EXPECT_TRUE(gOpened.isEmpty());
        EXPECT_TRUE(Strays().isEmpty()) << Strays().join(' ').toStdString();
        EXPECT_TRUE(log.filter(QString::fromLatin1(kToken)).isEmpty());
        // No header is logged whole: a line holds at most the address twice and a cut header.
        for (const QString& line : log) EXPECT_LE(line.size(), 1200) << line.left(80).toStdString();
        EXPECT_FALSE(FileHolds(kToken));
        // The token is in the sketch post's header and nowhere else.
        for (const QByteArray& r : requests) {
            const int at = r.indexOf(kToken);
            if (at < 0) continue;
            // "X-Access-Token: " is 16 characters with its space, so the 16 bytes before the token
            // must be exactly that header name. With the single count and the path check, this
            // ties the token to one place in one kind of request.
            EXPECT_EQ(r.mid(at - 16, 16), QByteArray("X-Access-Token: "));
            EXPECT_EQ(r.count(kToken), 1);
            EXPECT_TRUE(Path(r).startsWith("/api/temporary_media/")) << Path(r).toStdString();
        }
        // A row that adds no brush must also leave no script behind; Strays does not see this,
        // because it skips the brush folders.
        if (c.brushesAdded == 0) {
            EXPECT_TRUE(Stored("brush_script").isEmpty());
        }
    }
}

} // namespace

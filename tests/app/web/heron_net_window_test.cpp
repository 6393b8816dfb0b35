// The web client inside the main window: the roots read from the settings file, the
// store's brush download through the window's command reaching the brush dock's list,
// and a script brush meeting the list's own bounded check only after the user said yes.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/vazav_folder.h"
#include "_vazav/codec/file_qvb.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"
#include "app/i18n/trans_web.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/heron_qt.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "app/web/dialog_web_pages.h"
#include "app/web/heron_net.h"
#include "app/web/heron_net_client.h"
#include "tests/app/settings/settings_fixture.h"
#include "tests/app/web/heron_net_test_util.h"
#include "tests/zelk/core/loopback_server.h"
#include "zelk/core/qt_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(HeronNetWindow, SettingsRootsAndTheStoresDownloadReachTheBrushDockOnlyAsTheUserAgrees)
{
    QTemporaryDir fixtures;
    ASSERT_TRUE(fixtures.isValid());
    // A pen, and a brush whose script never ends.
    QByteArray pen, looping;
    {
        zelk::CBrushInfo b;
        b.SetPen();
        const QString path = fixtures.filePath("pen.qvb");
        ASSERT_TRUE(zelk::CVazavFileQVB::Export(path.toStdWString(), b, zelk::CVazavFolder::GetBrushBitmap(),
                                                zelk::CVazavFolder::GetBrushTexture()));
        pen = ReadAll(path);
        looping = webtest::ScriptBrush(fixtures.filePath("loop.qvb"),
                                       "function main(x, y, p) while true do end end\n");
        ASSERT_FALSE(looping.isEmpty());
    }
    QByteArray next = pen;
    QByteArray nextName = "Pen A.qvb";
    QList<QByteArray> requests;
    // The store page asks for brush 7 from its script, as the service's page does.
    const QByteArray storePage = "<html><body><script>if (typeof dialogStore == 'object') "
                                 "dialogStore.brush_dl(7);</script></body></html>";
    zelk::test::TrustLoopbackCertificate();
    zelk::test::LoopbackServer server(
        [&](QTcpSocket* s, const QByteArray& request) {
            if (request.startsWith("GET /store/mh_material/?")) {
                zelk::test::Answer(s, "HTTP/1.1 200 OK", storePage, "Content-Type: text/html\r\n");
                return;
            }
            requests << request;
            zelk::test::Answer(s, "HTTP/1.1 200 OK", next,
                               "Content-Disposition: attachment; filename=\"" + nextName + "\"\r\n");
        },
        true);
    ASSERT_TRUE(server.Listening());

    QStringList told;
    bool yes = false;
    const TMessageBoxRunner runner = SetMessageBoxRunner([&](const NMessage& m) {
        told << m.text;
        return m.icon == QMessageBox::Question ? (yes ? QMessageBox::Yes : QMessageBox::No) : QMessageBox::Ok;
    });
    // The roots as the user sets them: the sketch root is plain http off this machine.
    for (const char* name : {"Config.ini", "Initialize.ini", "_Abort.dat"})
        QFile::remove(zelk::HQ()->m_dataPath + name);
    {
        std::unique_ptr<QSettings> s(zelk::NewSettings(zelk::HQ()->m_dataPath + "Config.ini"));
        s->setValue("web/serviceRoot", server.Url("/store"));
        s->setValue("web/sketchRoot", "http://sketch.example/");
        ASSERT_TRUE(zelk::SyncSettings(s.get()));
    }
    {
        auto w = std::make_unique<MainWindow>();
        EXPECT_EQ(HeronNet::WebViewURL(), server.Url("/store/"));
        EXPECT_FALSE(HeronNet::SketchServiceAvailable());
        ASSERT_NE(Man()->m_brush, nullptr);
        WidgetBrushList* list = Man()->m_brush->List();
        const std::vector<zelk::CBrushInfo>& shown = *list->View().List();
        const size_t before = shown.size();
        const QStringList scripts =
            QDir(QString::fromStdWString(zelk::CVazavFolder::GetBrushScript())).entryList(QDir::Files);

        w->onBrushDownload(7);
        ASSERT_TRUE(webtest::WaitForReplies());
        ASSERT_EQ(requests.size(), 1);
        EXPECT_TRUE(requests[0].contains("&id=7&")) << requests[0].left(200).toStdString();
        ASSERT_EQ(shown.size(), before + 1);
        ASSERT_NE(list->activeBrush(), nullptr);
        EXPECT_EQ(QString::fromStdWString(list->activeBrush()->m_name), QStringLiteral("Pen A"));
        EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();

        // A script brush: no leaves nothing; yes lets the list's check run the script,
        // which it stops at its limit and refuses.
        next = looping;
        nextName = "Loop.qvb";
        for (const bool answer : {false, true}) {
            SCOPED_TRACE(answer);
            yes = answer;
            told.clear();
            QElapsedTimer clock;
            clock.start();
            w->onBrushDownload(8);
            ASSERT_TRUE(webtest::WaitForReplies());
            // Bounded: the list's check stops a script at its limit. A No never runs it,
            // which the single message below shows.
            EXPECT_LT(clock.elapsed(), 15 * 1000);
            EXPECT_EQ(shown.size(), before + 1);
            ASSERT_GE(told.size(), 1);
            EXPECT_EQ(told[0], Trans_StrWeb(6).arg(QStringLiteral("Loop")));
            EXPECT_EQ(told.size(), answer ? 2 : 1) << told.join('|').toStdString();
            // The refusal names the brush and the check's reason.
            if (answer && told.size() == 2) {
                EXPECT_TRUE(told[1].startsWith("Loop: ")) << told[1].toStdString();
            }
            EXPECT_EQ(
                QDir(QString::fromStdWString(zelk::CVazavFolder::GetBrushScript())).entryList(QDir::Files),
                scripts);
        }

        // The store dialog the composition root installed: the page's call sends one
        // download request for brush 7, and the brush joins the list.
        next = pen;
        nextName = "Pen B.qvb";
        requests.clear();
        told.clear();
        {
            DialogStore store;
            store.show();
            QElapsedTimer clock;
            clock.start();
            while (requests.isEmpty() && clock.elapsed() < zelk::test::kWaitMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            ASSERT_TRUE(webtest::WaitForReplies());
        }
        ASSERT_EQ(requests.size(), 1);
        EXPECT_TRUE(requests[0].startsWith("GET /store/mh_request?")) << requests[0].left(80).toStdString();
        EXPECT_TRUE(requests[0].contains("&id=7&")) << requests[0].left(200).toStdString();
        EXPECT_EQ(shown.size(), before + 2);
        ASSERT_NE(list->activeBrush(), nullptr);
        EXPECT_EQ(QString::fromStdWString(list->activeBrush()->m_name), QStringLiteral("Pen B"));
        EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();

        // The sketch command says that its service is not set.
        told.clear();
        w->onPixivSketchPost();
        EXPECT_EQ(told, QStringList{Trans_StrWeb(1)});
    }
    HeronNet::ResetClient();
    HeronNet::SetRoots(QString(), QString());
    SetMessageBoxRunner(runner);
    settingstest::ClearDataFolder();
}

} // namespace

// The web view module as the program finds and loads it: from the program's folder (the
// build tree, which scripts/run starts), from the library folder of an installed layout,
// and files by its name that are missing, damaged or no module of this program; and what
// the web commands do when no view can be made.
#include "app/web/dialog_web_pages.h"
#include "app/web/service_view.h"
#include "tests/app/web/web_views_fixture.h"

#include <QDir>
#include <QFile>
#include <QNetworkRequest>
#include <QWidget>

#include <memory>

namespace web_view_module_test {
namespace {

using namespace web_views_test;

const QString kBuildProgramFolder = QStringLiteral(MH_BINARY_DIR "/app");

QString BuiltModule() { return QDir(kBuildProgramFolder).filePath(ServiceViewModuleName()); }

// What a view asked of its host.
int g_originAsks = 0;
int g_offlinePages = 0;
bool AskOrigin(const QUrl&)
{
    ++g_originAsks;
    return false;
}
void NoLink(const QUrl&) {}
void NoLog(const QString&) {}
QString OfflinePage()
{
    ++g_offlinePages;
    return QStringLiteral("<p id='mh-offline'>offline</p>");
}

TEST(ServiceViewModule, LoadsFromTheBuildTreeAndFromAnInstalledLayout)
{
    ASSERT_TRUE(QFile::exists(BuiltModule())) << BuiltModule().toStdString();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // An installed layout under a prefix: the program in bin, the module in lib/mistheron.
    const QString prefix = scratch.filePath("prefix");
    ASSERT_TRUE(QDir().mkpath(prefix + "/bin") && QDir().mkpath(prefix + "/lib/mistheron"));
    ASSERT_TRUE(QFile::copy(BuiltModule(), prefix + "/lib/mistheron/" + ServiceViewModuleName()));

    const struct {
        const char* what;
        QString programFolder;
    } cases[] = {{"build tree", kBuildProgramFolder}, {"installed", prefix + "/bin"}};
    for (const auto& c : cases) {
        QString error;
        const NServiceViewModule* module =
            LoadServiceViewModule(ServiceViewModuleFolders(c.programFolder), &error);
        ASSERT_NE(module, nullptr) << c.what << ": " << error.toStdString();
        EXPECT_EQ(module->version, kServiceViewModuleVersion) << c.what;
        // The module's view works through the host it is given: a page of no service
        // origin is refused and the host's offline page is shown instead.
        g_originAsks = g_offlinePages = 0;
        const NServiceViewHost host{&AskOrigin, &NoLink, &NoLog, &OfflinePage};
        CServiceView* view = module->make(host, nullptr);
        ASSERT_NE(view, nullptr) << c.what;
        std::unique_ptr<QWidget> owner(view->Widget());
        EXPECT_TRUE(owner->inherits("QWebView")) << c.what;
        bool finished = true;
        view->OnServiceLoadFinished(owner.get(), [&finished](bool ok) { finished = ok; });
        view->LoadService(QNetworkRequest(QUrl("https://elsewhere.invalid/")));
        EXPECT_FALSE(finished) << c.what;
        EXPECT_GE(g_originAsks, 1) << c.what;
        EXPECT_GE(g_offlinePages, 1) << c.what;
    }
}

TEST(ServiceViewModule, RefusesMissingDamagedAndForeignFiles)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QFile built(BuiltModule());
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QByteArray head = built.read(4096);
    QFile zlib(QStringLiteral("/usr/lib/x86_64-linux-gnu/libz.so.1"));
    ASSERT_TRUE(zlib.open(QIODevice::ReadOnly)) << "zlib's shared library, a real object of another program";
    const QByteArray foreign = zlib.readAll();

    const struct {
        const char* what;
        QByteArray bytes; // written under the module's name; null: no file at all
        const char* says;
    } cases[] = {
        {"missing", QByteArray(), "mistheron_web.so is in none of"},
        {"empty", QByteArray(""), ""},
        {"not an object", QByteArray(64 * 1024, 'x'), ""},
        {"truncated", head, ""},
        {"another library", foreign, "is not a web view module of this program"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString folder = scratch.filePath(QString::number(n++));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (!c.bytes.isNull()) {
            QFile f(QDir(folder).filePath(ServiceViewModuleName()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        QString error;
        EXPECT_EQ(LoadServiceViewModule({folder}, &error), nullptr) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << c.what << ": " << error.toStdString();
    }
}

// The web commands while the module cannot be loaded: a message that says why, and no
// dialog; the start-up advertisement stays away.
class WebViewsUnavailable : public WebViewsFixture {
protected:
    void SetUp() override
    {
        WebViewsFixture::SetUp();
        m_source = InstallServiceViewSource([](QString* error) -> const NServiceViewModule* {
            if (error) *error = QStringLiteral("no module in the test's folders");
            return nullptr;
        });
        UseRoot(QStringLiteral("https://127.0.0.1:9/"));
    }
    void TearDown() override
    {
        InstallServiceViewSource(m_source);
        WebViewsFixture::TearDown();
    }

private:
    TServiceViewSource m_source;
};

TEST_F(WebViewsUnavailable, CommandsSaySoAndOpenNothing)
{
    const struct {
        const char* what;
        void (*run)(QWidget*);
    } commands[] = {{"credits", &RunStaffDialog}, {"store", &RunBrushStoreDialog}};
    for (const auto& c : commands) {
        messages.clear();
        c.run(nullptr);
        ASSERT_EQ(messages.size(), 1) << c.what;
        EXPECT_TRUE(messages[0].contains("no module in the test's folders")) << c.what;
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                    std::none_of(QApplication::topLevelWidgets().begin(),
                                 QApplication::topLevelWidgets().end(),
                                 [](QWidget* w) { return w->isVisible() && qobject_cast<QDialog*>(w); }))
            << c.what;
    }
}

TEST_F(WebViewsUnavailable, DialogsMadeAnywayShowWhyAndFailTheirLoad)
{
    DialogStaff staff;
    QWidget* shown = staff.View()->Widget();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->inherits("QWebView"));
    const auto* label = qobject_cast<QLabel*>(shown);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains("no module in the test's folders"));
    bool failed = false;
    staff.View()->OnServiceLoadFinished(&staff, [&failed](bool ok) { failed = !ok; });
    staff.View()->LoadService(QNetworkRequest(QUrl(DialogStaff::PageUrl())));
    EXPECT_TRUE(WaitFor([&] { return failed; }));
    EXPECT_TRUE(log.join('\n').contains("no module in the test's folders"));
}

} // namespace
} // namespace web_view_module_test

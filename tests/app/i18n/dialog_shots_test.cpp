// Screenshots of every dialog a person can judge the translations by: each made dialog
// shown on a real X display in English, Japanese and French, the screen taken with
// ImageMagick's import and cut to the dialog's window. tests/app/start/
// dialog_screens_test.sh runs this under its own display server and compares the shots;
// without MH_DIALOG_SHOTS (the folder for the shots) the test does nothing, since the
// ordinary test run has no display.
#include "tests/app/i18n/dialog_makers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct NShotLanguage {
    const char* code;
    int languageIndex; // as Language.ini holds it
};

// English as a fresh installation shows it (translation off), then the two languages
// whose shots the script compares with it, each with Qt's own texts (the standard buttons)
// in that language, as the program installs them at start.
constexpr NShotLanguage kShotLanguages[] = {{"en", 1}, {"ja", 2}, {"fr", 9}};

// The longest a dialog may take to reach the screen, and import to write its file.
constexpr int kShowMs = 10000;
constexpr int kImportMs = 30000;
// After the first paint the window's pixels still travel to the display server.
constexpr int kSettleMs = 300;

// Watches the whole application: a dialog filled by one opaque child (a web view) gets
// no paint of its own, its child does.
class NPaintWatch : public QObject {
public:
    explicit NPaintWatch(const QWidget& window) : m_window(window) {}
    bool painted = false;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window() == &m_window)
            painted = true;
        return false;
    }

private:
    const QWidget& m_window;
};

// Shows w where the display can take it and waits until it or a child has painted;
// false when none did within kShowMs.
bool ShowUntilPainted(QWidget& w)
{
    NPaintWatch watch(w);
    QCoreApplication::instance()->installEventFilter(&watch);
    w.show();
    w.raise();
    const bool exposed = QTest::qWaitForWindowExposed(&w, kShowMs);
    QDeadlineTimer deadline(kShowMs);
    while (exposed && !watch.painted && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::instance()->removeEventFilter(&watch);
    QTest::qWait(kSettleMs);
    return exposed && watch.painted;
}

// The whole screen taken by import, cut to the window's rectangle on it; an empty text
// when it worked, else what went wrong.
std::string TakeShot(const QWidget& w, const QString& path)
{
    const QRect screen = w.screen() ? w.screen()->geometry() : QRect();
    const QRect area = w.frameGeometry().intersected(screen);
    if (area.isEmpty()) return "the window lies off the screen";
    const QString crop = QString("%1x%2+%3+%4")
                             .arg(area.width())
                             .arg(area.height())
                             .arg(area.x() - screen.x())
                             .arg(area.y() - screen.y());
    QFile::remove(path);
    QProcess import;
    import.setProcessChannelMode(QProcess::MergedChannels);
    import.start("/usr/bin/import-im6.q16", {"-window", "root", "-crop", crop, "+repage", path});
    if (!import.waitForStarted(kImportMs)) return "import-im6.q16 did not start";
    if (!import.waitForFinished(kImportMs)) {
        import.kill();
        import.waitForFinished(kImportMs);
        return "import-im6.q16 did not finish";
    }
    const QByteArray said = import.readAll().left(400);
    if (import.exitStatus() != QProcess::NormalExit || import.exitCode() != 0)
        return "import-im6.q16 failed: " + said.toStdString();
    if (QFileInfo(path).size() <= 0) return "import-im6.q16 wrote no picture";
    return {};
}

} // namespace

TEST(DialogShots, EveryDialogInEnglishJapaneseAndFrench)
{
    const char* folder = std::getenv("MH_DIALOG_SHOTS");
    if (!folder || !*folder) GTEST_SKIP() << "MH_DIALOG_SHOTS names no folder for the screenshots";
    // The offscreen platform draws nowhere import could see it.
    ASSERT_EQ(QGuiApplication::platformName(), QString("xcb")) << "the shots need an X display";
    const QDir out(QString::fromLocal8Bit(folder));
    ASSERT_TRUE(QDir().mkpath(out.path())) << folder;
    ASSERT_FALSE(DialogMakers().empty());

    NDialogFixture& fixture = DialogFixture();
    QFile list(out.filePath("dialogs.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        << list.fileName().toStdString();
    for (const NDialogMaker& maker : DialogMakers()) {
        // Every dialog is listed, so that the script names one whose shot is missing.
        list.write(QByteArray(maker.name) + '\n');
        list.flush();
        for (const NShotLanguage& lang : kShotLanguages) {
            SCOPED_TRACE(std::string(maker.name) + " in " + lang.code);
            NLanguageScope language(lang.languageIndex);
            std::unique_ptr<QWidget> w = maker.make(fixture);
            if (!w) {
                ADD_FAILURE() << "no widget made";
                continue;
            }
            if (!ShowUntilPainted(*w)) {
                ADD_FAILURE() << "not painted on the display within " << kShowMs << " ms";
            } else {
                const QString path = out.filePath(QString("%1-%2.png").arg(maker.name, lang.code));
                const std::string failure = TakeShot(*w, path);
                if (!failure.empty()) ADD_FAILURE() << failure;
            }
            w->close();
            w.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Every road to open a file (the command line, the open dialog, a recent entry, a drop on
// the central area, open as layer) reads only a regular file, after following links:
// anything else gets one message that says what it is, and nothing is opened. A named
// pipe must not freeze the window: a guard opens the pipe's other end when a road has
// not come back in time, so a blocked read ends and the case fails instead of hanging.
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/i18n/trans_main.h"
#include "app/mainwindow/main_misc.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/mainwindow/open_road_fixture.h"
#include "tests/zelk/core/pipe_guard.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <functional>

namespace {

using namespace opentest;

// What the made path is; the answer the open gives follows from it.
enum class TMade { Regular, Pipe, Folder, Device, Missing, Unreadable };

struct NFileCase {
    const char* label;
    // Makes the thing to open in folder and returns its path.
    std::function<QString(const QString& folder)> make;
    TMade made;
};

QString Picture(const QString& folder, const QString& name)
{
    const QString path = folder + "/" + name;
    return WritePicture(path, "PNG", 0xFF336699u) ? path : QString();
}

QString Linked(const QString& target, const QString& link)
{
    return QFile::link(target, link) ? link : QString();
}

// A regular file this user may not open for reading: a picture of mode 000, or, for root
// (who reads those), a link to a file of the kernel's that is only written.
QString Unreadable(const QString& folder)
{
    if (::geteuid() != 0) {
        const QString path = Picture(folder, "locked.png");
        return !path.isEmpty() && ::chmod(QFile::encodeName(path).constData(), 0) == 0 ? path : QString();
    }
    for (const char* written : {"/proc/sys/net/ipv4/route/flush", "/proc/sys/vm/compact_memory"}) {
        struct stat st {};
        QFile file(written);
        if (::stat(written, &st) == 0 && S_ISREG(st.st_mode) && !file.open(QIODevice::ReadOnly))
            return Linked(written, folder + "/locked.png");
    }
    return QString();
}

const NFileCase kFiles[] = {
    {"regular file", [](const QString& d) { return Picture(d, "plain.png"); }, TMade::Regular},
    {"named pipe",
     [](const QString& d) {
         const QString path = d + "/x.png";
         return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
     },
     TMade::Pipe},
    {"folder named as a picture",
     [](const QString& d) { return QDir(d).mkdir("album.png") ? d + "/album.png" : QString(); },
     TMade::Folder},
    {"link to a character device", [](const QString& d) { return Linked("/dev/null", d + "/null.png"); },
     TMade::Device},
    {"dangling link", [](const QString& d) { return Linked(d + "/gone.png", d + "/dangling.png"); },
     TMade::Missing},
    {"chain of links to a regular file",
     [](const QString& d) {
         const QString real = Picture(d, "real.png");
         if (real.isEmpty() || Linked(real, d + "/middle.png").isEmpty()) return QString();
         return Linked(d + "/middle.png", d + "/chain.png");
     },
     TMade::Regular},
    {"link to a folder", [](const QString& d) { return Linked(QDir::tempPath(), d + "/tmp.qvp"); },
     TMade::Folder},
    {"name that is not UTF-8",
     [](const QString& d) {
         const QString made = Picture(d, "made.png");
         const QByteArray bytes = QFile::encodeName(d) + "/caf\xe9\xff.png";
         if (made.isEmpty() || ::rename(QFile::encodeName(made).constData(), bytes.constData()) != 0)
             return QString();
         return QFile::decodeName(bytes);
     },
     TMade::Regular},
    {"file the user may not read", Unreadable, TMade::Unreadable},
};

void PrintTo(const NFileCase& c, std::ostream* os) { *os << c.label; }

enum class TRoad { CommandLine, OpenDialog, RecentEntry, Drop, OpenAsLayer };

const char* RoadName(TRoad r)
{
    switch (r) {
    case TRoad::CommandLine: return "command line";
    case TRoad::OpenDialog: return "open dialog";
    case TRoad::RecentEntry: return "recent entry";
    case TRoad::Drop: return "drop";
    case TRoad::OpenAsLayer: return "open as layer";
    }
    return "";
}

// What the stand-in dialogs answer.
QString g_chosen;
QString ChooseOne(QWidget*, const QString&, const QString&, const QString&) { return g_chosen; }
QStringList ChooseMany(QWidget*, const QString&, const QString&, const QString&) { return {g_chosen}; }

class OpenCheck : public OpenRoad, public ::testing::WithParamInterface<std::tuple<NFileCase, TRoad>> {
protected:
    NFileDialogs previous;

    void SetUp() override
    {
        OpenRoad::SetUp();
        NFileDialogs stand{};
        stand.getOpenFileName = ChooseOne;
        stand.getOpenFileNames = ChooseMany;
        previous = SetFileDialogs(stand);
    }
    void TearDown() override
    {
        SetFileDialogs(previous);
        OpenRoad::TearDown();
    }

    void Take(TRoad road, const QString& path)
    {
        switch (road) {
        case TRoad::CommandLine: w->OpenRequested(path); break;
        case TRoad::OpenDialog:
            g_chosen = path;
            w->onFileOpen();
            break;
        case TRoad::RecentEntry:
            zelk::HQ()->m_mruFiles = {path};
            w->onFileMRU(0);
            break;
        case TRoad::Drop: {
            // As a file manager hands it over: the name's bytes percent-encoded.
            QMimeData data;
            data.setUrls({QUrl::fromEncoded("file://" + QFile::encodeName(path).toPercentEncoding("/"))});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w->Central(), &enter);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w->Central(), &drop);
            break;
        }
        case TRoad::OpenAsLayer:
            g_chosen = path;
            w->onFileOpenAsLayer();
            break;
        }
    }
};

TEST_P(OpenCheck, OnlyARegularFileIsReadAndAnythingElseSaysWhatItIs)
{
    const NFileCase& c = std::get<0>(GetParam());
    const TRoad road = std::get<1>(GetParam());
    const std::string label = std::string(c.label) + " by " + RoadName(road);
    const QString path = c.make(dir.path());
    ASSERT_FALSE(path.isEmpty()) << label;

    WidgetCanvas* base = nullptr;
    if (road == TRoad::OpenAsLayer) {
        base = MainMisc::OpenImage(Picture(dir.path(), "base.png"), false);
        ASSERT_NE(base, nullptr);
    }
    const size_t windowsBefore = windows();
    ASSERT_TRUE(boxes.shown.empty()) << boxes.texts().toStdString();

    zelk::test::NPipeGuard guard(path);
    Take(road, path);
    EXPECT_FALSE(guard.Finish()) << label << ": the open blocked on the file";

    const bool opens = c.made == TMade::Regular;
    if (road == TRoad::OpenAsLayer) {
        EXPECT_EQ(windows(), windowsBefore) << label;
        EXPECT_EQ(base->Canvas()->Engine().LayerNum(), opens ? 2 : 1) << label;
    } else {
        EXPECT_EQ(windows(), windowsBefore + (opens ? 1 : 0)) << label;
    }
    if (opens) {
        EXPECT_TRUE(boxes.shown.empty()) << label << "\n" << boxes.texts().toStdString();
        return;
    }
    ASSERT_EQ(boxes.shown.size(), 1u) << label << "\n" << boxes.texts().toStdString();
    const QString text = boxes.shown[0].text;
    const QString shown = QDir::toNativeSeparators(path);
    switch (c.made) {
    case TMade::Missing: EXPECT_EQ(text, Trans_StrMain(51) + "\n\n" + shown) << label; break;
    case TMade::Folder: EXPECT_EQ(text, shown + " is a folder") << label; break;
    // Not taken for a damaged picture.
    case TMade::Unreadable: EXPECT_EQ(text, shown + " cannot be read: Permission denied") << label; break;
    default: EXPECT_EQ(text, shown + " is not a file") << label; break;
    }
    EXPECT_TRUE(zelk::HQ()->m_mruFiles.empty() || road == TRoad::RecentEntry) << label;
}

INSTANTIATE_TEST_SUITE_P(Files, OpenCheck,
                         ::testing::Combine(::testing::ValuesIn(kFiles),
                                            ::testing::Values(TRoad::CommandLine, TRoad::OpenDialog,
                                                              TRoad::RecentEntry, TRoad::Drop,
                                                              TRoad::OpenAsLayer)),
                         [](const ::testing::TestParamInfo<std::tuple<NFileCase, TRoad>>& info) {
                             std::string name = std::string(std::get<0>(info.param).label) + " by " +
                                                RoadName(std::get<1>(info.param));
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace

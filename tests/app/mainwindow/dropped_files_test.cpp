// Files dropped on the real main window: on the central area more than can open at
// once open while slots remain and the rest are counted in one message, and a file that
// cannot be opened is named with why; on the layer, reference and brush docks a file
// the dock cannot take is refused unread, named with why, and leaves the dock as it was.
// A named pipe never freezes the window.
#include "_vazav/brush/vazav_folder.h"
#include "_vazav/panel/view_reference.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"
#include "app/docks/widget_layer.h"
#include "app/docks/widget_layer_list.h"
#include "app/docks/widget_reference.h"
#include "app/mainwindow/main_misc.h"
#include "app/shell/man.h"
#include "app/shell/open_check.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/mainwindow/open_road_fixture.h"
#include "tests/zelk/core/pipe_guard.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <string>
#include <tuple>

namespace dropped_files_test {
namespace {

using namespace opentest;

// As a drag does it: the drag enters the widget, then drops there.
void DropOn(QWidget* target, const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

using DroppedOnTheArea = OpenRoad;

TEST_F(DroppedOnTheArea, FilesBeyondTheFreeSlotsAreCountedInOneMessage)
{
    QStringList paths;
    for (int i = 0; i < 50; ++i) {
        paths << file(QString("p%1.png").arg(i));
        ASSERT_TRUE(WritePicture(paths.back(), "PNG", 0xFF000000u | QRgb(i), 4, 4));
    }
    DropOn(w->Central(), paths);
    EXPECT_EQ(windows(), 32u);
    EXPECT_FALSE(zelk::HM()->CanCreateData());
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().toStdString();
    EXPECT_EQ(boxes.shown[0].text, MainWindow::tooManyDocumentsText() + "\n\nDropped files not opened: 18");
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
}

QString Bytes(const QString& path, const QByteArray& bytes)
{
    return WriteBytes(path, bytes) ? path : QString();
}

// A file of size bytes that holds nothing but a hole.
QString Sparse(const QString& path, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(size) ? path : QString();
}

QString Pipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
}

QString Folder(const QString& path) { return QDir().mkdir(path) ? path : QString(); }

QString Linked(const QString& target, const QString& link)
{
    return QFile::link(target, link) ? link : QString();
}

// A regular file this process cannot open for reading. Permissions do not hold back
// root, but the kernel's write-only settings do.
QString Unreadable(const QString& path)
{
    if (::geteuid() == 0) return Linked("/proc/sys/vm/drop_caches", path);
    if (Bytes(path, "locked").isEmpty()) return QString();
    return QFile::setPermissions(path, QFileDevice::Permissions()) ? path : QString();
}

constexpr qint64 k64GB = qint64(64) << 30;

struct NHostile {
    const char* label;
    // Makes the file in folder and returns its path.
    std::function<QString(const QString& folder)> make;
    // What the message says besides the path.
    const char* says;
};

void PrintTo(const NHostile& c, std::ostream* os) { *os << c.label; }

std::string CaseName(const char* label)
{
    std::string name = label;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// The canvas area: each is refused with one message that names the file.
const NHostile kOnTheArea[] = {
    {"png stating the largest sides over one row of data",
     [](const QString& d) { return Bytes(d + "/wide.png", HugePng(32760)); }, "PNG"},
    {"sparse picture of 64 GB", [](const QString& d) { return Sparse(d + "/hole.png", k64GB); }, "PNG"},
    {"sparse package of 64 GB", [](const QString& d) { return Sparse(d + "/hole.qvp", k64GB); }, "QVP"},
    {"sparse psd of 64 GB", [](const QString& d) { return Sparse(d + "/hole.psd", k64GB); }, "PSD"},
    {"folder", [](const QString& d) { return Folder(d + "/album.png"); }, "is a folder"},
    {"named pipe", [](const QString& d) { return Pipe(d + "/pipe.png"); }, "is not a file"},
};

class HostileOnTheArea : public OpenRoad, public ::testing::WithParamInterface<NHostile> {};

TEST_P(HostileOnTheArea, SaysWhichFileWasRefusedAndWhy)
{
    const NHostile& c = GetParam();
    const QString path = c.make(dir.path());
    ASSERT_FALSE(path.isEmpty()) << c.label;
    zelk::test::NPipeGuard guard(path);
    DropOn(w->Central(), {path});
    EXPECT_FALSE(guard.Finish()) << c.label << ": the drop blocked on the file";
    EXPECT_EQ(windows(), 0u);
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().toStdString();
    const QString all = boxes.shown[0].text + "\n" + boxes.shown[0].informative;
    EXPECT_TRUE(all.contains(QDir::toNativeSeparators(path))) << all.toStdString();
    EXPECT_TRUE(all.contains(c.says)) << all.toStdString();
    EXPECT_TRUE(zelk::HQ()->m_mruFiles.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, HostileOnTheArea, ::testing::ValuesIn(kOnTheArea),
                         [](const auto& info) { return CaseName(info.param.label); });

// ---- the docks ----

// The docks refuse these before reading a byte, each with the reason.
const NHostile kOnADock[] = {
    {"folder", [](const QString& d) { return Folder(d + "/album.png"); }, "is a folder"},
    {"folder without a suffix", [](const QString& d) { return Folder(d + "/album"); }, "is a folder"},
    {"named pipe", [](const QString& d) { return Pipe(d + "/pipe.png"); }, "is not a file"},
    {"sparse picture of 64 GB", [](const QString& d) { return Sparse(d + "/hole.png", k64GB); }, "too large"},
    {"sparse package of 64 GB", [](const QString& d) { return Sparse(d + "/hole.qvp", k64GB); }, "too large"},
    {"unreadable file", [](const QString& d) { return Unreadable(d + "/locked.png"); }, "cannot be read"},
    {"dangling link", [](const QString& d) { return Linked(d + "/gone.png", d + "/dangling.png"); },
     "does not exist"},
    {"text file", [](const QString& d) { return Bytes(d + "/notes.txt", "some words"); }, "not a kind"},
};

// What a dock shows, to tell that a refused drop changed nothing.
struct NDock {
    const char* name;
    // Sets the dock up with something in it; false when that failed.
    std::function<bool(OpenRoad& t)> prepare;
    std::function<QWidget*()> target;
    std::function<QString()> state;
};

QString StoredBrushFiles()
{
    QStringList all;
    for (const std::wstring& folder :
         {zelk::CVazavFolder::GetBrushBitmap(), zelk::CVazavFolder::GetBrushScript(),
          zelk::CVazavFolder::GetBrushTexture()})
        all << QDir(QString::fromStdWString(folder)).entryList(QDir::Files);
    return all.join(",");
}

const NDock kDocks[] = {
    {"layer dock",
     [](OpenRoad& t) {
         const QString base = t.file("base.png");
         return WritePicture(base, "PNG", 0xFF204060u) && MainMisc::OpenImage(base, false);
     },
     []() -> QWidget* { return Man()->m_layer->List(); },
     []() {
         WidgetCanvas* c = Main()->AC();
         return c ? QString("layers %1").arg(c->Canvas()->Engine().LayerNum()) : QString("no canvas");
     }},
    {"reference dock",
     [](OpenRoad& t) {
         const QString shown = t.file("shown.png");
         if (!WritePicture(shown, "PNG", 0xFF406080u, 6, 3)) return false;
         Man()->m_reference->Main()->importImageAndInit(shown);
         return Man()->m_reference->Main()->Viewer().HasImage();
     },
     []() -> QWidget* { return Man()->m_reference->Main(); },
     []() {
         const zelk::CVazavReferenceView& v = Man()->m_reference->Main()->Viewer();
         return QString::fromStdWString(v.Path(0)) +
                QString(" %1x%2").arg(v.Canvas()->Engine().Width()).arg(v.Canvas()->Engine().Height());
     }},
    {"brush dock", [](OpenRoad&) { return true; }, []() -> QWidget* { return Man()->m_brush; },
     []() {
         return QString("brushes %1 ").arg(Man()->m_brush->List()->View().List()->size()) +
                StoredBrushFiles();
     }},
};

void PrintTo(const NDock& d, std::ostream* os) { *os << d.name; }

class HostileOnADock : public OpenRoad, public ::testing::WithParamInterface<std::tuple<NDock, NHostile>> {};

TEST_P(HostileOnADock, SaysWhyAndChangesNothing)
{
    const NDock& dock = std::get<0>(GetParam());
    const NHostile& c = std::get<1>(GetParam());
    const std::string label = std::string(c.label) + " on the " + dock.name;
    const QString path = c.make(dir.path());
    ASSERT_FALSE(path.isEmpty()) << label;
    ASSERT_TRUE(dock.prepare(*this)) << label << "\n" << boxes.texts().toStdString();
    ASSERT_TRUE(boxes.shown.empty()) << boxes.texts().toStdString();
    const QString before = dock.state();

    zelk::test::NPipeGuard guard(path);
    DropOn(dock.target(), {path});
    EXPECT_FALSE(guard.Finish()) << label << ": the drop blocked on the file";

    ASSERT_EQ(boxes.shown.size(), 1u) << label << "\n" << boxes.texts().toStdString();
    const QString text = boxes.shown[0].text;
    EXPECT_TRUE(text.contains(path)) << label << ": " << text.toStdString();
    EXPECT_TRUE(text.contains(c.says)) << label << ": " << text.toStdString();
    EXPECT_EQ(dock.state(), before) << label;
}

INSTANTIATE_TEST_SUITE_P(Files, HostileOnADock,
                         ::testing::Combine(::testing::ValuesIn(kDocks), ::testing::ValuesIn(kOnADock)),
                         [](const auto& info) {
                             return CaseName(std::get<1>(info.param).label) + "_on_" +
                                    CaseName(std::get<0>(info.param).name);
                         });

// Several refused files of one drop make one message, each named with its reason, and
// the files it takes still go in.
TEST_F(OpenRoad, ADockNamesEveryRefusedFileOfADropInOneMessage)
{
    const QString base = file("base.png"), good = file("good.png");
    ASSERT_TRUE(WritePicture(base, "PNG", 0xFF204060u));
    ASSERT_TRUE(WritePicture(good, "PNG", 0xFF604020u));
    WidgetCanvas* canvas = MainMisc::OpenImage(base, false);
    ASSERT_NE(canvas, nullptr);
    const QString folder = Folder(file("album.png")), text = Bytes(file("notes.txt"), "words");
    DropOn(Man()->m_layer->List(), {folder, good, text});
    EXPECT_EQ(canvas->Canvas()->Engine().LayerNum(), 2);
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().toStdString();
    EXPECT_EQ(boxes.shown[0].text, OpenRefusal(folder) + "\n\n" + DropRefusal(text, DocumentDropKinds()));
}

} // namespace
} // namespace dropped_files_test

// Files dropped on the real main window's central area: more than can open at once
// open while slots remain and the rest are counted in one message, and a file that
// cannot be opened is named with why. A named pipe never freezes the window.
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "tests/app/mainwindow/open_road_fixture.h"
#include "tests/zelk/core/pipe_guard.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

#include <cctype>
#include <functional>
#include <string>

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

} // namespace
} // namespace dropped_files_test

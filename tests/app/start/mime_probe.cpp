// The desktop-type checks' helper, a process of its own so that it reads the MIME
// database its environment (XDG_DATA_DIRS) points at:
//   mime_probe save <path>       writes an empty document package through the program's writer
//   mime_probe type <path>...    one line per path: the type from name and content
//   mime_probe content <path>... one line per path: the type from content alone
//   mime_probe icon <name>       the sizes the icon theme offers for name, one "WxH" a line
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/engine_services.h"
#include "_vazav/qvp/file_qvp.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

int SavePackage(const char* path)
{
    zelk::InstallEngineServices();
    auto engine = std::make_unique<zelk::CVazavEngine>(nullptr, nullptr, nullptr, nullptr);
    engine->Initialize(64, 48);
    zelk::CQVOSaveInfo info;
    if (!zelk::CVazavFileQVP::Save(engine.get(), QString::fromLocal8Bit(path).toStdWString(), &info)) {
        std::fprintf(stderr, "mime_probe: saving %s failed (error %d)\n", path, info.errorCode);
        return 1;
    }
    return 0;
}

int PrintTypes(int count, char** paths, QMimeDatabase::MatchMode mode)
{
    QMimeDatabase db;
    for (int i = 0; i < count; ++i)
        std::printf("%s\n", qPrintable(db.mimeTypeForFile(QString::fromLocal8Bit(paths[i]), mode).name()));
    return 0;
}

// Looked up as a desktop looks it up: by name in the hicolor theme, in the icons
// folders of XDG_DATA_DIRS (which the offscreen platform does not search by itself).
int PrintIconSizes(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QIcon::setThemeSearchPaths(QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory));
    QIcon::setThemeName(QStringLiteral("hicolor"));
    for (const QSize& size : QIcon::fromTheme(QString::fromLocal8Bit(argv[2])).availableSizes())
        std::printf("%dx%d\n", size.width(), size.height());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "icon") == 0) return PrintIconSizes(argc, argv);
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "save") == 0) return SavePackage(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "type") == 0)
        return PrintTypes(argc - 2, argv + 2, QMimeDatabase::MatchDefault);
    if (argc >= 3 && std::strcmp(argv[1], "content") == 0)
        return PrintTypes(argc - 2, argv + 2, QMimeDatabase::MatchContent);
    std::fprintf(stderr,
                 "usage: mime_probe save <path> | type <path>... | content <path>... | icon <name>\n");
    return 2;
}

// The user-road test's judge of a saved package, a process apart from the program:
//   qvp_composite <in.qvp> <out.png>   reads the package through the document road and
//                                      writes its composite as an opaque PNG
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/engine_services.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvp_composite <in.qvp> <out.png>\n");
        return 2;
    }
    // A judge needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    zelk::InstallEngineServices();
    zelk::HeronManager manager;
    zelk::HeronCanvas canvas(&manager);
    const zelk::NHeronFileResult opened =
        zelk::HeronDocument::Open(canvas, QString::fromLocal8Bit(argv[1]).toStdWString());
    if (!opened.Ok()) {
        std::fprintf(stderr, "qvp_composite: %s\n", qPrintable(opened.message));
        return 1;
    }
    zelk::NHeronExportOptions flat;
    flat.transparent = false;
    const zelk::NHeronFileResult written = zelk::HeronDocument::Export(
        canvas, QString::fromLocal8Bit(argv[2]).toStdWString(), zelk::THeronSaveFormat::Png, flat);
    if (!written.Ok()) {
        std::fprintf(stderr, "qvp_composite: %s\n", qPrintable(written.message));
        return 1;
    }
    std::printf("%d %d %d\n", canvas.Engine().Width(), canvas.Engine().Height(), canvas.Engine().LayerNum());
    return 0;
}

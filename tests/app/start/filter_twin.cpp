// The filter dialogs test's twin, a process apart from the program:
//   filter_twin <in.png> <out.png> gauss <radius>   opens the picture through the
//                                                   document road, blurs its layer by
//                                                   the engine's filter call and
//                                                   writes it as an opaque PNG
#include "_vazav/heron/engine_services.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/heron/heron_manager.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 5 || std::strcmp(argv[3], "gauss") != 0) {
        std::fprintf(stderr, "usage: filter_twin <in.png> <out.png> gauss <radius>\n");
        return 2;
    }
    const double radius = std::atof(argv[4]);
    if (!(radius > 0 && radius <= 1000)) {
        std::fprintf(stderr, "filter_twin: radius out of range\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    zelk::InstallEngineServices();
    zelk::HeronManager manager;
    zelk::HeronCanvas canvas(&manager);
    const zelk::NHeronFileResult opened =
        zelk::HeronDocument::Open(canvas, QString::fromLocal8Bit(argv[1]).toStdWString());
    if (!opened.Ok()) {
        std::fprintf(stderr, "filter_twin: %s\n", qPrintable(opened.message));
        return 1;
    }
    zelk::HeronFilter::Gauss(&canvas, radius, nullptr);
    zelk::NHeronExportOptions flat;
    flat.transparent = false;
    const zelk::NHeronFileResult written = zelk::HeronDocument::Export(
        canvas, QString::fromLocal8Bit(argv[2]).toStdWString(), zelk::THeronSaveFormat::Png, flat);
    if (!written.Ok()) {
        std::fprintf(stderr, "filter_twin: %s\n", qPrintable(written.message));
        return 1;
    }
    return 0;
}

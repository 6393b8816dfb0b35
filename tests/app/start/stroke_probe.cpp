// The brush editor test's judge of a stroke, a process apart from the program:
//   stroke_probe <BrushNew.xml> <w> <h> <y> <x0> <x1> <column>
// replays a straight mouse drag from (x0, y) to (x1, y) with the list's first brush
// on a w x h canvas through the stroke road, and prints the brush's size and how many
// rows of that column the stroke marks over white (a channel below 250).
#include "_vazav/codec/file_brush_list.h"
#include "_vazav/heron/engine_services.h"
#include "_vazav/heron/heron_bench.h"
#include "_vazav/layer/layer.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 8) {
        std::fprintf(stderr, "usage: stroke_probe <BrushNew.xml> <w> <h> <y> <x0> <x1> <column>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    zelk::InstallEngineServices();
    std::vector<zelk::CBrushInfo> brushes;
    std::vector<zelk::CBrushListGroup> groups;
    int active = 0, scroll = 0;
    if (!zelk::CVazavFileBrush::OpenList(QString::fromLocal8Bit(argv[1]).toStdWString(), brushes, groups,
                                         active, scroll) ||
        brushes.empty()) {
        std::fprintf(stderr, "stroke_probe: no brush read from %s\n", argv[1]);
        return 1;
    }
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]), y = std::atoi(argv[4]);
    const int x0 = std::atoi(argv[5]), x1 = std::atoi(argv[6]), column = std::atoi(argv[7]);
    if (w < 1 || h < 1 || w > 4096 || h > 4096 || column < 0 || column >= w || x1 <= x0) return 2;
    zelk::NStrokeRoad road(w, h, w, h, brushes[0]);
    // The drag as the window sends it: the press, a move every 10 pixels, the release,
    // all at the mouse's full pressure.
    std::vector<zelk::NStrokeEvent> events;
    for (int x = x0; x <= x1; x += 10) events.push_back({double(x), double(y), 1.0});
    road.Replay(events, false);
    const zelk::CImageTile<zelk::CImage32>& layer = road.Layer()->Img32();
    int marked = 0;
    for (int row = 0; row < h; ++row) {
        const zelk::TBpp32 p = layer.PixelGetAverage(column, row, 0);
        const int a = p.a;
        bool dark = false;
        for (int c : {int(p.r), int(p.g), int(p.b)}) dark |= (c * a + 255 * (255 - a) + 127) / 255 < 250;
        marked += dark;
    }
    std::printf("%g %d\n", brushes[0].Size(), marked);
    return 0;
}

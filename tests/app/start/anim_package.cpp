// The export road test's maker and judge of an animation, a process apart from the
// program:
//   anim_package <out.qvp> <frames folder> <frames> <width> <height> [single]
// writes through the document road a package of that many raster layers over a
// transparent background, each an animation frame of its own picture lasting 1, 2, 3,
// 1, 2, ... units at 12 fps (with "single" one unit each), and writes frame-<k>.png into the folder: frame k
// as the animation shows it, flattened over white. Prints the frame count.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/engine_services.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "tests/app/canvas/frame_layers.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/qt_image.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using TTiled32 = zelk::CImageTile<zelk::CImage32>;

// Frame k: a rectangle of its own colour that moves with k, a ring of a second colour
// and a half-transparent band; the rest stays empty. A few flat colours only, so a
// GIF holds every frame without dithering.
uint32_t FramePixel(int k, int x, int y, int w, int h)
{
    static const uint32_t kColours[] = {0xFFE02020u, 0xFF20A040u, 0xFF2040E0u, 0xFFE0A000u, 0xFF8020C0u};
    const uint32_t main = kColours[k % 5], ring = kColours[(k + 2) % 5];
    const int left = (k * 17) % (w / 2), top = (k * 11) % (h / 2);
    if (x >= left && x < left + w / 3 && y >= top && y < top + h / 3) return main;
    const int dx = x - w * 2 / 3, dy = y - h / 2, r2 = dx * dx + dy * dy, r = h / 4 + k % 4;
    if (r2 <= r * r && r2 >= (r - 4) * (r - 4)) return ring;
    if (y >= h - 12 && y < h - 4 && x >= (k * 5) % w) return 0x80000000u | (main & 0x00FFFFFFu);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool single = argc == 7 && std::string(argv[6]) == "single";
    if (argc != 6 && !single) {
        std::fprintf(stderr,
                     "usage: anim_package <out.qvp> <frames folder> <frames> <width> <height> [single]\n");
        return 2;
    }
    const int count = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
    if (count < 2 || count > 300 || w < 32 || h < 32 || w > 4096 || h > 4096) {
        std::fprintf(stderr, "anim_package: 2 to 300 frames of 32 to 4096 pixels a side\n");
        return 2;
    }
    // A maker needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    zelk::InstallEngineServices();
    zelk::HeronManager manager;
    zelk::HeronCanvas canvas(&manager);
    canvas.Initialize(w, h, 72);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "anim_package: no folder %s\n", argv[2]);
        return 1;
    }

    bool built = false;
    canvas.RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine& core = *e.Core();
        core.SetTransparentBG(true);
        for (int k = 0; k < count; ++k) {
            zelk::CVazavLayer* layer = canvas_test::FrameLayer(core, k);
            if (!layer) return;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (const uint32_t c = FramePixel(k, x, y, w, h))
                        canvas_test::Poke(layer->Img32(), x, y, c);
            layer->SetFrameNum(single ? 1 : k % 3 + 1);
        }
        core.Animation()->SetFps(12);
        built = core.LayerNum() == count;
    });
    if (!built) {
        std::fprintf(stderr, "anim_package: the layers could not be made\n");
        return 1;
    }
    const zelk::NHeronFileResult saved = zelk::HeronDocument::Save(
        canvas, QString::fromLocal8Bit(argv[1]).toStdWString(), zelk::THeronSaveFormat::Qvp);
    if (!saved.Ok()) {
        std::fprintf(stderr, "anim_package: %s\n", qPrintable(saved.message));
        return 1;
    }

    // The frames as the animation shows them, each flattened over white.
    bool rendered = false;
    int frames = 0;
    canvas.RunEdit([&](zelk::CVazavEditContext& e) {
        int base = -1;
        const std::vector<int> order = e.Core()->Animation()->GetFrameLayerIndex_Raster(&base);
        frames = int(order.size());
        for (int k = 0; k < frames; ++k) {
            TTiled32 image;
            zelk::CImage32 flat;
            QImage picture(w, h, QImage::Format_ARGB32);
            if (!zelk::RasterOnionSkin(image, e.Core(), order, k, base) ||
                !image.Filter(zelk::TFilterType::OverColor, zelk::MakeBpp32(0xFFFFFFFFu)) ||
                !image.Export(&flat) || !zelk::SetQtImage(&flat, &picture, 72) ||
                !picture.save(QString("%1/frame-%2.png").arg(folder).arg(k), "PNG"))
                return;
        }
        rendered = true;
    });
    if (!rendered) {
        std::fprintf(stderr, "anim_package: the frames could not be rendered\n");
        return 1;
    }
    std::printf("%d\n", frames);
    return 0;
}

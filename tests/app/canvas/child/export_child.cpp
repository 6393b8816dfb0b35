// A process for the kill tests to end at a moment of its own choosing: it makes a small
// three-frame document, exports it in the kind named on its command line to the target
// and, when asked, stops at a chosen moment of the write, prints "writing" and waits to
// be killed.
//   export_child <kind> <target> <pause>
//     kind   gif, apng, png, cmyk, ico or base64
//     pause  none      the export runs to its end
//            stream    at the first progress report while the temporary is open
//            replace   when the finished temporary is flushed to disk, before it
//                      takes the target's place
// Ends with 0 when the export succeeded, 1 when it failed, 2 on a usage error and 3 when
// the asked pause never came.
#include "_vazav/document/engine_animation.h"
#include "_vazav/edit/edit_context.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/dialog_export.h"
#include "app/mainwindow/front_end_services.h"
#include "app/shell/tablet_application.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "tests/app/canvas/cmyk_proof.h"
#include "tests/app/canvas/frame_layers.h"
#include "zelk/core/file.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

enum class TPause { None, Stream, Replace };

QString gTarget;
TPause gPause = TPause::None;
std::atomic<bool> gPaused{false};

// Whether name is a temporary this process made beside the target.
bool IsOurTemporary(const QString& name)
{
    const QString prefix =
        "." + QFileInfo(gTarget).fileName() + ".mistheron-" + QString::number(::getpid()) + "-";
    return name.startsWith(prefix) && name.endsWith(".tmp");
}

bool TemporaryOpen()
{
    const QFileInfo target(gTarget);
    for (const QString& name : target.dir().entryList(QDir::Files | QDir::Hidden))
        if (IsOurTemporary(name)) return true;
    return false;
}

// Says where it stands and waits for the kill.
[[noreturn]] void PauseForKill()
{
    gPaused = true;
    std::printf("writing\n");
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

std::atomic<uint64_t> gNow{0};
// Every reading is two seconds after the last, so the progress dialog is due at the
// first report and each report reaches the hook.
uint64_t LeapingClock() { return gNow += 2000; }

QString SaveAnswer(QWidget*, const QString&, const QString&, const QString&) { return gTarget; }

// Three raster frames of distinct colours over a transparent background.
void MakeDocument(WidgetCanvas& window)
{
    constexpr int kW = 96, kH = 64;
    constexpr uint32_t kColours[] = {0xFFE02020u, 0xFF20A040u, 0xFF2040E0u};
    zelk::CImage32 image;
    image.Resize(kW, kH);
    image.Fill(zelk::MakeBpp32(0));
    window.Initialize(&image);
    window.Canvas()->RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine& core = *e.Core();
        core.SetTransparentBG(true);
        for (int k = 0; k < 3; ++k) {
            zelk::CVazavLayer* layer = canvas_test::FrameLayer(core, k);
            if (!layer) return;
            layer->Img32().Fill(zelk::MakeBpp32(kColours[k]));
            layer->SetFrameNum(k + 1);
        }
        core.Animation()->SetFps(12);
    });
}

struct NKind {
    const char* name;
    std::function<bool(WidgetCanvas&)> run;
};

const NKind kKinds[] = {
    {"gif", [](WidgetCanvas& w) { return w.fileExportAGIF(); }},
    {"apng", [](WidgetCanvas& w) { return w.fileExportAPNG(); }},
    {"png",
     [](WidgetCanvas& w) {
         // The first format of the export dialog: a PNG without transparency.
         DialogExport::gFormat = 0;
         DialogExport::gFit = false;
         return w.fileExport();
     }},
    {"cmyk", [](WidgetCanvas& w) { return canvas_test::EnableCmykProof(*w.Canvas()) && w.fileExportCMYK(); }},
    {"ico", [](WidgetCanvas& w) { return w.fileExportICO(); }},
    {"base64", [](WidgetCanvas& w) { return w.fileExportBase64(); }},
    {"mp4", [](WidgetCanvas& w) { return w.fileExportMP4(); }},
};

} // namespace

// The replace pause: every finished temporary reaches the disk through fsync before it
// is renamed over its target, so this process's own fsync stands in for the system's
// and stops there when the descriptor is the target's temporary.
extern "C" int fsync(int fd)
{
    if (gPause == TPause::Replace && !gPaused) {
        char link[64], path[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(link, path, sizeof path - 1);
        if (n > 0) {
            path[n] = '\0';
            if (IsOurTemporary(QFileInfo(QString::fromLocal8Bit(path)).fileName())) PauseForKill();
        }
    }
    return int(::syscall(SYS_fsync, fd));
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: export_child <kind> <target> <none|stream|replace>\n");
        return 2;
    }
    const NKind* kind = nullptr;
    for (const NKind& k : kKinds)
        if (std::strcmp(k.name, argv[1]) == 0) kind = &k;
    const std::string pause = argv[3];
    if (!kind || (pause != "none" && pause != "stream" && pause != "replace")) {
        std::fprintf(stderr, "export_child: unknown kind %s or pause %s\n", argv[1], argv[3]);
        return 2;
    }
    gPause = pause == "stream" ? TPause::Stream : pause == "replace" ? TPause::Replace : TPause::None;
    // No display is needed; the per-user folders are the caller's choice.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TabletApplication app(argc, argv);
    InstallFrontEndServices();
    gTarget = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();

    canvas_test::NTestHost host;
    SetCanvasHost(&host);
    // Option dialogs keep their defaults; every message goes to the error stream.
    SetCanvasPromptHook([](const NCanvasPrompt& p) {
        if (p.kind == NCanvasPrompt::Dialog) return int(QDialog::Accepted);
        std::fprintf(stderr, "export_child: %s\n", qPrintable(p.text));
        return int(QMessageBox::Ok);
    });
    NFileDialogs dialogs;
    dialogs.getSaveFileName = &SaveAnswer;
    SetFileDialogs(dialogs);
    zelk::NSetTickSource(&LeapingClock);
    if (gPause == TPause::Stream) {
        CCancellableProgress::SetReportHook([](CCancellableProgress&) {
            if (TemporaryOpen()) PauseForKill();
        });
    }

    bool ok = false;
    {
        WidgetCanvas window(nullptr, nullptr);
        MakeDocument(window);
        window.resize(200, 200);
        window.SetReadyToPaint(true);
        window.show();
        ok = kind->run(window);
    }
    CCancellableProgress::SetReportHook(nullptr);
    SetCanvasPromptHook(nullptr);
    SetCanvasHost(nullptr);
    if (gPause != TPause::None) {
        std::fprintf(stderr, "export_child: the export ended (%s) without the asked pause\n",
                     ok ? "written" : "failed");
        return 3;
    }
    return ok ? 0 : 1;
}

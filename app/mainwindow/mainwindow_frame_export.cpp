// The File menu's frame export to numbered PNG files and its rasterize into a new canvas.
#include "_vazav/document/comic_guide.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/edit/edit_rasterize.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/selection.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_canvas_parts.h"
#include "app/i18n/trans_child.h"
#include "app/i18n/trans_main.h"
#include "app/mainwindow/main_misc_frames.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindow_active_canvas.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/message_box.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/tile_colored.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>

#include <memory>

namespace MainMisc {

namespace {

// Returns an empty string both when the user cancels and when the dialog yields no entry, so
// OnFileSerial has just one case to test before it stops.
QString RunFolderDialog()
{
    QFileDialog dialog(nullptr, QString(), QString(), QString());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

// The static lives inside the function, so it is built on first use and can be set at any time in
// start-up. An empty chooser means that OnFileSerial falls back to RunFolderDialog.
TFolderChooser& FolderChooser()
{
    static TFolderChooser chooser;
    return chooser;
}

TRasterizeDialog& RasterizeDialog()
{
    static TRasterizeDialog dialog;
    return dialog;
}

void Warn(const QString& text) { ShowMessage(QMessageBox::Warning, nullptr, text); }

// Frame k drawn under the edit guard, over *over when given, as a PNG of the
// document's resolution in a complete file at path.
enum class TFrameWrite { Written, Busy, WriteFailed };

// Busy stands for two cases: the edit guard did not run the drawing, or the drawing itself failed.
// OnFileSerial ends quietly on it and shows a warning just for WriteFailed, so a new failure the
// user should hear about must map to WriteFailed.
TFrameWrite WriteFrame(zelk::HeronCanvas& canvas, const canvas_parts::NAnimation& a, int k,
                       const zelk::TBpp32* over, const QString& path)
{
    zelk::CImage32 image;
    bool rendered = false;
    int dpi = 0;
    // The engine is reached only inside this callback, so the pixels and the resolution are both
    // copied out to locals here. The conversion and the disk write below then work on those
    // copies, after RunEdit has returned.
    const zelk::THeronGuard guard = canvas.RunEdit([&](zelk::CVazavEditContext& e) {
        rendered = canvas_parts::RenderAnimationFrame(e.Core(), a, k, over, image);
        dpi = e.Core() ? e.Core()->Dpi() : 0;
    });
    if (guard != zelk::THeronGuard::Done || !rendered) return TFrameWrite::Busy;
    QImage picture(image.Width(), image.Height(), QImage::Format_ARGB32);
    if (picture.isNull() || !zelk::SetQtImage(&image, &picture, dpi)) return TFrameWrite::WriteFailed;
    return zelk::SaveQtImageFile(picture, path, "PNG") ? TFrameWrite::Written : TFrameWrite::WriteFailed;
}

bool HasSelection(const zelk::CVazavEngine& engine)
{
    const zelk::CVazavSelect* select = engine.CurrentSelect();
    return select && zelk::HasColoredTile(select->Mask());
}

// Any choice other than 1 or 2 means colour, including 0. InitializeFrom switches on the same
// numbers, so a new output kind has to be added to both.
int32_t OutputType(int choice)
{
    switch (choice) {
    case 1: return zelk::RasterizeGrey;
    case 2: return zelk::RasterizeMono;
    default: return zelk::RasterizeColour;
    }
}

// Must get the choice that OutputType turned into info.output, since it picks the result to read:
// 1 takes result8, 2 takes result1. For colour it looks at info.output again, because OutputType
// asks for RasterizeColour at most, and a value of RasterizeColour64 can come only from the
// rasterize call that was given info.
bool InitializeFrom(WidgetCanvas& target, int choice, zelk::CRasterizeInfo& info)
{
    switch (choice) {
    case 1: return target.Initialize(info.result8);
    case 2: return target.Initialize(info.result1);
    default:
        return info.output == zelk::RasterizeColour64 ? target.Initialize(info.result64)
                                                      : target.Initialize(info.result32);
    }
}

} // namespace

// Gives back the chooser it replaces, so a caller can put in its own for a while and restore the
// old one afterwards. Setting an empty chooser brings the folder dialog back.
TFolderChooser SetSerialFolderChooser(TFolderChooser chooser)
{
    TFolderChooser previous = std::move(FolderChooser());
    FolderChooser() = std::move(chooser);
    return previous;
}

// The number is padded to at least three digits: 0 gives 000.png and 12 gives 012.png. From 1000
// on the name grows to four digits, and sorting by name no longer follows the frame order.
QString SerialFileName(const QString& folder, int i)
{
    return folder + QStringLiteral("/") + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')) +
           QStringLiteral(".png");
}

void OnFileSerial()
{
    MainWindow* main = Main();
    WidgetCanvas* w = main ? main->AC() : nullptr;
    if (!w || !w->Canvas()) return;
    const QString folder = FolderChooser() ? FolderChooser()() : RunFolderDialog();
    if (folder.isEmpty()) return;
    canvas_parts::NAnimation a;
    if (!canvas_parts::ReadAnimation(*w->Canvas(), a)) return;

    const int count = int(a.frames.size());
    // Every name is built and checked before the first frame is drawn, so one file already in the
    // folder stops the export with nothing written. The loop below reuses these names by index.
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names << SerialFileName(folder, i);
        if (QFileInfo::exists(names.back())) {
            Warn(Trans_StrMain(93) + QStringLiteral("\n") + names.back());
            return;
        }
    }
    // The question is put only for an animation with a transparent background. An opaque one keeps
    // false here and is drawn over its own colour.
    bool keepTransparent = false;
    if (a.transparentBG)
        keepTransparent = ShowMessage(QMessageBox::Question, nullptr, Trans_StrMain(95),
                                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    // Three outcomes: an opaque animation lies over its own background, a transparent one answered
    // No lies over white, and one answered Yes gets a null pointer and keeps its alpha. The
    // pointer refers to this local, which has to outlive the loop.
    const zelk::TBpp32 under = a.transparentBG ? zelk::MakeBpp32(0xFFFFFFFFu) : a.background;
    const zelk::TBpp32* over = keepTransparent ? nullptr : &under;

    CCancellableProgress progress(main, main->Ui()->action_FileSerial->text());
    for (int i = 0; i < count; ++i) {
        TFrameWrite written = TFrameWrite::Busy;
        {
            // The wait cursor is confined to this block, so it is gone before a warning box opens
            // or the progress is reported.
            zelk::NWaitCursor busy;
            written = WriteFrame(*w->Canvas(), a, i, over, names[i]);
        }
        if (written == TFrameWrite::Busy) return;
        if (written == TFrameWrite::WriteFailed) {
            Warn(Trans_StrChild(3) + QStringLiteral("\n\n") + QDir::toNativeSeparators(names[i]));
            return;
        }
        // Reports finished frames, so with 10 frames the last call is 10 of 10. When it returns
        // false the export ends, and the frames written so far stay in the folder, as they do
        // after a failed write.
        if (!progress.Report(i + 1, count)) return;
    }
}

// Swaps like SetSerialFolderChooser, but there is no built-in dialog to fall back on: with an
// empty one OnFileRasterize just logs a line and returns.
TRasterizeDialog SetRasterizeDialog(TRasterizeDialog dialog)
{
    TRasterizeDialog previous = std::move(RasterizeDialog());
    RasterizeDialog() = std::move(dialog);
    return previous;
}

// Hands out a reference to the one stored choice, which lasts as long as the program.
// OnFileRasterize edits a copy and writes it back only after the new canvas is in place, so a
// cancelled or failed run leaves it as it was.
NRasterizeChoice& RasterizeDefaults()
{
    static NRasterizeChoice defaults;
    return defaults;
}

void OnFileRasterize()
{
    MainWindow* main = Main();
    WidgetCanvas* w = main ? main->AC() : nullptr;
    if (!w || !w->Canvas()) return;
    if (!RasterizeDialog()) {
        main->addDebug(QStringLiteral("Rasterize: no options dialog"));
        return;
    }
    const zelk::CVazavEngine& engine = w->Canvas()->Engine();
    NRasterizeChoice choice = RasterizeDefaults();
    // An area can be chosen only while the comic guide is shown and nothing is selected. Otherwise
    // the area is reset to 0, so that a value remembered from an earlier run does not carry over.
    choice.areaEnabled = engine.ComicGuide().m_visible && !HasSelection(engine);
    if (!choice.areaEnabled) choice.area = 0;
    if (!RasterizeDialog()(w, choice)) return;

    // The new canvas is made before the costly rasterize, so a lack of a document ends the command
    // early. The unique_ptr deletes it on each return up to the release below.
    auto target = std::make_unique<WidgetCanvas>(main, nullptr);
    if (!target->HasDocument()) return;
    zelk::NWaitCursor busy;
    zelk::CRasterizeInfo info;
    info.forceBlackOrWhite = choice.forceBlackOrWhite;
    info.excludeText = choice.excludeText;
    info.noHalftoning = choice.noHalftoning;
    info.output = OutputType(choice.output);
    info.area = choice.areaEnabled ? choice.area : 0;

    const uint64_t start = zelk::NTick();
    bool rasterized = false;
    if (w->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) {
            rasterized = zelk::EventRasterize(e, &info);
        }) != zelk::THeronGuard::Done ||
        !rasterized)
        return;
    main->addBench(QStringLiteral("Rasterize: ") + QString::number(zelk::NTick() - start) +
                   QStringLiteral(" [ms]"));
    if (!InitializeFrom(*target, choice.output, info)) return;
    zelk::CVazavEngine* made = nullptr;
    // Fetches the new canvas's engine for the finishing step, which runs under the source canvas's
    // guard. If this call does not run its callback, made stays null and that step is skipped.
    target->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) { made = e.Core(); });
    if (made)
        w->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) { zelk::EventRasterizeFinalize(e, made); });
    // Ownership passes to the main window here, so target must not be used after this line.
    main->AfterInitChild(target.release(), L"Untitled");
    RasterizeDefaults() = choice;
}

} // namespace MainMisc

// The canvas argument is ignored because MainMisc::OnFileSerial looks up the active canvas itself
// and can therefore be called without this slot.
void MainWindow::onFileSerial()
{
    onActiveCanvas([](WidgetCanvas*) { MainMisc::OnFileSerial(); });
}

void MainWindow::onFileRasterize()
{
    onActiveCanvas([](WidgetCanvas*) { MainMisc::OnFileRasterize(); });
}

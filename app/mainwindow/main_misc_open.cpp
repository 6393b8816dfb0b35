// Opening a file as a document: the checks, the kind by extension and the hand-over of
// the new window to the main window.
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_filter.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/canvas_texts.h"
#include "app/canvas/dialog_anim_export.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/i18n/trans_child.h"
#include "app/i18n/trans_main.h"
#include "app/i18n/translation_manager.h"
#include "app/mainwindow/main_misc.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/heron_qt.h"
#include "app/shell/message_box.h"
#include "app/shell/open_check.h"
#include "app/shell/window_state_manager.h"
#include "zelk/codec/apng_decoder.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_image.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>

#include <memory>

namespace {

enum class TKind { Qvp, Psd, Picture, Unknown };

TKind KindOf(const QString& ext)
{
    if (ext == "qvp") return TKind::Qvp;
    if (ext == "psd") return TKind::Psd;
    if (zelk::QtSupportImageExt(ext)) return TKind::Picture;
    return TKind::Unknown;
}

// Which kinds of file are opened, for a file of another kind.
QString NotOpenedKindText(const QString& ext)
{
    QStringList kinds = {QStringLiteral("qvp")};
    kinds << zelk::QtImageExts() << QStringLiteral("psd");
    for (QString& k : kinds) k.prepend('.');
    return QObject::tr("Files ending in .%1 are not opened here; the program opens %2 files.")
        .arg(ext, kinds.join(QStringLiteral(", ")));
}

bool SideFits(int side) { return side >= 1 && side <= WidgetCanvas::MaxSide; }

// Reads the file into a fresh window; null, window gone, when the read failed. The
// window has said why.
std::unique_ptr<WidgetCanvas> Load(TKind kind, const std::wstring& wp)
{
    auto w = std::make_unique<WidgetCanvas>(Main(), nullptr);
    if (!w->HasDocument()) return nullptr;
    const int cursor = zelk::BeginWaitCursor();
    bool ok = false;
    switch (kind) {
    case TKind::Qvp: ok = w->InitializeQVP(wp); break;
    case TKind::Psd: ok = w->InitializePSD(wp); break;
    case TKind::Picture: ok = w->InitializeImage(wp) == TCanvasLoad::Ok; break;
    case TKind::Unknown: break;
    }
    zelk::EndWaitCursor(cursor);
    if (!ok) return nullptr;
    return w;
}

// What the user chose for an animated PNG.
enum class TApngChoice { Cancelled, Converted, AsCanvas };

TApngChoice AskAnimatedPng(const std::wstring& wp)
{
    DialogOpenApng dialog;
    if (CanvasExec(dialog) != QDialog::Accepted) return TApngChoice::Cancelled;
    if (!dialog.CanvasButton()->isChecked()) {
        WidgetCanvas::Apng2Gif(wp);
        return TApngChoice::Converted;
    }
    return TApngChoice::AsCanvas;
}

// Every frame a layer of a new document, each in a folder of its own when the user
// says so; null when no frame could be read, with why saying what is wrong.
WidgetCanvas* LoadAnimatedPng(MainWindow* main, const std::wstring& wp, QString* why)
{
    std::vector<zelk::CImage32> frames;
    std::string damage;
    int cursor = zelk::BeginWaitCursor();
    const bool read =
        zelk::CApngDecoder::Decode(wp, frames, zelk::CApngDecoder::ALL_FRAMES_MAX_BYTES, &damage) &&
        !frames.empty();
    zelk::EndWaitCursor(cursor);
    if (!read) {
        // A sound file whose first frame alone passes the bound of frames kept is too
        // large for the memory a canvas of frames may take.
        *why = damage.empty() ? Trans_StrChild(5) : QString::fromStdString(damage);
        return nullptr;
    }
    // The frames past the decoder's bounds are left out: the user is told before the
    // document stands as if it were the whole animation.
    int width = 0, height = 0, count = 0, plays = 0;
    if (zelk::CApngDecoder::IsAPNG(wp, width, height, count, plays) && size_t(count) > frames.size())
        ShowMessage(QMessageBox::Warning, main,
                    QObject::tr("Only the first %1 of the %2 frames of the animation were loaded.")
                        .arg(frames.size())
                        .arg(count));
    const bool folders = ShowMessage(QMessageBox::Question, main, Trans_StrMain(96),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    auto w = std::make_unique<WidgetCanvas>(main, nullptr);
    if (!w->HasDocument()) return nullptr;
    cursor = zelk::BeginWaitCursor();
    const bool ok = w->InitializeFrames(frames, folders);
    zelk::EndWaitCursor(cursor);
    if (!ok) return nullptr;
    WidgetCanvas* canvas = w.release();
    main->AfterInitChild(canvas, wp);
    return canvas;
}

} // namespace

namespace MainMisc {

WidgetCanvas* OpenImage(QString path, bool remember)
{
    MainWindow* main = Main();
    if (!main) return nullptr;
    // An open from inside a running operation (a timer or a drop handled while its
    // progress runs events) would start a second document operation under it.
    if (WidgetCentral::Processing()) {
        main->addDebug("OpenImage refused while an operation runs: " + path);
        return nullptr;
    }
    const QString p = QDir::toNativeSeparators(path);
    const std::wstring wp = p.toStdWString();
    const QString refusal = OpenRefusal(p);
    if (!refusal.isEmpty()) {
        ShowMessage(QMessageBox::Warning, main, refusal);
        return nullptr;
    }
    if (WidgetCanvas* active = main->AC()) {
        zelk::HeronCanvas* c = active->Canvas();
        if (c && c->View() && c->View()->Filter() && c->View()->Filter()->Active()) {
            ShowMessage(QMessageBox::Warning, main, Trans_StrMain(121));
            return nullptr;
        }
    }
    if (QMdiSubWindow* open = zelk::HQ()->checkAlreadyOpen(p)) {
        Trans()->SetStrParam(QFileInfo(p).fileName());
        const QString text = Trans_StrMain(52) + "\n\n" + p;
        if (ShowMessage(QMessageBox::Question, main, text, QMessageBox::Ok | QMessageBox::Cancel) ==
            QMessageBox::Cancel) {
            main->Central()->Area()->setActiveSubWindow(open);
            return nullptr;
        }
    }
    const QString ext = QFileInfo(p).suffix().toLower();
    int apngWidth = 0, apngHeight = 0, apngFrames = 0, apngPlays = 0;
    if ((ext == "png" || ext == "apng") &&
        zelk::CApngDecoder::IsAPNG(wp, apngWidth, apngHeight, apngFrames, apngPlays)) {
        if (remember) main->setOpenFolder(QFileInfo(p).dir().path());
        // Neither a canvas nor a conversion can take a picture of that size: the user
        // hears so before being asked which of the two to make.
        if (!SideFits(apngWidth) || !SideFits(apngHeight)) {
            ShowMessage(QMessageBox::Warning, main,
                        WidgetCanvas::TooLargeText(apngWidth, apngHeight) + "\n\n" + p);
            return nullptr;
        }
        if (AskAnimatedPng(wp) != TApngChoice::AsCanvas) return nullptr;
        if (!zelk::HM()->CanCreateData()) {
            ShowMessage(QMessageBox::Warning, main, MainWindow::tooManyDocumentsText() + "\n\n" + p);
            return nullptr;
        }
        QString why;
        WidgetCanvas* w = LoadAnimatedPng(main, wp, &why);
        if (!w) {
            ShowMessage(QMessageBox::Warning, main, (why.isEmpty() ? Trans_StrMain(67) : why) + "\n\n" + p);
            return nullptr;
        }
        if (remember) {
            zelk::HQ()->AddMRU(p);
            main->updateMRUActions();
        }
        zelk::HQ()->updateStatusTitle();
        return w;
    }
    const TKind kind = KindOf(ext);
    if (kind == TKind::Unknown) {
        ShowMessage(QMessageBox::Warning, main,
                    Trans_StrMain(67) + "\n\n" + NotOpenedKindText(ext) + "\n\n" + p);
        return nullptr;
    }
    if (!zelk::HM()->CanCreateData()) {
        ShowMessage(QMessageBox::Warning, main, MainWindow::tooManyDocumentsText() + "\n\n" + p);
        return nullptr;
    }
    if (remember) main->setOpenFolder(QFileInfo(p).dir().path());
    if (kind == TKind::Qvp && !zelk::CVazavFileQVP::IsValid(wp)) {
        // The header names the fault where it shows one.
        const QString why = QString::fromStdString(zelk::CVazavFileQVP::HeaderFailureText(wp));
        ShowMessage(QMessageBox::Critical, nullptr, Trans_StrMain(91), QMessageBox::Ok,
                    Trans_StrMain(92).arg(p) + (why.isEmpty() ? QString() : "\n\n" + why));
        return nullptr;
    }
    std::unique_ptr<WidgetCanvas> loaded = Load(kind, wp);
    if (!loaded) return nullptr;
    WidgetCanvas* w = loaded.release();
    main->AfterInitChild(w, w->OpenedWhole() ? wp : std::wstring(L"Untitled"));
    if (remember) {
        zelk::HQ()->AddMRU(p);
        main->updateMRUActions();
    }
    zelk::HQ()->updateStatusTitle();
    return w;
}

void TellNotOpened(int count)
{
    if (count <= 0) return;
    ShowMessage(QMessageBox::Warning, Main(),
                MainWindow::tooManyDocumentsText() + "\n\n" + Trans_StrChild(104).arg(count));
}

QString OpenImageFilter()
{
    return Trans_StrMain(56) + " (*.qvp *.png *.jpg *.jpeg *.jpe *.bmp *.gif *.psd)" +
           ";;MistHeron (*.qvp);;PNG (*.png);;JPEG (*.jpg *.jpeg *.jpe);;Bitmap (*.bmp);;GIF (*.gif);;PSD "
           "(*.psd)";
}

QString OpenImageDialog(QString folder)
{
    return workaroundGetOpenFileName(Main(), Trans_StrMain(55), folder, OpenImageFilter());
}

} // namespace MainMisc

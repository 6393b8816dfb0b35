// The web client's shared state: the pending-reply list, the reply log and the dispatch
// of finished replies by kind, the pictures a post sends, and the client's messages.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/selection.h"
#include "app/canvas/widget_canvas.h"
#include "app/i18n/trans_main.h"
#include "app/i18n/trans_mh.h"
#include "app/i18n/trans_web.h"
#include "app/shell/desktop_opener.h"
#include "app/shell/message_box.h"
#include "app/web/heron_net.h"
#include "app/web/heron_net_client.h"
#include "zelk/blend/stretch.h"
#include "zelk/core/http_manager.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/rect.h"
#include "zelk/core/wait_cursor.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace HeronNet {
namespace {

// The list borrows its reply pointers: Track adds an entry, onReplyFinished takes it out, and
// clearing the list neither aborts nor deletes a reply.
struct NClientState {
    std::vector<HeronNetReply> replies;
    int64_t postTime = 0;
    NHeronNetHooks hooks;
};

// Built on first use, so no caller depends on the order in which source files initialise their
// statics. Hooks and PendingReplies hand out references into this one object, so a reference kept
// across a call sees later changes.
NClientState& State()
{
    static NClientState state;
    return state;
}

// The default branch stands for the brush download: onReplyFinished lets no other kind through to
// here.
const char* KindTag(int32_t kind)
{
    switch (kind) {
    case ReplyToken: return "token";
    case ReplySketchPost: return "post";
    default: return "store";
    }
}

const char* KindTitle(int32_t kind)
{
    switch (kind) {
    case ReplyToken: return "Pixiv Sketch Token: ";
    case ReplySketchPost: return "Pixiv Sketch Post: ";
    default: return "Brush Store: ";
    }
}

} // namespace

// Replaces the whole set, so a hook left empty in the argument becomes empty here too; callers
// test a hook before calling it.
void InstallHooks(const NHeronNetHooks& hooks) { State().hooks = hooks; }
const NHeronNetHooks& Hooks() { return State().hooks; }

const std::vector<HeronNetReply>& PendingReplies() { return State().replies; }

// Passing null through lets a sender test the result of a failed send in one expression. Enter a
// reply once only: duplicates are not looked for, and onReplyFinished erases a single entry.
QNetworkReply* Track(int32_t kind, QNetworkReply* reply)
{
    if (reply) State().replies.push_back({kind, reply});
    return reply;
}

int64_t PixivPostTime() { return State().postTime; }
void SetPixivPostTime(int64_t ms) { State().postTime = ms; }

void Tell(const QString& text)
{
    // The hook is asked anew for each message; without one the box simply has no parent.
    QWidget* parent = Hooks().window ? Hooks().window() : nullptr;
    ShowMessage(QMessageBox::Warning, parent, text);
}

void TellServiceUnset(QWidget* parent, bool sketch)
{
    ShowMessage(QMessageBox::Information, parent, Trans_StrWeb(sketch ? 1 : 0));
}

bool OpenServicePage(const QUrl& page, QWidget* parent, bool sketch)
{
    // The page builders return an empty address when their root is unset, which is what this test
    // relies on.
    if (page.isEmpty()) {
        TellServiceUnset(parent, sketch);
        return false;
    }
    return zelk::OpenUrlOrShowWhere(page, parent);
}

// ---- pictures ----

QImage RenderCanvasImage(WidgetCanvas* canvas, bool transparent, bool cropToSelection,
                         const zelk::NRECT* maxSize)
{
    if (!canvas || !canvas->Canvas()) return QImage();
    zelk::HeronCanvas& heron = *canvas->Canvas();
    const zelk::CVazavEngine& engine = heron.Engine();
    // A local object, so the background set below does not alter the canvas's own option.
    zelk::CRasterizeOption opt = canvas->GetRasterizeOption();
    opt.SetBGColor(&engine, zelk::MakeBpp32(0xFFFFFFFFu));
    // Must follow SetBGColor, whose paper colour it replaces with fully transparent zero.
    if (transparent) opt.bgColor = zelk::MakeBpp32(0);

    auto outOfMemory = [canvas] {
        ShowMessage(QMessageBox::Warning, canvas->window(), Trans_StrMH(16));
        return QImage();
    };
    zelk::CImage32 image;
    if (!image.Resize(engine.Width(), engine.Height())) return outOfMemory();
    zelk::NWaitCursor wait;
    // Stays false when the edit context has no core or raster or when Rasterize fails; the
    // function then returns a null image without a message.
    bool rendered = false;
    heron.RunEdit([&](zelk::CVazavEditContext& e) {
        rendered = e.Core() && e.Core()->Raster() && e.Core()->Raster()->Rasterize(&image, &opt, nullptr);
    });
    if (!rendered) return QImage();

    // A null rectangle means no crop. It is filled only when the selection's outline is shown, its
    // mask has tiles and the coloured area is not empty.
    QRect crop;
    if (cropToSelection) {
        const zelk::CVazavSelect* select = engine.CurrentSelect();
        if (select && select->Ants().Enabled() && select->Mask().TileCount() > 0) {
            const zelk::NRECT r = select->Mask().ColoredRectDetail();
            if (r.width > 0 && r.height > 0) crop = QRect(r.x, r.y, r.width, r.height);
        }
    }
    // Declared outside the branch because source may point at it until the conversion to QImage is
    // done.
    zelk::CImage32 reduced;
    zelk::CImage32* source = &image;
    // Both sides must be positive; a box of 0 by 600 counts as no limit.
    if (maxSize && maxSize->width > 0 && maxSize->height > 0) {
        const zelk::NRECT fit = zelk::FitRect(maxSize->width, maxSize->height, image.Width(), image.Height());
        // A document smaller than the box is never enlarged.
        if (fit.width > 0 && fit.height > 0 && (fit.width < image.Width() || fit.height < image.Height())) {
            if (!reduced.Resize(fit.width, fit.height)) return outOfMemory();
            if (!zelk::Stretch(&reduced, &image, 0, 0, fit.width, fit.height, zelk::STRETCH_COVER, nullptr))
                return QImage();
            source = &reduced;
        }
    }
    QImage picture(source->Width(), source->Height(),
                   transparent ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    if (picture.isNull()) return outOfMemory();
    const bool converted = transparent ? zelk::SetQtImage(source, &picture, engine.Dpi())
                                       : zelk::SetQtImage24(source, &picture, engine.Dpi());
    if (!converted) return outOfMemory();
    // The crop is in document pixels, so it fits only an unreduced picture: getChildPng crops
    // without a size limit, and getChildPng2 limits without cropping. Intersecting keeps copy from
    // padding beyond the edge: a selection 20 wide at x 90 of a 100 wide picture gives 10 columns.
    return crop.isNull() ? picture : picture.copy(crop.intersected(picture.rect()));
}

namespace {

// Sets path only on success, and the file then belongs to the caller, who has to remove it.
bool WritePng(const QImage& picture, QString& path)
{
    if (picture.isNull()) return false;
    const QString target = tmpPngFilePath();
    if (!picture.save(target, "PNG", -1)) {
        // A failed save can leave a partial file behind, and the caller never learns its name.
        QFile::remove(target);
        return false;
    }
    path = target;
    return true;
}

} // namespace

bool getChildPng(WidgetCanvas* canvas, bool transparent, QString& path)
{
    return WritePng(RenderCanvasImage(canvas, transparent, true, nullptr), path);
}

bool getChildPng2(WidgetCanvas* canvas, bool transparent, const zelk::NRECT* maxSize, QString& path)
{
    return WritePng(RenderCanvasImage(canvas, transparent, false, maxSize), path);
}

QByteArray getFileByteArray(const QString& path)
{
    QFile file(path);
    // The size is tested before reading, so an oversized file is never loaded. An empty result
    // does not tell a failed open, a file over the cap and an empty file apart.
    if (!file.open(QIODevice::ReadOnly) || file.size() > zelk::CHttpManager::DEFAULT_MAX_REPLY_BYTES)
        return QByteArray();
    return file.readAll();
}

// ---- finished replies ----

bool replyLog(QNetworkReply* reply, QByteArray& data)
{
    zelk::CHttpManager* http = zelk::ProgramHttp();
    // The condition runs before the count is read, so the logged number no longer includes this
    // reply.
    QString line = http->OnFinished(reply)
                       ? QStringLiteral("Finished (") + QString::number(http->PendingReplies().size()) +
                             QStringLiteral(") : ")
                       : QStringLiteral("Reply not found : ");
    // A closed device cannot be read, so such a reply yields an empty body. The body is read after
    // a failure as well, and onReplyFinished logs its size.
    data = reply->isOpen() ? reply->readAll() : QByteArray();
    const bool ok = zelk::CHttpManager::Outcome(reply) == zelk::THttpOutcome::Ok;
    if (!ok) {
        QString why = reply->errorString();
        // The outcome can be a failure although Qt reports no error; its error text would then say
        // nothing useful.
        if (why.isEmpty() || reply->error() == QNetworkReply::NoError) why = QStringLiteral("failed");
        line += why + QStringLiteral(" -> ");
    } else {
        line += QString::number(data.size()) + QStringLiteral(" bytes -> ");
    }
    // Any user name or password in the address is kept out of the log.
    line += reply->request().url().toString(QUrl::RemoveUserInfo);
    Log(line);
    return ok;
}

void CompleteBrushDownload(QNetworkReply* reply, QByteArray& data);

// A reply that is not in the pending list is logged but neither handled nor released here.
void onReplyFinished(QNetworkReply* reply)
{
    if (!reply) return;
    QByteArray data;
    const bool ok = replyLog(reply, data);
    std::vector<HeronNetReply>& list = State().replies;
    auto it = std::find_if(list.begin(), list.end(), [reply](const HeronNetReply& r) {
        return r.reply == reply && r.kind >= ReplyToken && r.kind <= ReplyBrushDownload;
    });
    if (it == list.end()) return;
    // Copied out because erasing the entry invalidates the iterator, and the kind is still needed
    // afterwards.
    const int32_t kind = it->kind;
    // Removed before the handler runs: a handler's message box runs an event loop in which
    // other replies finish and walk the list.
    list.erase(it);
    Log(QLatin1String(KindTitle(kind)) + QString::number(data.size()) + QStringLiteral(" bytes received"));
    if (ok) {
        switch (kind) {
        case ReplyBrushDownload: CompleteBrushDownload(reply, data); break;
        case ReplySketchPost: onPixivSketchReply(data); break;
        case ReplyToken: onPixivSketchTokenReply(data); break;
        default: break;
        }
    }
    // Counted after the handler, so it reflects requests that were added or finished while the
    // handler ran.
    Log(QString::number(list.size()) + QStringLiteral(" items remained [") + QLatin1String(KindTag(kind)) +
        QStringLiteral("]"));
    // A failed token request shows no message here; it leaves only its log lines.
    if (!ok && kind == ReplySketchPost) Tell(Trans_StrMain(135));
    if (!ok && kind == ReplyBrushDownload) Tell(Trans_StrWeb(2));
    // Comes last because the handler still uses the reply, and deferred because Qt forbids
    // deleting a reply outright in a slot connected to its finished signal.
    reply->deleteLater();
}

void ForgetToken();

// Keeps the hooks. A reply that finishes after this is no longer found in the list, so
// onReplyFinished logs it and runs no handler.
void ResetClient()
{
    State().replies.clear();
    State().postTime = 0;
    ForgetToken();
}

} // namespace HeronNet

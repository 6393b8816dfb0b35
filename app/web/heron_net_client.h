// The requests of the web-service client whose answers it processes itself: the brush
// download from the web service, the sketch service's access token and the sketch post.
// All on the GUI thread, through zelk::ProgramHttp(), which the main window sets up
// (MainWindow::initHttp) before any of them is sent.
//
// Every reply is outside input: the HTTP manager caps its size and idle time, JSON and
// header texts are read only up to a bound, a download becomes a brush only when it is a
// brush file (a brush carrying a script only after the user said yes), and the token
// goes nowhere but into the sketch post's "X-Access-Token" header.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <vector>

class QNetworkReply;
class QWidget;
class WidgetCanvas;

namespace zelk {
class CBrushInfo;
struct NRECT;
} // namespace zelk

namespace HeronNet {

// What a request is for.
enum TReplyKind : int32_t { ReplyToken = 1, ReplySketchPost = 2, ReplyBrushDownload = 3 };

struct HeronNetReply {
    int32_t kind = 0;
    QNetworkReply* reply = nullptr; // not owned
};

// The longest JSON answer read, the longest Content-Disposition header looked at and the
// longest brush name taken from it.
constexpr int kMaxJsonBytes = 64 * 1024;
constexpr int kMaxDispositionBytes = 1024;
constexpr int kMaxBrushNameChars = 128;

// What the client needs of the windows above it; the composition root installs them and
// tests install their own.
struct NHeronNetHooks {
    // Adds a brush record read from a download to the brush list after the active brush;
    // false with the reason when the list does not take it (a unified brush, a script
    // that fails its check, a stroke drawing).
    std::function<bool(zelk::CBrushInfo& record, QString* why)> addBrush;
    // The parent of the client's messages (the main window).
    std::function<QWidget*()> window;
    // Lays the sketch post's options before the user in place of their dialog: false when
    // cancelled; type 0 the canvas image, 1 the workspace image; fit false without a box.
    std::function<bool(int* type, bool* transparent, bool* fit, int* width, int* height)> askSketchOptions;
};
void InstallHooks(const NHeronNetHooks& hooks);
const NHeronNetHooks& Hooks();

// ---- the pending-reply list ----
const std::vector<HeronNetReply>& PendingReplies();
// Enters a reply sent by the client (null: nothing) and returns it.
QNetworkReply* Track(int32_t kind, QNetworkReply* reply);
// The moment the last sketch post was sent, NTick milliseconds.
int64_t PixivPostTime();
// Forgets the pending list and the token (tests and the end of the run).
void ResetClient();

// ---- pictures ----
// The active document (cropped to the selection's bounds with the selection shown),
// resp. the whole document reduced to fit maxSize (null: no limit), as a picture: ARGB32
// with the paper transparent, else RGB888 on the paper colour; stamped with the document's
// dpi. Null without a canvas, and with the memory message when the image cannot be had.
QImage RenderCanvasImage(WidgetCanvas* canvas, bool transparent, bool cropToSelection,
                         const zelk::NRECT* maxSize);
// The same written to a new temporary PNG; path set to it; false when nothing was written.
bool getChildPng(WidgetCanvas* canvas, bool transparent, QString& path);
bool getChildPng2(WidgetCanvas* canvas, bool transparent, const zelk::NRECT* maxSize, QString& path);
// The whole file, up to the reply cap; empty when it cannot be read.
QByteArray getFileByteArray(const QString& path);

// ---- finished replies ----
// Drops the reply from the HTTP manager's list, reads its body into data, logs one line;
// true when the reply succeeded (2xx, complete, within the cap).
bool replyLog(QNetworkReply* reply, QByteArray& data);
// Handles one finished reply: its log line, then the handler of its kind when it is one
// of the client's. The reply is released later when it was the client's.
void onReplyFinished(QNetworkReply* reply);
// The client's messages: a warning on the hooks' window.
void Tell(const QString& text);
// Says that a command needs a root that is not set (the sketch service when sketch).
void TellServiceUnset(QWidget* parent, bool sketch = false);
// Opens page (one of ServicePage, GalleryPage, SketchPage) in the browser, with a box to
// copy it from when nothing takes it; an empty page (its root unset, the sketch
// service's when sketch) is told as TellServiceUnset does. False when nothing opened.
bool OpenServicePage(const QUrl& page, QWidget* parent, bool sketch = false);

// ---- brush download ----
QNetworkReply* brushDownload(int id);
// The brush name a Content-Disposition header gives: the quoted file name without its
// last suffix, "NONAME" without quotes; bounded and without control characters.
QString BrushNameFromDisposition(const QByteArray& header);
// Stores the body in a download file of its own, imports it, asks about a script,
// hands the brush to the list and removes the file; false (and told) when nothing was added.
bool onBrushStoreReply(QByteArray& data, QString name);

// ---- the sketch service ----
bool pixivSketchTokenEnabled();
QNetworkReply* inquirePixivSketchToken();
QNetworkReply* postPixivSketchDialog(WidgetCanvas* canvas);
QNetworkReply* postPixivSketch(WidgetCanvas* canvas, int type, bool transparent, const zelk::NRECT* maxSize);
void onPixivSketchTokenReply(QByteArray& data);
void onPixivSketchReply(QByteArray& data);
// Whether the token may be sent to a root: https, or http to this machine.
bool TokenMayGoTo(const QString& root);

} // namespace HeronNet

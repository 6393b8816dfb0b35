// The sketch service: the access token the web service hands out, and the post of the
// canvas or workspace picture, whose answer names the page where the user finishes it.
//
// The token is a credential: it lives in this file's memory only, goes only into the
// post's "X-Access-Token" header and only to an https root (http to this machine), and is
// never logged, shown or stored. Answers are read as bounded JSON; the address an answer
// names is opened only when it is an http or https one.
#include "app/canvas/dialog_post_pixiv_param.h"
#include "app/canvas/widget_canvas.h"
#include "app/i18n/trans_mh.h"
#include "app/i18n/trans_web.h"
#include "app/shell/message_box.h"
#include "app/web/heron_net.h"
#include "app/web/heron_net_client.h"
#include "zelk/core/http_manager.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"
#include "zelk/core/wait_cursor.h"

#include <QFile>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QPixmap>
#include <QWidget>

#include <picojson.h>

#include <exception>
#include <string>

namespace HeronNet {

void SetPixivPostTime(int64_t ms);

namespace {

// The longest token taken; a longer one is no token.
constexpr int kMaxTokenBytes = 4096;

QByteArray& Token()
{
    static QByteArray token;
    return token;
}

// The answer's one JSON value, read only when it is short enough (picojson also bounds
// its nesting); text after the value is ignored. Null for anything that is not an object.
// The reader throws where a number is beyond a double's range (1e999) and when memory runs
// out: such an answer is no answer.
bool AnswerObject(const QByteArray& data, picojson::value& out)
{
    if (data.size() > kMaxJsonBytes) return false;
    std::string error;
    try {
        picojson::parse(out, data.constData(), data.constData() + data.size(), &error);
    } catch (const std::exception&) {
        out = picojson::value();
        return false;
    }
    return error.empty() && out.is<picojson::object>();
}

// The member name of object as a non-empty string, else empty.
QString StringMember(const picojson::value& object, const char* name)
{
    const picojson::object& o = object.get<picojson::object>();
    const auto it = o.find(name);
    if (it == o.end() || !it->second.is<std::string>()) return QString();
    const std::string& text = it->second.get<std::string>();
    // Up to a zero byte, as a text of the answer.
    return QString::fromUtf8(text.c_str());
}

// A header value: visible ASCII only, so that no answer can end the header line.
bool HeaderSafe(const QByteArray& value)
{
    if (value.isEmpty() || value.size() > kMaxTokenBytes) return false;
    for (const char c : value)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

QWidget* Window() { return Hooks().window ? Hooks().window() : nullptr; }

bool AskOptions(int* type, bool* transparent, bool* fit, int* width, int* height)
{
    if (Hooks().askSketchOptions) return Hooks().askSketchOptions(type, transparent, fit, width, height);
    DialogPostPixivParam dialog(Window());
    if (dialog.exec() != QDialog::Accepted) return false;
    *type = dialog.getType();
    *transparent = dialog.transBG();
    *fit = dialog.getResize(width, height);
    return true;
}

} // namespace

void ForgetToken() { Token().clear(); }

bool TokenMayGoTo(const QString& root)
{
    const QUrl url(root);
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    const QHostAddress host(url.host());
    return url.scheme() == QLatin1String("http") &&
           (url.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback()));
}

bool pixivSketchTokenEnabled() { return !Token().isEmpty(); }

QNetworkReply* inquirePixivSketchToken()
{
    if (pixivSketchTokenEnabled() || !ServiceAvailable()) return nullptr;
    QNetworkReply* reply = zelk::ProgramHttp()->Get(WebViewURL() + QStringLiteral("pixiv_sketch_token.php"));
    if (!Track(ReplyToken, reply)) return nullptr;
    Log(QString::number(PendingReplies().size()) + QStringLiteral(" items pushed [token]"));
    return reply;
}

void onPixivSketchTokenReply(QByteArray& data)
{
    picojson::value answer;
    if (!AnswerObject(data, answer)) return;
    const QByteArray bytes = StringMember(answer, "token").toUtf8();
    if (HeaderSafe(bytes)) Token() = bytes;
}

QNetworkReply* postPixivSketchDialog(WidgetCanvas* canvas)
{
    if (!SketchServiceAvailable()) {
        TellServiceUnset(Window(), true);
        return nullptr;
    }
    // The token comes from the web service: without it no token can come.
    if (!pixivSketchTokenEnabled() && !ServiceAvailable()) {
        TellServiceUnset(Window(), false);
        return nullptr;
    }
    int type = 0, width = 0, height = 0;
    bool transparent = false, fit = false;
    const bool accepted = AskOptions(&type, &transparent, &fit, &width, &height);
    QNetworkReply* reply = nullptr;
    if (accepted && pixivSketchTokenEnabled()) {
        const zelk::NRECT box(0, 0, width, height);
        reply = postPixivSketch(canvas, type, transparent, fit ? &box : nullptr);
    }
    if (!pixivSketchTokenEnabled()) ShowMessage(QMessageBox::Information, Window(), Trans_StrMH(38));
    if (!reply) return nullptr;
    SetPixivPostTime(int64_t(zelk::NTick()));
    Track(ReplySketchPost, reply);
    Log(QString::number(PendingReplies().size()) + QStringLiteral(" items pushed [post]"));
    return reply;
}

QNetworkReply* postPixivSketch(WidgetCanvas* canvas, int type, bool transparent, const zelk::NRECT* maxSize)
{
    const QString root = SketchApiRoot();
    if (!TokenMayGoTo(root)) return nullptr;
    QString path;
    if (type == 0) {
        if (!getChildPng2(canvas, transparent, maxSize, path)) return nullptr;
    } else {
        QWidget* window = canvas ? canvas->window() : Window();
        if (!window) return nullptr;
        path = tmpPngFilePath();
        bool saved = false;
        {
            zelk::NWaitCursor wait;
            saved = window->grab(window->rect()).save(path);
        }
        if (!saved) {
            QFile::remove(path);
            return nullptr;
        }
    }
    zelk::NWaitCursor wait;
    const QByteArray png = getFileByteArray(path);
    QFile::remove(path);

    const QByteArray boundary = getBoundStr().toLatin1();
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    parts->setBoundary(boundary);
    for (int i = 0; i < 2; ++i) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"medium\"; filename=\"IMG_0892.PNG\""));
        part.setHeader(QNetworkRequest::ContentTypeHeader,
                       QString::fromLatin1("image/png; boundary=\"" + boundary + "\""));
        // The first part is empty; the second carries the picture.
        if (i == 1) part.setBody(png);
        parts->append(part);
    }
    const QString url = root + QStringLiteral("api/temporary_media/?");
    QByteArray name("X-Access-Token");
    QByteArray value = Token();
    QNetworkReply* reply = zelk::ProgramHttp()->Post(url, name, value, parts);
    Log(url);
    return reply;
}

void onPixivSketchReply(QByteArray& data)
{
    picojson::value answer;
    if (!AnswerObject(data, answer)) return;
    const picojson::object& o = answer.get<picojson::object>();
    const auto inner = o.find("data");
    if (inner == o.end() || !inner->second.is<picojson::object>()) return;
    const QString address = StringMember(inner->second, "redirect_url");
    if (address.isEmpty()) return;
    const QUrl url(address, QUrl::TolerantMode);
    if (!OpenWebLink(url)) {
        Log(QStringLiteral("HeronNet::onPixivSketchReply: the answer's address is not a web page"));
        Tell(Trans_StrWeb(5));
    }
}

} // namespace HeronNet

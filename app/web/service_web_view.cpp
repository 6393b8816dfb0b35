#include "app/web/service_web_view.h"

#include "app/i18n/trans_web_views.h"
#include "app/web/heron_net.h"
#include "app/web/heron_net_client.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>
#include <QWebElement>
#include <QWebFrame>
#include <QWebSettings>

#include <memory>

#include <unistd.h>

static void InitWebViewsResource() { Q_INIT_RESOURCE(web_views); }

namespace {

int64_t g_maxBytes = CServiceNetworkAccess::DEFAULT_MAX_PAGE_BYTES;
int g_timeoutMs = CServiceNetworkAccess::DEFAULT_TIMEOUT_MS;
int64_t g_memoryCeiling = CServiceWebView::DEFAULT_MEMORY_CEILING;
// A script that grows its memory gives the event loop a turn between its steps; this
// often the view looks at what the process holds.
constexpr int kMemoryWatchMs = 50;
constexpr qint64 kReadAheadBytes = 256 * 1024;

// The bytes of one reply counted as they arrive.
struct NReceived {
    qint64 total = 0;
    qint64 unread = 0;
};

bool FromService(const QUrl& url) { return HeronNet::IsServiceOrigin(url.toString(QUrl::FullyEncoded)); }

} // namespace

CServiceNetworkAccess::CServiceNetworkAccess(QObject* parent)
    : QNetworkAccessManager(parent), m_maxBytes(g_maxBytes), m_timeoutMs(g_timeoutMs)
{
    // A TLS error ends the reply before anyone could choose to ignore it.
    connect(this, &QNetworkAccessManager::sslErrors, this,
            [](QNetworkReply* reply, const QList<QSslError>&) { reply->abort(); });
}

void CServiceNetworkAccess::SetLimits(int64_t maxBytes, int timeoutMs)
{
    g_maxBytes = maxBytes > 0 ? maxBytes : DEFAULT_MAX_PAGE_BYTES;
    g_timeoutMs = timeoutMs > 0 ? timeoutMs : DEFAULT_TIMEOUT_MS;
}

QNetworkReply* CServiceNetworkAccess::createRequest(Operation op, const QNetworkRequest& request,
                                                    QIODevice* outgoingData)
{
    if (!FromService(request.url())) {
        // A scheme no backend knows: the reply fails at once and nothing leaves the machine.
        ++m_refused;
        return QNetworkAccessManager::createRequest(GetOperation, QNetworkRequest(QUrl("refused:")), nullptr);
    }
    QNetworkRequest guarded(request);
    guarded.setAttribute(QNetworkRequest::FollowRedirectsAttribute, false);
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, guarded, outgoingData);
    Guard(reply);
    return reply;
}

void CServiceNetworkAccess::Guard(QNetworkReply* reply)
{
    // Connected before the page's own handlers, so an abort here comes first.
    connect(reply, QOverload<const QList<QSslError>&>::of(&QNetworkReply::sslErrors), reply,
            [reply](const QList<QSslError>&) { reply->abort(); });
    auto* idle = new QTimer(reply);
    idle->setSingleShot(true);
    idle->setInterval(m_timeoutMs);
    connect(idle, &QTimer::timeout, reply, [reply] {
        HeronNet::Log(QStringLiteral("web view: a page stalled and was stopped"));
        reply->abort();
    });
    // The network thread reads ahead of the page only this far: without it a fast server
    // fills memory with queued data before the cap below is ever looked at.
    reply->setReadBufferSize(kReadAheadBytes);
    const int64_t cap = m_maxBytes;
    auto tooLarge = [reply, cap](qint64 bytes) {
        if (bytes <= cap || !reply->isRunning()) return false;
        HeronNet::Log(QStringLiteral("web view: a page over the size limit was stopped"));
        reply->abort();
        return true;
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() >= 400) {
            HeronNet::Log(QStringLiteral("web view: the service answered ") +
                          QString::number(status.toInt()));
            reply->abort();
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) tooLarge(length.toLongLong());
    });
    // The progress signal is throttled, however much arrives meanwhile; the bytes are also
    // counted as each block arrives. Connected before the page's reader, this handler sees
    // each block before it is read away: what is readable now beyond what was left unread
    // after the last block is new. Reads outside a block's turn can only make the count lag,
    // never run ahead, and the exact progress total catches it up.
    auto counted = std::make_shared<NReceived>();
    connect(reply, &QNetworkReply::readyRead, reply, [reply, counted, tooLarge] {
        const qint64 readable = reply->bytesAvailable();
        counted->total += qMax<qint64>(0, readable - counted->unread);
        counted->unread = readable;
        if (tooLarge(counted->total)) return;
        QTimer::singleShot(0, reply, [reply, counted] { counted->unread = reply->bytesAvailable(); });
    });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [idle, tooLarge, counted](qint64 received, qint64) {
                counted->total = qMax<qint64>(counted->total, received);
                if (!tooLarge(counted->total)) idle->start();
            });
    connect(reply, &QNetworkReply::uploadProgress, idle, [idle](qint64, qint64) { idle->start(); });
    connect(reply, &QNetworkReply::finished, idle, &QTimer::stop);
    idle->start();
}

CServiceWebPage::CServiceWebPage(QObject* parent) : QWebPage(parent) {}

bool CServiceWebPage::supportsExtension(Extension extension) const
{
    return extension == ErrorPageExtension || QWebPage::supportsExtension(extension);
}

bool CServiceWebPage::extension(Extension extension, const ExtensionOption* option, ExtensionReturn* output)
{
    if (extension != ErrorPageExtension) return QWebPage::extension(extension, option, output);
    const auto* error = static_cast<const ErrorPageExtensionOption*>(option);
    auto* page = static_cast<ErrorPageExtensionReturn*>(output);
    // Frames inside a page stay empty; the page itself says the service is out of reach.
    if (!error || !page || error->frame != mainFrame()) return false;
    m_local = true;
    page->content = ServiceOfflineHtml().toUtf8();
    page->contentType = QStringLiteral("text/html");
    page->encoding = QStringLiteral("utf-8");
    page->baseUrl = QUrl(QStringLiteral("about:blank"));
    return true;
}

bool CServiceWebPage::acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request,
                                              NavigationType type)
{
    const QUrl url = request.url();
    const bool top = !frame || frame == mainFrame();
    if (type == NavigationTypeLinkClicked) {
        // A clicked link belongs in the desktop's browser, whatever it names.
        HeronNet::OpenWebLink(url);
        return false;
    }
    if (FromService(url)) {
        if (top) m_local = false;
        return true;
    }
    if (m_local && top && (url.isEmpty() || url == QUrl(QStringLiteral("about:blank")))) return true;
    if (top) HeronNet::OpenWebLink(url);
    return false;
}

CServiceWebView::CServiceWebView(QWidget* parent)
    : QWebView(parent), m_page(new CServiceWebPage(this)), m_access(new CServiceNetworkAccess(m_page)),
      m_memoryWatch(new QTimer(this)), m_memoryBase(ResidentBytes()), m_memoryCeiling(g_memoryCeiling)
{
    m_page->setNetworkAccessManager(m_access);
    QWebSettings* s = m_page->settings();
    s->setAttribute(QWebSettings::JavascriptEnabled, false);
    s->setAttribute(QWebSettings::PluginsEnabled, false);
    s->setAttribute(QWebSettings::JavaEnabled, false);
    s->setAttribute(QWebSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebSettings::LocalContentCanAccessRemoteUrls, false);
    setPage(m_page);
    connect(this, &QWebView::loadFinished, this, &CServiceWebView::OnLoadFinished);
    connect(m_page->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this,
            &CServiceWebView::OnWindowObjectCleared);
    m_memoryWatch->setInterval(kMemoryWatchMs);
    connect(m_memoryWatch, &QTimer::timeout, this, &CServiceWebView::CheckMemory);
    if (m_memoryBase >= 0) m_memoryWatch->start();
}

CServiceWebView::~CServiceWebView()
{
    // The page ends its load while the base class destroys it: by then this view is no
    // longer one to handle the signals.
    disconnect(this, &QWebView::loadFinished, this, &CServiceWebView::OnLoadFinished);
    disconnect(m_page->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this,
               &CServiceWebView::OnWindowObjectCleared);
}

void CServiceWebView::SetMemoryCeiling(int64_t bytes)
{
    g_memoryCeiling = bytes > 0 ? bytes : DEFAULT_MEMORY_CEILING;
}

int64_t CServiceWebView::ResidentBytes()
{
    // The second field of statm: resident pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.read(256).split(' ');
    bool ok = false;
    const qint64 pages = fields.size() > 1 ? fields[1].toLongLong(&ok) : 0;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return ok && pages >= 0 && pageSize > 0 ? int64_t(pages) * pageSize : -1;
}

void CServiceWebView::EnableScripts()
{
    if (!m_memoryStopped) m_page->settings()->setAttribute(QWebSettings::JavascriptEnabled, true);
}

void CServiceWebView::CheckMemory()
{
    const int64_t now = ResidentBytes();
    if (m_memoryStopped || now < 0 || now - m_memoryBase <= m_memoryCeiling) return;
    m_memoryStopped = true;
    m_memoryWatch->stop();
    HeronNet::Log(QStringLiteral("web view: a page passed its memory ceiling and was stopped"));
    // No script of the page runs again, and its document goes with the offline page.
    m_page->settings()->setAttribute(QWebSettings::JavascriptEnabled, false);
    m_page->triggerAction(QWebPage::Stop);
    ShowOffline();
    emit memoryCeilingPassed();
}

void CServiceWebView::LoadService(const QNetworkRequest& request, QNetworkAccessManager::Operation operation,
                                  const QByteArray& body)
{
    m_offline = false;
    m_page->SetShowingLocal(false);
    if (!FromService(request.url())) {
        ShowOffline();
        emit serviceLoadFinished(false);
        return;
    }
    load(request, operation, body);
}

void CServiceWebView::ShowOffline()
{
    m_offline = true;
    m_page->SetShowingLocal(true);
    setHtml(ServiceOfflineHtml(), QUrl(QStringLiteral("about:blank")));
}

void CServiceWebView::ExposeOnServicePages(const QString& name, QObject* object)
{
    m_objectName = name;
    m_object = object;
}

void CServiceWebView::OnLoadFinished(bool ok)
{
    if (m_offline) return;
    if (!ok) {
        // Not from inside the page's own signal: the frame is still winding its load down.
        // A cancelled load (a guard stopped it) gets no error page of its own.
        QTimer::singleShot(0, this, [this] {
            if (m_page->mainFrame()->findFirstElement(QStringLiteral("#mh-offline")).isNull()) ShowOffline();
        });
        m_offline = true;
    }
    emit serviceLoadFinished(ok);
}

void CServiceWebView::OnWindowObjectCleared()
{
    QWebFrame* frame = m_page->mainFrame();
    // The offline page stands in the failed page's place and may carry its address.
    if (!m_object || m_objectName.isEmpty() || m_offline || m_page->ShowingLocal() ||
        !FromService(frame->url()))
        return;
    frame->addToJavaScriptWindowObject(m_objectName, m_object, QWebFrame::QtOwnership);
}

QString ServiceOfflineHtml()
{
    InitWebViewsResource();
    QFile file(QStringLiteral(":/web/offline.html"));
    QString html;
    if (file.open(QIODevice::ReadOnly)) html = QString::fromUtf8(file.read(64 * 1024));
    return html.arg(Trans_StrWebViews(100).toHtmlEscaped(), Trans_StrWebViews(101).toHtmlEscaped());
}

bool TellUnlessServiceSet(QWidget* parent)
{
    if (HeronNet::ServiceAvailable()) return true;
    HeronNet::TellServiceUnset(parent);
    return false;
}

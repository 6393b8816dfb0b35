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

static void InitWebViewsResource() { Q_INIT_RESOURCE(web_views); }

namespace {

int64_t g_maxBytes = CServiceNetworkAccess::DEFAULT_MAX_PAGE_BYTES;
int g_timeoutMs = CServiceNetworkAccess::DEFAULT_TIMEOUT_MS;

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
    const int64_t cap = m_maxBytes;
    auto tooLarge = [reply, cap](qint64 bytes) {
        if (bytes <= cap) return false;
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
    connect(reply, &QNetworkReply::downloadProgress, reply, [idle, tooLarge](qint64 received, qint64) {
        if (!tooLarge(received)) idle->start();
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
    : QWebView(parent), m_page(new CServiceWebPage(this)), m_access(new CServiceNetworkAccess(m_page))
{
    m_page->setNetworkAccessManager(m_access);
    QWebSettings* s = m_page->settings();
    s->setAttribute(QWebSettings::PluginsEnabled, false);
    s->setAttribute(QWebSettings::JavaEnabled, false);
    s->setAttribute(QWebSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebSettings::LocalContentCanAccessRemoteUrls, false);
    setPage(m_page);
    connect(this, &QWebView::loadFinished, this, &CServiceWebView::OnLoadFinished);
    connect(m_page->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this,
            &CServiceWebView::OnWindowObjectCleared);
}

CServiceWebView::~CServiceWebView()
{
    // The page ends its load while the base class destroys it: by then this view is no
    // longer one to handle the signals.
    disconnect(this, &QWebView::loadFinished, this, &CServiceWebView::OnLoadFinished);
    disconnect(m_page->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this,
               &CServiceWebView::OnWindowObjectCleared);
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

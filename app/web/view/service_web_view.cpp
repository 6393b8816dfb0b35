#include "app/web/view/service_web_view.h"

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

bool NoOrigin(const QUrl&) { return false; }
void NoLink(const QUrl&) {}
void NoLog(const QString&) {}
QString NoPage() { return QString(); }

// A host missing a function refuses every address and shows an empty page, rather than
// calling through a null pointer.
NServiceViewHost Complete(NServiceViewHost host)
{
    if (!host.isServiceOrigin) host.isServiceOrigin = &NoOrigin;
    if (!host.openLink) host.openLink = &NoLink;
    if (!host.log) host.log = &NoLog;
    if (!host.offlineHtml) host.offlineHtml = &NoPage;
    return host;
}

} // namespace

CServiceNetworkAccess::CServiceNetworkAccess(const NServiceViewHost& host, QObject* parent)
    : QNetworkAccessManager(parent), m_host(Complete(host)), m_maxBytes(g_maxBytes), m_timeoutMs(g_timeoutMs)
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
    if (!m_host.isServiceOrigin(request.url())) {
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
    const auto log = m_host.log;
    connect(idle, &QTimer::timeout, reply, [reply, log] {
        log(QStringLiteral("web view: a page stalled and was stopped"));
        reply->abort();
    });
    // The network thread reads ahead of the page only this far: without it a fast server
    // fills memory with queued data before the cap below is ever looked at.
    reply->setReadBufferSize(kReadAheadBytes);
    const int64_t cap = m_maxBytes;
    auto tooLarge = [reply, cap, log](qint64 bytes) {
        if (bytes <= cap || !reply->isRunning()) return false;
        log(QStringLiteral("web view: a page over the size limit was stopped"));
        reply->abort();
        return true;
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge, log] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() >= 400) {
            log(QStringLiteral("web view: the service answered ") + QString::number(status.toInt()));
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

CServiceWebPage::CServiceWebPage(const NServiceViewHost& host, QObject* parent)
    : QWebPage(parent), m_host(Complete(host))
{
}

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
    page->content = m_host.offlineHtml().toUtf8();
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
        m_host.openLink(url);
        return false;
    }
    if (m_host.isServiceOrigin(url)) {
        if (top) m_local = false;
        return true;
    }
    if (m_local && top && (url.isEmpty() || url == QUrl(QStringLiteral("about:blank")))) return true;
    if (top) m_host.openLink(url);
    return false;
}

CServiceWebView::CServiceWebView(const NServiceViewHost& host, QWidget* parent)
    : QWebView(parent), m_host(Complete(host)), m_page(new CServiceWebPage(m_host, this)),
      m_access(new CServiceNetworkAccess(m_host, m_page)), m_memoryWatch(new QTimer(this)),
      m_memoryBase(ResidentBytes()), m_memoryCeiling(g_memoryCeiling)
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
    m_host.log(QStringLiteral("web view: a page passed its memory ceiling and was stopped"));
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
    if (!m_host.isServiceOrigin(request.url())) {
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
    setHtml(m_host.offlineHtml(), QUrl(QStringLiteral("about:blank")));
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
        !m_host.isServiceOrigin(frame->url()))
        return;
    frame->addToJavaScriptWindowObject(m_objectName, m_object, QWebFrame::QtOwnership);
}

void CServiceWebView::HideScrollBars()
{
    m_page->mainFrame()->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
    m_page->mainFrame()->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
}

void CServiceWebView::OnServiceLoadFinished(QObject* context, std::function<void(bool)> call)
{
    connect(this, &CServiceWebView::serviceLoadFinished, context, std::move(call));
}

void CServiceWebView::OnMemoryCeilingPassed(QObject* context, std::function<void()> call)
{
    connect(this, &CServiceWebView::memoryCeilingPassed, context, std::move(call));
}

const NServiceViewModule* LinkedServiceViewModule()
{
    static const NServiceViewModule module{
        kServiceViewModuleVersion, [](const NServiceViewHost& host, QWidget* parent) -> CServiceView* {
            return new CServiceWebView(host, parent);
        }};
    return &module;
}

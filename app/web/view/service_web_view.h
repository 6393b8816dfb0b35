// The one web view of the dialogs that show the web service's pages (gallery post, credits,
// brush store, advertisement). A page is outside input, so the view:
//  - sends requests only to the web service root's scheme, host and port (sub-resources
//    too); every other request fails without touching the network;
//  - never ignores TLS errors, caps each reply's size (the bytes announced and the bytes
//    actually received, chunked or not) and aborts one that stalls, and treats an HTTP error
//    status as a failed load;
//  - runs no plugins or Java, and lets local content reach neither local files nor remote
//    addresses; runs no page script unless asked to (EnableScripts);
//  - stops a page whose memory passes its ceiling: while the view lives, the process's
//    resident memory may grow by at most the ceiling, past it the page's scripts are
//    turned off, the offline page is shown and memoryCeilingPassed is emitted (the
//    dialogs close on it);
//  - hands clicked links, and main-frame navigations away from the service, to the
//    host's openLink (the program's opens http and https only) and stays on its page;
//  - shows a local offline page when the service page cannot be loaded;
//  - puts a script object into the page only while the main frame shows a page of the
//    service's origin.
// It is built into the web view module (and linked straight into the front end's tests);
// all it knows of the program is the host it is made with. GUI thread only.
#pragma once

#include "app/web/service_view.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>
#include <QWebPage>
#include <QWebView>

#include <cstdint>

class QNetworkRequest;
class QTimer;

// The access manager of a service view: refuses other origins and guards each reply.
class CServiceNetworkAccess : public QNetworkAccessManager {
    Q_OBJECT

public:
    static constexpr int64_t DEFAULT_MAX_PAGE_BYTES = int64_t(16) << 20;
    static constexpr int DEFAULT_TIMEOUT_MS = 30000;

    explicit CServiceNetworkAccess(const NServiceViewHost& host, QObject* parent = nullptr);
    // For views made from now on; values below 1 restore the defaults.
    static void SetLimits(int64_t maxBytes, int timeoutMs);
    // Requests refused since the manager was made (other origins).
    int Refused() const { return m_refused; }

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    void Guard(QNetworkReply* reply);

    NServiceViewHost m_host;
    int64_t m_maxBytes;
    int m_timeoutMs;
    int m_refused = 0;
};

class CServiceWebPage : public QWebPage {
    Q_OBJECT

public:
    explicit CServiceWebPage(const NServiceViewHost& host, QObject* parent = nullptr);
    // The local offline page is being shown (set by the view, or by the page when it
    // stands in for a failed main-frame load): its own blank address is let through.
    void SetShowingLocal(bool local) { m_local = local; }
    bool ShowingLocal() const { return m_local; }

    bool supportsExtension(Extension extension) const override;
    // The error page of the main frame is the local offline page.
    bool extension(Extension extension, const ExtensionOption* option, ExtensionReturn* output) override;

protected:
    bool acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request,
                                 NavigationType type) override;

private:
    NServiceViewHost m_host;
    bool m_local = false;
};

class CServiceWebView : public QWebView, public CServiceView {
    Q_OBJECT

public:
    static constexpr int64_t DEFAULT_MEMORY_CEILING = int64_t(1) << 30;

    explicit CServiceWebView(const NServiceViewHost& host, QWidget* parent = nullptr);
    ~CServiceWebView() override;
    // For views made from now on; values below 1 restore the default.
    static void SetMemoryCeiling(int64_t bytes);
    // The process's resident memory in bytes, -1 when it cannot be read.
    static int64_t ResidentBytes();

    QWidget* Widget() override { return this; }
    void EnableScripts() override;
    bool StoppedForMemory() const { return m_memoryStopped; }
    void LoadService(const QNetworkRequest& request,
                     QNetworkAccessManager::Operation operation = QNetworkAccessManager::GetOperation,
                     const QByteArray& body = QByteArray()) override;
    // The local page that says the service could not be reached.
    void ShowOffline();
    bool ShowingOffline() const { return m_offline; }
    void ExposeOnServicePages(const QString& name, QObject* object) override;
    void SetZoom(double factor) override { setZoomFactor(factor); }
    void HideScrollBars() override;
    void OnServiceLoadFinished(QObject* context, std::function<void(bool)> call) override;
    void OnMemoryCeilingPassed(QObject* context, std::function<void()> call) override;
    CServiceNetworkAccess* Access() const { return m_access; }

signals:
    // A service page finished loading (ok) or failed (the offline page is then shown).
    void serviceLoadFinished(bool ok);
    // The page passed its memory ceiling and was stopped; emitted once.
    void memoryCeilingPassed();

private:
    void OnLoadFinished(bool ok);
    void OnWindowObjectCleared();
    void CheckMemory();

    NServiceViewHost m_host;
    CServiceWebPage* m_page;
    CServiceNetworkAccess* m_access;
    QString m_objectName;
    QPointer<QObject> m_object;
    bool m_offline = false;
    QTimer* m_memoryWatch;
    int64_t m_memoryBase;
    int64_t m_memoryCeiling;
    bool m_memoryStopped = false;
};

// The views of this build: what the module's entry hands out, and what a program that
// links the view uses as its source.
const NServiceViewModule* LinkedServiceViewModule();

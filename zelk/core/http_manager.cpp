/*
 * Sends GET and POST requests through one QNetworkAccessManager and announces how each reply ended
 * through the Finished signal. Init has to come first; until then requests return null. A request
 * passes the URL check, is sent, is entered in the pending list by Track and gets its idle timer
 * and size checks from Guard. The outcome is stored as a property on the reply itself: Abort
 * writes it when a limit is hit, otherwise Complete works it out when the reply finishes.
 */
#include "zelk/core/http_manager.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <algorithm>

namespace zelk {

namespace {

const char* const kOutcomeProperty = "zelkHttpOutcome";
const char* const kFormType = "application/x-www-form-urlencoded";

// False for anything but an absolute http or https URL: other schemes would let a URL
// from a reply reach local files or other protocols.
bool MakeRequest(const QString& text, QNetworkRequest* request)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    request->setUrl(url);
    // Redirects are not followed, so their target never bypasses the URL check above. A 301
    // arrives as an ordinary reply, which Complete reports as Failed.
    request->setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          int(QNetworkRequest::ManualRedirectPolicy));
    return true;
}

void SetFormType(QNetworkRequest* request)
{
    request->setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(kFormType));
}

} // namespace

CHttpManager* ProgramHttp()
{
    // Created on the first call and never deleted here, so no destructor runs during static
    // teardown.
    static CHttpManager* manager = new CHttpManager;
    return manager;
}

CHttpManager::CHttpManager() = default;
CHttpManager::~CHttpManager() = default;

bool CHttpManager::Init(QObject* parent)
{
    // A second call keeps the existing manager, to which running replies belong.
    if (m_manager) return false;
    m_manager = new QNetworkAccessManager(parent ? parent : this);
    return true;
}

void CHttpManager::SetLimits(int64_t maxReplyBytes, int timeoutMs)
{
    // Values below 1 are ignored and the current limit stays. Guard reads both limits when a
    // request is sent, so a change affects later requests only.
    if (maxReplyBytes >= 1) m_maxReplyBytes = maxReplyBytes;
    if (timeoutMs >= 1) m_timeoutMs = timeoutMs;
}

QNetworkReply* CHttpManager::Get(QString url)
{
    QNetworkRequest request;
    if (!m_manager || !MakeRequest(url, &request)) return nullptr;
    SetFormType(&request);
    return Track(m_manager->get(request));
}

QNetworkReply* CHttpManager::Post(QString url, QByteArray& body)
{
    QNetworkRequest request;
    if (!m_manager || !MakeRequest(url, &request)) return nullptr;
    SetFormType(&request);
    return Track(m_manager->post(request, body));
}

QNetworkReply* CHttpManager::Post(QString url, QByteArray& name, QByteArray& value, QByteArray& body)
{
    QNetworkRequest request;
    if (!m_manager || !MakeRequest(url, &request)) return nullptr;
    // The caller's header is set in place of the form type, so a body that needs a content type
    // must get it through name and value.
    request.setRawHeader(name, value);
    return Track(m_manager->post(request, body));
}

QNetworkReply* CHttpManager::Post(QString url, QUrlQuery& query)
{
    QNetworkRequest request;
    if (!m_manager || !MakeRequest(url, &request)) return nullptr;
    SetFormType(&request);
    return Track(m_manager->post(request, query.toString(QUrl::FullyEncoded).toUtf8()));
}

QNetworkReply* CHttpManager::Post(QString url, QHttpMultiPart* parts)
{
    QNetworkRequest request;
    if (!parts) return nullptr;
    if (!m_manager || !MakeRequest(url, &request)) {
        // A non-null parts belongs to this call from the start, so it is deleted even when nothing
        // is sent.
        delete parts;
        return nullptr;
    }
    QNetworkReply* reply = m_manager->post(request, parts);
    // The upload reads from parts while it runs, so it has to live as long as the reply and is
    // deleted with it.
    parts->setParent(reply);
    return Track(reply);
}

QNetworkReply* CHttpManager::Post(QString url, QByteArray& name, QByteArray& value,
                                  QHttpMultiPart* parts)
{
    QNetworkRequest request;
    if (!parts) return nullptr;
    if (!m_manager || !MakeRequest(url, &request)) {
        delete parts;
        return nullptr;
    }
    request.setRawHeader(name, value);
    QNetworkReply* reply = m_manager->post(request, parts);
    parts->setParent(reply);
    return Track(reply);
}

bool CHttpManager::OnFinished(QNetworkReply* reply)
{
    // Compares addresses only and never dereferences reply, because the destroyed signal also
    // leads here, when the object is already being torn down. A second call for the same reply
    // finds nothing and returns false.
    const auto it = std::find(m_pending.begin(), m_pending.end(), reply);
    if (it == m_pending.end()) return false;
    m_pending.erase(it);
    return true;
}

THttpOutcome CHttpManager::Outcome(const QNetworkReply* reply)
{
    if (!reply) return THttpOutcome::Pending;
    const QVariant v = reply->property(kOutcomeProperty);
    return v.isValid() ? THttpOutcome(v.toInt()) : THttpOutcome::Pending;
}

QNetworkReply* CHttpManager::Track(QNetworkReply* reply)
{
    if (!reply) return nullptr;
    m_pending.push_back(reply);
    // Removes the entry of a reply that is deleted without a call to OnFinished, so m_pending
    // keeps no dangling pointer.
    connect(reply, &QObject::destroyed, this, [this, reply] { OnFinished(reply); });
    Guard(reply);
    return reply;
}

void CHttpManager::Guard(QNetworkReply* reply)
{
    const int64_t cap = m_maxReplyBytes;
    // A child of the reply, so the timer cannot outlive it and fire for a deleted one.
    auto* idle = new QTimer(reply);
    idle->setSingleShot(true);
    idle->setInterval(m_timeoutMs);
    // Progress in either direction restarts the timer, so it limits silence and not the total
    // time: with 30 seconds set, a transfer that moves every 20 seconds goes on.
    connect(idle, &QTimer::timeout, this, [this, reply] { Abort(reply, THttpOutcome::TimedOut); });

    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, cap] {
        // Stays false when the reply declares no length; the size is then checked only as data
        // arrives.
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > cap) Abort(reply, THttpOutcome::TooLarge);
    });
    // Progress counts what arrived; the buffer holds it decompressed.
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply, cap, idle](qint64 received, qint64 total) {
                idle->start();
                // With a cap of 1000, 300 received bytes that unpack to 1500 are caught by the
                // buffer check alone. An unknown total is -1 and passes.
                if (received > cap || total > cap || reply->bytesAvailable() > cap)
                    Abort(reply, THttpOutcome::TooLarge);
            });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, cap] {
        if (reply->bytesAvailable() > cap) Abort(reply, THttpOutcome::TooLarge);
    });
    connect(reply, &QNetworkReply::uploadProgress, idle, [idle] { idle->start(); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, idle, cap] {
        idle->stop();
        Complete(reply, cap);
    });
    idle->start();
}

void CHttpManager::Abort(QNetworkReply* reply, THttpOutcome why)
{
    // The first reason stands, and a reply that has finished is left as it is.
    if (reply->isFinished() || Outcome(reply) != THttpOutcome::Pending) return;
    // Must precede abort(), which makes the reply emit finished: Complete would otherwise find
    // Pending and record Failed.
    reply->setProperty(kOutcomeProperty, int(why));
    reply->abort();
}

void CHttpManager::Complete(QNetworkReply* reply, int64_t cap)
{
    THttpOutcome outcome = Outcome(reply);
    // An outcome set by Abort is kept, although the reply then also carries a cancellation error.
    if (outcome == THttpOutcome::Pending) {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Without an HTTP status the code is 0, which falls outside 200..299 and counts as Failed;
        // 204 is Ok.
        const int code = status.isValid() ? status.toInt() : 0;
        if (reply->error() != QNetworkReply::NoError || code < 200 || code > 299)
            outcome = THttpOutcome::Failed;
        else if (reply->bytesAvailable() > cap)
            outcome = THttpOutcome::TooLarge; // all of it arrived before a progress report
        else
            outcome = THttpOutcome::Ok;
        reply->setProperty(kOutcomeProperty, int(outcome));
    }
    // Emitted after the property is stored, so a receiver that calls Outcome sees the final value.
    emit Finished(reply, outcome == THttpOutcome::Ok);
}

} // namespace zelk

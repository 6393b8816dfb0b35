// HTTP requests of the web-service client through one QNetworkAccessManager.
//
// All calls on the GUI thread. The manager keeps the replies sent and not yet handled in
// a pending list; it does not own them (the access manager does, by Qt parent ownership)
// and drops a reply from the list when it is destroyed. Certificate and other TLS errors
// are never ignored: such a request fails.
//
// Limits: only http and https URLs are sent. A reply whose body (announced, received or
// decompressed) exceeds the size cap, DEFAULT_MAX_REPLY_BYTES unless SetLimits says
// otherwise, is aborted; so is one on which no byte has moved up or down for the
// time-out. Redirects are not followed. Each reply's outcome is known when Finished is
// emitted: success only for a complete reply without any network error and with an HTTP
// status 200 ... 299.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <vector>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrlQuery;

namespace zelk {

enum class THttpOutcome : int {
    Pending = 0,  // not finished yet
    Ok = 1,       // status 2xx, no error, body within the cap
    Failed = 2,   // network, TLS or HTTP error, redirect, or aborted
    TooLarge = 3, // cut off at the size cap
    TimedOut = 4, // nothing moved for the time-out
};

class CHttpManager : public QObject {
    Q_OBJECT

public:
    static constexpr int64_t DEFAULT_MAX_REPLY_BYTES = int64_t(64) << 20;
    static constexpr int DEFAULT_TIMEOUT_MS = 30000;

    CHttpManager();
    ~CHttpManager() override;

    // Creates the access manager as a child of parent (of the manager itself for a null
    // parent) unless one exists; true when it was created now.
    bool Init(QObject* parent);
    // For requests sent from now on; values below 1 keep the current ones.
    void SetLimits(int64_t maxReplyBytes, int timeoutMs);

    // Each returns the reply, now in the pending list, or null before Init and for a URL
    // that is not a valid http or https URL.
    // GET with Content-Type "application/x-www-form-urlencoded".
    QNetworkReply* Get(QString url);
    // POST of the raw body with that Content-Type.
    QNetworkReply* Post(QString url, QByteArray& body);
    // POST of the raw body with one raw header and no Content-Type.
    QNetworkReply* Post(QString url, QByteArray& name, QByteArray& value, QByteArray& body);
    // POST of the query's fully encoded text (UTF-8) as a form.
    QNetworkReply* Post(QString url, QUrlQuery& query);
    // POST of a multipart body. The manager takes the multipart object: it is deleted with
    // the reply, or at once when nothing is sent.
    QNetworkReply* Post(QString url, QHttpMultiPart* parts);
    QNetworkReply* Post(QString url, QByteArray& name, QByteArray& value, QHttpMultiPart* parts);

    // Removes the reply from the pending list, the order of the others kept; false when it
    // was not there. The reply is not deleted.
    bool OnFinished(QNetworkReply* reply);
    const std::vector<QNetworkReply*>& PendingReplies() const { return m_pending; }

    // The outcome recorded on a reply of this manager (Pending before it finished).
    static THttpOutcome Outcome(const QNetworkReply* reply);

signals:
    // Emitted once per reply when it finishes, also when it was aborted; ok is
    // Outcome(reply) == THttpOutcome::Ok. The owner's handler calls OnFinished.
    void Finished(QNetworkReply* reply, bool ok);

private:
    QNetworkReply* Track(QNetworkReply* reply);
    void Guard(QNetworkReply* reply);
    void Abort(QNetworkReply* reply, THttpOutcome why);
    void Complete(QNetworkReply* reply, int64_t cap);

    QPointer<QNetworkAccessManager> m_manager;
    std::vector<QNetworkReply*> m_pending;
    int64_t m_maxReplyBytes = DEFAULT_MAX_REPLY_BYTES;
    int m_timeoutMs = DEFAULT_TIMEOUT_MS;
};

// The program's one manager, shared by every web function; made on first use, never
// destroyed, GUI thread only.
CHttpManager* ProgramHttp();

} // namespace zelk

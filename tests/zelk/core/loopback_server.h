// Loopback servers for the tests of the web client: an HTTP server on 127.0.0.1 that
// hands each complete request to the test's responder, optionally over TLS with a
// certificate made for these tests, and a TLS server with an untrusted certificate.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVariant>

#include <zlib.h>

#include <functional>
#include <map>

namespace zelk::test {

// Upper bound of every wait; replies in these tests finish in milliseconds.
inline constexpr int kWaitMs = 10000;

// An HTTP server on 127.0.0.1 that hands each complete request (headers and the body its
// Content-Length announces) to the test's responder.
// With tls set, connections are served over TLS with LoopbackCertificate(), which
// TrustLoopbackCertificate() makes the process trust for 127.0.0.1.
class LoopbackServer {
public:
    using Responder = std::function<void(QTcpSocket*, const QByteArray& request)>;

    explicit LoopbackServer(Responder responder, bool tls = false) : m_responder(std::move(responder))
    {
        m_server.tls = tls;
        m_listening = m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) Serve(socket);
        });
    }
    bool Listening() const { return m_listening; }
    QString Url(const char* path) const
    {
        return QString("%1://127.0.0.1:%2%3")
            .arg(m_server.tls ? "https" : "http")
            .arg(m_server.serverPort())
            .arg(path);
    }
    quint16 Port() const { return m_server.serverPort(); }
    // Stops listening; connections already accepted stay.
    void Close() { m_server.close(); }
    int Requests() const { return m_requests; }
    const QByteArray& LastRequest() const { return m_last; }

private:
    void Serve(QTcpSocket* socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The next connection's socket may get this one's address: its buffer must start empty.
        QObject::connect(socket, &QObject::destroyed, &m_server, [this, socket] { m_buffers.erase(socket); });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray& buffer = m_buffers[socket];
            buffer += socket->readAll();
            const int end = buffer.indexOf("\r\n\r\n");
            if (end < 0 || socket->property("answered").toBool()) return;
            qint64 length = 0;
            for (const QByteArray& line : buffer.left(end).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (buffer.size() < end + 4 + length) return;
            socket->setProperty("answered", true);
            ++m_requests;
            m_last = buffer;
            m_responder(socket, buffer);
        });
    }

    // Hands out plain sockets, or TLS sockets that have begun their handshake.
    class Listener : public QTcpServer {
    public:
        bool tls = false;

    protected:
        void incomingConnection(qintptr descriptor) override;
    };

    Listener m_server;
    Responder m_responder;
    std::map<QTcpSocket*, QByteArray> m_buffers;
    QByteArray m_last;
    int m_requests = 0;
    bool m_listening = false;
};

inline void Answer(QTcpSocket* socket, const QByteArray& statusLine, const QByteArray& body,
                   const QByteArray& headers = QByteArray())
{
    socket->write(statusLine + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n" + headers + "\r\n" + body);
    socket->disconnectFromHost();
}

inline QByteArray Gzip(const QByteArray& data)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

// A self-signed certificate for the loopback TLS server.
inline const char kCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBkTCCATegAwIBAgIUbfPLIUuRfxLIb/Z2Wgtdfw6lVsYwCgYIKoZIzj0EAwIw
HTEbMBkGA1UEAwwSemVsayBsb29wYmFjayB0ZXN0MCAXDTI2MTIyMTIzNDgxOVoY
DzIxMjYxMTI3MjM0ODE5WjAdMRswGQYDVQQDDBJ6ZWxrIGxvb3BiYWNrIHRlc3Qw
WTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAAQCw1eTpJh1u2n0BNL3ZRu5bnwvRiPW
zh2fC6ehoBAGt2ZavZsTaD7wyB89Z3GsRiLRL6rZjaDv8Ai1z7zXA3uio1MwUTAd
BgNVHQ4EFgQUEGZztqlY+yczFgOYeRUbHtKxdUUwHwYDVR0jBBgwFoAUEGZztqlY
+yczFgOYeRUbHtKxdUUwDwYDVR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNIADBF
AiAa3+IYvU9Beuyqc0PiajPRr2F2nZviNYmdqxotOFVAhgIhAKItnEEto+r36dpK
2J5qC+dnTDhepR50wh5J1T+DbqWy
-----END CERTIFICATE-----
)";
inline const char kPrivateKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgTi1qMnvrcEaqsfnc
k91kPLgMvY3cfAATOOjsSS4RFs2hRANCAAQCw1eTpJh1u2n0BNL3ZRu5bnwvRiPW
zh2fC6ehoBAGt2ZavZsTaD7wyB89Z3GsRiLRL6rZjaDv8Ai1z7zXA3ui
-----END PRIVATE KEY-----
)";

class TlsServer : public QTcpServer {
public:
    TlsServer() : m_certificate(QByteArray(kCertificate)), m_key(QByteArray(kPrivateKey), QSsl::Ec) {}
    bool Valid() const { return !m_certificate.isNull() && !m_key.isNull(); }
    int Encrypted() const { return m_encrypted; }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        QObject::connect(socket, &QSslSocket::encrypted, this, [this, socket] {
            ++m_encrypted;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecret");
            socket->disconnectFromHost();
        });
        socket->startServerEncryption();
        addPendingConnection(socket);
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    int m_encrypted = 0;
};

// A certificate and key made for these tests, naming 127.0.0.1 and localhost.
inline const char kLoopbackCertificate[] = R"(
-----BEGIN CERTIFICATE-----
MIIBnDCCAUGgAwIBAgIUYV4yam+3h5U/ZquOYGFrV0s6BUAwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIzMDA5MzI1OFoYDzIxMjYxMjA2
MDkzMjU4WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAARwDQOvybU5tAIhqHkIPfaAGQVFVjzYz8tWa0P2LCm0rA+Q78iWwhag
2pRhyszH0BspX8fxyM8/dAGRD8PpNNL5o28wbTAdBgNVHQ4EFgQURN1WiU4JIHeV
aZzv+b8KAF8xU9cwHwYDVR0jBBgwFoAURN1WiU4JIHeVaZzv+b8KAF8xU9cwGgYD
VR0RBBMwEYcEfwAAAYIJbG9jYWxob3N0MA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZI
zj0EAwIDSQAwRgIhAKaOXc1HQ+6f0ez0LLKuyJJk0x6M4ogxq4GEp6e7GaHiAiEA
pVYWBiHv4l+t6Nqj0AVqSgAINJjHB52HEaC9PkqS3/o=
-----END CERTIFICATE-----
)";
inline const char kLoopbackKey[] = R"(
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgtnoA1iEdImWLn1AJ
MiypOuFcDowzxfuI/ChPv1fXigihRANCAARwDQOvybU5tAIhqHkIPfaAGQVFVjzY
z8tWa0P2LCm0rA+Q78iWwhag2pRhyszH0BspX8fxyM8/dAGRD8PpNNL5
-----END PRIVATE KEY-----
)";

inline QSslCertificate LoopbackCertificate() { return QSslCertificate(QByteArray(kLoopbackCertificate)); }

// Adds the loopback certificate to the process's trusted roots (idempotent).
inline void TrustLoopbackCertificate()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> roots = config.caCertificates();
    if (roots.contains(LoopbackCertificate())) return;
    roots.append(LoopbackCertificate());
    config.setCaCertificates(roots);
    QSslConfiguration::setDefaultConfiguration(config);
}

inline void LoopbackServer::Listener::incomingConnection(qintptr descriptor)
{
    if (!tls) {
        QTcpServer::incomingConnection(descriptor);
        return;
    }
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(LoopbackCertificate());
    socket->setPrivateKey(QSslKey(QByteArray(kLoopbackKey), QSsl::Ec));
    socket->startServerEncryption();
    addPendingConnection(socket);
}

} // namespace zelk::test

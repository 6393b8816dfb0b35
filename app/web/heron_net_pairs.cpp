/*
 * Keeps the two service roots, the installation id and the log sink, and builds page addresses and
 * "key=value" request pairs from them and from the program's settings. SetRoots passes both texts
 * through RootFromSetting, so a stored root is either empty or a checked address ending in a
 * slash. The availability tests and page builders rest on that rule, which is why SetRoots has to
 * run before a page can be had. Variable text is percent-encoded when its pair is built, and
 * UrlParam merely joins the finished pairs.
 */
#include "app/web/heron_net.h"

#include "app/i18n/translation_manager.h"
#include "app/shell/desktop_opener.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"

#include <QHostAddress>
#include <QLocale>
#include <QSysInfo>
#include <QUrl>

namespace HeronNet {
namespace {

// The program's revision and version as the service knows them.
constexpr int kRevision = 2123;
constexpr const char* kVersion = "2.11.23";

struct NRoots {
    QString service;
    QString sketch;
};

NRoots& Roots()
{
    static NRoots roots;
    return roots;
}

QString& Uuid()
{
    static QString uuid;
    return uuid;
}

std::function<void(const QString&)>& LogSink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}

bool LoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The key brings its own "=" and is not encoded; only the value is.
QString Pair(const char* key, const QString& value) { return QLatin1String(key) + EncodePairValue(value); }

} // namespace

// Returns the normalised root, or an empty string with the reason in why, which may be null. On
// success why is cleared, so an old reason does not linger.
QString RootFromSetting(const QString& text, QString* why)
{
    auto refuse = [why](const char* reason) {
        if (why) *why = QLatin1String(reason);
        return QString();
    };
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return refuse("unset");
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return refuse("not an address");
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && LoopbackHost(url.host())))
        return refuse("neither https nor http to this machine");
    if (!url.userInfo().isEmpty()) return refuse("names a user");
    // Paths are appended to the root as text, which would land inside a query or fragment.
    if (url.hasQuery() || url.hasFragment()) return refuse("has a query or a fragment");
    QString root = url.toString(QUrl::FullyEncoded);
    // Resolving a relative path replaces whatever follows the last slash: "get/" on "/app/" gives
    // "/app/get/", but on "/app" it would give "/get/".
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    if (why) why->clear();
    return root;
}

void SetRoots(const QString& serviceRoot, const QString& sketchRoot)
{
    auto take = [](const QString& text, const char* name) {
        QString why;
        // A blank setting is merely unset and logs nothing; only a text that was given and refused
        // is reported.
        const QString root = RootFromSetting(text, &why);
        // The text itself stays out of the log: a root may carry a private host name.
        if (root.isEmpty() && !text.trimmed().isEmpty())
            Log(QLatin1String(name) + QLatin1String(" root refused: ") + why);
        return root;
    };
    Roots().service = take(serviceRoot, "web service");
    Roots().sketch = take(sketchRoot, "sketch service");
}

QString WebViewURL() { return Roots().service; }
QString SketchApiRoot() { return Roots().sketch; }
bool ServiceAvailable() { return !Roots().service.isEmpty(); }

QUrl ServicePage(const QString& path)
{
    return ServiceAvailable() ? QUrl(Roots().service).resolved(QUrl(path)) : QUrl();
}

QUrl GalleryPage()
{
    const bool japanese = int(Trans()->Language()) == 1;
    return ServicePage(japanese ? QStringLiteral("get/") : QStringLiteral("en/get/"));
}

QUrl SketchPage() { return SketchServiceAvailable() ? QUrl(Roots().sketch) : QUrl(); }
bool SketchServiceAvailable() { return !Roots().sketch.isEmpty(); }

// Compares scheme, host and port and ignores the path, so a page outside the root's own folder
// still counts.
bool IsServiceOrigin(const QString& url)
{
    if (!ServiceAvailable()) return false;
    const QUrl root(Roots().service), page(url);
    if (!page.isValid()) return false;
    // A missing port takes the default of the scheme, so under https an address without a port
    // equals one with 443. Using the root's scheme for both sides works because the schemes have
    // already compared equal.
    return page.scheme().compare(root.scheme(), Qt::CaseInsensitive) == 0 &&
           page.host().compare(root.host(), Qt::CaseInsensitive) == 0 &&
           page.port(root.scheme() == QLatin1String("https") ? 443 : 80) ==
               root.port(root.scheme() == QLatin1String("https") ? 443 : 80);
}

QString CountryPair() { return Pair("country=", QLocale::countryToString(Trans()->Locale().country())); }
QString RevisionPair() { return QStringLiteral("revision=") + QString::number(kRevision); }
QString VersionPair() { return QStringLiteral("version=") + QLatin1String(kVersion); }
QString OsPair() { return QStringLiteral("os=linux"); }
QString OsVerPair() { return Pair("osver=", QSysInfo::productVersion()); }
QString ProductPair() { return QStringLiteral("product_kind=mh"); }
QString DarkLightPair()
{
    return zelk::CVazav::DarkMode() ? QStringLiteral("ui_color=dark") : QStringLiteral("ui_color=light");
}
QString LangPair() { return Pair("lang=", Trans()->LocaleStr()); }

void SetInstallationId(const QString& uuid) { Uuid() = uuid; }
QString InstallationId() { return Uuid(); }
QString UuidPair() { return Pair("uuid=", Uuid()); }

// Encodes the UTF-8 bytes, so the result is plain ASCII and Latin-1 loses nothing. For example,
// "a&b" becomes "a%26b" and cannot split a joined query.
QString EncodePairValue(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// Adds no encoding, so the pairs must arrive already encoded.
QString UrlParam(QStringList pairs) { return pairs.join(QLatin1Char('&')); }

QString getBoundStr() { return QStringLiteral("xxx000xxx000aaa000aaa0123456789"); }

// Only makes a name; the file is created by whoever saves to it. No separator is inserted, so the
// data path has to end with one.
QString tmpPngFilePath()
{
    return zelk::HQ()->m_dataPath + QStringLiteral("mistheron_tmp_") +
           QString::number(int32_t(zelk::NTick())) + QStringLiteral(".png");
}

bool OpenWebLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // Addresses from a service's answer reach this point, so schemes such as file are turned away
    // before the desktop opener sees them.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    return zelk::OpenUrlExternally(url);
}

// Replaces the previous sink; an empty function switches logging off.
void SetLog(std::function<void(const QString&)> addDebug) { LogSink() = std::move(addDebug); }

void Log(const QString& line)
{
    // Lines logged while no sink is set are dropped, not kept for later.
    if (LogSink()) LogSink()(line);
}

} // namespace HeronNet

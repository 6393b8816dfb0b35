// The client of the program's web service and of the outside sketch-posting service:
// free functions with file-level state, all on the GUI thread.
//
// No service is built in. Both roots are settings, unset by default; while a root is
// unset, nothing is sent to that service and the commands that need it say so. A root
// is taken only in a safe form (RootFromSetting): https, or http to the loopback host,
// with no user, query or fragment, ending in "/".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace HeronNet {

// ---- the service roots ----
// The root a setting's text stands for: the normalised address ending in "/", or empty
// when the text is empty or not a safe root (why, when not null, says which rule failed).
QString RootFromSetting(const QString& text, QString* why = nullptr);
// Replaces both roots from their settings' texts; an unsafe text leaves that root unset
// and writes one line to the log.
void SetRoots(const QString& serviceRoot, const QString& sketchRoot);
// The web service root, "" when unset.
QString WebViewURL();
// The sketch service's API root, "" when unset.
QString SketchApiRoot();
bool ServiceAvailable();
bool SketchServiceAvailable();
// The page at path (relative, no leading "/") under the web service root; the gallery's
// page (in Japanese for the Japanese interface); the sketch service's root page. Each is
// an empty URL while its root is unset: no address of the program's is built in.
QUrl ServicePage(const QString& path);
QUrl GalleryPage();
QUrl SketchPage();
// Whether url has the scheme, host and port of the web service root (false while unset).
bool IsServiceOrigin(const QString& url);

// ---- what the requests say about this client ----
QString CountryPair();
QString RevisionPair();
QString VersionPair();
QString OsPair();
QString OsVerPair();
QString ProductPair();
QString DarkLightPair();
// "lang=" and the interface language's code ("ja" for the hiragana interface).
QString LangPair();
// The installation identifier (the settings value "uuid"), set by the main window.
void SetInstallationId(const QString& uuid);
QString InstallationId();
QString UuidPair();
// Every value percent-encoded (RFC 3986 unreserved characters kept); order kept.
QString EncodePairValue(const QString& value);
// The pairs in order, "&" between each two; an empty list gives "".
QString UrlParam(QStringList pairs);
QString getBoundStr();
// The per-user data folder, "mistheron_tmp_", NTick milliseconds and ".png".
QString tmpPngFilePath();

// Hands an address from a page or a reply to the desktop's URL opener: only absolute
// http and https addresses with a host go; false (and nothing opened) for any other.
bool OpenWebLink(const QUrl& url);

// ---- the debug log ----
// The main window's debug log; lines before it is set go nowhere.
void SetLog(std::function<void(const QString&)> addDebug);
void Log(const QString& line);

} // namespace HeronNet

// The form bodies join texts and bytes with QByteArray's own operator+(const char*, const QByteArray&).

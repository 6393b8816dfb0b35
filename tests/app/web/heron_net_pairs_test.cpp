// The service roots as settings and the query pairs every request carries.
#include "app/i18n/translation_manager.h"
#include "app/shell/desktop_opener.h"
#include "app/web/heron_net.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

namespace heron_net_pairs_test {

namespace {

// Each row is checked twice: the root that comes back and the reason text. An accepted root is
// trimmed and ends in a slash, so ".../mh" becomes ".../mh/" and the blanks around the 8443 row
// are dropped.
TEST(HeronNetRoots, OnlySafeRootsAreTaken)
{
    struct Case {
        const char* text;
        const char* root; // "" when refused
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"https://service.example/", "https://service.example/"},
        {"https://service.example/mh", "https://service.example/mh/"},
        {" https://service.example:8443/a/b/ ", "https://service.example:8443/a/b/"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"http://localhost/", "http://localhost/"},
        {"http://[::1]:9/", "http://[::1]:9/"},
        {"http://service.example/", ""}, // plain http leaves this machine
        {"http://127.0.0.1.example/", ""},
        {"ftp://service.example/", ""},
        {"file:///etc/", ""},
        {"javascript:alert(1)", ""},
        {"https://user:pw@service.example/", ""},
        {"https://service.example/?x=1", ""},
        {"https://service.example/#top", ""},
        {"service.example/", ""},
        {"https:///nohost/", ""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a reason left by one row cannot satisfy the check of
        // the next.
        QString why;
        EXPECT_EQ(HeronNet::RootFromSetting(QString::fromUtf8(c.text), &why), QString::fromUtf8(c.root))
            << c.text;
        // *c.root is the terminating zero for a refused row, so the two sides agree only when a
        // refusal gives a reason and an accepted root gives none. The empty and blank settings
        // need a reason too.
        EXPECT_EQ(why.isEmpty(), *c.root != 0) << c.text << " " << why.toStdString();
    }
}

// SetRoots replaces both roots for the whole process, so the test ends by clearing them; otherwise
// later tests would run with a service configured.
TEST(HeronNetRoots, UnsetRootsMeanNoServiceAndOriginsCompareSchemeHostAndPort)
{
    // The second root is plain http to another host, so it counts as unset, just like the empty
    // first one.
    HeronNet::SetRoots(QString(), QStringLiteral("http://example.org/"));
    EXPECT_FALSE(HeronNet::ServiceAvailable());
    EXPECT_FALSE(HeronNet::SketchServiceAvailable());
    EXPECT_FALSE(HeronNet::IsServiceOrigin(QStringLiteral("https://service.example/")));

    HeronNet::SetRoots(QStringLiteral("https://service.example/mh/"),
                       QStringLiteral("https://sketch.example"));
    EXPECT_EQ(HeronNet::WebViewURL(), QStringLiteral("https://service.example/mh/"));
    EXPECT_EQ(HeronNet::SketchApiRoot(), QStringLiteral("https://sketch.example/"));
    // The path plays no part in the origin: /other/page matches although the root lies under /mh/.
    EXPECT_TRUE(HeronNet::IsServiceOrigin(QStringLiteral("https://service.example/other/page?x")));
    // Host case is ignored, and 443 is the https default, so it equals a root that names no port.
    EXPECT_TRUE(HeronNet::IsServiceOrigin(QStringLiteral("https://SERVICE.example:443/")));
    EXPECT_FALSE(HeronNet::IsServiceOrigin(QStringLiteral("https://service.example:444/")));
    EXPECT_FALSE(HeronNet::IsServiceOrigin(QStringLiteral("http://service.example/")));
    EXPECT_FALSE(HeronNet::IsServiceOrigin(QStringLiteral("https://service.example.evil/")));
    HeronNet::SetRoots(QString(), QString());
}

TEST(HeronNetPairs, JoinAndEncodeKeepOrderAndValues)
{
    EXPECT_EQ(HeronNet::UrlParam({}), QString());
    EXPECT_EQ(HeronNet::UrlParam({"a=1"}), QStringLiteral("a=1"));
    EXPECT_EQ(HeronNet::UrlParam({"a=1", "b=2", "c=3"}), QStringLiteral("a=1&b=2&c=3"));
    // A value cannot add a pair or a blank: "&", "=", "+", " " and non-ASCII are encoded.
    const QString hostile = QStringLiteral("a&b=c+d e/ü");
    const QString encoded = HeronNet::EncodePairValue(hostile);
    EXPECT_EQ(encoded, QStringLiteral("a%26b%3Dc%2Bd%20e%2F%C3%BC"));
    // Parsing the pair back shows that nothing was lost or split: "ü" travels as its two UTF-8
    // bytes, C3 BC, and the blank as %20, since QUrlQuery does not read "+" as a blank.
    EXPECT_EQ(QUrlQuery(QStringLiteral("k=") + encoded).queryItemValue("k", QUrl::FullyDecoded), hostile);

    EXPECT_EQ(HeronNet::RevisionPair(), QStringLiteral("revision=2123"));
    EXPECT_EQ(HeronNet::VersionPair(), QStringLiteral("version=2.11.23"));
    EXPECT_EQ(HeronNet::OsPair(), QStringLiteral("os=linux"));
    EXPECT_EQ(HeronNet::ProductPair(), QStringLiteral("product_kind=mh"));
    EXPECT_EQ(HeronNet::getBoundStr().size(), 31);
    EXPECT_TRUE(HeronNet::OsVerPair().startsWith(QStringLiteral("osver=")));

    // The braces must be encoded as well, giving %7B and %7D. The id is shared state and is
    // emptied again below.
    HeronNet::SetInstallationId(QStringLiteral("{1a2b}"));
    EXPECT_EQ(HeronNet::UuidPair(), QStringLiteral("uuid=%7B1a2b%7D"));
    HeronNet::SetInstallationId(QString());

    // The language belongs to the shared translator, so it is put back at the end. EXPECT checks
    // do not leave the test, so a mismatch in the loop still reaches that line.
    const zelk::NLanguage before = Trans()->Language();
    struct Lang {
        int language;
        const char* lang;
        const char* country;
    };
    const Lang langs[] = {{1, "lang=ja", "country=Japan"},
                          {2, "lang=zh_Hans", "country=China"},
                          {13, "lang=ja", "country=Japan"},
                          {0, "lang=en", "country=United%20States"}};
    for (const Lang& l : langs) {
        Trans()->SetLanguage(zelk::NLanguage(l.language));
        EXPECT_EQ(HeronNet::LangPair(), QString::fromLatin1(l.lang)) << l.language;
        EXPECT_EQ(HeronNet::CountryPair(), QString::fromLatin1(l.country)) << l.language;
    }
    Trans()->SetLanguage(before);
}

// Record receives nothing but the address, so what it collects has to live outside the test.
std::vector<QUrl> g_opened;
bool Record(const QUrl& url)
{
    g_opened.push_back(url);
    return true;
}

TEST(HeronNetLinks, OnlyHttpAddressesReachTheOpener)
{
    // SetUrlOpener returns the opener it replaces, which is kept for restoring at the end.
    const zelk::TUrlOpener before = zelk::SetUrlOpener(&Record);
    g_opened.clear();
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x", "ftp://h/x",
                             "mailto:a@b.c",       "relative/page",       "https://",         ""};
    for (const char* url : refused) EXPECT_FALSE(HeronNet::OpenWebLink(QUrl(QString::fromUtf8(url)))) << url;
    // A false result alone would not show that the opener was left uncalled; the empty list does.
    EXPECT_TRUE(g_opened.empty());
    EXPECT_TRUE(HeronNet::OpenWebLink(QUrl("https://sketch.example/post/1")));
    // QUrl lowercases the scheme when it parses, so "HTTP" counts as http.
    EXPECT_TRUE(HeronNet::OpenWebLink(QUrl("HTTP://gallery.example/")));
    EXPECT_EQ(g_opened.size(), 2u);
    zelk::SetUrlOpener(before);
}

} // namespace

} // namespace heron_net_pairs_test

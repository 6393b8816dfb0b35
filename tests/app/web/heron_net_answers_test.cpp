// The JSON answers of the sketch service read directly: which token answers give a token
// and which post answers open an address.
#include "app/shell/desktop_opener.h"
#include "app/shell/message_box.h"
#include "app/web/heron_net_client.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <string>
#include <vector>

namespace {

std::vector<QUrl> g_opened;
bool Record(const QUrl& url)
{
    g_opened.push_back(url);
    return true;
}

QByteArray Nested(int depth)
{
    return QByteArray("{\"token\":\"t\",\"x\":") + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
}

TEST(WebAnswers, TokenAnswersGiveATokenOnlyAsAShortVisibleString)
{
    struct Case {
        QByteArray body;
        bool token;
    };
    const Case cases[] = {
        {"{\"token\":\"abc\"}", true},
        // One JSON value is read; what follows it does not matter.
        {"{\"token\":\"abc\"} trailing text", true},
        {"{\"token\":\"abc\",\"other\":{\"a\":[1,2]}}", true},
        {"{\"token\":\"\"}", false},
        {"{\"token\":5}", false},
        {"{\"token\":null}", false},
        {"{\"token\":[\"abc\"]}", false},
        {"[\"token\",\"abc\"]", false},
        {"\"abc\"", false},
        {"", false},
        {"{\"token\":\"abc\"", false},
        {"{\"token\":\"a b\"}", false},
        {"{\"token\":\"a\\u0000b\"}", true}, // cut at the zero: "a"
        {Nested(50), true},
        {Nested(5000), false}, // nesting beyond the reader's bound is no answer, not a crash
        {QByteArray("{\"token\":\"") + QByteArray(70 * 1024, 'a') + "\"}", false},
        // A number beyond a double's range, which the reader throws at, is no answer either.
        {"{\"token\":\"abc\",\"n\":1e999}", false},
        {"{\"n\":-1e999,\"token\":\"abc\"}", false},
        {"1e999 {\"token\":\"abc\"}", false},
    };
    for (const Case& c : cases) {
        HeronNet::ResetClient();
        QByteArray body = c.body;
        HeronNet::onPixivSketchTokenReply(body);
        EXPECT_EQ(HeronNet::pixivSketchTokenEnabled(), c.token) << c.body.left(80).toStdString();
    }
    HeronNet::ResetClient();
}

TEST(WebAnswers, PostAnswersOpenOnlyAWebAddressTheyName)
{
    const zelk::TUrlOpener before = zelk::SetUrlOpener(&Record);
    int told = 0;
    const TMessageBoxRunner runner = SetMessageBoxRunner([&told](const NMessage&) {
        ++told;
        return QMessageBox::Ok;
    });
    struct Case {
        QByteArray body;
        const char* opened; // "" when nothing opens
        int told;           // an address that is not a web page is told
    };
    const Case cases[] = {
        {"{\"data\":{\"redirect_url\":\"https://sketch.example/p/1\"}}", "https://sketch.example/p/1", 0},
        {"{\"data\":{\"redirect_url\":\"https://sketch.example/p/2\"}} tail", "https://sketch.example/p/2",
         0},
        {"{\"data\":{\"redirect_url\":\"\"}}", "", 0},
        {"{\"data\":{\"other\":\"https://sketch.example/\"}}", "", 0},
        {"{\"data\":\"https://sketch.example/\"}", "", 0},
        {"{\"redirect_url\":\"https://sketch.example/\"}", "", 0},
        {"{\"data\":{\"redirect_url\":\"file:///etc/passwd\"}}", "", 1},
        {"{\"data\":{\"redirect_url\":\"javascript:alert(1)\"}}", "", 1},
        {"{\"data\":{\"redirect_url\":7}}", "", 0},
        {"not json", "", 0},
        {"{\"data\":{\"redirect_url\":\"https://sketch.example/p/3\",\"n\":5e400}}", "", 0},
    };
    for (const Case& c : cases) {
        g_opened.clear();
        told = 0;
        QByteArray body = c.body;
        HeronNet::onPixivSketchReply(body);
        if (*c.opened) {
            ASSERT_EQ(g_opened.size(), 1u) << c.body.toStdString();
            EXPECT_EQ(g_opened[0], QUrl(QString::fromLatin1(c.opened)));
        } else {
            EXPECT_TRUE(g_opened.empty()) << c.body.toStdString();
        }
        EXPECT_EQ(told, c.told) << c.body.toStdString();
    }
    SetMessageBoxRunner(runner);
    zelk::SetUrlOpener(before);
}

} // namespace

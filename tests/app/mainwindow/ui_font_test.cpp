// The interface font follows the interface language, whatever the system's language: the
// real main window, started on an English system with a Language.ini choice (or on a
// Chinese system with none), gives its widgets the CJK face of that language's region.
// Left to the toolkit, Han characters fell back to the face of the system's language
// (the Japanese one on an English system), so Chinese was drawn with Japanese forms.
#include "app/i18n/ui_font.h"
#include "tests/app/mainwindow/main_window_fixture.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace ui_font_test {
namespace {

struct UiFont : ::testing::Test {
    void TearDown() override { ApplyUiFont(zelk::NLanguage(0), false); }
};

TEST_F(UiFont, WidgetsTakeTheFaceOfTheInterfaceLanguage)
{
    const QString startup = QFontInfo(QApplication::font()).family();
    ASSERT_FALSE(startup.contains(QLatin1String("CJK"))) << startup.toStdString();
    const struct {
        const char* what;
        QVariant index; // Language.ini's language/index
        QLocale system;
        QString family; // empty: the start-up font's
    } cases[] = {
        {"Simplified Chinese", 3, QLocale(QLocale::English), "Noto Sans CJK SC"},
        {"Traditional Chinese", 4, QLocale(QLocale::English), "Noto Sans CJK TC"},
        {"Japanese", 2, QLocale(QLocale::English), "Noto Sans CJK JP"},
        {"hiragana", 14, QLocale(QLocale::English), "Noto Sans CJK JP"},
        {"Korean", 5, QLocale(QLocale::English), "Noto Sans CJK KR"},
        {"English", 1, QLocale(QLocale::Chinese, QLocale::China), QString()},
        {"French", 9, QLocale(QLocale::English), QString()},
        {"automatic on a Taiwanese system", QVariant(), QLocale(QLocale::Chinese, QLocale::Taiwan),
         "Noto Sans CJK TC"},
        // After a Chinese window, an English one is back to the start-up font.
        {"automatic on an English system", QVariant(), QLocale(QLocale::English), QString()},
    };
    for (const auto& c : cases) {
        NWindow window(c.index, c.system);
        const QString want = c.family.isEmpty() ? startup : c.family;
        EXPECT_EQ(QFontInfo(window.w->menuBar()->font()).family().toStdString(), want.toStdString())
            << c.what;
        QLabel label(QString::fromUtf8("\xe8\xbe\xb9\xe6\xa1\x86"), window.w.get());
        EXPECT_EQ(QFontInfo(label.font()).family().toStdString(), want.toStdString()) << c.what;
    }
}

} // namespace
} // namespace ui_font_test

// No text of any dialog, panel, main-window or engine topic, in any
// interface language, is unprintable: every character has a real glyph in the installed
// fonts (with Qt's font fallback; glyph 0 is the missing-glyph box). And per language the
// main window built offscreen shows no empty tool hint, no bare "%1" and no character
// without a glyph in its tool tips, status tips and dock titles.
#include "app/i18n/translation_manager.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/heron_qt.h"
#include "tests/app/i18n/catalogue_topics.h"
#include "tests/app/i18n/glyph_check.h"
#include "tests/app/i18n/translation_test_util.h"
#include "zelk/core/qt_settings.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFontDatabase>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace glyphcheck;

// The scripts of the translated tables need a font for Han, kana and Hangul.
TEST(PrintableTexts, FontsForEveryScriptAreInstalled)
{
    const QFontDatabase fonts;
    const std::pair<QFontDatabase::WritingSystem, const char*> needed[] = {
        {QFontDatabase::Japanese, "Japanese"},
        {QFontDatabase::SimplifiedChinese, "Simplified Chinese"},
        {QFontDatabase::TraditionalChinese, "Traditional Chinese"},
        {QFontDatabase::Korean, "Korean"},
        {QFontDatabase::Cyrillic, "Cyrillic"},
        {QFontDatabase::Latin, "Latin"}};
    for (const auto& [system, name] : needed)
        EXPECT_FALSE(fonts.families(system).isEmpty())
            << "no font for " << name << " is installed: scripts/setup installs fonts-noto-cjk (Han, kana, "
            << "Hangul) and fonts-dejavu-core";
}

// An unassigned code point gets the missing-glyph box: the check sees it.
TEST(PrintableTexts, TheCheckSeesACharacterWithoutAGlyph)
{
    std::map<uint, std::string> missing;
    CollectUnprintable(QStringLiteral("ok\u0378"), "probe", &missing);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing.begin()->first, 0x378u);
}

TEST(PrintableTexts, EveryCharacterOfEveryTextHasAGlyph)
{
    std::map<uint, std::string> missing;
    int texts = 0;
    for (const NCatalogueTopic& topic : kCatalogueTopics)
        for (int language = 0; language < kInterfaceLanguageCount; ++language) {
            NTransStateGuard state(language, true);
            for (int id = -1; id <= kLastTopicId; ++id) {
                const QString text = topic.text(id);
                if (text.isEmpty()) continue;
                ++texts;
                CollectUnprintable(text,
                                   std::string(topic.name) + " language " + std::to_string(language) +
                                       " id " + std::to_string(id),
                                   &missing);
            }
        }
    EXPECT_GT(texts, 5000);
    EXPECT_TRUE(missing.empty()) << "characters without a glyph:" << Describe(missing);
}

// The texts the main window shows before any document is open: every action's tool
// tip and status tip, every widget's tool tip and every dock's title.
struct NShownText {
    QString text;
    std::string where;
};

std::vector<NShownText> ShownTexts(const MainWindow& window)
{
    std::vector<NShownText> shown;
    for (const QAction* a : window.findChildren<QAction*>()) {
        const std::string name = "action " + a->objectName().toStdString();
        shown.push_back({a->toolTip(), name + " tool tip"});
        shown.push_back({a->statusTip(), name + " status tip"});
    }
    for (const QWidget* w : window.findChildren<QWidget*>())
        shown.push_back({w->toolTip(), "widget " + w->objectName().toStdString() + " tool tip"});
    for (const QDockWidget* d : window.findChildren<QDockWidget*>())
        shown.push_back({d->windowTitle(), "dock " + d->objectName().toStdString() + " title"});
    return shown;
}

class MainWindowTexts : public ::testing::TestWithParam<int> {};

TEST_P(MainWindowTexts, NoEmptyHintNoBarePlaceholderNoMissingGlyph)
{
    const int language = GetParam();
    NTransStateGuard restore(0, true);
    {
        std::unique_ptr<QSettings> s(zelk::NewSettings(zelk::HQ()->m_dataPath + "Language.ini"));
        s->clear();
        s->setValue("language/index", language + 1);
        zelk::SyncSettings(s.get());
    }
    auto window = std::make_unique<MainWindow>();
    // Language.ini's index is the language number plus one; 1 is English without translation.
    EXPECT_EQ(int(Trans()->Language()), language);
    EXPECT_EQ(Trans()->DoTranslate(), language != 0);

    std::map<uint, std::string> missing;
    for (const NShownText& s : ShownTexts(*window)) {
        EXPECT_FALSE(s.text.contains(QLatin1String("%1"))) << s.where << ": " << s.text.toStdString();
        CollectUnprintable(s.text, s.where, &missing);
    }
    const auto& tools = window->ToolActions();
    ASSERT_EQ(tools.size(), 19u);
    for (const QAction* tool : tools) EXPECT_FALSE(tool->statusTip().trimmed().isEmpty());
    for (const QDockWidget* d : window->findChildren<QDockWidget*>())
        EXPECT_FALSE(d->windowTitle().trimmed().isEmpty()) << d->objectName().toStdString();
    EXPECT_TRUE(missing.empty()) << "characters without a glyph:" << Describe(missing);
    window.reset();
    std::unique_ptr<QSettings> s(zelk::NewSettings(zelk::HQ()->m_dataPath + "Language.ini"));
    s->clear();
    zelk::SyncSettings(s.get());
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowTexts, ::testing::Range(0, kInterfaceLanguageCount));

} // namespace

// The real main window's menu texts in every language choice: the catalogue text of each row
// with an id (six Brush commands add "..."), the built-in text of the rows without one, the
// Edit title's leading blank, and the accelerator suffix removal on exactly its rows. Rows,
// built-in texts and flags come from menu_table.txt, the texts from the written-down
// catalogue tables.
#include "app/i18n/trans_brush_bottom.h"
#include "app/i18n/trans_layer.h"
#include "app/i18n/trans_mh.h"
#include "tests/app/i18n/menu_texts_fixture.h"
#include "tests/app/mainwindow/main_window_fixture.h"

#include <QAction>
#include <QFile>
#include <QMenu>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NMenuRow {
    QString name;
    QString text; // built-in English
    std::string topic;
    int id = -1;
    bool dots = false;
    bool strip = false;
};

std::vector<NMenuRow> LoadMenuRows()
{
    std::vector<NMenuRow> rows;
    QFile file(QStringLiteral(MH_SOURCE_DIR "/tests/app/mainwindow/menu_table.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (line.startsWith(QLatin1Char('#')) || cells.size() != 8) continue;
        NMenuRow row;
        row.name = cells[1];
        row.text = cells[3];
        row.topic = cells[4].toStdString();
        row.id = row.topic == "-" ? -1 : cells[5].toInt();
        row.dots = cells[6] == QLatin1String("y");
        row.strip = cells[7] == QLatin1String("y");
        rows.push_back(row);
    }
    EXPECT_EQ(rows.size(), 329u);
    return rows;
}

const NMenuTexts& Texts() { return LoadedMenuTexts(); }

// The text a row shows once its "(&X)" suffix is gone: the last "(&", closed three
// characters on by the last ")", loses those four characters.
QString WithoutSuffix(QString text)
{
    const int open = text.lastIndexOf(QLatin1String("(&"));
    if (open >= 0 && text.lastIndexOf(QLatin1Char(')')) == open + 3) text.remove(open, 4);
    return text;
}

QString Shown(Ui_MainWindow& ui, const QString& name)
{
    if (QMenu* menu = ui.MenuNamed(name)) return menu->title();
    if (QAction* action = ui.ActionNamed(name)) return action->text();
    ADD_FAILURE() << "no object " << name.toStdString();
    return QString();
}

void SetShown(Ui_MainWindow& ui, const QString& name, const QString& text)
{
    if (QMenu* menu = ui.MenuNamed(name)) menu->setTitle(text);
    if (QAction* action = ui.ActionNamed(name)) action->setText(text);
}

// The text a row's topic gives in the active language, and whether the language words it
// itself (so that it must not read as the English one).
QString CatalogueText(const NMenuRow& row, int language, bool* own)
{
    const NMenuTexts& f = Texts();
    *own = false;
    if (MenuTopicLookup(row.topic)) {
        if (!f.Covers(row.topic, language, row.id)) return f.English(row.topic, row.id);
        *own = true;
        if (const QString* text = f.Text(row.topic, language, row.id)) return *text;
        return MenuTopicLookup(row.topic)(row.id); // wording left free; checked against English below
    }
    // The Brush menu's and the layer properties' topics, checked on their own elsewhere.
    if (row.topic == "Trans_StrMH") return Trans_StrMH(row.id);
    if (row.topic == "Trans_StrBrushBottom") return Trans_StrBrushBottom(row.id);
    if (row.topic == "Trans_StrLayer") return Trans_StrLayer(row.id);
    ADD_FAILURE() << "unknown topic " << row.topic;
    return QString();
}

struct NChoiceCase {
    const char* what;
    QVariant index;
    QLocale locale;
    int language; // the catalogue language of the pass; -1: no pass
    bool englishChosen;
};

class MainWindowMenuTexts : public ::testing::TestWithParam<NChoiceCase> {};

TEST_P(MainWindowMenuTexts, EveryRowShowsItsTopicsTextOrItsBuiltInOne)
{
    const NChoiceCase& c = GetParam();
    NWindow f(c.index, c.locale);
    EXPECT_EQ(int(Trans()->Language()), c.language < 0 ? 0 : c.language);
    const std::vector<NMenuRow> rows = LoadMenuRows();
    int translated = 0, kept = 0, dotted = 0;
    const QRegularExpression recent("^action_File(Folder)?[0-7]$");
    for (const NMenuRow& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // The recent entries show the recent lists from the start on, not a text of theirs.
        if (recent.match(row.name).hasMatch()) {
            ++kept;
            continue;
        }
        const QString shown = Shown(f.ui(), row.name);
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_FALSE(shown.contains(QLatin1String("%1")));
        if (c.language < 0 || row.topic == "-") {
            QString want = row.text;
            if (row.name == QLatin1String("menu_Edit") && !c.englishChosen) want = QStringLiteral(" Edit");
            EXPECT_EQ(shown, want) << CodePoints(shown);
            if (row.topic == "-") ++kept;
            continue;
        }
        bool own = false;
        QString want = CatalogueText(row, c.language, &own);
        ASSERT_FALSE(want.isEmpty());
        if (own && MenuTopicLookup(row.topic) && !Texts().Text(row.topic, c.language, row.id)) {
            EXPECT_NE(want, Texts().English(row.topic, row.id)) << "left in English";
        }
        if (row.dots) {
            want += QStringLiteral("...");
            ++dotted;
        }
        if (row.strip) want = WithoutSuffix(want);
        EXPECT_EQ(shown, want) << "shown " << CodePoints(shown) << "\nwant  " << CodePoints(want);
        ++translated;
    }
    EXPECT_EQ(kept, 68);
    EXPECT_EQ(translated, c.language < 0 ? 0 : 261);
    EXPECT_EQ(dotted, c.language < 0 ? 0 : 6);
    // The Edit title leads with a blank unless English was chosen.
    EXPECT_EQ(f.ui().menu_Edit->title().startsWith(QLatin1Char(' ')), !c.englishChosen);
}

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

INSTANTIATE_TEST_SUITE_P(
    Choices, MainWindowMenuTexts,
    ::testing::Values(
        NChoiceCase{"auto Japanese", 0, QLocale(QLocale::Japanese, QLocale::Japan), 1, false},
        NChoiceCase{"auto Taiwanese", 0, QLocale(QLocale::Chinese, QLocale::Taiwan), 3, false},
        NChoiceCase{"auto Italian", 0, QLocale(QLocale::Italian, QLocale::Italy), -1, false},
        NChoiceCase{"auto English", 0, kEnglish, -1, true}, NChoiceCase{"English", 1, kEnglish, -1, true},
        NChoiceCase{"Japanese", 2, kEnglish, 1, false}, NChoiceCase{"ChineseSimp", 3, kEnglish, 2, false},
        NChoiceCase{"ChineseTrad", 4, kEnglish, 3, false}, NChoiceCase{"Korean", 5, kEnglish, 4, false},
        NChoiceCase{"Portugues", 6, kEnglish, 5, false}, NChoiceCase{"Spanish", 7, kEnglish, 6, false},
        NChoiceCase{"German", 8, kEnglish, 7, false}, NChoiceCase{"French", 9, kEnglish, 8, false},
        NChoiceCase{"Russian", 10, kEnglish, 9, false}, NChoiceCase{"Hindi", 11, kEnglish, 10, false},
        NChoiceCase{"Bengali", 12, kEnglish, 11, false}, NChoiceCase{"Polish", 13, kEnglish, 12, false},
        NChoiceCase{"Hiragana", 14, kEnglish, 13, false}),
    [](const ::testing::TestParamInfo<NChoiceCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

struct NShownCase {
    int index;
    const char* object;
    const char* shown; // UTF-8, as the window starts here
};

class MainWindowSuffixRemoval : public ::testing::TestWithParam<NShownCase> {};

// The window starts with the suffixes already gone where the menus mark them; a second
// removal finds nothing more to take.
TEST_P(MainWindowSuffixRemoval, StartsWithoutTheSuffixWhereMarked)
{
    const NShownCase& c = GetParam();
    NWindow f(c.index, kEnglish);
    const QString name = QString::fromLatin1(c.object);
    EXPECT_EQ(Shown(f.ui(), name), QString::fromUtf8(c.shown)) << CodePoints(Shown(f.ui(), name));
    f.w->RemoveActionsKakkoMac();
    EXPECT_EQ(Shown(f.ui(), name), QString::fromUtf8(c.shown)) << CodePoints(Shown(f.ui(), name));
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, MainWindowSuffixRemoval,
    ::testing::Values(NShownCase{1, "menu_File", "&File"}, NShownCase{1, "menu_Edit", "&Edit"},
                      NShownCase{1, "action_SelectAll", "&All"}, NShownCase{2, "menu_File", "ファイル"},
                      NShownCase{2, "action_FileSave", "保存"}, NShownCase{2, "menu_Edit", " 編集"},
                      NShownCase{2, "action_BrushSizeEdit", "ブラシサイズの編集..."},
                      NShownCase{2, "menu_Anime", "アニメーション(&A)"},
                      NShownCase{2, "action_SnapGrid", "グリッド(&G)"}, NShownCase{2, "menu_Help", "&Help"},
                      NShownCase{2, "action_HelpAbout", "&About..."}, NShownCase{14, "menu_File", "ふぁいる"},
                      NShownCase{14, "action_FileSave", "ほぞん"},
                      NShownCase{14, "action_FileSaveAs", "Save As..."}, NShownCase{11, "menu_File", "File"},
                      NShownCase{11, "action_FileSaveAsDate", "Export As (Specify Date)..."},
                      NShownCase{11, "action_HelpMT", "Optimize with Multi-Thread Processing"},
                      NShownCase{11, "action_FilterMotionBlur", "Motion Blur ..."},
                      NShownCase{9, "action_FileRasterize", "Pixellisation ..."},
                      NShownCase{1, "action_FilterRadialBlur", "&Radial Blur..."},
                      NShownCase{2, "action_FilterRadialBlur", "&Radial Blur..."},
                      NShownCase{14, "action_FilterRadialBlur", "&Radial Blur..."}));

// Every object carries a suffix; the removal takes it off exactly the 208 rows marked for it.
TEST(MainWindowSuffixRemoval, TouchesExactlyTheMarkedRows)
{
    NWindow f(1, kEnglish);
    const std::vector<NMenuRow> rows = LoadMenuRows();
    for (const NMenuRow& row : rows) SetShown(f.ui(), row.name, row.name + QStringLiteral("(&Q)"));
    f.w->RemoveActionsKakkoMac();
    int stripped = 0, menus = 0;
    for (const NMenuRow& row : rows) {
        const QString shown = Shown(f.ui(), row.name);
        EXPECT_EQ(shown, row.strip ? row.name : row.name + QStringLiteral("(&Q)")) << row.name.toStdString();
        if (shown == row.name) {
            ++stripped;
            menus += row.name.startsWith(QLatin1String("menu_"));
        }
    }
    EXPECT_EQ(stripped, 208);
    EXPECT_EQ(menus, 16);
}

// A missing catalogue text keeps what the object shows; the six Brush rows then show no bare
// full stops.
TEST(MainWindowTexts, AnEmptyTextLeavesTheTitleOrTextAsItWas)
{
    NWindow f(1, kEnglish);
    QMenu* menu = f.ui().menu_File;
    QAction* action = f.ui().action_BrushAdd;
    MainWindow::sMenu(menu, QString());
    MainWindow::sMenu(menu, QStringLiteral(""));
    MainWindow::sAction(action, QString());
    EXPECT_EQ(menu->title(), "&File");
    EXPECT_EQ(action->text(), "Add Brush...");
    MainWindow::sMenu(menu, QStringLiteral(" x"));
    MainWindow::sAction(action, QStringLiteral("y"));
    EXPECT_EQ(menu->title(), " x");
    EXPECT_EQ(action->text(), "y");
    EXPECT_EQ(MainWindow::Str(66),
              QStringLiteral("In order to update the language setting, the program will be "
                             "closed.  Please restart the program after closing."));
    EXPECT_TRUE(MainWindow::Str(-1).isEmpty());
}

} // namespace

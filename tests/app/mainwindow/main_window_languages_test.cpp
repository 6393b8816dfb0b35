// The real main window's menu texts in every language choice: the catalogue text of each row
// with an id (six Brush commands add "..."), the built-in text of the rows without one, the
// Edit title's leading blank, and the accelerator suffix removal on exactly its rows. Rows,
// built-in texts and flags come from menu_table.txt, the texts from the written-down
// catalogue tables. Also the whole menu bar walked as a user opens it, in every language:
// entries, separators, texts, check marks and what stays hidden.
#include "app/i18n/trans_brush_bottom.h"
#include "app/i18n/trans_layer.h"
#include "app/i18n/trans_mh.h"
#include "tests/app/i18n/menu_texts_fixture.h"
#include "tests/app/mainwindow/main_window_fixture.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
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

// The fourteen choices of the Language menu, each under an English system locale.
std::vector<NChoiceCase> ChosenLanguages()
{
    return {
        NChoiceCase{"English", 1, kEnglish, -1, true},     NChoiceCase{"Japanese", 2, kEnglish, 1, false},
        NChoiceCase{"ChineseSimp", 3, kEnglish, 2, false}, NChoiceCase{"ChineseTrad", 4, kEnglish, 3, false},
        NChoiceCase{"Korean", 5, kEnglish, 4, false},      NChoiceCase{"Portugues", 6, kEnglish, 5, false},
        NChoiceCase{"Spanish", 7, kEnglish, 6, false},     NChoiceCase{"German", 8, kEnglish, 7, false},
        NChoiceCase{"French", 9, kEnglish, 8, false},      NChoiceCase{"Russian", 10, kEnglish, 9, false},
        NChoiceCase{"Hindi", 11, kEnglish, 10, false},     NChoiceCase{"Bengali", 12, kEnglish, 11, false},
        NChoiceCase{"Polish", 13, kEnglish, 12, false},    NChoiceCase{"Hiragana", 14, kEnglish, 13, false}};
}

// The automatic choice under four system locales, then every chosen language.
std::vector<NChoiceCase> AllChoices()
{
    std::vector<NChoiceCase> cases = {
        NChoiceCase{"auto Japanese", 0, QLocale(QLocale::Japanese, QLocale::Japan), 1, false},
        NChoiceCase{"auto Taiwanese", 0, QLocale(QLocale::Chinese, QLocale::Taiwan), 3, false},
        NChoiceCase{"auto Italian", 0, QLocale(QLocale::Italian, QLocale::Italy), -1, false},
        NChoiceCase{"auto English", 0, kEnglish, -1, true}};
    for (const NChoiceCase& c : ChosenLanguages()) cases.push_back(c);
    return cases;
}

std::string ChoiceName(const ::testing::TestParamInfo<NChoiceCase>& info)
{
    std::string name = info.param.what;
    for (char& ch : name)
        if (ch == ' ') ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Choices, MainWindowMenuTexts, ::testing::ValuesIn(AllChoices()), ChoiceName);

// The menu bar as the table lays it out, one line an entry: the container, the entry ("-"
// for a separator) and whether the entry can carry a check mark.
std::string TableStructure()
{
    std::string lines;
    QFile file(QStringLiteral(MH_SOURCE_DIR "/tests/app/mainwindow/menu_table.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() == 2) lines += (cells[0] + QStringLiteral("\t-\n")).toStdString();
        if (cells.size() == 8)
            lines +=
                (cells[0] + QLatin1Char('\t') + cells[1] + QLatin1Char('\t') + cells[2] + QLatin1Char('\n'))
                    .toStdString();
    }
    return lines;
}

// What the walk finds of one entry.
struct NDumpLine {
    QString structure; // as TableStructure writes it
    QString name, text;
    bool checkable = false, checked = false, visible = true;
};

// A menu's entries, then each submenu's after them, as the table lists them.
void Walk(QMenu* menu, std::vector<NDumpLine>& out)
{
    std::vector<QMenu*> submenus;
    for (QAction* a : menu->actions()) {
        NDumpLine line;
        if (a->isSeparator()) {
            line.structure = menu->objectName() + QStringLiteral("\t-");
            out.push_back(line);
            continue;
        }
        line.name = a->menu() ? a->menu()->objectName() : a->objectName();
        line.text = a->menu() ? a->menu()->title() : a->text();
        line.checkable = a->isCheckable();
        line.checked = a->isChecked();
        line.visible = a->isVisible();
        line.structure = menu->objectName() + QLatin1Char('\t') + line.name + QLatin1Char('\t') +
                         QLatin1String(line.checkable ? "y" : "n");
        out.push_back(line);
        if (a->menu()) submenus.push_back(a->menu());
    }
    for (QMenu* submenu : submenus) Walk(submenu, out);
}

// Every top-level menu announced as a user opens it, then walked in order; submenus
// are brought up to date with their top-level menu.
std::vector<NDumpLine> DumpMenuBar(Ui_MainWindow& ui)
{
    std::vector<NDumpLine> out;
    for (QAction* top : ui.menuBar->actions()) {
        QMenu* menu = top->menu();
        if (!menu) continue;
        emit menu->aboutToShow();
        NDumpLine line;
        line.name = menu->objectName();
        line.text = menu->title();
        line.visible = top->isVisible();
        line.structure = QStringLiteral("menuBar\t") + line.name + QStringLiteral("\tn");
        out.push_back(line);
        Walk(menu, out);
        emit menu->aboutToHide();
    }
    return out;
}

std::string DumpText(const std::vector<NDumpLine>& dump, bool states)
{
    std::string text;
    for (const NDumpLine& l : dump) {
        text += l.structure.toStdString();
        if (states)
            text += '\t' + l.text.toStdString() + (l.checked ? "\t[x]" : "") + (l.visible ? "" : "\thidden");
        text += '\n';
    }
    return text;
}

// What a fresh start without a document keeps out of sight: the entries this platform never
// shows, the empty recent lists, the saved snaps of no document and the debug submenu of a
// debug log that was never opened.
bool HiddenAtStart(const QString& name)
{
    static const QRegularExpression always(
        "^(action_FileExportMP4|action_FileStylusAPI|action_File(Folder)?[0-7]|action_Snap[0-9]|"
        "action_LayerAdd(Pen|Adjust|64|LM)|action_Layer(Remove|Apply|Enable)LM|action_LayerConvert64|"
        "action_Filter(ColorBalance|RadialBlur|Median|Swirl|Wave)|action_ColorSelectedPalette|"
        "action_BrushListSimple|action_AnimeTimeline(Settings)?|action_ToolLiquify|action_WindowP[01]|"
        "action_HelpDebugDialog|action_HelpUseMhConfig|action_Help(Hindi|Bengali|Polish)|menu_HelpDebug)$");
    return always.match(name).hasMatch();
}

// The choices that stay exclusive without action groups, as a fresh start leaves them: the
// brush tool, no snap, the colour bar and the chosen language.
bool CheckedAtStart(const QString& name, int languageIndex)
{
    static const char* const languages[] = {
        "action_HelpAuto",        "action_HelpEnglish", "action_HelpJapanese",  "action_HelpChineseSimp",
        "action_HelpChineseTrad", "action_HelpKorean",  "action_HelpPortugues", "action_HelpSpanish",
        "action_HelpGerman",      "action_HelpFrench",  "action_HelpRussian",   "action_HelpHindi",
        "action_HelpBengali",     "action_HelpPolish"};
    if (name.startsWith(QLatin1String("action_Help")) && name != QLatin1String("action_HelpFastQVP")) {
        for (int i = 0; i < 14; ++i)
            if (name == QLatin1String(languages[i])) return i == languageIndex;
    }
    return name == QLatin1String("action_ToolBrush") || name == QLatin1String("action_SnapOff") ||
           name == QLatin1String("action_ColorBar") || name == QLatin1String("action_HelpFastQVP");
}

// The groups CheckedAtStart speaks for; the other check marks follow settings that the menu
// rule tests cover situation by situation.
bool InExclusiveGroup(const QString& name)
{
    static const QRegularExpression groups(
        "^(action_Tool.*|action_Snap(Off|Parallel|Crisscross|Four|Radial|Circle|Curve|3D)|"
        "action_Color(Bar|Wheel)|action_Help(Auto|English|Japanese|ChineseSimp|ChineseTrad|Korean|"
        "Portugues|Spanish|German|French|Russian|Hindi|Bengali|Polish)|action_HelpFastQVP)$");
    return groups.match(name).hasMatch();
}

class MainWindowMenuBarWalk : public ::testing::TestWithParam<NChoiceCase> {};

TEST_P(MainWindowMenuBarWalk, ShowsTheTablesEntriesTextsAndStatesWithoutSuffixes)
{
    const NChoiceCase& c = GetParam();
    NWindow f(c.index, c.locale);
    f.w->resize(1000, 700);
    f.w->show();
    const std::vector<NDumpLine> dump = DumpMenuBar(f.ui());
    EXPECT_EQ(DumpText(dump, false), TableStructure());

    std::map<QString, NMenuRow> rows;
    for (const NMenuRow& row : LoadMenuRows()) rows[row.name] = row;
    const QRegularExpression placeholder("^action_(File(Folder)?[0-7]|Snap[0-9])$");
    const QRegularExpression suffix("\\(&.\\)");
    for (const NDumpLine& l : dump) {
        if (l.name.isEmpty()) continue;
        SCOPED_TRACE(l.name.toStdString());
        const auto it = rows.find(l.name);
        ASSERT_NE(it, rows.end());
        const NMenuRow& row = it->second;
        EXPECT_EQ(l.visible, !HiddenAtStart(l.name));
        if (InExclusiveGroup(l.name)) EXPECT_EQ(l.checked, CheckedAtStart(l.name, c.index.toInt()));
        if (!l.checkable) EXPECT_FALSE(l.checked);
        // No document and no recent list: the placeholders stay out of sight with the
        // form's text.
        if (placeholder.match(l.name).hasMatch()) {
            EXPECT_EQ(l.text.toStdString(), row.text.toStdString());
            continue;
        }
        QString want = row.text;
        if (row.name == QLatin1String("menu_Edit") && !c.englishChosen) want = QStringLiteral(" Edit");
        if (c.language >= 0 && row.topic != "-") {
            bool own = false;
            want = CatalogueText(row, c.language, &own);
            if (row.dots) want += QStringLiteral("...");
        }
        if (row.strip) want = WithoutSuffix(want);
        EXPECT_EQ(l.text.toStdString(), want.toStdString())
            << "shown " << CodePoints(l.text) << "\nwant  " << CodePoints(want);
        if (row.strip) EXPECT_FALSE(suffix.match(l.text).hasMatch()) << CodePoints(l.text);
    }
    // The docks and the status bar are shown with the window, and the Window menu says so.
    const std::pair<QAction*, TMenuPanel> docks[] = {{f.ui().action_WindowColor, TMenuPanel::Color},
                                                     {f.ui().action_WindowPalette, TMenuPanel::Palette},
                                                     {f.ui().action_WindowLayer, TMenuPanel::Layer},
                                                     {f.ui().action_WindowBrush, TMenuPanel::Brush},
                                                     {f.ui().action_WindowNavigator, TMenuPanel::Navigator}};
    for (const auto& d : docks) {
        QDockWidget* dock = f.w->Dock(d.second);
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(d.first->isChecked(), dock->isVisible()) << d.first->objectName().toStdString();
    }
    EXPECT_EQ(f.ui().action_WindowStatus->isChecked(), f.w->statusBar()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowMenuBarWalk, ::testing::ValuesIn(ChosenLanguages()),
                         ChoiceName);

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

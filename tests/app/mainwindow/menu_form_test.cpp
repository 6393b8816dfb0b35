// The main window's form, built on a real QMainWindow and walked through Qt's own menu
// objects, against menu_table.txt: a separate transcription of every menu row (container,
// entry or "-" for a separator, checkable, built-in text, catalogue topic and id, "..." and
// accelerator-strip flags).
#include "app/mainwindow/ui_mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTranslator>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <vector>

// Readable failure messages for Qt strings and string lists.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// One table row. A separator row sets only the container, so its empty entry is what tells it
// apart and the other fields keep these defaults. An id of -1 means the row has no catalogue id; 0
// and up count as real ids.
struct FixtureRow {
    QString in;    // "menuBar" or a menu's object name
    QString entry; // object name; empty for a separator
    bool checkable = false;
    QString text;
    QString topic; // catalogue function, "-" without one
    int id = -1;
    bool dots = false;
    bool strip = false;
};

// Appends the parsed rows to the caller's list and reports the first problem through error. On
// failure the list may already hold the rows read before the bad line, so callers must look at the
// return value first.
bool LoadFixture(std::vector<FixtureRow>* rows, QString* error)
{
    QFile file(QStringLiteral(MH_SOURCE_DIR "/tests/app/mainwindow/menu_table.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    // The file is opened without text translation and cut at line feeds only, so it has to use
    // bare line feeds: a carriage return would stay in the last cell and make a "y" there compare
    // unequal.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The empty piece after the final line feed is dropped here too; without that it would
        // fail the cell count below.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        FixtureRow row;
        row.in = cells[0];
        // Separators have two cells instead of eight, so they must be taken out before the size
        // check.
        if (cells.size() == 2 && cells[1] == QLatin1String("-")) {
            rows->push_back(row);
            continue;
        }
        // The cells are indexed up to 7 below, so exactly eight are required. Empty cells count,
        // because split keeps them.
        if (cells.size() != 8) {
            *error = QStringLiteral("bad fixture line: ") + line;
            return false;
        }
        row.entry = cells[1];
        row.checkable = cells[2] == QLatin1String("y");
        row.text = cells[3];
        row.topic = cells[4];
        // The id cell is read only when the row names a topic. Without one the id is forced to -1,
        // whatever the cell holds, as toInt would turn a non-number into 0, which counts as an id.
        row.id = row.topic == QLatin1String("-") ? -1 : cells[5].toInt();
        row.dots = cells[6] == QLatin1String("y");
        row.strip = cells[7] == QLatin1String("y");
        rows->push_back(row);
    }
    return true;
}

// Turns the form's topic into the spelling used in the table's topic column, so the two can be
// compared as text. The switch has no default, which lets a compiler point out a topic added to
// the enum but not here.
const char* TopicName(Ui_MainWindow::TTopic topic)
{
    using T = Ui_MainWindow::TTopic;
    switch (topic) {
    case T::None: return "-";
    case T::MenuFile: return "Trans_StrMenuFile";
    case T::MenuEdit: return "Trans_StrMenuEdit";
    case T::MenuLayer: return "Trans_StrMenuLayer";
    case T::MenuSelect: return "Trans_StrMenuSelect";
    case T::MenuSnap: return "Trans_StrMenuSnap";
    case T::MenuColor: return "Trans_StrMenuColor";
    case T::MenuView: return "Trans_StrMenuView";
    case T::MenuAnime: return "Trans_StrMenuAnime";
    case T::MenuTool: return "Trans_StrMenuTool";
    case T::MenuWindow: return "Trans_StrMenuWindow";
    case T::MenuHelp: return "Trans_StrMenuHelp";
    case T::MH: return "Trans_StrMH";
    case T::Layer: return "Trans_StrLayer";
    case T::BrushBottom: return "Trans_StrBrushBottom";
    }
    // Reached by a value without a case above; the comparison with the table then fails and shows
    // the question mark.
    return "?";
}

// How an entry of a menu shows in Qt: "-" for a separator, a submenu by its menu's name.
QString EntryName(const QAction* action)
{
    // The separator test comes first because a separator's own object name would not say what it
    // is. A submenu's entry is the menu's own action, so the name is taken from the menu behind
    // it.
    if (action->isSeparator()) return QStringLiteral("-");
    if (action->menu()) return action->menu()->objectName();
    return action->objectName();
}

// Works for the menu bar and for menus alike, since both are widgets that keep their actions in
// the order they were added. That order is what the tests compare.
QStringList Entries(const QWidget* container)
{
    QStringList names;
    for (const QAction* action : container->actions()) names << EntryName(action);
    return names;
}

// Google Test builds a new fixture object for each test, so each one starts with a freshly read
// table and an untouched form.
class MenuFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(LoadFixture(&rows, &error)) << error.toStdString();
        // 13 menu-bar rows, 316 entries inside menus and 94 separators, 423 rows together. A fatal
        // failure in SetUp keeps the test body from running, so the tests can rely on a complete
        // table.
        ASSERT_EQ(rows.size(), 13u + 316u + 94u);
        ui.setupUi(&window);
    }

    std::vector<FixtureRow> rows;
    // The window owns the objects the form creates, as the parent checks below confirm, so the
    // pointers in ui are good only while this window lives.
    QMainWindow window;
    Ui_MainWindow ui;
};

// Groups the table rows by container and compares them with what the built menus report, then
// checks the order of the form's own menu list and the parts of the main window.
TEST_F(MenuFormTest, MenusHoldTheirEntriesInOrderUnderTheirParents)
{
    std::map<QString, QStringList> expected; // container -> entries in order
    std::map<QString, QString> parentOf;     // menu -> its container
    int separators = 0, entries = 0;
    for (const FixtureRow& row : rows) {
        const QString name = row.entry.isEmpty() ? QStringLiteral("-") : row.entry;
        // Rows are appended in file order, so the order of lines in the table is the expected
        // order of entries.
        expected[row.in] << name;
        if (row.entry.isEmpty()) ++separators;
        if (row.entry.startsWith(QLatin1String("menu_"))) parentOf[row.entry] = row.in;
        // Submenus count as entries of the menu that holds them, but the 13 rows of the menu bar
        // do not: 305 actions and 11 submenus make the 316.
        if (!row.entry.isEmpty() && row.in != QLatin1String("menuBar")) ++entries;
    }
    EXPECT_EQ(separators, 94);
    EXPECT_EQ(entries, 316);

    // QMainWindow::menuBar() creates an empty bar when none was set, so comparing pointers shows
    // that the form's bar was really installed. The status bar further down works the same way.
    ASSERT_EQ(window.menuBar(), ui.menuBar);
    EXPECT_EQ(ui.menuBar->objectName(), QStringLiteral("menuBar"));
    EXPECT_EQ(Entries(ui.menuBar),
              QStringList({"menu_File", "menu_Edit", "menu_Layer", "menu_Filter", "menu_Select", "menu_Snap",
                           "menu_Color", "menu_Brush", "menu_View", "menu_Anime", "menu_Tool", "menu_Window",
                           "menu_Help"}));
    QStringList titles;
    for (const QAction* action : ui.menuBar->actions()) titles << action->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Layer", "Filte&r", "&Select", "S&nap", "&Color",
                                   "&Brush", "&View", "&Animation", "&Tool", "&Window", "&Help"}));

    // The search is recursive, so it finds the 13 menus of the bar and the 11 nested below them.
    const QList<QMenu*> menus = window.findChildren<QMenu*>();
    ASSERT_EQ(menus.size(), 24);
    ASSERT_EQ(parentOf.size(), 24u);
    int builtSeparators = 0, builtEntries = 0;
    for (const QMenu* menu : menus) {
        SCOPED_TRACE(menu->objectName().toStdString());
        // This check has to precede the lookups with square brackets, which would silently insert
        // an empty value for an unknown menu.
        ASSERT_EQ(parentOf.count(menu->objectName()), 1u);
        ASSERT_NE(menu->parent(), nullptr);
        EXPECT_EQ(menu->parent()->objectName(), parentOf[menu->objectName()]);
        EXPECT_EQ(Entries(menu), expected[menu->objectName()]);
        // The conditional picks one of the two counters itself, not a copy of its value, so the
        // increment lands in the chosen variable.
        for (const QAction* action : menu->actions())
            (action->isSeparator() ? builtSeparators : builtEntries)++;
    }
    EXPECT_EQ(builtSeparators, 94);
    EXPECT_EQ(builtEntries, 316);

    std::vector<QString> memberOrder;
    // A null member becomes an empty name, so a menu that was never created shows up as a
    // difference in the list instead of a crash.
    for (const QMenu* menu : ui.Menus()) memberOrder.push_back(menu ? menu->objectName() : QString());
    EXPECT_EQ(memberOrder,
              std::vector<QString>({"menu_File",          "menu_FileRecent",    "menu_FileRecentFolder",
                                    "menu_FileLapse",     "menu_Edit",          "menu_Layer",
                                    "menu_LayerRotate",   "menu_LayerMove",     "menu_LayerConvert",
                                    "menu_LayerMaterial", "menu_LayerProperty", "menu_Filter",
                                    "menu_Select",        "menu_Snap",          "menu_Color",
                                    "menu_Brush",         "menu_View",          "menu_Anime",
                                    "menu_Tool",          "menu_Window",        "menu_Help",
                                    "menu_HelpLanguage",  "menu_HelpDebug",     "menu_HelpInitData"}));

    ASSERT_EQ(window.centralWidget(), ui.centralWidget);
    EXPECT_EQ(ui.centralWidget->objectName(), QStringLiteral("centralWidget"));
    ASSERT_EQ(window.statusBar(), ui.statusBar);
    EXPECT_EQ(ui.statusBar->objectName(), QStringLiteral("statusBar"));
    // The casts give the three pointers one common type, which a braced list in a range loop
    // needs.
    for (const QObject* part : {static_cast<QObject*>(ui.centralWidget), static_cast<QObject*>(ui.menuBar),
                                static_cast<QObject*>(ui.statusBar)})
        EXPECT_EQ(part->parent(), &window);
}

TEST_F(MenuFormTest, ActionsAreNamedWindowChildrenCheckableAsListed)
{
    // Only direct children are wanted: the menus' own actions belong to the menus and would
    // otherwise be counted as well. The 305 are the 329 named entries of the table less its 24
    // menus.
    const QList<QAction*> children = window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), 305);
    std::set<QString> names;
    for (const QAction* action : children) names.insert(action->objectName());
    // Two actions sharing a name would make the set smaller than the list, and a lookup by name
    // would then be ambiguous.
    EXPECT_EQ(names.size(), 305u);

    int checkable = 0;
    for (const FixtureRow& row : rows) {
        if (!row.entry.startsWith(QLatin1String("action_"))) continue;
        SCOPED_TRACE(row.entry.toStdString());
        QAction* action = ui.ActionNamed(row.entry);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), row.entry);
        EXPECT_EQ(action->parent(), &window);
        EXPECT_EQ(names.count(row.entry), 1u);
        EXPECT_EQ(action->isCheckable(), row.checkable);
        // Being checkable is part of the form, but being checked is not: right after setupUi no
        // entry carries a check mark.
        EXPECT_FALSE(action->isChecked());
        if (action->isCheckable()) ++checkable;
    }
    EXPECT_EQ(checkable, 101);
    for (QAction* convert : {ui.action_LayerConvert64, ui.action_LayerConvert32, ui.action_LayerConvert8})
        EXPECT_FALSE(convert->isCheckable());

    // Members hold the objects of their names, in groups by menu-bar menu.
    EXPECT_EQ(ui.action_FileNew->objectName(), QStringLiteral("action_FileNew"));
    EXPECT_EQ(ui.action_toolDivide->objectName(), QStringLiteral("action_toolDivide"));
    EXPECT_EQ(ui.action_HelpRestoreGrads->objectName(), QStringLiteral("action_HelpRestoreGrads"));
    EXPECT_EQ(ui.menu_HelpInitData->objectName(), QStringLiteral("menu_HelpInitData"));
    EXPECT_EQ(ui.MenuNamed(QStringLiteral("menu_LayerMove")), ui.menu_LayerMove);
    // Lookups are case sensitive and return null for an unknown name: the real action has a small
    // "t" in toolDivide. The menu bar is not a menu, so the next lookup finds nothing either.
    EXPECT_EQ(ui.ActionNamed(QStringLiteral("action_ToolDivide")), nullptr);
    EXPECT_EQ(ui.MenuNamed(QStringLiteral("menuBar")), nullptr);

    // The form's action list has to follow the order of the menu bar. Each action is traced to its
    // top menu, and the position of that menu may stay the same or grow from one action to the
    // next, but never drop.
    const QList<QAction*> bar = ui.menuBar->actions();
    ASSERT_EQ(ui.Actions().size(), 305u);
    int group = 0;
    for (const QAction* action : ui.Actions()) {
        ASSERT_NE(action, nullptr);
        // Starts at the first widget the action was added to; value(0) gives null instead of
        // failing when it was added to none. The loop then climbs from parent to parent until it
        // reaches a menu directly on the bar, so an action in a submenu of menu_Layer ends at
        // menu_Layer, position 2.
        const QMenu* top = qobject_cast<QMenu*>(action->associatedWidgets().value(0));
        while (top && top->parent() != ui.menuBar) top = qobject_cast<QMenu*>(top->parent());
        ASSERT_NE(top, nullptr) << action->objectName().toStdString();
        const int at = bar.indexOf(top->menuAction());
        // A top menu missing from the bar gives -1, which also fails here because group starts at
        // 0.
        EXPECT_GE(at, group) << action->objectName().toStdString();
        group = at;
    }
}

// Checks the texts against the table and that the other properties still have the values of a
// newly made QAction, so whatever sets icons, shortcuts or tips has to do so after setupUi.
TEST_F(MenuFormTest, TextsAreTheBuiltInEnglishAndNothingElseIsSet)
{
    EXPECT_EQ(window.objectName(), QStringLiteral("MainWindow"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("MainWindow"));
    EXPECT_EQ(window.dockOptions(), QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

    for (const FixtureRow& row : rows) {
        if (row.entry.isEmpty()) continue;
        SCOPED_TRACE(row.entry.toStdString());
        // Menus are compared by title only; the property checks after this block apply to plain
        // actions.
        if (row.entry.startsWith(QLatin1String("menu_"))) {
            const QMenu* menu = ui.MenuNamed(row.entry);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->title(), row.text);
            continue;
        }
        const QAction* action = ui.ActionNamed(row.entry);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), row.text);
        EXPECT_TRUE(action->icon().isNull());
        EXPECT_TRUE(action->shortcut().isEmpty());
        EXPECT_TRUE(action->statusTip().isEmpty());
        EXPECT_TRUE(action->whatsThis().isEmpty());
        EXPECT_FALSE(action->data().isValid());
        EXPECT_EQ(action->menuRole(), QAction::TextHeuristicRole);
        EXPECT_EQ(action->actionGroup(), nullptr);
        // Without a tip of its own an action derives one from its text, leaving out the mnemonic
        // mark. A fresh action with the same text supplies the expected value without repeating
        // Qt's rule here.
        QAction plain;
        plain.setText(action->text());
        EXPECT_EQ(action->toolTip(), plain.toolTip()); // Qt's own tip from the text: none was set
    }
    EXPECT_EQ(ui.action_SelectAll->text(), QStringLiteral("&All"));
    EXPECT_EQ(ui.action_FileSaveAs->text(), QStringLiteral("Save &As..."));
    EXPECT_EQ(ui.action_FileExportAPNG->text(), QStringLiteral("Export as APNG..."));
    EXPECT_EQ(ui.menu_HelpLanguage->title(), QStringLiteral("&Language"));
    EXPECT_EQ(ui.menu_HelpDebug->title(), QStringLiteral("&Debug"));
}

// The key underlined in a menu text ("&&" is a plain ampersand); a null QChar without one.
QChar Mnemonic(const QString& text)
{
    // Stops one short of the end because the key is the character after the mark, so a lone "&" at
    // the end yields none. "Filte&r" gives "r".
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        // Lower case makes "&S" and "&s" count as the same key, as they are on the keyboard.
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
        // Steps over the second half of a pair. In "A&&B" the scan moves from index 1 to 3;
        // otherwise the second "&" would be taken as marking "B".
        ++i;
    }
    return QChar();
}

// Two entries of one menu with the same underlined key make that key only move the
// highlight between them: Alt+V, S would no longer release the view's rotation.
TEST_F(MenuFormTest, UnderlinedKeysAreUniqueWithinEachMenu)
{
    // The rule is checked for the direct entries of these eight containers; their submenus are not
    // walked into, since a submenu has its own set of keys.
    const QWidget* containers[] = {ui.menuBar,   ui.menu_Edit,  ui.menu_Color, ui.menu_Brush,
                                   ui.menu_View, ui.menu_Anime, ui.menu_Tool,  ui.menu_Window};
    for (const QWidget* container : containers) {
        SCOPED_TRACE(container->objectName().toStdString());
        std::map<QChar, QString> seen;
        for (const QAction* action : container->actions()) {
            const QString text = action->menu() ? action->menu()->title() : action->text();
            const QChar key = Mnemonic(text);
            // Separators and texts without a mark all give the null key and would otherwise
            // collide with each other.
            if (key.isNull()) continue;
            // When the key is already taken, emplace leaves the map alone and returns the earlier
            // entry, so the message can name both texts.
            const auto taken = seen.emplace(key, text);
            EXPECT_TRUE(taken.second)
                << "\"" << text.toStdString() << "\" and \"" << taken.first->second.toStdString() << "\"";
        }
    }
}

// Compares the form's static entry list with the table in both directions: names must be unique
// and number 329, and each table row must find its entry with the same topic, id and flags.
TEST_F(MenuFormTest, CatalogueColumnsMatchEveryRow)
{
    // The map keeps pointers to the entries, so Entries() must refer to storage that outlives the
    // loop.
    std::map<QString, const Ui_MainWindow::NEntry*> byName;
    int separators = 0;
    for (const Ui_MainWindow::NEntry& entry : Ui_MainWindow::Entries()) {
        if (entry.kind == Ui_MainWindow::TKind::Separator) {
            ++separators;
            continue;
        }
        EXPECT_TRUE(byName.emplace(QLatin1String(entry.name), &entry).second) << entry.name;
    }
    EXPECT_EQ(separators, 94);
    ASSERT_EQ(byName.size(), 329u);

    int withId = 0, menusWithId = 0, dots = 0, stripped = 0, menusStripped = 0;
    for (const FixtureRow& row : rows) {
        if (row.entry.isEmpty()) continue;
        SCOPED_TRACE(row.entry.toStdString());
        // Ends the test before the lookup below, which for a missing name would insert a null
        // pointer and then dereference it.
        ASSERT_EQ(byName.count(row.entry), 1u);
        const Ui_MainWindow::NEntry& entry = *byName[row.entry];
        EXPECT_EQ(QLatin1String(TopicName(entry.topic)), row.topic);
        EXPECT_EQ(entry.id, row.id);
        EXPECT_EQ(entry.AppendsDots(), row.dots);
        EXPECT_EQ(entry.Stripped(), row.strip);
        const bool isMenu = row.entry.startsWith(QLatin1String("menu_"));
        // Each comparison adds 0 or 1. These sums are taken over the table, not over the form, so
        // the totals below notice an edit to the table itself.
        withId += row.id >= 0;
        menusWithId += row.id >= 0 && isMenu;
        dots += row.dots;
        stripped += row.strip;
        menusStripped += row.strip && isMenu;
    }
    EXPECT_EQ(withId, 261);
    EXPECT_EQ(menusWithId, 21);
    EXPECT_EQ(dots, 6);
    EXPECT_EQ(stripped, 208);
    EXPECT_EQ(menusStripped, 16);
}

// Answers every source text of the form's context, so the test sees which context asked.
class MarkingTranslator : public QTranslator {
public:
    // A null string means "no translation here", after which Qt falls back to other translators or
    // the source text. Only a lookup in the context "MainWindow" therefore comes back in angle
    // brackets.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "MainWindow") != 0) return QString();
        return QStringLiteral("<") + QString::fromUtf8(source) + QStringLiteral(">");
    }
    // No catalogue is loaded, so the base class would report this translator as empty.
    bool isEmpty() const override { return false; }
};

TEST(MenuForm, KeepsAGivenWindowNameAndAsksTranslatorsInTheFormContext)
{
    QMainWindow window;
    // The name must be set before setupUi, which keeps an existing name; the fixture's unnamed
    // window gets "MainWindow" instead.
    window.setObjectName(QStringLiteral("Heron"));
    MarkingTranslator translator;
    // The texts are looked up while setupUi runs, so the translator has to be in place by then.
    // They stay as they are after it is removed.
    QCoreApplication::installTranslator(&translator);
    Ui_MainWindow ui;
    ui.setupUi(&window);
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(window.objectName(), QStringLiteral("Heron"));
    // The title is translated from the fixed source text "MainWindow" and does not follow the
    // object name.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("<MainWindow>"));
    EXPECT_EQ(ui.menu_File->title(), QStringLiteral("<&File>"));
    EXPECT_EQ(ui.action_toolDivide->text(), QStringLiteral("<Panel Divide>"));
}

} // namespace

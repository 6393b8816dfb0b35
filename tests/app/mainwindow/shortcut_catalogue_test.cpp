// The names and categories that the shortcut editor shows, as the real main window's
// start-up gives them in English and in two translated interfaces: every registration of
// catalogue_names.txt against the record of the shortcut table, the cleaning of the menu
// texts (accelerator mark in parentheses and "..." go, a bare "&" and inner parentheses
// stay, the Edit category keeps its leading blank), the reserved records left alone, and
// the one registration whose id the table does not hold.
#include "app/i18n/trans_layer.h"
#include "app/i18n/trans_mh.h"
#include "app/mainwindow/main_misc.h"
#include "app/settings/shortcut_table.h"
#include "app/shell/man.h"
#include "tests/app/i18n/menu_texts_fixture.h"
#include "tests/app/mainwindow/main_window_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NCatalogueRow {
    std::string topic;
    int text = 0;
    QString english;
    QString cleaned;
    QString id;        // empty for a category line
    int category = -1; // index into the category rows, for a name
};

struct NCatalogue {
    std::vector<NCatalogueRow> categories;
    std::vector<NCatalogueRow> names;
};

QString Unquote(const QString& cell)
{
    EXPECT_TRUE(cell.size() >= 2 && cell.startsWith('"') && cell.endsWith('"')) << cell.toStdString();
    return cell.mid(1, cell.size() - 2);
}

const NCatalogue& Catalogue()
{
    static NCatalogue c;
    if (!c.names.empty()) return c;
    QFile file(QStringLiteral(MH_SOURCE_DIR "/tests/data/shortcuts/catalogue_names.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList cells = line.split('\t');
        EXPECT_EQ(cells.size(), 6) << line.toStdString();
        if (cells.size() != 6) continue;
        NCatalogueRow row;
        row.topic = cells[2].toStdString();
        row.text = cells[3].toInt();
        row.english = Unquote(cells[4]);
        row.cleaned = Unquote(cells[5]);
        if (cells[0] == "category") {
            EXPECT_EQ(cells[1].toInt(), int(c.categories.size()) + 1);
            c.categories.push_back(row);
        } else {
            row.id = cells[1];
            row.category = int(c.categories.size()) - 1;
            c.names.push_back(row);
        }
    }
    EXPECT_EQ(c.categories.size(), 11u);
    EXPECT_EQ(c.names.size(), 141u);
    return c;
}

const NMenuTexts& MenuTexts() { return LoadedMenuTexts(); }

// The cleaning as the editor's texts need it, written out on its own.
QString Clean(QString text)
{
    const int open = text.lastIndexOf("(&");
    if (open >= 0 && text.lastIndexOf(')') == open + 3) text.remove(open, 4);
    const int dots = text.lastIndexOf("...");
    if (dots >= 0) text.remove(dots, 3);
    return text;
}

// The uncleaned text a row shows in the given catalogue language. The menu topics come
// from their transcription; the topics whose translations are free in wording (the Layer
// menu's, the brush and the layer-property texts) from the catalogue itself.
QString RawText(const NCatalogueRow& row, int language)
{
    if (language == 0) return row.english;
    const NMenuTexts& t = MenuTexts();
    if (row.topic == "Trans_StrMH") return Trans_StrMH(row.text);
    if (row.topic == "Trans_StrLayer") return Trans_StrLayer(row.text);
    if (row.topic == "Trans_StrMenuLayer") return Trans_StrMenuLayer(row.text);
    if (!t.Covers(row.topic, language, row.text)) return row.english;
    const QString* own = t.Text(row.topic, language, row.text);
    EXPECT_TRUE(own) << row.topic << " " << row.text;
    return own ? *own : QString();
}

const CShortcutPattern* Record(const CMistHeronShortcut& table, const QString& id)
{
    for (const CShortcutPattern& p : table.commands)
        if (p.id == id) return &p;
    return nullptr;
}

struct NLanguageCase {
    const char* what;
    int index;    // "language/index"
    int language; // catalogue language
};

class ShortcutCatalogue : public ::testing::TestWithParam<NLanguageCase> {
protected:
    void TearDown() override
    {
        // The table lives for the whole test run: give it back its English names.
        MainMisc::TranslateShortcut();
    }
};

TEST_P(ShortcutCatalogue, EveryCommandCarriesItsMenuNameAndCategoryCleaned)
{
    const NLanguageCase& c = GetParam();
    NWindow f(c.index, QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_EQ(int(Trans()->Language()), c.language);
    const CMistHeronShortcut& table = *Man()->Shortcut();
    ASSERT_EQ(table.commands.size(), SHORTCUT_COMMANDS + 0);

    const NCatalogue& cat = Catalogue();
    int matched = 0, translated = 0;
    for (const NCatalogueRow& row : cat.names) {
        SCOPED_TRACE(row.id.toStdString());
        const CShortcutPattern* p = Record(table, row.id);
        if (row.id == "FilterColorBalance") {
            EXPECT_FALSE(p) << "the table holds no such command, and none is made";
            continue;
        }
        ASSERT_TRUE(p);
        ++matched;
        const NCatalogueRow& category = cat.categories[size_t(row.category)];
        const QString wantName = c.language == 0 ? row.cleaned : Clean(RawText(row, c.language));
        const QString wantCategory =
            c.language == 0 ? category.cleaned : Clean(RawText(category, c.language));
        EXPECT_EQ(p->name, wantName) << CodePoints(p->name) << "\n" << CodePoints(wantName);
        EXPECT_EQ(p->category, wantCategory) << CodePoints(p->category);
        EXPECT_FALSE(p->name.isEmpty());
        if (c.language != 0 && p->name != row.cleaned) ++translated;
        // Every command belongs to the category whose word its id begins with.
        EXPECT_TRUE(row.id.startsWith(QString::fromLatin1(ShortcutCategoryPrefix(row.category))));
    }
    EXPECT_EQ(matched, 140);
    if (c.language != 0) {
        EXPECT_GT(translated, 60) << "names left in English";
    }

    // The reserved records are no command of any category and keep their ids as names.
    ASSERT_EQ(table.reserved.size(), 2);
    for (const CShortcutPattern& r : table.reserved) {
        EXPECT_EQ(r.name, r.id);
        EXPECT_TRUE(r.category.isEmpty());
    }
    // Registration changes names only: the table keeps its order.
    for (int i = 0; i < SHORTCUT_COMMANDS; ++i)
        EXPECT_EQ(table.commands[i].id, QString::fromLatin1(ShortcutCommandId(i)));
}

INSTANTIATE_TEST_SUITE_P(Languages, ShortcutCatalogue,
                         ::testing::Values(NLanguageCase{"English", 1, 0}, NLanguageCase{"Japanese", 2, 1},
                                           NLanguageCase{"German", 8, 7}),
                         [](const ::testing::TestParamInfo<NLanguageCase>& info) {
                             return std::string(info.param.what);
                         });

struct NNameCase {
    const char* id;
    const char* name;
    const char* category;
};

// The cleaning's edge cases, read in English as the editor lists them.
TEST(ShortcutCatalogueEnglish, CleaningTakesOffOnlyTheFinalMarkAndTheLastDots)
{
    NWindow f(1, QLocale(QLocale::English, QLocale::UnitedStates));
    const CMistHeronShortcut& table = *Man()->Shortcut();
    const NNameCase cases[] = {
        {"FileNew", "New", "File"},
        {"FileSaveAsDate", "Export As (Specify Date)", "File"},
        {"FileLapseBegin", "Start Recording", "File"},
        {"EditUndo", "Undo", " Edit"},
        {"FilterBrightness", "&Brightness/Contrast", "Filter"},
        {"SelectFromOpacity", "Create Selection from Layer (&Opacity)", "Select"},
        {"SelectFromBrightness", "Create Selection from Layer (&Brightness)", "Select"},
        {"ViewZoom100", "100%", "View"},
        {"LayerPropDraft", "Draft", "Layer"},
        {"BrushBS", "Brush Script Editor", "Brush"},
        {"EditRotMirror", "Flip Horizontally", " Edit"},
        {"LayerHorizontally", "Flip Horizontally", "Layer"},
        {"ViewFlip", "Flip Horizontally", "View"},
        {"AnimeOnionNextPrev", "Display the Next/Prev Frame (Onion Skin)", "Animation"},
    };
    for (const NNameCase& n : cases) {
        SCOPED_TRACE(n.id);
        const CShortcutPattern* p = Record(table, QString::fromLatin1(n.id));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->name, QString::fromLatin1(n.name));
        EXPECT_EQ(p->category, QString::fromLatin1(n.category)) << CodePoints(p->category);
    }
}

} // namespace

// The menu states over a table of document situations, written down by hand in
// tests/data/menu_rules: each situation is built on a real main window with real
// documents, then every entry of the thirteen menus is compared once after the menus
// announce they are about to show and once, from scrambled states, after a key press
// reaches the main window. Also: a greyed entry's shortcut does nothing, the Alt key
// is released by every menu but the Animation menu, and the one model write of the
// Snap menu waits while the canvas is busy.
#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_align_grid.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/edit/edit_select.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_lapse.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/dialog_debug.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>

#include <functional>
#include <map>

namespace {

using namespace opentest;

// ---- the expected table ----

struct NExpect {
    int enabled = -1, checked = -1, visible = -1; // -1 not looked at
    // The enabled state is the form's, which the rules leave alone.
    bool formEnabled = false;
    // Separate from the text, so that an expected empty text differs from a text that is not
    // looked at.
    bool hasText = false;
    QString text;
};
using TExpectState = std::map<QString, NExpect>;

// The situations keep their file order in a list of their own, because the map sorts by name. When
// error is not empty, reading stopped early and the states are incomplete.
struct NExpectTable {
    std::map<QString, TExpectState> states;
    std::vector<QString> order;
    QString error;
};

// Reads one line of the form: name, marks, then an optional quoted text. For example, action_X E c
// "Name" expects the entry enabled, unchecked and reading Name. Attributes without a mark stay at
// -1.
bool ParseLine(const QString& line, TExpectState& into, QString& error)
{
    const int quote = line.indexOf('"');
    // Cut at the first quote, so words inside the text are not taken for marks.
    const QString head = quote >= 0 ? line.left(quote) : line;
    const QStringList words = head.split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return true;
    NExpect& e = into[words[0]];
    for (int i = 1; i < words.size(); ++i) {
        // A capital stands for yes and a small letter for no; "=" in front says that the value
        // comes from the form.
        const QString& w = words[i];
        if (w == "E" || w == "e")
            e.enabled = w == "E";
        else if (w == "=E" || w == "=e") {
            e.enabled = w == "=E";
            e.formEnabled = true;
        } else if (w == "C" || w == "c")
            e.checked = w == "C";
        else if (w == "V" || w == "v")
            e.visible = w == "V";
        else if (w == "-")
            e = NExpect();
        else {
            error = "unknown mark in: " + line;
            return false;
        }
    }
    if (quote >= 0) {
        // The last quote closes the text, so the text itself may contain quotes. With a single
        // quote both positions are equal and the line is refused. Quotes at 10 and 15 give the
        // four characters from 11 to 14.
        const int end = line.lastIndexOf('"');
        if (end <= quote) {
            error = "unterminated text in: " + line;
            return false;
        }
        e.hasText = true;
        e.text = line.mid(quote + 1, end - quote - 1);
    }
    return true;
}

// Reads the file once, on the first call, and hands out the same table afterwards. Errors are
// stored, not raised, because the list of test cases is built from it outside any test body;
// MenuRulesTable reports them.
const NExpectTable& Table()
{
    static const NExpectTable table = [] {
        NExpectTable t;
        QFile f(MH_SOURCE_DIR "/tests/data/menu_rules/expected_states.txt");
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            t.error = "cannot read the table";
            return t;
        }
        QTextStream in(&f);
        TExpectState* current = nullptr;
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith('#')) continue;
            if (line.startsWith('[')) {
                // A header names the situation and, after a colon, an optional base. In "[b : a]"
                // the bracket closes at 6, so five characters from 1 are taken, "b : a", and
                // split.
                const QStringList parts = line.mid(1, line.indexOf(']') - 1).split(':');
                const QString name = parts[0].trimmed();
                TExpectState base;
                if (parts.size() > 1) {
                    // A base must stand earlier in the file, since its finished states are copied
                    // into the new situation.
                    const auto it = t.states.find(parts[1].trimmed());
                    if (it == t.states.end()) {
                        t.error = "unknown base of " + name;
                        return t;
                    }
                    base = it->second;
                }
                // A later line replaces only the attributes it names.
                t.states[name] = base;
                t.order.push_back(name);
                // The pointer stays good while more situations are added, because a map does not
                // move its elements.
                current = &t.states[name];
                continue;
            }
            if (!current) continue;
            // Each line is parsed into a state of its own first, so it is known which attributes
            // the line named and only those replace inherited ones.
            TExpectState one;
            if (!ParseLine(line, one, t.error)) return t;
            const auto& [object, mark] = *one.begin();
            NExpect& e = (*current)[object];
            // Nothing named, or only "-", means that the inherited expectation is dropped and the
            // entry is no longer looked at in this situation.
            const bool reset = mark.enabled < 0 && mark.checked < 0 && mark.visible < 0 && !mark.hasText;
            if (reset) e = NExpect();
            // The value and its origin move together: a plain "E" after an inherited "=E" also
            // makes the state one that the rules must produce.
            if (mark.enabled >= 0) {
                e.enabled = mark.enabled;
                e.formEnabled = mark.formEnabled;
            }
            if (mark.checked >= 0) e.checked = mark.checked;
            if (mark.visible >= 0) e.visible = mark.visible;
            if (mark.hasText) {
                e.hasText = true;
                e.text = mark.text;
            }
        }
        return t;
    }();
    return table;
}

// ---- the situations ----

struct NMenuWindow {
    // The window and the shared state around it, prepared so that a builder finds the same
    // starting point whichever situation ran before.
    NWindow f{1};
    NMessages boxes;
    // Takes the file of the recording situation and is removed with this object.
    QTemporaryDir dir;
    std::vector<double> savedSizes;

    // Brush, tool, colour, grid, clipboard and recent files live in shared managers or the system,
    // not in the window, so an earlier situation would show through unless they are reset here.
    NMenuWindow()
    {
        boxes.answer = QMessageBox::No;
        zelk::HeronManager* hm = zelk::HM();
        zelk::CVazavAlign* align = hm->Align();
        align->SetBrush(zelk::CVazavAlign::BrushNone_);
        align->m_curve.clear();
        align->m_snapEditing = false;
        hm->Tool()->SetBrushPen();
        zelk::CVazavSystem* sys = hm->System();
        sys->SetSelectPenMode(0);
        sys->SetSelectDisplayMode(1);
        sys->Grid().SetEnabled(false);
        sys->Grid().SetPixelGrid(false);
        sys->SetShowGuides(true);
        sys->SetShowBrushSize(true);
        sys->SetEventThread(false);
        sys->SetShowUpdateRegion(false);
        zelk::CVazav::SetUpdateDirty(false);
        zelk::NSetMultiThread(true);
        hm->Control()->InitColor();
        QGuiApplication::clipboard()->clear();
        hm->Clipboard().Clear();
        zelk::HQ()->m_mruFiles.clear();
        zelk::HQ()->m_mruFolders.clear();
        // Size 10 sits in the middle of the list, with a smaller and a larger one to step to.
        // "brushsmall" moves to the lower end and "nosizes" empties the list.
        f.w->BrushSizes() = {5, 10, 20};
        SetBrushSize(10);
        // The table reads the docks as absent.
        f.w->SetColorPickerSource(nullptr);
        f.w->SetPaletteSource(nullptr);
        f.w->SetPanelVisibilitySource(nullptr);
        f.w->SetBrushListSource(nullptr);
    }
    // Closes the documents first, then takes back shared settings the builders changed, for tests
    // that do not use this struct.
    ~NMenuWindow()
    {
        CloseAll(*f.w);
        QGuiApplication::clipboard()->clear();
        zelk::HQ()->m_mruFiles.clear();
        zelk::HM()->Align()->SetBrush(zelk::CVazavAlign::BrushNone_);
        zelk::HM()->Align()->m_curve.clear();
        zelk::HM()->Align()->m_snapEditing = false;
        zelk::HM()->Tool()->SetBrushPen();
        zelk::HM()->Control()->InitColor();
        zelk::HM()->System()->SetSelectDisplayMode(1);
        zelk::HM()->System()->SetShowUpdateRegion(false);
    }
    // Does nothing when the current brush has no info.
    static void SetBrushSize(double s)
    {
        if (zelk::CBrushInfo* b = zelk::HM()->Control()->Brush().Info()) b->SetSize(s, true);
    }
    MainWindow& w() { return *f.w; }
    Ui_MainWindow& ui() { return f.ui(); }

    // Returns null, with the canvas already deleted, if it cannot be set up. Otherwise the new
    // document is handed to the window.
    WidgetCanvas* NewDocument()
    {
        auto* c = new WidgetCanvas(nullptr, nullptr);
        if (!c->Initialize(64, 64, 72, zelk::Layer32Bpp)) {
            delete c;
            return nullptr;
        }
        w().AfterInitChild(c, L"doc");
        return c;
    }
    // This and the next accessor go through the active document without a check, so a situation
    // must have opened one first.
    zelk::HeronCanvas& H() { return *w().AC()->Canvas(); }
    zelk::CVazavEngine& E() { return *H().Core(); }
    // A failed assertion leaves only this function, not the builder that called it. The test
    // notices it by asking for fatal failures after each step.
    void Edit(const std::function<void(zelk::CVazavEditContext&)>& f)
    {
        ASSERT_EQ(H().RunEdit(f), zelk::THeronGuard::Done);
    }
};

using TBuild = std::function<void(NMenuWindow&)>;

// One step per situation, run on top of the steps of its bases. A builder therefore makes only its
// own change and may rely on what the chain set up, such as the document that "one" opens.
const std::map<QString, TBuild>& Builders()
{
    static const std::map<QString, TBuild> b = {
        {"none", [](NMenuWindow&) {}},
        {"one",
         [](NMenuWindow& m) {
             ASSERT_NE(m.NewDocument(), nullptr);
             zelk::CVazavEngine& e = m.E();
             Poke(e.LayerAt(0)->Img32(), 3, 3, zelk::MakeBpp32(0xFF102030u));
             e.SetTransparentBG(false);
             e.Animation()->SetEnabled(false);
             e.Animation()->SetOnionByOpacity(false);
         }},
        {"two", [](NMenuWindow& m) { m.Edit([](auto& e) { zelk::EventLayerAdd(e, zelk::LayerAdd32Bpp); }); }},
        {"twoselected", [](NMenuWindow& m) { m.E().AddSelected({0}); }},
        {"full",
         [](NMenuWindow& m) {
             // Remembered because each new document becomes the current one, while the expected
             // states are those of the first.
             QMdiSubWindow* first = m.w().Central()->Area()->currentSubWindow();
             // The upper bound ends the loop even if the manager went on accepting documents; the
             // assertion after it tells the two endings apart.
             for (int i = 0; i < zelk::HeronManager::DATA_MAX && zelk::HM()->CanCreateData(); ++i)
                 ASSERT_NE(m.NewDocument(), nullptr);
             ASSERT_FALSE(zelk::HM()->CanCreateData());
             // The area picks among its windows only while it is shown.
             m.w().show();
             m.w().Central()->Area()->setActiveSubWindow(first);
             ASSERT_EQ(m.w().Central()->Area()->currentSubWindow(), first);
         }},
        {"clip",
         [](NMenuWindow&) { QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_ARGB32)); }},
        {"clipnone",
         [](NMenuWindow&) { QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_ARGB32)); }},
        {"mask", [](NMenuWindow& m) { m.Edit([](auto& e) { zelk::EventLayerAdd(e, zelk::LayerAddMask); }); }},
        {"textsel",
         [](NMenuWindow& m) {
             // The text layer is added first, so that it is the active layer when the selection is
             // made; the assertion below confirms it.
             m.Edit([](auto& e) { zelk::EventLayerAdd(e, zelk::LayerAddText); });
             m.Edit([](auto& e) { zelk::EventSelectAll(e); });
             ASSERT_TRUE(m.E().ActiveLayer()->IsText());
         }},
        {"bitmapsel", [](NMenuWindow& m) { m.Edit([](auto& e) { zelk::EventSelectAll(e); }); }},
        {"zoom1", [](NMenuWindow& m) { m.H().View()->Info()->SetZoom(1.0); }},
        {"zoomnear", [](NMenuWindow& m) { m.H().View()->Info()->SetZoom(1.0000001); }},
        {"zoom2", [](NMenuWindow& m) { m.H().View()->Info()->SetZoom(2.0); }},
        {"recent3",
         [](NMenuWindow&) {
             zelk::HQ()->m_mruFiles = {"/pictures/a.qvp", "/pictures/b b.png", "/pictures/c.psd"};
         }},
        {"frames2",
         [](NMenuWindow& m) {
             m.E().Animation()->SetEnabled(true);
             m.E().Animation()->SetBaseLayer(false);
             m.E().Animation()->SetShowNextPrev(true);
         }},
        {"frames1",
         [](NMenuWindow& m) {
             m.E().Animation()->SetEnabled(true);
             m.E().Animation()->SetBaseLayer(true);
             m.E().Animation()->SetShowNextPrev(false);
             m.E().Animation()->SetOnionByOpacity(true);
         }},
        {"recording",
         [](NMenuWindow& m) {
             const QString path = m.dir.filePath("lapse.mp4");
             ASSERT_TRUE(m.w().AC()->Lapse().Begin(path.toStdWString(), 64, 64, 10, false));
         }},
        {"snaps",
         [](NMenuWindow& m) {
             auto& snaps = m.E().Snaps();
             // Replaces whatever guides the document had with exactly three, whose names and kinds
             // are set one by one.
             snaps.resize(3);
             snaps[0].m_kind = 0;
             snaps[0].m_name = L"Left";
             snaps[1].m_kind = 9;
             snaps[1].m_name = L"Odd";
             snaps[2].m_kind = 4;
             snaps[2].m_name = L"Far";
         }},
        {"curve",
         [](NMenuWindow&) {
             zelk::HM()->Align()->SetBrush(zelk::CVazavAlign::BrushCurve_);
             zelk::HM()->Align()->m_curve = {{1.0, 1.0}};
         }},
        {"curveedit", [](NMenuWindow& m) { m.H().Event()->SetGuidePlacing(true); }},
        {"curvenone",
         [](NMenuWindow&) {
             // The same steps as "curve" under a name of its own, which lets the table place the
             // state on another base.
             zelk::HM()->Align()->SetBrush(zelk::CVazavAlign::BrushCurve_);
             zelk::HM()->Align()->m_curve = {{1.0, 1.0}};
         }},
        {"crisscross", [](NMenuWindow&) { zelk::HM()->Align()->SetBrush(zelk::CVazavAlign::BrushXY_); }},
        {"panelshidden", [](NMenuWindow& m) { m.w().SetPanelsHidden(true); }},
        {"debuglog", [](NMenuWindow&) { CreateDialogDebug()->hide(); }},
        {"updateregion", [](NMenuWindow&) { zelk::HM()->System()->SetShowUpdateRegion(true); }},
        {"transparent", [](NMenuWindow&) { zelk::HM()->Control()->SetColor(zelk::MakeBpp32(0)); }},
        {"brushsmall", [](NMenuWindow&) { NMenuWindow::SetBrushSize(5); }},
        {"nosizes", [](NMenuWindow& m) { m.w().BrushSizes().clear(); }},
        {"eraser", [](NMenuWindow&) { zelk::HM()->Tool()->SetBrushEraser(); }},
        {"selecterase",
         [](NMenuWindow&) {
             zelk::HM()->Tool()->SetSelectPen();
             zelk::HM()->System()->SetSelectPenMode(1);
         }},
        {"highlight", [](NMenuWindow&) { zelk::HM()->System()->SetSelectDisplayMode(3); }},
    };
    return b;
}

// The chain of bases of a situation, the first base first.
std::vector<QString> Chain(const QString& name)
{
    // Read once from the headers of the same file as the expected states, so the steps that build
    // a situation and the states it inherits follow the same bases. An unreadable file gives an
    // empty map; Table() reports that.
    static const std::map<QString, QString> bases = [] {
        std::map<QString, QString> m;
        QFile f(MH_SOURCE_DIR "/tests/data/menu_rules/expected_states.txt");
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return m;
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (!line.startsWith('[')) continue;
            const QStringList parts = line.mid(1, line.indexOf(']') - 1).split(':');
            if (parts.size() > 1) m[parts[0].trimmed()] = parts[1].trimmed();
        }
        return m;
    }();
    std::vector<QString> chain{name};
    // Each base found is put in front: with c on b and b on a, the list grows from c to b, c and
    // then a, b, c. The bases must lead to one without a base, or the loop would not end.
    for (auto it = bases.find(name); it != bases.end(); it = bases.find(it->second))
        chain.insert(chain.begin(), it->second);
    return chain;
}

// ---- comparing ----

struct NEntry {
    QAction* action = nullptr; // the entry, or a menu's entry in the menu above
    QMenu* menu = nullptr;
};

// For a menu both pointers are filled, because its enabled state is read from the menu and its
// text and visibility from its action. A missing entry leaves action null, which callers test.
NEntry Find(MainWindow& w, const QString& name)
{
    NEntry n;
    if (name.startsWith("menu_")) {
        n.menu = w.findChild<QMenu*>(name);
        n.action = n.menu ? n.menu->menuAction() : nullptr;
    } else {
        n.action = w.findChild<QAction*>(name);
    }
    return n;
}

// Collects the differences as text instead of stopping at the first, so one failed run lists them
// together. An empty result means that the state matches.
QString Mismatches(MainWindow& w, const TExpectState& expected)
{
    QString out;
    for (const auto& [name, e] : expected) {
        const NEntry n = Find(w, name);
        if (!n.action) {
            out += name + ": no such entry\n";
            continue;
        }
        // A hidden action reads disabled; the state it was given shows once it is shown.
        const bool hidden = !n.menu && !n.action->isVisible();
        // Shown only for the reading and hidden again right after it, so the visibility check
        // below still sees the real value.
        if (hidden) n.action->setVisible(true);
        const bool enabled = n.menu ? n.menu->isEnabled() : n.action->isEnabled();
        if (hidden) n.action->setVisible(false);
        // The expected value is compared only when the table sets it; -1 would otherwise convert
        // to true.
        if (e.enabled >= 0 && enabled != bool(e.enabled))
            out += name + (e.enabled ? " should be enabled\n" : " should be disabled\n");
        if (e.checked >= 0 && n.action->isChecked() != bool(e.checked))
            out += name + (e.checked ? " should be checked\n" : " should be unchecked\n");
        if (e.visible >= 0 && n.action->isVisible() != bool(e.visible))
            out += name + (e.visible ? " should be visible\n" : " should be hidden\n");
        if (e.hasText && n.action->text() != e.text) out += name + " reads \"" + n.action->text() + "\"\n";
    }
    return out;
}

// Every attribute the table looks at turned to its opposite, so that only a fresh run
// of the rules can give the expected states back.
void Scramble(MainWindow& w, const TExpectState& expected)
{
    for (const auto& [name, e] : expected) {
        const NEntry n = Find(w, name);
        if (!n.action) continue;
        // States that come from the form are left alone, as the rules would not restore them and
        // the comparison would fail.
        if (e.enabled >= 0 && !e.formEnabled) {
            if (n.menu)
                n.menu->setEnabled(!e.enabled);
            else
                n.action->setEnabled(!e.enabled);
        }
        // An entry that cannot be checked has no mark to turn round.
        if (e.checked >= 0 && n.action->isCheckable()) n.action->setChecked(!e.checked);
        if (e.visible >= 0) n.action->setVisible(!e.visible);
        if (e.hasText) n.action->setText("stale");
    }
}

// The array is shared by all calls and overwritten by each, so the result is valid only until the
// next call and while the given form exists.
QMenu* const* TopMenus(Ui_MainWindow& u, size_t& count)
{
    static QMenu* menus[13];
    QMenu* const list[] = {u.menu_File, u.menu_Edit,   u.menu_Layer, u.menu_Filter, u.menu_Select,
                           u.menu_Snap, u.menu_Color,  u.menu_Brush, u.menu_View,   u.menu_Anime,
                           u.menu_Tool, u.menu_Window, u.menu_Help};
    std::copy(std::begin(list), std::end(list), menus);
    count = 13;
    return menus;
}

// Goes down into submenus and gathers the leaf entries. Separators and entries without an
// "action_" name are passed over, so the table need not list them.
void CollectActions(QMenu* menu, QStringList& names)
{
    for (QAction* a : menu->actions()) {
        if (a->menu())
            CollectActions(a->menu(), names);
        else if (a->objectName().startsWith("action_"))
            names << a->objectName();
    }
}

class MenuRules : public ::testing::TestWithParam<std::string> {};

// Keeps the table, the menus and the builders in step: a new menu entry needs a line under "none",
// and a new situation needs a builder.
TEST(MenuRulesTable, NamesEveryEntryOfTheThirteenMenus)
{
    ASSERT_TRUE(Table().error.isEmpty()) << Table().error.toStdString();
    NWindow f(1);
    size_t count = 0;
    QMenu* const* menus = TopMenus(f.ui(), count);
    QStringList names;
    for (size_t i = 0; i < count; ++i) CollectActions(menus[i], names);
    // Guards against an empty walk, in which the loop below would have nothing to check and would
    // pass.
    ASSERT_GT(names.size(), 280);
    const TExpectState& none = Table().states.at("none");
    for (const QString& n : names)
        EXPECT_TRUE(none.count(n)) << n.toStdString() << " is missing from the table";
    for (const QString& s : Table().order)
        EXPECT_TRUE(Builders().count(s)) << s.toStdString() << " has no builder";
}

// Builds the situation step by step, then checks both ways of refreshing: the menus' announcement
// and, from scrambled states, a key press.
TEST_P(MenuRules, MatchTheTableWhenShownAndOnAKeyPress)
{
    ASSERT_TRUE(Table().error.isEmpty()) << Table().error.toStdString();
    const QString name = QString::fromStdString(GetParam());
    const auto it = Table().states.find(name);
    ASSERT_NE(it, Table().states.end());
    NMenuWindow m;
    for (const QString& step : Chain(name)) {
        Builders().at(step)(m);
        // An assertion that fails inside a builder returns from the builder only, so the test has
        // to stop here itself.
        if (::testing::Test::HasFatalFailure()) return;
    }
    size_t count = 0;
    QMenu* const* menus = TopMenus(m.ui(), count);
    // The signal alone runs the rules; no menu is opened.
    for (size_t i = 0; i < count; ++i) emit menus[i]->aboutToShow();
    EXPECT_EQ(Mismatches(m.w(), it->second).toStdString(), "") << "after the menus were about to show";

    // Without this the second comparison would pass on the states left by the first run, even if
    // the key press did nothing.
    Scramble(m.w(), it->second);
    QTest::keyClick(&m.w(), Qt::Key_F20);
    EXPECT_EQ(Mismatches(m.w(), it->second).toStdString(), "") << "after a key press";
}

// Supplies the test cases in file order. An unreadable table gives no cases at all, which is why
// the table has a test of its own.
std::vector<std::string> Situations()
{
    std::vector<std::string> names;
    for (const QString& s : Table().order) names.push_back(s.toStdString());
    return names;
}

// The situation names become part of the test names, so they must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, MenuRules, ::testing::ValuesIn(Situations()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

} // namespace

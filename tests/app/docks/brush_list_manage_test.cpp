// The brush list's own changes: inserting, the ways of adding a brush, duplicating and
// deleting with the clean-up of files no brush of either list names, the groups, the
// preset choosers, the size list editor, the bar under the list and the Brush menu's
// route to it. Every modal dialog and question is answered by the test.
#include "_vazav/brush/vazav_folder.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/brush/dialog_brush_folder.h"
#include "app/dialogs/brush/dialog_brush_preset.h"
#include "app/dialogs/brush/dialog_brush_size.h"
#include "app/docks/brush_dock_hooks.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"
#include "app/docks/widget_brush_bottom.h"
#include "app/mainwindow/install_brush_manage.h"
#include "app/settings/list_files.h"
#include "app/shell/brush_edit_dock.h"
#include "app/shell/brush_manage_dialogs.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "app/shell/window_state_manager.h"
#include "tests/_vazav/brush/brush_script_hostile_cases.h"
#include "tests/app/canvas/tmpfs_mount.h"
#include "tests/app/i18n/translation_test_util.h"
#include "zelk/core/vazav.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using zelk::CBrushInfo;

// What the file dialog answers next (function pointers cannot capture).
QString g_openAnswer;
// Ignores its arguments. An empty answer stands for a cancelled dialog, and since SetUp clears the
// answer, a test that sets nothing runs as if the user had cancelled.
QString AnswerOpen(QWidget*, const QString&, const QString&, const QString&) { return g_openAnswer; }

// A group of -1 means that the brush belongs to no group; other values are indexes into the list's
// groups, so tests size the groups first when they pass one.
CBrushInfo Named(const wchar_t* name, int group = -1)
{
    CBrushInfo b;
    b.m_name = name;
    b.m_group = group;
    return b;
}

// The tip is named relative to the bitmap folder, and naming it creates no file. Tests that check
// the file itself call Touch with the "brush_bitmap/" prefix and the same name.
CBrushInfo Bitmap(const wchar_t* name, const QString& tip)
{
    CBrushInfo b = Named(name);
    b.SetBitmap();
    b.Stroke0().TipAlloc(0)->SetFile(tip.toStdWString());
    return b;
}

// Reduces a list to its names, so one comparison checks count, order and content. Duplicates share
// a name and look alike here, which is why their test compares unique IDs too.
std::vector<std::wstring> Names(const std::vector<CBrushInfo>& v)
{
    std::vector<std::wstring> out;
    for (const CBrushInfo& b : v) out.push_back(b.m_name);
    return out;
}

std::vector<int> Groups(const std::vector<CBrushInfo>& v)
{
    std::vector<int> out;
    for (const CBrushInfo& b : v) out.push_back(b.m_group);
    return out;
}

// A list on brush folders of its own; saves, questions, file dialogs and the small
// dialogs answered and counted; everything put back afterwards.
class BrushManage : public ::testing::Test {
protected:
    // Replaces every global the tests change and keeps the earlier value for TearDown. The list is
    // built last, when the folders and dialogs it works with already point at this fixture.
    void SetUp() override
    {
        m_folders = {zelk::CVazavFolder::GetBrushBitmap(), zelk::CVazavFolder::GetBrushScript()};
        for (const char* sub : {"brush_bitmap", "brush_script"}) ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
        zelk::CVazavFolder::SetBrushBitmap(Path("brush_bitmap/").toStdWString());
        zelk::CVazavFolder::SetBrushScript(Path("brush_script/").toStdWString());
        // Tests make this pointer refer to an element of the fixture's own vector, which dies with
        // the fixture, so the earlier target has to be put back.
        m_control = zelk::HM()->Control()->BrushInfo();

        m_dock = BrushEditDock();
        // Starts from the installed dock and replaces one member, so the other hooks keep working.
        // The lambda counts the save and then reports success through the comma expression.
        NBrushEditDock dock = m_dock;
        dock.saveBrushList = [this]() { return ++saves, true; };
        InstallBrushEditDock(dock);
        // Records the message and returns at once, so no box waits for a user. The answer is read
        // at each call, which lets a test change it between two questions.
        m_messages = SetMessageBoxRunner([this](const NMessage& m) {
            told.push_back(m);
            return answer;
        });
        NFileDialogs files;
        files.getOpenFileName = &AnswerOpen;
        m_files = SetFileDialogs(files);
        g_openAnswer.clear();
        NBrushManageDialogs dialogs;
        // The name arrives holding the dialog's proposal, so it is recorded before it is
        // overwritten. An unset groupAnswer means cancelled, while a set but empty string is an
        // accepted empty name; the optional tells the two apart.
        dialogs.groupName = [this](QString& name) {
            asked.push_back(name);
            if (!groupAnswer) return false;
            name = *groupAnswer;
            return true;
        };
        dialogs.preset = [this](const NBrushPresetChoice& choice, CBrushInfo& record) {
            // The real chooser, answered in place of its modal loop.
            const std::unique_ptr<DialogBrushPreset> chooser = MakeBrushPresetDialog(choice);
            // An entry of -1 leaves the chooser on the selection it opens with. The record is
            // filled in even when presetAccept is false, so the command has to go by the returned
            // value and not by the record.
            if (presetEntry >= 0) chooser->onComboSelect(presetEntry);
            record = chooser->Record();
            chosenBy = chooser->metaObject()->className();
            return presetAccept;
        };
        // Runs the real editor on sizeText without showing it. The result of TakeSizes plays the
        // part of OK or Cancel: text without a usable size gives false and leaves the caller's
        // sizes as they were.
        dialogs.sizes = [this](std::vector<double>& sizes) {
            DialogBrushSize editor;
            editor.SetBrushSize(sizes);
            editor.Text()->setPlainText(sizeText);
            return editor.TakeSizes(sizes);
        };
        dialogs.brushStore = [this](QWidget*) { ++stores; };
        m_dialogs = InstallBrushManageDialogs(dialogs);
        NBrushDockHooks docks;
        // Looks up the canvas at each call, so a test can start without one, open one later or
        // replace it, and the list and bar see the change.
        docks.activeCanvas = [this]() { return canvas.get(); };
        InstallBrushDockHooks(docks);
        m_man = *Man();

        // The widget gets a fixed size without being shown, so that a long list has a real scroll
        // range to test.
        list = std::make_unique<WidgetBrushList>();
        list->resize(240, 400);
        list->Bind(&brushes, &erasers);
        NBrushListHooks hooks;
        // While busy is set, this reports that the stroke did not finish, and the list's changing
        // commands are expected to give up without touching anything.
        hooks.waitBrushIdle = [this]() { return !busy; };
        list->SetHooks(hooks);
    }
    // The bar holds a pointer to the list, so it goes first. All widgets go before the hooks are
    // put back, because the hooks they may call capture this fixture. The current brush is
    // restored before the vectors it may point into are destroyed with the members.
    void TearDown() override
    {
        bar.reset();
        list.reset();
        canvas.reset();
        *Man() = m_man;
        InstallBrushDockHooks(NBrushDockHooks());
        InstallBrushManageDialogs(m_dialogs);
        SetFileDialogs(m_files);
        SetMessageBoxRunner(m_messages);
        InstallBrushEditDock(m_dock);
        zelk::HM()->Control()->SetBrushInfo(m_control);
        *zelk::HM()->Tool() = m_tool;
        // The magnification is set to 1.0 outright instead of being saved, so the tests start from
        // that value whatever an earlier one chose.
        zelk::CVazav::SetUIMag(1.0);
        zelk::CVazavFolder::SetBrushBitmap(m_folders[0]);
        zelk::CVazavFolder::SetBrushScript(m_folders[1]);
    }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }
    // Writes a single byte, which is enough for tests that ask whether a file still exists but not
    // for one that must read it as a picture. False means the file could not be opened or written.
    bool Touch(const QString& name) const
    {
        QFile f(Path(name));
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    }
    bool Exists(const QString& name) const { return QFileInfo::exists(Path(name)); }
    // View type 0 is the brush list and 1 the eraser list. Replacing the vector invalidates
    // pointers to its elements, and SetBrush then makes the current brush point into the new one.
    // Groups are left alone, so a test sets them itself.
    void Fill(std::vector<CBrushInfo> v, int active)
    {
        brushes.brushes = std::move(v);
        list->SetViewType(0);
        list->SetBrush(active);
    }
    // Tests compare this address with an element of the list. A pointer left over from before the
    // vector moved its elements would fail that comparison even if the brushes had equal contents.
    const CBrushInfo* Current() const { return zelk::HM()->Control()->BrushInfo(); }
    // A second call destroys the previous canvas, so pointers taken from it must not be used
    // afterwards. EXPECT is used because the fatal ASSERT form works only in functions that return
    // void.
    WidgetCanvas* OpenCanvas(int w, int h)
    {
        canvas = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        EXPECT_TRUE(canvas->Initialize(w, h, 72, zelk::Layer32Bpp));
        return canvas.get();
    }
    void MakeBar()
    {
        bar = std::make_unique<WidgetBrushBottom>(nullptr, list.get());
        bar->updatePanel();
    }

    QTemporaryDir dir;
    NBrushList brushes, erasers;
    std::unique_ptr<WidgetBrushList> list;
    std::unique_ptr<WidgetBrushBottom> bar;
    std::unique_ptr<WidgetCanvas> canvas;
    bool busy = false;
    int saves = 0;
    int stores = 0;
    std::vector<NMessage> told;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::vector<QString> asked;
    std::optional<QString> groupAnswer;
    int presetEntry = -1;
    // The class of the chooser that answered the last preset command.
    std::string chosenBy;
    bool presetAccept = true;
    QString sizeText;

private:
    // Index 0 holds the bitmap folder and index 1 the script folder; TearDown relies on that
    // order.
    std::vector<std::wstring> m_folders;
    CBrushInfo* m_control = nullptr;
    NBrushEditDock m_dock;
    TMessageBoxRunner m_messages;
    NFileDialogs m_files;
    NBrushManageDialogs m_dialogs;
    CWindowManager m_man;
    // Copied when the fixture is constructed, before SetUp and the test body, so TearDown can undo
    // a switch to the eraser tool.
    zelk::CVazavTool m_tool = *zelk::HM()->Tool();
};

// ---- inserting ----

TEST_F(BrushManage, AddBrushGoesAfterTheActiveBrushInItsGroupAndBecomesCurrent)
{
    // Three groups make the indexes 0 to 2 valid for the brushes below.
    brushes.groups.resize(3);
    Fill({Named(L"a", 0), Named(L"b", 2), Named(L"c", 2)}, 1);
    // The record asks for group 0, but the active brush at index 1 is in group 2. The new brush
    // therefore lands at index 2 with group 2, its own request being overridden.
    CBrushInfo record = Named(L"new", 0);
    CBrushInfo* added = list->AddBrush(record);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Names(brushes.brushes), (std::vector<std::wstring>{L"a", L"b", L"new", L"c"}));
    EXPECT_EQ(Groups(brushes.brushes), (std::vector<int>{0, 2, 2, 2}));
    EXPECT_EQ(brushes.active, 2);
    // Inserting may move the whole vector, so the returned pointer and the current brush must both
    // refer to the element's place after the insertion.
    EXPECT_EQ(added, &brushes.brushes[2]);
    EXPECT_EQ(Current(), added);
    EXPECT_EQ(saves, 1);
}

TEST_F(BrushManage, AddBrushRefusesUnifiedRecordsAndWaitsForTheStroke)
{
    Fill({Named(L"a"), Named(L"b")}, 0);
    CBrushInfo unified;
    unified.SetType(zelk::BrushUnified);
    EXPECT_EQ(list->AddBrush(unified), nullptr);
    // The first refusal came from the record's type; this one has an ordinary record, so only the
    // running stroke can be the cause.
    busy = true;
    CBrushInfo pen = Named(L"pen");
    EXPECT_EQ(list->AddBrush(pen), nullptr);
    EXPECT_EQ(Names(brushes.brushes), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(Current(), &brushes.brushes[0]);
    EXPECT_EQ(saves, 0);
}

TEST_F(BrushManage, AddingAfterTheLastBrushScrollsToTheEndElsewhereTheViewStays)
{
    // With index 0 active the new brush goes to index 1 of a list longer than the view, and the
    // scroll position must not change. Only an insertion behind the last brush moves it.
    std::vector<CBrushInfo> many(60, Named(L"n"));
    Fill(many, 0);
    QScrollBar* scroll = list->ScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    CBrushInfo first = Named(L"x");
    list->AddBrush(first);
    EXPECT_EQ(scroll->value(), 0);
    list->SetBrush(int(brushes.brushes.size()) - 1);
    // Reset after SetBrush, so that the final position can come only from AddBrush and not from
    // making the last brush active.
    scroll->setValue(0);
    CBrushInfo last = Named(L"y");
    list->AddBrush(last);
    EXPECT_EQ(brushes.brushes.back().m_name, L"y");
    EXPECT_EQ(scroll->value(), scroll->maximum());
}

TEST_F(BrushManage, AddBrushIntoAnEmptyListAppendsInNoGroup)
{
    // The list has no brush to take a group from and no group 3 either, so the requested index
    // must be dropped to -1 and not kept as a dangling reference.
    CBrushInfo record = Named(L"only", 3);
    ASSERT_NE(list->AddBrush(record), nullptr);
    ASSERT_EQ(brushes.brushes.size(), 1u);
    EXPECT_EQ(brushes.brushes[0].m_group, -1);
    EXPECT_EQ(brushes.active, 0);
}

TEST_F(BrushManage, TheEraserEntryAddsANamedEraser)
{
    Fill({Named(L"a")}, 0);
    list->AddBrushEraser();
    ASSERT_EQ(brushes.brushes.size(), 2u);
    EXPECT_EQ(brushes.brushes[1].Type(), zelk::BrushEraser);
    EXPECT_EQ(brushes.brushes[1].m_name, L"Eraser");
    // The unified entry leaves the list as it is, just as AddBrush refuses a record of that type.
    list->AddBrushUnified();
    EXPECT_EQ(brushes.brushes.size(), 2u);
}

// ---- duplicating and deleting ----

TEST_F(BrushManage, DuplicatesShareATipThatGoesOnlyWithTheLastOfThem)
{
    ASSERT_TRUE(Touch("brush_bitmap/tip.png"));
    Fill({Named(L"a"), Bitmap(L"leaf", "tip.png"), Named(L"c")}, 1);
    // The copy goes in front of its source: it takes index 1 with a new ID, and the source moves
    // to index 2 keeping its ID. The active index stays 1, so the copy becomes current.
    const int source = brushes.brushes[1].UniqueID();
    list->DuplicateActiveBrush();
    ASSERT_EQ(Names(brushes.brushes), (std::vector<std::wstring>{L"a", L"leaf", L"leaf", L"c"}));
    EXPECT_EQ(brushes.active, 1);
    EXPECT_EQ(Current(), &brushes.brushes[1]);
    EXPECT_NE(brushes.brushes[1].UniqueID(), source);
    EXPECT_EQ(brushes.brushes[2].UniqueID(), source);
    EXPECT_EQ(saves, 1);

    // One brush still names tip.png after this deletion, so the file has to stay. The second
    // deletion removes the last brush that names it, and the file goes too.
    list->DeleteBrush(1);
    EXPECT_TRUE(Exists("brush_bitmap/tip.png"));
    EXPECT_EQ(Current(), &brushes.brushes[1]);
    list->DeleteBrush(1);
    EXPECT_FALSE(Exists("brush_bitmap/tip.png"));
    EXPECT_EQ(Names(brushes.brushes), (std::vector<std::wstring>{L"a", L"c"}));
    EXPECT_TRUE(told.empty());
}

TEST_F(BrushManage, DeletingMakesTheFollowingBrushOrTheNewLastCurrent)
{
    // Each case deletes the active one of a, b and c. Deleting index 1 leaves the index at 1,
    // where c has moved up; deleting index 2 leaves nothing behind it, so the index falls back to
    // 1, which is b.
    struct NCase {
        int deleted;
        int active;
        const wchar_t* current;
    } cases[] = {{0, 0, L"b"}, {1, 1, L"c"}, {2, 1, L"b"}};
    for (const NCase& c : cases) {
        Fill({Named(L"a"), Named(L"b"), Named(L"c")}, c.deleted);
        list->DeleteBrush(c.deleted);
        EXPECT_EQ(brushes.active, c.active) << c.deleted;
        ASSERT_NE(Current(), nullptr);
        EXPECT_EQ(Current()->m_name, c.current) << c.deleted;
    }
    Fill({Named(L"a")}, 0);
    // Indexes outside the list are ignored, both above the end and below zero.
    list->DeleteBrush(5);
    list->DeleteBrush(-1);
    EXPECT_EQ(brushes.brushes.size(), 1u);
    // The list itself may be emptied; it is the bar that keeps the last brush. With nothing left,
    // active is -1 and the current brush falls back to the control's own pen, so it does not point
    // into the emptied vector.
    list->DeleteActiveBrush();
    EXPECT_TRUE(brushes.brushes.empty());
    EXPECT_EQ(brushes.active, -1);
    EXPECT_EQ(Current(), &zelk::HM()->Control()->PenInfo());
}

TEST_F(BrushManage, ATipBothListsShareStaysWhileTheOtherListUsesIt)
{
    ASSERT_TRUE(Touch("brush_bitmap/shared.png"));
    // The eraser list names it in another stroke's tip of a unified brush.
    CBrushInfo unified;
    unified.SetType(zelk::BrushUnified);
    // Stroke 2 is used because a unified brush can draw with a tip outside its first stroke, and
    // the search for remaining users has to look there as well.
    zelk::CBrushUnifiedStroke& stroke = unified.m_unified.Stroke(2);
    ASSERT_NE(stroke.TipAlloc(0), nullptr);
    stroke.Tip(0)->SetFile(L"shared.png");
    erasers.brushes = {Named(L"e"), unified};
    Fill({Bitmap(L"leaf", "shared.png"), Named(L"b")}, 0);
    list->DeleteBrush(0);
    EXPECT_TRUE(Exists("brush_bitmap/shared.png"));
    // The same command now works on the erasers, where index 1 is the unified brush. It was the
    // last to name shared.png, so this time the file is removed.
    list->SetViewType(1);
    list->DeleteBrush(1);
    EXPECT_FALSE(Exists("brush_bitmap/shared.png"));
    EXPECT_EQ(Names(erasers.brushes), (std::vector<std::wstring>{L"e"}));

    // A bitmap brush draws its first tip only: a name left in another stroke is not
    // its picture to remove.
    ASSERT_TRUE(Touch("brush_bitmap/own.png"));
    ASSERT_TRUE(Touch("brush_bitmap/left.png"));
    CBrushInfo bitmap = Bitmap(L"b", "own.png");
    bitmap.m_unified.Stroke(1).TipAlloc(0)->SetFile(L"left.png");
    erasers.brushes.push_back(bitmap);
    list->DeleteBrush(1);
    EXPECT_FALSE(Exists("brush_bitmap/own.png"));
    EXPECT_TRUE(Exists("brush_bitmap/left.png"));
}

TEST_F(BrushManage, AScriptGoesWithItsLastBrushAndNamesOutsideTheFolderAreLeft)
{
    ASSERT_TRUE(Touch("brush_script/s.bs"));
    // Lies one level above the script folder, where the name "../outside.bs" leads. Deleting the
    // brush with that name must not reach out of the folder.
    ASSERT_TRUE(Touch("outside.bs"));
    auto script = [](const wchar_t* name, const wchar_t* file) {
        CBrushInfo b = Named(name);
        b.SetProgram();
        b.m_prop.m_fileName = file;
        return b;
    };
    erasers.brushes = {script(L"e", L"s.bs")};
    Fill({script(L"a", L"s.bs"), script(L"bad", L"../outside.bs"), Named(L"c")}, 0);
    list->DeleteBrush(0);
    EXPECT_TRUE(Exists("brush_script/s.bs"));
    // The first deletion moved the brush "bad" to index 0, so this call removes that one.
    list->DeleteBrush(0);
    EXPECT_TRUE(Exists("outside.bs"));
    list->SetViewType(1);
    list->DeleteBrush(0);
    EXPECT_FALSE(Exists("brush_script/s.bs"));
}

TEST_F(BrushManage, NothingMovesWhileAStrokeDraws)
{
    ASSERT_TRUE(Touch("brush_bitmap/tip.png"));
    brushes.groups.resize(2);
    Fill({Bitmap(L"a", "tip.png"), Named(L"b", 1)}, 0);
    busy = true;
    list->DeleteBrush(0);
    list->DuplicateActiveBrush();
    // The group commands act on the group chosen here. Moving group 1 up would turn b's group into
    // 0, so an unchanged 1 shows that the move was refused too.
    list->SetMenuGroup(1);
    list->onMenuGroupUpper();
    EXPECT_EQ(Names(brushes.brushes), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(Groups(brushes.brushes), (std::vector<int>{-1, 1}));
    EXPECT_TRUE(Exists("brush_bitmap/tip.png"));
    EXPECT_EQ(saves, 0);
}

// ---- bitmap brushes from files and from the canvas ----

TEST_F(BrushManage, APictureBecomesABitmapBrushOfAStoredCopy)
{
    QImage disc(16, 16, QImage::Format_ARGB32);
    disc.fill(Qt::black);
    ASSERT_TRUE(disc.save(Path("Pen.PNG")));
    Fill({Named(L"a")}, 0);
    // The upper-case extension is deliberate input: the brush is called "Pen" without it, while
    // the stored copy keeps it behind a prefix, as in "..._Pen.PNG".
    g_openAnswer = Path("Pen.PNG");
    list->AddBrushBitmap();
    ASSERT_EQ(brushes.brushes.size(), 2u);
    const CBrushInfo& b = brushes.brushes[1];
    EXPECT_EQ(b.m_name, L"Pen");
    EXPECT_EQ(b.Type(), zelk::BrushBitmap);
    const QString stored = QString::fromStdWString(b.Stroke0().Tip(0)->File());
    EXPECT_TRUE(stored.endsWith("_Pen.PNG")) << stored.toStdString();
    EXPECT_TRUE(Exists("brush_bitmap/" + stored));

    // A file that is missing or that no tip reads from is told and adds nothing, its
    // copy not stored; a cancelled dialog nothing.
    QFile damaged(Path("damaged.png"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The data begins with the PNG signature but holds no image, so a check of the first bytes
    // alone would accept it; the refusal has to come from really reading the picture.
    damaged.write("\x89PNG\r\n\x1a\n not a picture");
    damaged.close();
    const struct {
        const char* file;
        QString text;
    } refused[] = {{"missing.png", "File does not exist"},
                   {"damaged.png", "damaged.png does not read as a brush."}};
    for (const auto& r : refused) {
        told.clear();
        g_openAnswer = Path(r.file);
        list->AddBrushBitmap();
        ASSERT_EQ(told.size(), 1u) << r.file;
        EXPECT_TRUE(told[0].text.startsWith(r.text)) << told[0].text.toStdString();
    }
    // The one file is the copy of Pen.PNG. The damaged picture must not leave a copy of itself
    // behind.
    EXPECT_EQ(QDir(Path("brush_bitmap")).entryList(QDir::Files).size(), 1);
    told.clear();
    g_openAnswer.clear();
    list->AddBrushBitmap();
    EXPECT_EQ(brushes.brushes.size(), 2u);
    EXPECT_TRUE(told.empty());
}

// A picture from the canvas stored as a tip on a full disk is told and adds nothing: no
// brush on an empty file, and no empty file left in the folder.
TEST_F(BrushManage, ACanvasPictureOnAFullDiskIsToldAndLeavesNothing)
{
    // A tiny file system of its own gives a real out-of-space error. Where mounting is not
    // possible the test is skipped, not failed.
    canvas_test::NMount disk(Path("full"), "size=8k");
    if (!disk.Ok()) GTEST_SKIP() << "no tmpfs can be mounted here";
    disk.FillUp();
    zelk::CVazavFolder::SetBrushBitmap(Path("full/").toStdWString());
    Fill({Named(L"a")}, 0);
    zelk::CImageTile<zelk::CImage32, 128> picture;
    ASSERT_TRUE(picture.Resize(64, 64));
    picture.Fill(zelk::MakeBpp32(0xFF102030u));
    told.clear();
    list->AddBrushBitmap(picture, "shot");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].text.startsWith("The file could not be stored in the brush folder."))
        << told[0].text.toStdString();
    EXPECT_EQ(brushes.brushes.size(), 1u);
    // Hidden files are listed as well, so a leftover temporary file with a leading dot would also
    // show. Only the file that filled the disk may remain.
    EXPECT_EQ(QDir(Path("full")).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});
}

TEST_F(BrushManage, APackageMakesABitmapBrushUpTo2048PixelsASide)
{
    // Each side is tested on its own: 2049 by 100 is too wide, 100 by 2049 is too high, and 2048
    // by 100 sits exactly on the limit and is accepted.
    Fill({Named(L"a")}, 0);
    struct NCase {
        int w, h;
        bool added;
    } cases[] = {{2049, 100, false}, {100, 2049, false}, {2048, 100, true}};
    for (const NCase& c : cases) {
        WidgetCanvas* w = OpenCanvas(c.w, c.h);
        const QString path = Path(QString("p%1x%2.qvp").arg(c.w).arg(c.h));
        ASSERT_TRUE(
            zelk::HeronDocument::Save(*w->Canvas(), path.toStdWString(), zelk::THeronSaveFormat::Qvp).Ok());
        const size_t before = brushes.brushes.size();
        told.clear();
        g_openAnswer = path;
        list->AddBrushBitmap();
        EXPECT_EQ(brushes.brushes.size(), before + (c.added ? 1 : 0)) << c.w << "x" << c.h;
        ASSERT_EQ(told.size(), c.added ? 0u : 1u) << c.w << "x" << c.h;
        if (!c.added) {
            EXPECT_TRUE(told[0].text.startsWith("Please keep the width and height within 2048 px"))
                << told[0].text.toStdString();
        }
    }
    // The stored packages are the added brush's only.
    EXPECT_EQ(QDir(Path("brush_bitmap")).entryList(QDir::Files).size(), 1);
}

TEST_F(BrushManage, TheCanvasMakesABrushUpTo1024PixelsASide)
{
    Fill({Named(L"a")}, 0);
    // There is no canvas yet, so nothing is added. The call must be silent too: told is not
    // cleared before the next step, which expects exactly one message.
    list->AddBrushCanvas(0);
    EXPECT_EQ(brushes.brushes.size(), 1u);

    OpenCanvas(1025, 10);
    list->AddBrushCanvas(0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "Please keep the width and height within 1024 px");
    EXPECT_EQ(brushes.brushes.size(), 1u);

    told.clear();
    for (int mode : {0, 1}) {
        WidgetCanvas* w = OpenCanvas(1024, 1024);
        // The name and the edited mark are noted before the command, because making the brush
        // stores a picture of this document and must not change the document's own state by doing
        // so.
        const std::wstring own = w->Canvas()->Engine().FileName();
        zelk::CVazavLayer* layer = w->Canvas()->Engine().LayerAt(0);
        ASSERT_NE(layer, nullptr);
        layer->SetEdited(true);
        list->AddBrushCanvas(mode);
        EXPECT_TRUE(told.empty()) << (told.empty() ? "" : told[0].text.toStdString());
        // An added brush becomes active, so the active index finds it without knowing its
        // position.
        const CBrushInfo& b = brushes.brushes[size_t(brushes.active)];
        EXPECT_EQ(b.Type(), zelk::BrushBitmap);
        EXPECT_EQ(QString::fromStdWString(b.m_name).size(), 17) << mode;
        EXPECT_TRUE(Exists("brush_bitmap/" + QString::fromStdWString(b.Stroke0().Tip(0)->File())));
        // The user's document keeps its own file name, and its layers still count as
        // edited for the next save of its own file.
        EXPECT_EQ(w->Canvas()->Engine().FileName(), own) << mode;
        EXPECT_TRUE(layer->IsEdited()) << mode;
    }
    EXPECT_EQ(brushes.brushes.size(), 3u);
}

// ---- groups ----

TEST_F(BrushManage, GroupsAreNamedInTheDialogAndSaved)
{
    Fill({Named(L"a")}, 0);
    list->AddFolder();
    // The dialog was asked with the proposed name, but groupAnswer is unset, which counts as
    // cancelled, so no group is created.
    EXPECT_EQ(asked, (std::vector<QString>{"Untitled"}));
    EXPECT_TRUE(brushes.groups.empty());
    groupAnswer = QString("Inks");
    list->AddFolder();
    ASSERT_EQ(brushes.groups.size(), 1u);
    EXPECT_EQ(brushes.groups[0].m_name, L"Inks");
    EXPECT_TRUE(brushes.groups[0].m_expanded);
    EXPECT_EQ(brushes.brushes[0].m_group, -1);
    EXPECT_EQ(saves, 1);

    // An empty name is a valid answer when renaming. The dialog must be offered the present name,
    // "Inks", and not the default for new groups.
    groupAnswer = QString("");
    list->SetMenuGroup(0);
    list->onMenuGroupName();
    EXPECT_EQ(asked.back(), "Inks");
    EXPECT_EQ(brushes.groups[0].m_name, L"");
    EXPECT_EQ(saves, 2);
}

TEST_F(BrushManage, DeletingAnEmptyGroupKeepsTheLaterBrushesInTheirGroups)
{
    brushes.groups = {{true, L"g0"}, {true, L"g1"}, {true, L"g2"}};
    Fill({Named(L"a", 0), Named(L"b", 2), Named(L"c", -1)}, 0);
    // Group 0 still holds brush a. The command itself has to refuse as well, since it can be
    // called without asking CanDeleteGroup first.
    list->SetMenuGroup(0);
    EXPECT_FALSE(list->CanDeleteGroup());
    list->onMenuGroupDelete();
    EXPECT_EQ(brushes.groups.size(), 3u);
    list->SetMenuGroup(1);
    ASSERT_TRUE(list->CanDeleteGroup());
    list->onMenuGroupDelete();
    ASSERT_EQ(brushes.groups.size(), 2u);
    EXPECT_EQ(brushes.groups[1].m_name, L"g2");
    // Removing group 1 moves g2 down from index 2 to 1, so b changes from 2 to 1. Group 0 lies
    // before the gap and -1 is no index, so both stay.
    EXPECT_EQ(Groups(brushes.brushes), (std::vector<int>{0, 1, -1}));
    EXPECT_EQ(saves, 1);
}

TEST_F(BrushManage, MovingAGroupSwapsItWithItsNeighbourAndItsBrushesFollow)
{
    // Moving group 1 up swaps indexes 0 and 1, so brush a changes from 0 to 1 and b and c from 1
    // to 0, while d stays ungrouped. The first group cannot go up nor the last one down; those
    // cases leave names and indexes untouched.
    struct NCase {
        int group;
        bool upper;
        std::vector<int> brushGroups;
        std::vector<std::wstring> names;
    } cases[] = {
        {1, true, {1, 0, 0, -1}, {L"g1", L"g0", L"g2"}},
        {1, false, {0, 2, 2, -1}, {L"g0", L"g2", L"g1"}},
        {0, true, {0, 1, 1, -1}, {L"g0", L"g1", L"g2"}},
        {2, false, {0, 1, 1, -1}, {L"g0", L"g1", L"g2"}},
    };
    for (const NCase& c : cases) {
        brushes.groups = {{true, L"g0"}, {false, L"g1"}, {true, L"g2"}};
        Fill({Named(L"a", 0), Named(L"b", 1), Named(L"c", 1), Named(L"d", -1)}, 0);
        list->SetMenuGroup(c.group);
        if (c.upper)
            list->onMenuGroupUpper();
        else
            list->onMenuGroupLower();
        EXPECT_EQ(Groups(brushes.brushes), c.brushGroups) << c.group << c.upper;
        std::vector<std::wstring> names;
        for (const auto& g : brushes.groups) names.push_back(g.m_name);
        EXPECT_EQ(names, c.names) << c.group << c.upper;
    }
}

// ---- presets ----

TEST_F(BrushManage, PresetChoosersAddPlainPresetsAndTellThatUnifiedOnesCannotBeAdded)
{
    // An entry of -1 accepts the chooser as it opens. In the unified chooser that selection and
    // entry 3 give unified records, which are refused with a message, while entry 0 gives a record
    // that the list takes.
    struct NCase {
        bool unified;
        int entry;
        bool added;
        bool toldUnified;
        std::wstring name;
    } cases[] = {
        {false, -1, true, false, L"NONAME"},
        {false, WidgetBrushList::PresetPencil, true, false, WidgetBrushList::PresetName(2).toStdWString()},
        {true, -1, false, true, L""},
        {true, 3, false, true, L""},
        {true, 0, true, false, L""},
    };
    for (const NCase& c : cases) {
        Fill({Named(L"a")}, 0);
        told.clear();
        saves = 0;
        presetEntry = c.entry;
        if (c.unified)
            list->AddBrushPresetUnified();
        else
            list->AddBrushPreset();
        ASSERT_EQ(brushes.brushes.size(), c.added ? 2u : 1u) << c.unified << c.entry;
        if (c.added) {
            EXPECT_EQ(brushes.brushes[1].m_name, c.name) << c.entry;
        }
        EXPECT_EQ(chosenBy, c.unified ? "DialogBrushPreset2" : "DialogBrushPreset") << c.entry;
        EXPECT_EQ(!told.empty(), c.toldUnified) << c.unified << c.entry;
        if (c.toldUnified) {
            EXPECT_EQ(told[0].text, "A unified brush cannot be added to the brush list.");
        }
        // This covers the refused unified cases as well: a choice that adds no brush still leads
        // to a save.
        EXPECT_GE(saves, 1);
    }
    presetAccept = false;
    // The chooser is cancelled here, so the two brushes from the last case stay as they were and
    // the current brush still lies in the list.
    list->AddBrushPreset();
    EXPECT_EQ(brushes.brushes.size(), 2u);
    EXPECT_EQ(Current(), &brushes.brushes[size_t(brushes.active)]);
}

// ---- the size list ----

TEST_F(BrushManage, TheSizeTextKeepsNumbersAbove0UpTo2000InItsOrder)
{
    DialogBrushSize editor;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("BrushSize.ini");
    struct NCase {
        QString text;
        std::vector<double> sizes;
    };
    // In the first text, abc is no number, -5 and 0 are not above zero and 2000.5 exceeds the
    // limit, which leaves 10, 2000 and 7.5. Order and repeated sizes are kept, with no sorting or
    // merging.
    std::vector<NCase> cases = {
        {"10\nabc\n-5\n0\n2000\n2000.5\n7.5", {10, 2000, 7.5}},
        {"\n\n3\n\n3\n1", {3, 3, 1}},
        // Below the smallest brush: the smallest, which the list file reads back.
        {"0.05\n0.09\n0.1\n1e-300", {0.1, 0.1, 0.1, 0.1}},
        {"nan\ninf\n1e9\n", {}},
        {"", {}},
    };
    // More sizes than the list file holds: the first ones, the rest of the text dropped.
    QString many;
    // Writes one line more than the limit, with values running from 1 to 7 and starting over; the
    // expected list below stops one entry earlier.
    for (int i = 0; i <= LIST_MAX_ENTRIES; ++i) many += QString::number(1 + i % 7) + "\n";
    std::vector<double> first;
    for (int i = 0; i < LIST_MAX_ENTRIES; ++i) first.push_back(1 + i % 7);
    cases.push_back({many, first});
    for (const NCase& c : cases) {
        editor.Text()->setPlainText(c.text);
        const std::vector<double> taken = editor.GetBrushSize();
        EXPECT_EQ(taken, c.sizes) << c.text.toStdString();
        // What the editor takes is what the next start reads, without a damage report.
        if (taken.empty()) continue;
        ASSERT_TRUE(WriteBrushSizes(file, taken));
        QStringList refused;
        EXPECT_EQ(ReadBrushSizes(file, [&](const QString& line) { refused << line; }), taken)
            << c.text.toStdString();
        EXPECT_TRUE(refused.isEmpty()) << refused.join("; ").toStdString();
    }
    std::vector<double> kept = {1, 2};
    // Neither line gives a size, so TakeSizes reports failure and the caller's list must survive
    // unchanged, not become empty.
    editor.Text()->setPlainText("abc\n0");
    EXPECT_FALSE(editor.TakeSizes(kept));
    EXPECT_EQ(kept, (std::vector<double>{1, 2}));
    editor.onButtonInit(true);
    EXPECT_TRUE(editor.TakeSizes(kept));
    EXPECT_GT(kept.size(), 2u);
}

// A size written with the desktop's decimal comma is that size, in every user locale: the
// line was dropped, and a list of such sizes was refused whole.
TEST_F(BrushManage, TheSizeTextTakesEitherDecimalMark)
{
    struct NCase {
        QString text;
        std::vector<double> sizes;
    };
    // In the second text the spaces around 1,25 are ignored and 0,05 is raised to the smallest
    // size, 0.1. The limits apply to the comma form as well, so 2000,5 and 0,0 are dropped.
    const NCase cases[] = {
        {"2,5\n3.5\n7", {2.5, 3.5, 7}},
        {" 1,25 \n0,05\n1999,5", {1.25, 0.1, 1999.5}},
        {"2000,5\n0,0\n-2,5", {}},
    };
    // A default-constructed QLocale is the default in force at this moment, so it can be put back
    // after the loop has changed it.
    const QLocale before;
    for (const QLocale& locale : {QLocale(QLocale::German), QLocale::c()}) {
        QLocale::setDefault(locale);
        for (const NCase& c : cases) {
            SCOPED_TRACE(c.text.toStdString() + " in " + locale.name().toStdString());
            // Created inside the loop, after the default locale was changed, so that nothing set
            // up under the previous locale is carried over.
            DialogBrushSize editor;
            editor.Text()->setPlainText(c.text);
            EXPECT_EQ(editor.GetBrushSize(), c.sizes);
        }
    }
    QLocale::setDefault(before);
}

TEST_F(BrushManage, TheSizeEditorIsTheSizePalettesEditor)
{
    const auto installed = BrushDockHooks();
    NBrushDockHooks hooks;
    // BrushEditSizes is expected to reach the real dialog runner through this hook, and the runner
    // in turn reaches the fixture's sizes answer, so sizeText decides the result.
    hooks.editBrushSizes = &RunBrushSizeDialog;
    InstallBrushDockHooks(hooks);
    std::vector<double> sizes = {5, 6};
    sizeText = "abc";
    EXPECT_FALSE(BrushEditSizes(sizes));
    EXPECT_EQ(sizes, (std::vector<double>{5, 6}));
    // The value above 2000 is dropped and the rest taken, so the call succeeds with 10 and 7.5
    // instead of refusing the whole text.
    sizeText = "10\n2000.5\n7.5";
    EXPECT_TRUE(BrushEditSizes(sizes));
    EXPECT_EQ(sizes, (std::vector<double>{10, 7.5}));
    InstallBrushDockHooks(installed);
}

TEST(BrushDialogs, TheGroupDialogShowsItsNameSelectedAndComesBackWhereItWasLeft)
{
    DialogBrushFolder first;
    EXPECT_FALSE(first.folderName().isEmpty());
    // The surrounding spaces must survive both the selection and reading the name back, so the
    // dialog may not trim what was typed.
    first.setFolderName("  Inks ");
    first.show();
    EXPECT_EQ(first.NameBox()->selectedText(), "  Inks ");
    first.move(123, 45);
    // Read back after the move, because the window system may place the window elsewhere than
    // asked; the second dialog is compared with the real position.
    const QPoint left = first.pos();
    first.hide();
    EXPECT_EQ(first.folderName(), "  Inks ");
    DialogBrushFolder second;
    second.show();
    EXPECT_EQ(second.pos(), left);
    second.hide();
}

// ---- the bar and the Brush menu ----

TEST_F(BrushManage, TheBarEnablesDuplicateForOneBrushAndDeleteFromTwo)
{
    MakeBar();
    struct NCase {
        int count;
        // Deleting is offered from two brushes on, because the bar does not remove the last one.
        // Duplicating needs a single brush, and an empty list allows neither.
        bool duplicate, remove;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {5, true, true}};
    for (const NCase& c : cases) {
        Fill(std::vector<CBrushInfo>(size_t(c.count), Named(L"n")), 0);
        bar->updatePanel();
        EXPECT_TRUE(bar->AddAction()->isEnabled());
        EXPECT_TRUE(bar->StoreAction()->isEnabled());
        EXPECT_TRUE(bar->FolderAction()->isEnabled());
        EXPECT_EQ(bar->DuplicateAction()->isEnabled(), c.duplicate) << c.count;
        EXPECT_EQ(bar->RemoveAction()->isEnabled(), c.remove) << c.count;
    }
    EXPECT_EQ(bar->MenuNormal()->text(), "Add Brush...");
    EXPECT_EQ(bar->MenuPreset()->text(), "Add Preset Brush...");
    EXPECT_EQ(bar->RemoveAction()->statusTip(), "Delete Brush");
    EXPECT_TRUE(bar->RemoveAction()->text().isEmpty());
}

TEST_F(BrushManage, TheCanvasEntriesNeedACanvasAndTheLayerEntryMoreThanOneLayer)
{
    MakeBar();
    bar->updateMenu();
    EXPECT_FALSE(bar->MenuCanvasMerged()->isEnabled());
    EXPECT_FALSE(bar->MenuCanvasLayer()->isEnabled());
    WidgetCanvas* w = OpenCanvas(32, 32);
    bar->updateMenu();
    EXPECT_TRUE(bar->MenuCanvasMerged()->isEnabled());
    // Compared with the canvas's own layer count, so the check holds whatever number of layers a
    // new canvas starts with.
    EXPECT_EQ(bar->MenuCanvasLayer()->isEnabled(), w->Canvas()->Engine().LayerNum() != 1);
    // The layer is added through the canvas's edit route, which makes sure that the second check
    // runs with more than one layer.
    w->Canvas()->RunEdit([](zelk::CVazavEditContext& c) { zelk::EventLayerAdd(c, zelk::LayerAdd32Bpp); });
    ASSERT_GT(w->Canvas()->Engine().LayerNum(), 1);
    bar->updateMenu();
    EXPECT_TRUE(bar->MenuCanvasLayer()->isEnabled());
    EXPECT_TRUE(bar->MenuBitmap()->isEnabled());
    EXPECT_TRUE(bar->MenuScript()->isEnabled());
}

TEST_F(BrushManage, TheAddButtonOffersTheWaysToAddInTheirOrder)
{
    MakeBar();
    Fill({Named(L"a")}, 0);
    QStringList shown;
    // Opening the menu blocks inside onAdd in an event loop of its own. The timer is queued
    // beforehand and fires in that loop, where it reads the entries and closes the menu so that
    // onAdd can return. Without a popup the list stays empty and the comparison fails.
    QTimer::singleShot(0, [&shown]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) shown << (a->isSeparator() ? QString("-") : a->text());
        menu->close();
    });
    bar->onAdd();
    EXPECT_EQ(shown,
              (QStringList{"Add Brush...", "Add Bitmap Brush (File)...", "Add Bitmap Brush (Canvas)...",
                           "Add Bitmap Brush (Layer, Multiple Materials)...", "Add Script Brush (File)...",
                           "-", "Add Preset Brush..."}));
    EXPECT_EQ(brushes.brushes.size(), 1u);
}

TEST_F(BrushManage, WithTheEraserToolTheAddButtonAddsAnEraserAtOnce)
{
    MakeBar();
    Fill({Named(L"a")}, 0);
    zelk::CVazavTool* tool = zelk::HM()->Tool();
    // The tool is shared by the whole program; TearDown puts the saved copy back. No timer closes
    // a menu in this test, because the eraser has to be added without one opening.
    tool->SetBrushEraser();
    ASSERT_TRUE(tool->IsBrushEraser());
    bar->onAdd();
    ASSERT_EQ(brushes.brushes.size(), 2u);
    EXPECT_EQ(brushes.brushes[1].Type(), zelk::BrushEraser);
}

TEST_F(BrushManage, DeleteAsksWithTheBrushNameAndCancelKeepsTheList)
{
    MakeBar();
    Fill({Named(L"a"), Named(L"Soft Pen"), Named(L"c")}, 1);
    answer = QMessageBox::Cancel;
    bar->onRemove();
    // A second question is asked further down, so the count and the text are checked before the
    // answer changes to OK.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "Delete this brush?\n\nSoft Pen");
    EXPECT_EQ(told[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(told[0].icon, QMessageBox::Question);
    EXPECT_EQ(brushes.brushes.size(), 3u);
    answer = QMessageBox::Ok;
    bar->onRemove();
    EXPECT_EQ(Names(brushes.brushes), (std::vector<std::wstring>{L"a", L"c"}));
    // The last brush of a list is never deleted, and nothing is asked.
    Fill({Named(L"a")}, 0);
    told.clear();
    bar->onRemove();
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(brushes.brushes.size(), 1u);
}

// The brush's name is joined to the question, never used as its format: a name that looks
// like a placeholder shows as typed, in a translated question too.
TEST_F(BrushManage, DeleteQuestionShowsANameLikeAPlaceholderAsTyped)
{
    MakeBar();
    Fill({Named(L"a"), Named(L"%1 %2")}, 1);
    answer = QMessageBox::Cancel;
    // Switches the question to its Japanese text, so that the name is also tested in a string that
    // came from the translation. Qt's arg() would take the %1 in the name for a place to fill in.
    NTransStateGuard japanese(1, true);
    bar->onRemove();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, QString::fromUtf8("このブラシを削除しますか？\n\n%1 %2"));
    EXPECT_EQ(brushes.brushes.size(), 2u);
}

TEST_F(BrushManage, TheBrushMenuRoutesItsKindsToTheDocksList)
{
    // Without a dock there is no list to work on, yet Duplicate still counts as handled. Export
    // and Import return false with or without one being needed, as they are not routed to the
    // list.
    Man()->m_brush = nullptr;
    EXPECT_TRUE(RunBrushManageCommand(TBrushManageCommand::Duplicate));
    EXPECT_FALSE(RunBrushManageCommand(TBrushManageCommand::Export));
    EXPECT_FALSE(RunBrushManageCommand(TBrushManageCommand::Import));
    // The returned value tells whether the list handles this kind of command, not whether anything
    // changed: here the name dialog is cancelled and the result is still true.
    EXPECT_TRUE(list->ManageCommand(TBrushListCommand::GroupName));
    EXPECT_FALSE(list->ManageCommand(TBrushListCommand::Convert));
    Fill({Named(L"a"), Named(L"b")}, 0);
    EXPECT_TRUE(list->ManageCommand(TBrushListCommand::Remove));
    EXPECT_EQ(Names(brushes.brushes), (std::vector<std::wstring>{L"b"}));
    list->AddBrushStore();
    EXPECT_EQ(stores, 1);
}

TEST_F(BrushManage, AtMagnification2TheBarTakesTheDoubleSizeIcons)
{
    // Must come before the bar is built, since the bar chooses its icon files and icon size during
    // construction.
    zelk::CVazav::SetUIMag(2.0);
    MakeBar();
    EXPECT_EQ(IconManager()->path(bar->RemoveAction()), ":/images/icon_trash_x2.png");
    EXPECT_EQ(IconManager()->path(bar->StoreAction()), ":/images/icon_shop_x2.png");
    EXPECT_EQ(bar->ToolBar()->iconSize(), QSize(40, 40));
    EXPECT_FALSE(QIcon(IconManager()->path(bar->FolderAction())).isNull());
}

// ---- scripts ----

TEST_F(BrushManage, HostileScriptsAddedThroughTheAddCommandStoreNothingAndTheNextScriptIsAdded)
{
    WidgetBrush dock;
    // Makes this the dock that the rest of the program finds. Its own list is bound to the
    // fixture's vectors, so the results can be read from brushes, and TearDown restores the
    // earlier manager.
    Man()->m_brush = &dock;
    WidgetBrushList* docked = dock.List();
    docked->Bind(&brushes, &erasers);
    // Filled by hand, because Fill would set the view and the active brush on the fixture's list
    // and not on the docked one.
    brushes.brushes = {Named(L"a")};
    docked->SetViewType(0);
    docked->SetBrush(0);
    // The sources lie in a folder of their own, so a file found in the script folder can only be a
    // copy stored by the command.
    ASSERT_TRUE(QDir(dir.path()).mkpath("in"));
    auto write = [this](const QString& name, const std::string& text) {
        // Opened and written by length, so a script containing a zero byte reaches the file whole
        // instead of being cut at that byte.
        QFile f(Path("in/" + name));
        return f.open(QIODevice::WriteOnly) &&
               f.write(text.c_str(), qint64(text.size())) == qint64(text.size());
    };
    const QDir scripts(Path("brush_script"));
    {
        // Small limits and a clock that moves at every reading: each script meets its
        // time limits quickly, and a script that escaped them would hang here.
        const zelk::hostile::NDrivenLimits limits(1000000, 1000, 50);
        int n = 0;
        for (const std::string& script : zelk::hostile::HostileMainScripts()) {
            const QString name = QString("hostile%1.bs").arg(n++);
            ASSERT_TRUE(write(name, script));
            told.clear();
            g_openAnswer = Path("in/" + name);
            docked->AddBrushScript();
            // Each refusal is checked on its own: the list keeps its one brush, exactly one
            // message is shown and no copy stays behind. The script is printed on failure to show
            // which one slipped through.
            EXPECT_EQ(brushes.brushes.size(), 1u) << script;
            EXPECT_EQ(told.size(), 1u) << script;
            EXPECT_TRUE(scripts.entryList(QDir::Files).isEmpty()) << script;
        }
    }
    told.clear();
    // A small working script that sets one opaque pixel and returns. Accepting it shows that the
    // refused scripts before it left nothing behind that blocks the command.
    ASSERT_TRUE(write("dot.bs", "function main(x, y, p) bs_pixel_set(x, y, 0, 0, 0, 255) return 1 end"));
    g_openAnswer = Path("in/dot.bs");
    docked->AddBrushScript();
    EXPECT_TRUE(told.empty()) << (told.empty() ? "" : told[0].text.toStdString());
    ASSERT_EQ(brushes.brushes.size(), 2u);
    EXPECT_TRUE(brushes.brushes[1].IsProgram());
    EXPECT_EQ(scripts.entryList(QDir::Files).size(), 1);
}

} // namespace

// The brush list dock: the default lists (built-in brush files, else the 41 presets, and
// the erasers), the list files (XML round trip checked by xmllint, the older INI list as
// another program writes it, damaged lists set aside at start), a click making a brush
// current, switching lists, the textures of a unified brush, and the stored copies of
// users' files.
#include "app/docks/brush_list.h"

#include "_vazav/brush/vazav_folder.h"
#include "_vazav/codec/file_qvb.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/qvp/file_brush_texture.h"
#include "app/docks/widget_brush.h"
#include "app/shell/brush_edit_access.h"
#include "tests/app/canvas/tmpfs_mount.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "tests/app/settings/settings_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using zelk::CBrushInfo;

// A file that can't be opened reads as empty bytes, the same as an empty file. Two missing files
// therefore compare equal, so a test that needs the file to be there checks that separately.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly truncates what was there, so a test can replace a file by writing it
// again. The folder must exist already; a failed open or a short write gives false.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Order and duplicates are kept, so comparing two results checks the number of brushes and their
// sequence as well as the names.
std::vector<QString> Names(const std::vector<CBrushInfo>& v)
{
    std::vector<QString> out;
    for (const CBrushInfo& b : v) out.push_back(QString::fromStdWString(b.m_name));
    return out;
}

// A dock list on brush folders of its own, its debug lines collected; the engine's
// folders and the stroke control's brush put back afterwards.
class BrushDock : public ::testing::Test {
protected:
    // The engine's folders are redirected before the widget is built, so that what the list copies
    // lands in the temporary directory and not in the real folders.
    void SetUp() override
    {
        // The order bitmap, script, texture is what TearDown relies on when it restores by index.
        // It is filled before the first assertion because TearDown runs even when SetUp fails.
        m_folders = {zelk::CVazavFolder::GetBrushBitmap(), zelk::CVazavFolder::GetBrushScript(),
                     zelk::CVazavFolder::GetBrushTexture()};
        // A failed assertion here leaves SetUp with no list built; the test body is then skipped,
        // and TearDown copes because resetting an empty pointer does nothing.
        for (const char* sub : {"brush_bitmap", "brush_script", "brush_texture", "brush_preset"})
            ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
        // The folder names carry their trailing slash; the tests add file names directly behind
        // them.
        zelk::CVazavFolder::SetBrushBitmap(Path("brush_bitmap/").toStdWString());
        zelk::CVazavFolder::SetBrushScript(Path("brush_script/").toStdWString());
        zelk::CVazavFolder::SetBrushTexture(Path("brush_texture/").toStdWString());
        m_resources.SetTextureFolder(Path("brush_texture/"));
        list = std::make_unique<WidgetBrushList>();
        list->resize(240, 400);
        // The list is given the fixture's own records, so a test can fill or clear brushes.brushes
        // directly and then ask the list to act on it.
        list->Bind(&brushes, &erasers);
        NBrushListHooks hooks;
        hooks.log = [this](const QString& line) { log << line; };
        hooks.showOnCanvas = [this](const CBrushInfo* b) { shown.push_back(b); };
        hooks.refreshBrushDocks = [this]() { ++refreshes; };
        // The sense is inverted: the hook answers whether the brush is idle, so setting busy makes
        // it return false, as if a stroke were still drawing.
        hooks.waitBrushIdle = [this]() { return !busy; };
        list->SetHooks(hooks);
        list->SetPresetFolder(Path("brush_preset/"));
    }
    void TearDown() override
    {
        // The list goes first, while the folders still point at the temporary directory and the
        // members its hooks write to are alive.
        list.reset();
        zelk::CVazavFolder::SetBrushBitmap(m_folders[0]);
        zelk::CVazavFolder::SetBrushScript(m_folders[1]);
        zelk::CVazavFolder::SetBrushTexture(m_folders[2]);
    }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }

    QTemporaryDir dir;
    NBrushList brushes, erasers;
    std::unique_ptr<WidgetBrushList> list;
    QStringList log;
    // These are addresses inside the brush vector, meant to be compared for identity only.
    // Anything that reallocates the vector leaves the earlier entries dangling.
    std::vector<const CBrushInfo*> shown;
    int refreshes = 0;
    bool busy = false;
    // Separate from whatever the list uses itself; it is handed to LoadBrushTexture directly and
    // needs its own texture folder set in SetUp.
    zelk::CVazavBrushResource m_resources;

private:
    std::vector<std::wstring> m_folders;
};

// The expected names, one per line with blank lines skipped. An unreadable file gives an empty
// vector, which the check for 41 names turns into a clear failure.
std::vector<QString> TranscribedPresetNames()
{
    QFile f(MH_SOURCE_DIR "/tests/data/brush_list/preset_names.txt");
    std::vector<QString> out;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    QTextStream in(&f);
    // Without an explicit codec a Qt 5 text stream decodes by the locale, and names outside ASCII
    // would depend on the machine running the test.
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.isEmpty()) out.push_back(line);
    }
    return out;
}

TEST_F(BrushDock, WithoutBuiltInFilesTheListIsThe41PresetsInOrder)
{
    std::vector<CBrushInfo> v;
    // The preset folder exists but is empty, so no built-in file can be read and the list falls
    // back to the presets.
    list->InitListBrushNew(v);
    const std::vector<QString> want = TranscribedPresetNames();
    ASSERT_EQ(want.size(), 41u);
    EXPECT_EQ(Names(v), want);
    EXPECT_TRUE(log.contains("path not found: " + Path("brush_preset/001_4pen.qvb")));
    // What some of them are made of, from the preset table.
    struct NCase {
        // Counted from zero, and equal to the position in the list: 0 is the first of the 41
        // presets and 40 the last.
        int preset;
        zelk::TBrushType type;
        double size, opacity;
    } cases[] = {{0, zelk::BrushPen, 15, 1.0},       {6, zelk::BrushAir, 50, 0.2},
                 {7, zelk::BrushAir, 100, 0.2},      {14, zelk::BrushEdge, 15, 1.0},
                 {16, zelk::BrushBitmapWC, 80, 1.0}, {19, zelk::BrushScatter, 150, 1.0},
                 {24, zelk::BrushRoller, 60, 1.0},   {38, zelk::BrushBitmap, 80, 1.0},
                 {39, zelk::BrushPattern, 80, 1.0}};
    for (const NCase& c : cases) {
        const CBrushInfo& b = v[size_t(c.preset)];
        EXPECT_EQ(b.Type(), c.type) << c.preset;
        EXPECT_DOUBLE_EQ(b.Size(), c.size) << c.preset;
        EXPECT_DOUBLE_EQ(b.m_opacity, c.opacity) << c.preset;
    }
    // Script presets name their script by its bare file name and bring a copy of it;
    // bitmap presets bring their tip.
    for (int i = 29; i <= 37; ++i) {
        EXPECT_EQ(v[size_t(i)].Type(), zelk::BrushProgram) << i;
        EXPECT_FALSE(QString::fromStdWString(v[size_t(i)].m_prop.m_fileName).contains('/')) << i;
    }
    EXPECT_EQ(v[29].m_prop.m_fileName, L"marker.bs");
    // Nothing in the test copies these files; filling the list from the presets is enough to bring
    // them into the engine's folders.
    EXPECT_TRUE(QFileInfo::exists(Path("brush_script/marker.bs")));
    EXPECT_TRUE(QFileInfo::exists(Path("brush_bitmap/bb_stalk.png")));
    // 41 is the first number past the end. It has no name, and setting it resets the record to a
    // pen called NONAME instead of leaving it untouched.
    EXPECT_EQ(WidgetBrushList::PresetName(41), QString());
    CBrushInfo reset;
    WidgetBrushList::SetPreset(&reset, 41);
    EXPECT_EQ(reset.m_name, L"NONAME");
    EXPECT_EQ(reset.Type(), zelk::BrushPen);
}

TEST_F(BrushDock, TheBuiltInTexturesAreCopiedOnceAndReadAsTextures)
{
    const char* names[] = {"preset_canvas.qvp", "preset_cloth.qvp", "preset_noise.qvp", "preset_noise2.qvp",
                           "preset_sketch.qvp"};
    // This local set hides the fixture's vector of the same name. It gathers the Japanese display
    // names, so five entries at the end prove that the five textures have five different names.
    std::set<std::wstring> shown;
    for (const char* n : names) {
        const QString path = Path("brush_texture/") + n;
        // The test calls nothing before this check: the copies must already be there once the
        // fixture has set up its list.
        ASSERT_TRUE(QFileInfo::exists(path)) << n;
        zelk::CImage8 texture;
        EXPECT_TRUE(zelk::CVazavFileBrushTexture::Open(path.toStdWString(), texture)) << n;
        EXPECT_EQ(texture.Width(), 256) << n;
        // The brush editor lists each under its own name, in any language.
        for (const wchar_t* language : {L"en:", L"ja:", L"zz:"})
            EXPECT_NE(zelk::CVazavFileBrushTexture::GetName(path.toStdWString(), language, L"en:"), L"Layer1")
                << n;
        shown.insert(zelk::CVazavFileBrushTexture::GetName(path.toStdWString(), L"ja:", L"en:"));
    }
    EXPECT_EQ(shown.size(), std::size(names));
    EXPECT_EQ(shown.count(L""), 0u);
    // Stands for a texture the user has replaced. A second InitPresetTextures must see that the
    // name is taken and leave the contents alone.
    ASSERT_TRUE(WriteAll(Path("brush_texture/preset_noise.qvp"), "mine"));
    list->InitPresetTextures();
    EXPECT_EQ(ReadAll(Path("brush_texture/preset_noise.qvp")), QByteArray("mine"));
    // A preset that names one draws with it once it is current.
    brushes.brushes.resize(1);
    // The preset gives the stroke its settings; the texture pointer is checked only after SetBrush
    // has made the record current, the step by which it has to be loaded.
    WidgetBrushList::SetPreset(&brushes.brushes[0], WidgetBrushList::PresetPencilCanvas);
    list->SetBrush(0);
    EXPECT_NE(brushes.brushes[0].Stroke0().m_texture, nullptr);
}

// The changed tip is written before the preset is set for the first time, and the preset is set
// twice, so neither a first nor a repeated use may overwrite it. The record still refers to the
// tip by its bare file name.
TEST_F(BrushDock, APresetKeepsATipTheUserChanged)
{
    ASSERT_TRUE(WriteAll(Path("brush_bitmap/bb_stalk.png"), "mine"));
    CBrushInfo b;
    WidgetBrushList::SetPreset(&b, WidgetBrushList::PresetBitmapStalk);
    WidgetBrushList::SetPreset(&b, WidgetBrushList::PresetBitmapStalk);
    EXPECT_EQ(ReadAll(Path("brush_bitmap/bb_stalk.png")), QByteArray("mine"));
    EXPECT_EQ(b.Stroke0().Tip(0)->File(), L"bb_stalk.png");
}

// A preset's tip picture or script copied onto a full disk leaves no empty copy, which
// would win over the preset's own file at every later start; once there is room the
// copy is made whole.
TEST_F(BrushDock, APresetOnAFullDiskLeavesNoEmptyCopy)
{
    // A tiny file system of its own can really be filled up. Where mounting isn't permitted the
    // test is skipped, not failed.
    canvas_test::NMount disk(Path("full"), "size=8k");
    if (!disk.Ok()) GTEST_SKIP() << "no tmpfs can be mounted here";
    disk.FillUp();
    // Bitmap and script folders are both pointed at the small disk, so one directory listing
    // covers both kinds of copy. TearDown puts the real folders back.
    zelk::CVazavFolder::SetBrushBitmap(Path("full/").toStdWString());
    zelk::CVazavFolder::SetBrushScript(Path("full/").toStdWString());
    const auto setBoth = [] {
        CBrushInfo tip, script;
        WidgetBrushList::SetPreset(&tip, WidgetBrushList::PresetBitmapStalk);
        WidgetBrushList::SetPreset(&script, WidgetBrushList::PresetScriptMarker);
    };
    setBoth();
    // The filler must be the only file left. Hidden files are listed too, so a leftover under a
    // dotted name would also be noticed.
    EXPECT_EQ(QDir(Path("full")).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});
    ASSERT_TRUE(QFile::remove(Path("full/filler")));
    setBoth();
    // The copies are compared with the resources built into the program, which shows they are
    // whole and not merely present.
    EXPECT_EQ(ReadAll(Path("full/bb_stalk.png")), ReadAll(":/images_brush/bb_stalk.png"));
    EXPECT_EQ(ReadAll(Path("full/marker.bs")), ReadAll(":/bs/marker.bs"));
    // Two failed reads would compare equal as empty bytes; this rules that out for the script.
    EXPECT_FALSE(ReadAll(Path("full/marker.bs")).isEmpty());
}

TEST_F(BrushDock, UnifiedPresetsAreNamedAndOthersReset)
{
    const char* names[] = {"色混ぜ", "Sマーカー", "Sマーカー (混色)", "スマッジ/指先", "ぼかし"};
    // Unified presets count from one, unlike those of SetPreset, hence p - 1 for the name. Number
    // 6 is past the end and leaves the name empty, where SetPreset would give NONAME.
    for (int p = 1; p <= 5; ++p) {
        CBrushInfo b;
        WidgetBrushList::SetPresetUnified(&b, p);
        EXPECT_EQ(b.m_name, QString::fromUtf8(names[p - 1]).toStdWString());
        EXPECT_TRUE(b.IsUnified()) << p;
    }
    CBrushInfo b;
    WidgetBrushList::SetPresetUnified(&b, 6);
    EXPECT_TRUE(b.m_name.empty());
}

// The built-in brush files of the preset folder: a good one becomes a brush with its
// catalogue name, one that does not read adds nothing.
struct NFileCase {
    // Describes the case for the reader of the table. It isn't used as the test's name because
    // some of these contain spaces, which GoogleTest doesn't accept in names.
    const char* what;
    std::vector<std::pair<const char*, bool>> files; // name, a real brush file
    std::vector<QString> names;                      // empty: the 41 presets
};

// Each case fills the preset folder before the list is built, so the same fixture shows both the
// built-in files and the fallback.
class BrushDockFiles : public BrushDock, public ::testing::WithParamInterface<NFileCase> {};

TEST_P(BrushDockFiles, BuiltInFilesOrThePresets)
{
    for (const auto& f : GetParam().files) {
        const QString path = Path("brush_preset/") + f.first;
        if (f.second) {
            CBrushInfo b;
            // An eraser of size 33 is easily told from the presets, so finding it at the front of
            // the list proves that the brush came from the file. Its name is expected from the
            // catalogue, not from the record.
            b.SetEraser();
            b.SetSize(33, true);
            ASSERT_TRUE(zelk::CVazavFileQVB::Export(path.toStdWString(), b, L"", L""));
        } else {
            ASSERT_TRUE(WriteAll(path, "not a brush file"));
        }
    }
    std::vector<CBrushInfo> v;
    list->InitListBrushNew(v);
    if (GetParam().names.empty()) {
        // A folder holding only broken files counts as having no built-in brushes, so all the
        // presets appear.
        EXPECT_EQ(Names(v), TranscribedPresetNames());
    } else {
        EXPECT_EQ(Names(v), GetParam().names);
        EXPECT_EQ(v[0].Type(), zelk::BrushEraser);
        EXPECT_DOUBLE_EQ(v[0].Size(), 33);
    }
    // The log line is expected for every unreadable file, whether or not another file in the
    // folder could be read.
    for (const auto& f : GetParam().files)
        if (!f.second) EXPECT_TRUE(log.contains("QVB not imported: " + Path("brush_preset/") + f.first));
}

// The third case is the one that separates skipping from falling back: of two files one is broken,
// and the result is the single brush MistHeron with no presets added.
INSTANTIATE_TEST_SUITE_P(Folder, BrushDockFiles,
                         ::testing::Values(NFileCase{"eraser", {{"009_eraser.qvb", true}}, {"Eraser"}},
                                           NFileCase{"broken only", {{"001_4pen.qvb", false}}, {}},
                                           NFileCase{"broken and good",
                                                     {{"001_4pen.qvb", false}, {"100_mistheron.qvb", true}},
                                                     {"MistHeron"}},
                                           NFileCase{"second file", {{"002_7pen.qvb", true}}, {"7 Pen"}}),
                         [](const ::testing::TestParamInfo<NFileCase>& i) {
                             return "Case" + std::to_string(i.index);
                         });

TEST_F(BrushDock, DefaultListsAppendAndTheErasersAreSeven)
{
    std::vector<CBrushInfo> v(1);
    v[0].m_name = L"mine";
    list->InitListBrushNew(v);
    // A list that holds something gets nothing from the presets.
    ASSERT_EQ(v.size(), 1u);
    std::vector<zelk::CBrushListGroup> groups;
    // Unlike the brush list, the erasers are appended to a list that already holds something: one
    // record before, eight after, with the existing one still in front.
    list->InitListEraser(v, groups);
    EXPECT_EQ(Names(v), (std::vector<QString>{"mine", "Eraser", "Eraser", "Eraser (Soft)", "Eraser (Soft)",
                                              "Eraser (Soft)", "Eraser (Canvas)", "Eraser (Sketchbook)"}));
}

TEST_F(BrushDock, SavedListsReadBackTheSameAndXmllintAcceptsThem)
{
    std::vector<CBrushInfo> v;
    WidgetBrushList::InitListBrush(v);
    AppendDefaultErasers(v);
    // The first name has characters that XML must escape, the second needs its encoding kept, and
    // the two differ in their expanded flag, so a swapped or defaulted flag would show.
    std::vector<zelk::CBrushListGroup> groups = {{true, L"Pens & <inks>"}, {false, L"閉じた"}};
    v[2].m_group = 0;
    v[5].m_group = 1;
    v[7].m_blend = zelk::BlendMul;
    // Changes the current size but not the saved one. Both have to survive the round trip
    // separately, which is checked on record 8 below.
    v[8].SetSizeTemp(12.5);
    const QString first = Path("BrushNew.xml"), second = Path("again.xml");
    ASSERT_TRUE(WidgetBrushList::saveSettingsBrushNew(first, v, groups, 7));
    std::vector<CBrushInfo> read;
    std::vector<zelk::CBrushListGroup> readGroups;
    // Starts at a value the file doesn't hold, so the 7 can only have come from reading.
    int active = -1;
    ASSERT_TRUE(WidgetBrushList::openSettingsBrushNew(first, read, readGroups, &active));
    EXPECT_EQ(active, 7);
    ASSERT_EQ(readGroups.size(), 2u);
    EXPECT_EQ(readGroups[0].m_name, groups[0].m_name);
    EXPECT_TRUE(readGroups[0].m_expanded);
    EXPECT_EQ(readGroups[1].m_name, groups[1].m_name);
    EXPECT_FALSE(readGroups[1].m_expanded);
    EXPECT_EQ(Names(read), Names(v));
    EXPECT_EQ(read[2].m_group, 0);
    EXPECT_EQ(read[8].Size(), 12.5);
    EXPECT_EQ(read[8].SavedSize(), v[8].SavedSize());
    // Every field the file holds: written again, the file is the same to the byte.
    ASSERT_TRUE(WidgetBrushList::saveSettingsBrushNew(second, read, readGroups, active));
    // The byte comparison catches fields not checked one by one above: a value lost or altered in
    // reading would make the second file differ.
    EXPECT_EQ(ReadAll(first), ReadAll(second));
    // QProcess returns a negative number when the program can't be started, so a machine without
    // xmllint fails here instead of passing unnoticed.
    EXPECT_EQ(QProcess::execute("/usr/bin/xmllint", {"--noout", first}), 0);
}

TEST_F(BrushDock, AnOlderListWrittenByAnotherProgramArrives)
{
    const QString ini = Path("Brush.ini");
    // Python's configparser lowers the case of keys by default; setting optionxform to str keeps
    // names such as activeIndex and pSize as written. It also puts spaces around the equals sign,
    // which the reader has to accept.
    const QString script = QStringLiteral(
        "import configparser, sys\n"
        "c = configparser.ConfigParser()\n"
        "c.optionxform = str\n"
        "c['General'] = {'version': '1', 'activeIndex': '1'}\n"
        "c['0'] = {'name': 'Soft air', 'type': 'air', 'width': '42.5', 'opacity': '0.25', 'pSize': 'true'}\n"
        "c['1'] = {'name': 'Ink', 'type': 'Air', 'width': '3', 'pGamma': '10'}\n"
        "with open(sys.argv[1], 'w') as f:\n"
        "    c.write(f)\n");
    ASSERT_EQ(QProcess::execute("/usr/bin/python3", {"-c", script, ini}), 0);
    std::vector<CBrushInfo> v;
    int active = -1;
    // The return value is the number of brushes read, one for each numbered section; General isn't
    // counted.
    EXPECT_EQ(WidgetBrushList::openSettingsBrush(ini, v, &active), 2);
    EXPECT_EQ(active, 1);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].m_name, L"Soft air");
    EXPECT_EQ(v[0].Type(), zelk::BrushAir);
    EXPECT_DOUBLE_EQ(v[0].Size(), 42.5);
    EXPECT_DOUBLE_EQ(v[0].m_opacity, 0.25);
    // Type names match exactly; the exponent is clamped.
    EXPECT_EQ(v[1].Type(), zelk::BrushPen);
    EXPECT_DOUBLE_EQ(v[1].m_control, 4.0);
}

TEST_F(BrushDock, AClickMakesTheRowCurrentAndABusyStrokeKeepsItsBrush)
{
    WidgetBrushList::InitListBrush(brushes.brushes);
    // The widget is never shown, and Qt holds back the resize event of a hidden widget, so the
    // layout is brought up to date by hand before rows are clicked.
    list->OnResize();
    list->SetBrush(0);
    zelk::CVazavControl* control = zelk::HM()->Control();
    // Addresses are compared, not contents: the stroke control must work on the list's own record,
    // not on a copy.
    EXPECT_EQ(control->BrushInfo(), &brushes.brushes[0]);
    const int hl = list->View().HL();
    // The middle of row 6 while the list is at the top. With a row height of 20 this would be y =
    // 6 * 20 + 10 = 130.
    QTest::mouseClick(list.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 6 * hl + hl / 2));
    EXPECT_EQ(brushes.active, 6);
    EXPECT_EQ(control->BrushInfo(), &brushes.brushes[6]);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), &brushes.brushes[6]);
    EXPECT_GT(refreshes, 0);
    // While a stroke draws the current brush stays.
    busy = true;
    QTest::mouseClick(list.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 2 * hl + hl / 2));
    EXPECT_EQ(control->BrushInfo(), &brushes.brushes[6]);
    busy = false;
    // Stepping is clamped to the list.
    list->SetBrush(40);
    list->NextBrush();
    EXPECT_EQ(brushes.active, 40);
    EXPECT_EQ(control->BrushInfo(), &brushes.brushes[40]);
    list->SetBrush(0);
    list->PrevBrush();
    EXPECT_EQ(brushes.active, 0);
}

TEST_F(BrushDock, TheToolChoosesTheListAndOtherTypesKeepIt)
{
    WidgetBrushList::InitListBrush(brushes.brushes);
    AppendDefaultErasers(erasers.brushes);
    erasers.active = 2;
    // Type 1 shows the erasers and type 0 the brushes. Type 2 is remembered as the view type but
    // leaves the list as it was, here the erasers.
    list->SetViewType(1);
    EXPECT_EQ(list->View().List(), &erasers.brushes);
    list->SetCurrentBrush();
    EXPECT_EQ(zelk::HM()->Control()->BrushInfo(), &erasers.brushes[2]);
    list->SetViewType(2);
    EXPECT_EQ(list->ViewType(), 2);
    EXPECT_EQ(list->View().List(), &erasers.brushes);
    list->SetViewType(0);
    EXPECT_EQ(list->View().List(), &brushes.brushes);
    // An active index past the end leaves the control's own record current.
    brushes.active = 99;
    list->SetCurrentBrush();
    EXPECT_EQ(zelk::HM()->Control()->BrushInfo(), &zelk::HM()->Control()->PenInfo());
    // Empty list: the control's own record, and the editor cannot open.
    brushes.brushes.clear();
    // Asking for row 3 of an empty list sets the active index to -1, yet activeBrush still returns
    // a record, so callers get no null pointer.
    list->SetBrush(3);
    EXPECT_EQ(brushes.active, -1);
    EXPECT_NE(list->activeBrush(), nullptr);
}

TEST_F(BrushDock, AUnifiedBrushLogsTheTexturesItFound)
{
    // The content is a single letter, not a picture, and the file is still counted: the number in
    // the log tells of files found, not of images decoded.
    ASSERT_TRUE(WriteAll(Path("brush_texture/paper.PNG"), "x"));
    struct NCase {
        std::vector<std::wstring> names;
        int found;
    } cases[] = {
        {{L"", L"", L""}, 0}, {{L"paper.PNG", L"missing.png", L""}, 1}, {{L"../paper.PNG", L"", L""}, 0}};
    for (const NCase& c : cases) {
        CBrushInfo b;
        b.SetUnified();
        for (int i = 0; i < 3; ++i) b.m_unified.Stroke(i).m_textureFile = c.names[size_t(i)];
        log.clear();
        WidgetBrushList::LoadBrushTexture(&b, &m_resources, [this](const QString& l) { log << l; });
        // One line is logged per call, however many of the three strokes name a texture. For the
        // second case it ends in [ms] 1 [texture], as only paper.PNG exists.
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith("LoadBrushTexture: ")) << log[0].toStdString();
        EXPECT_TRUE(log[0].endsWith(" [ms] " + QString::number(c.found) + " [texture]"))
            << log[0].toStdString();
        if (c.found == 0) EXPECT_EQ(b.m_unified.Stroke(0).m_texture, nullptr);
    }
}

// A stored name is the given time in seconds, an underscore and the full file name. The display
// name returned through the argument stops at the first dot, so a.b.png is stored as 5_a.b.png but
// named a.
TEST_F(BrushDock, StoredCopiesNeverShareAName)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("a"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("b"));
    ASSERT_TRUE(WriteAll(Path("a/Pen.PNG"), "first"));
    ASSERT_TRUE(WriteAll(Path("b/Pen.PNG"), "second"));
    ASSERT_TRUE(WriteAll(Path("a/a.b.png"), "dots"));
    const QString folder = Path("brush_bitmap/");
    QString name;
    const QString one = WidgetBrush::CopyInto(folder, Path("a/Pen.PNG"), name, 1700000000);
    EXPECT_EQ(name, "Pen");
    EXPECT_EQ(one, "1700000000_Pen.PNG");
    // A second file of the same name within the same second gets a name of its own.
    const QString two = WidgetBrush::CopyInto(folder, Path("b/Pen.PNG"), name, 1700000000);
    // Only the difference is required, not the form of the second name. Reading both files back
    // shows that the first copy wasn't overwritten.
    EXPECT_NE(two, one);
    EXPECT_FALSE(two.isEmpty());
    EXPECT_EQ(ReadAll(folder + one), QByteArray("first"));
    EXPECT_EQ(ReadAll(folder + two), QByteArray("second"));
    EXPECT_EQ(WidgetBrush::CopyInto(folder, Path("a/a.b.png"), name, 5), "5_a.b.png");
    EXPECT_EQ(name, "a");
    // A source that is not there stores nothing and names nothing.
    EXPECT_TRUE(WidgetBrush::CopyInto(folder, Path("a/none.png"), name, 5).isEmpty());
    EXPECT_EQ(name, "none");
    // The real clock's copies go to the bitmap and script folders.
    const QString stored = WidgetBrush::CopyBrushBS(Path("a/a.b.png"), name);
    EXPECT_TRUE(QFileInfo::exists(Path("brush_script/") + stored));
    EXPECT_TRUE(stored.endsWith("_a.b.png"));

    CBrushInfo b;
    // The record is used again for InitProgramBrush below, which has to change its type and file
    // over from the bitmap brush.
    WidgetBrush::InitBitmapBrush(b, one, name);
    EXPECT_EQ(b.Type(), zelk::BrushBitmap);
    EXPECT_EQ(b.Stroke0().Tip(0)->File(), one.toStdWString());
    EXPECT_DOUBLE_EQ(b.Size(), 70);
    EXPECT_DOUBLE_EQ(b.SavedSize(), 70);
    EXPECT_DOUBLE_EQ(b.SizeMin(), 0.8);
    WidgetBrush::InitProgramBrush(b, "x.bs", "X");
    EXPECT_EQ(b.Type(), zelk::BrushProgram);
    EXPECT_EQ(b.m_prop.m_fileName, L"x.bs");
    EXPECT_EQ(QS(L"wide"), "wide");
}

// The editor as the list sees it: which record it was given and whether it shows.
struct NSpyEditor : IBrushEditDialog {
    std::vector<CBrushInfo*> loaded;
    std::vector<CBrushInfo*> bound;
    bool visible = false;
    void getBrushInfo(CBrushInfo* brush, bool) override { loaded.push_back(brush); }
    void rebindBrush(CBrushInfo* brush) override { bound.push_back(brush); }
    bool editorVisible() const override { return visible; }
    void showEditor() override { visible = true; }
    void hideEditor() override { visible = false; }
};

TEST_F(BrushDock, TheEditorFollowsTheCurrentBrushOnlyWhileItShows)
{
    NSpyEditor editor;
    int made = 0;
    // The editor lives on the test's stack and the maker captures it by reference, so the maker is
    // removed again before the test ends.
    InstallBrushEditMaker([&](QWidget*) {
        ++made;
        return &editor;
    });
    WidgetBrushList::InitListBrush(brushes.brushes);
    list->OnResize();
    list->SetBrush(0);
    const int hl = list->View().HL();
    // A double click on a row opens the editor on it.
    QTest::mouseDClick(list.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 2 * hl + hl / 2));
    ASSERT_TRUE(editor.visible);
    ASSERT_FALSE(editor.loaded.empty());
    EXPECT_EQ(editor.loaded.back(), &brushes.brushes[size_t(brushes.active)]);
    // Selecting another brush rebinds the shown editor at once.
    list->SetBrush(5);
    EXPECT_EQ(editor.loaded.back(), &brushes.brushes[5]);
    list->ToggleEditDialog();
    EXPECT_FALSE(editor.visible);
    // While the editor is hidden, choosing another brush must not load it. The load is made up for
    // when the editor is shown again, which is why brush 6 appears then.
    const size_t before = editor.loaded.size();
    list->SetBrush(6);
    EXPECT_EQ(editor.loaded.size(), before);
    EXPECT_FALSE(list->EditDialogVisible());
    list->ToggleEditDialog();
    EXPECT_TRUE(editor.visible);
    EXPECT_EQ(editor.loaded.back(), &brushes.brushes[6]);
    // Hiding and showing reuse the same editor; the maker was asked only once, at the double
    // click.
    EXPECT_EQ(made, 1);
    InstallBrushEditMaker(nullptr);
}

TEST_F(BrushDock, AHiddenEditorFollowsTheRecordAsTheListMovesIt)
{
    NSpyEditor editor;
    InstallBrushEditMaker([&](QWidget*) { return &editor; });
    WidgetBrushList::InitListBrush(brushes.brushes);
    list->OnResize();
    list->SetBrush(2);
    list->OpenEditDialog();
    list->ToggleEditDialog();
    ASSERT_FALSE(editor.visible);
    // The records move (as an insert moves them): the hidden editor is pointed at the
    // current record's new place without a reload.
    const size_t loads = editor.loaded.size();
    // Asking for more than the present capacity forces the vector to reallocate: a capacity of 41
    // would become 90. The index stays 2 while the record's address changes.
    brushes.brushes.reserve(brushes.brushes.capacity() * 2 + 8);
    list->SetBrush(2);
    ASSERT_FALSE(editor.bound.empty());
    EXPECT_EQ(editor.bound.back(), &brushes.brushes[2]);
    EXPECT_EQ(editor.loaded.size(), loads);
    // The list emptied: the editor holds no record.
    brushes.brushes.clear();
    // With no records left, the editor must be given a null pointer so that it doesn't keep the
    // address of a destroyed brush.
    list->SetCurrentBrush();
    EXPECT_EQ(editor.bound.back(), nullptr);
    InstallBrushEditMaker(nullptr);
}

TEST_F(BrushDock, TheWheelScrollsOneRow)
{
    WidgetBrushList::InitListBrush(brushes.brushes);
    list->OnResize();
    QScrollBar* bar = list->ScrollBar();
    bar->setValue(100);
    const int hl = list->View().HL();
    // The cases build on each other, since the bar isn't reset between them. With a row height of
    // 20 the values run 80, 100, 120, 120, 140. The angle counts by its sign, up for positive y; a
    // purely sideways turn or a pixel-only event moves one row down, and an event with no movement
    // does nothing.
    struct NCase {
        QPoint pixel, angle;
        int value;
    } cases[] = {{{0, 0}, {0, 120}, 100 - hl},
                 {{0, 0}, {0, -120}, 100},
                 {{0, 0}, {120, 0}, 100 + hl},
                 {{0, 0}, {0, 0}, 100 + hl},
                 {{0, 5}, {0, 0}, 100 + 2 * hl}};
    for (const NCase& c : cases) {
        QWheelEvent e(QPointF(20, 20), QPointF(20, 20), c.pixel, c.angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list.get(), &e);
        EXPECT_EQ(bar->value(), c.value) << c.angle.x() << "," << c.angle.y();
    }
}

TEST_F(BrushDock, RestoringTheDefaultsRebuildsBothListsAndSaves)
{
    // Both lists start with a few blank records, so the exact names and the count of seven below
    // show that restoring replaces the contents instead of appending to them.
    brushes.brushes.resize(3);
    erasers.brushes.resize(1);
    brushes.active = 2;
    int saves = 0;
    EXPECT_TRUE(list->RestorePreset([&]() { return ++saves > 0; }));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(Names(brushes.brushes), TranscribedPresetNames());
    EXPECT_EQ(erasers.brushes.size(), 7u);
    EXPECT_EQ(brushes.active, 0);
    EXPECT_EQ(zelk::HM()->Control()->BrushInfo(), &brushes.brushes[0]);
    // The result of the save callback is passed on, so the caller learns when the restored lists
    // couldn't be stored.
    EXPECT_FALSE(list->RestorePreset([]() { return false; }));
}

// ---- damaged lists at start ----

struct NDamage {
    const char* what;
    // A function instead of the bytes themselves, so the data, 17 MB in one case, is built only
    // when its test runs and not when the tests are registered.
    QByteArray (*bytes)();
};

class DamagedBrushList : public ::testing::TestWithParam<NDamage> {};

TEST_P(DamagedBrushList, IsSetAsideTheDefaultsUsedAndTheUserTold)
{
    using namespace settingstest;
    const QByteArray damaged = GetParam().bytes();
    // Set up before the program starts, because the message is expected during the start itself.
    opentest::NMessages boxes;
    // The damaged file is written by the callback given to the start, so that it is in place when
    // the lists are read.
    NStart s([&] { ASSERT_TRUE(WriteAll(Data("BrushNew.xml"), damaged)); });
    // The set-aside copy must match to the byte, so whatever the user could still recover from the
    // damaged list is kept.
    EXPECT_EQ(ReadAll(Data("BrushNew_unread.xml")), damaged);
    EXPECT_EQ(Names(s.w->BrushList().brushes), TranscribedPresetNames());
    // Exactly one message is expected, and the check is fatal because the next line reads the
    // first entry.
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains("BrushNew_unread.xml")) << boxes.shown[0].text.toStdString();
}

// A real list of three brushes cut in half: it begins as valid XML and breaks off before its
// closing tags.
QByteArray Truncated()
{
    std::vector<CBrushInfo> v(3);
    QTemporaryDir d;
    const QString p = d.path() + "/l.xml";
    WidgetBrushList::saveSettingsBrushNew(p, v, {}, 0);
    const QByteArray whole = ReadAll(p);
    return whole.left(whole.size() / 2);
}
QByteArray Binary()
{
    QByteArray b;
    // 131 is odd, so each run of 256 bytes holds every byte value once, zero included; the data
    // starts 7, 138, 13. Being computed, it is the same on each run.
    for (int i = 0; i < 4096; ++i) b.append(char((i * 131 + 7) & 0xFF));
    return b;
}
QByteArray Huge() { return QByteArray(17 * 1024 * 1024, 'x'); }

INSTANTIATE_TEST_SUITE_P(Files, DamagedBrushList,
                         ::testing::Values(NDamage{"truncated", Truncated}, NDamage{"binary", Binary},
                                           NDamage{"huge", Huge}),
                         [](const ::testing::TestParamInfo<NDamage>& i) {
                             // These descriptions are single words, so they can serve as test
                             // names directly.
                             return std::string(i.param.what);
                         });

} // namespace

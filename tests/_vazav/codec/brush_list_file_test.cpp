// Brush list files: the list, its groups and active brush out and back, the
// values read from hand-written files, damaged files and failed saves.
#include "_vazav/codec/file_brush_list.h"
#include "_vazav/codec/file_qvb.h"
#include "tests/_vazav/brush/brush_record_compare.h"
#include "tests/_vazav/brush/brush_record_samples.h"
#include "tests/_vazav/codec/codec_test_util.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <chrono>

using namespace zelk;
using namespace zelk::test;

namespace {

// Exercises saving, opening and setting aside of brush list files. Most tests build XML text or
// save a list, read it back into an NList and compare what arrived. The preset -5 in active and
// scroll marks a value the reader never wrote: the failed opens checked here bring active to 0,
// while scroll can stay at -5. Each test works in its own NDataFolder. The tests of failing saves
// move the risky part into a child process, so that changed rights and limits end with it.
struct NList {
    std::vector<CBrushInfo> brushes;
    std::vector<CBrushListGroup> groups;
    int active = -5, scroll = -5;
};

// Leaves out the optional last argument of OpenList, which reports a list read only in part.
bool Open(const std::wstring& path, NList& l)
{
    return CVazavFileBrush::OpenList(path, l.brushes, l.groups, l.active, l.scroll);
}

// Each call overwrites the same list.xml, so a test can run many texts in one folder, as long as
// each is read before the next is written. A failed write is reported but does not stop the test.
bool OpenText(const NDataFolder& d, const std::string& xml, NList& l)
{
    const std::wstring path = d.Path(L"list.xml");
    EXPECT_TRUE(WriteFile(path, xml));
    return Open(path, l);
}

// The inside text goes in unchecked, so callers can pass broken XML on purpose.
std::string Root(const std::string& inside) { return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Root>" + inside + "</Root>"; }

// Every type and preset, field by field, with the groups and the active brush.
TEST(BrushListFile, ListGroupsAndActiveRoundTrip)
{
    NDataFolder d;
    NList a;
    const auto samples = SampleBrushes();
    for (const auto& sample : samples) {
        a.brushes.push_back(sample.second);
        // The size is taken after the push, so the groups run 0, 1, -1, 0 and so on: both groups
        // declared below are used, and -1 stands for a brush in no group.
        a.brushes.back().m_group = int(a.brushes.size() % 3) - 1;
    }
    // One expanded group with a name outside ASCII and one collapsed group with an empty name, so
    // both flag values and both kinds of name pass through the file.
    a.groups = {{true, L"インク"}, {false, L""}};
    const std::wstring path = d.Path(L"BrushNew.xml");
    ASSERT_TRUE(CVazavFileBrush::SaveList(path, a.brushes, a.groups, 3, 0));

    NList b;
    ASSERT_TRUE(Open(path, b));
    ASSERT_EQ(b.brushes.size(), a.brushes.size());
    for (size_t i = 0; i < a.brushes.size(); ++i) {
        SCOPED_TRACE(samples[i].first);
        ExpectSameBrush(a.brushes[i], b.brushes[i], true, true);
    }
    ASSERT_EQ(b.groups.size(), 2u);
    EXPECT_TRUE(b.groups[0].m_expanded);
    EXPECT_EQ(b.groups[0].m_name, L"インク");
    EXPECT_FALSE(b.groups[1].m_expanded);
    EXPECT_EQ(b.groups[1].m_name, L"");
    EXPECT_EQ(b.active, 3);
    EXPECT_EQ(b.scroll, 0);
    const std::string text = ReadFile(path);
    // The version has to be in the file: without it the reader takes the option slots for the
    // older layout and converts them.
    EXPECT_NE(text.find("<Version ver=\"1\""), std::string::npos);
    EXPECT_EQ(text.compare(0, 5, "<?xml"), 0);
}

// Brushes imported from files of names as long as the file takes make a list that reads
// back whole: a name is kept up to the longest a brush keeps, as the list reads it.
TEST(BrushListFile, ImportedBrushesOfLongNamesKeepTheListReadable)
{
    NDataFolder d;
    // At the limit, one past it and far past it. The first case shows that a name of exactly
    // MAX_NAME characters loses nothing.
    const struct {
        size_t length, kept;
    } cases[] = {{CBrushInfo::MAX_NAME, CBrushInfo::MAX_NAME},
                 {CBrushInfo::MAX_NAME + 1, CBrushInfo::MAX_NAME},
                 {7'500'000, CBrushInfo::MAX_NAME}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        CBrushInfo pen;
        pen.m_name = std::wstring(c.length, L'N');
        const std::wstring file = d.Path(L"long.qvb");
        ASSERT_TRUE(CVazavFileQVB::Export(file, pen, d.bitmap, d.texture));
        NList a;
        // Ten copies make the names add up within one list file, which a single imported brush
        // would not show.
        for (int i = 0; i < 10; ++i) {
            a.brushes.emplace_back();
            ASSERT_TRUE(CVazavFileQVB::Import(file, a.brushes.back(), d.bitmap, d.texture));
            EXPECT_EQ(a.brushes.back().m_name.size(), c.kept);
        }
        const std::wstring path = d.Path(L"BrushNew.xml");
        ASSERT_TRUE(CVazavFileBrush::SaveList(path, a.brushes, a.groups, 0, 0));
        NList b;
        ASSERT_TRUE(Open(path, b));
        ASSERT_EQ(b.brushes.size(), a.brushes.size());
        EXPECT_EQ(b.brushes.back().m_name, a.brushes.back().m_name);
    }
}

TEST(BrushListFile, HandWrittenFiles)
{
    NDataFolder d;
    // The second group has no attributes and must read as collapsed with an empty name.
    const std::string two = "<Groups><Group name=\"a\" expand=\"true\"/><Group/></Groups>";
    struct Case {
        const char* what;
        std::string xml;
        bool ok;
        size_t brushes, groups;
        int active, scroll;
        std::vector<int> brushGroups;
    };
    // Group 5 of two becomes -1 while group 1 stays. An index of 7 is kept although the list has
    // one brush, and a missing scrollPos gives 0. A bad index gives active 0 and leaves scroll
    // alone, even with a valid scrollPos beside it. When no brush is usable the open fails, yet
    // the brush list has been replaced: by none, or by the two bad ones. Without a readable Root
    // the nine brushes stay.
    const Case cases[] = {
        {"group 5 of two", Root("<Brushes><Brush R=\"5\" group=\"5\"/><Brush group=\"1\"/></Brushes>" + two), true, 2,
         2, 0, -5, {-1, 1}},
        {"no brush element", Root("<Brushes/>" + two), false, 0, 2, 0, -5, {}},
        {"no groups", Root("<Brushes><Brush group=\"0\"/></Brushes>"), true, 1, 1, 0, -5, {0}},
        {"active without scroll", Root("<Brushes><Brush/></Brushes><Active index=\"7\"/>"), true, 1, 1, 7, 0, {-1}},
        {"bad index", Root("<Brushes><Brush/></Brushes><Active index=\"x\" scrollPos=\"4\"/>"), true, 1, 1, 0, -5,
         {-1}},
        {"bad scroll", Root("<Brushes><Brush/></Brushes><Active index=\"2\" scrollPos=\"4.5\"/>"), true, 1, 1, 2, -5,
         {-1}},
        {"only bad brushes", Root("<Brushes><Brush R=\"x\"/><Brush alpha=\"?\"/></Brushes>"), false, 2, 1, 0, -5,
         {-1, -1}},
        {"no root", "<?xml version=\"1.0\" ?><Brushes><Brush/></Brushes>", false, 9, 1, 0, -5, {}},
        {"not XML", "<Root><Brushes><Brush", false, 9, 1, 0, -5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NList l;
        // Nine brushes and one group are there beforehand; no row's file holds nine brushes, so a
        // count of nine means the list was not touched.
        l.brushes.resize(9);
        l.groups = {{true, L"kept"}};
        EXPECT_EQ(OpenText(d, c.xml, l), c.ok);
        // Must stop the test on a mismatch, because the loop below indexes the brushes by the
        // expected count.
        ASSERT_EQ(l.brushes.size(), c.brushes);
        EXPECT_EQ(l.groups.size(), c.groups);
        EXPECT_EQ(l.active, c.active);
        EXPECT_EQ(l.scroll, c.scroll);
        for (size_t i = 0; i < c.brushGroups.size(); ++i) EXPECT_EQ(l.brushes[i].m_group, c.brushGroups[i]) << i;
    }
    NList g;
    ASSERT_TRUE(OpenText(d, Root("<Brushes><Brush/></Brushes>" + two), g));
    EXPECT_TRUE(g.groups[0].m_expanded);
    EXPECT_EQ(g.groups[0].m_name, L"a");
    EXPECT_FALSE(g.groups[1].m_expanded);
    EXPECT_EQ(g.groups[1].m_name, L"");
}

TEST(BrushListFile, FilesWithoutAVersionCarryTheOlderSlotLayouts)
{
    NDataFolder d;
    const std::string brush = "<Brushes><Brush type=\"scatter\" option0=\"40\" option1=\"30\" option2=\"20\" "
                              "option3=\"10\" option4=\"1\"/></Brushes>";
    NList current, none, bad;
    ASSERT_TRUE(OpenText(d, Root(brush + "<Version ver=\"1\"/>"), current));
    ASSERT_TRUE(OpenText(d, Root(brush), none));
    ASSERT_TRUE(OpenText(d, Root(brush + "<Version ver=\"one\"/>"), bad));
    // The file with version 1 gives the slots as written. Converting them here by hand gives what
    // the other two files must read as, so a missing version and an unreadable one count as the
    // same older layout.
    CBrushProperty expected = current.brushes[0].m_prop;
    ConvertBrushPropScatter(expected);
    expected.ForceValue();
    for (int i = 0; i < CBrushProperty::SLOT_COUNT; ++i) {
        EXPECT_EQ(none.brushes[0].m_prop.m_value[i], expected.m_value[i]) << i;
        EXPECT_EQ(bad.brushes[0].m_prop.m_value[i], expected.m_value[i]) << i;
    }
}

TEST(BrushListFile, ScriptBrushesKeepTheirOptionsAndRunNothing)
{
    NDataFolder d;
    // The script never ends by itself, so an open that ran it would hang or use up the time
    // allowed below.
    ASSERT_TRUE(WriteFile(d.script + L"spin.bs", "while true do end\n"));
    const std::string xml =
        Root("<Brushes><Brush type=\"program\" file=\"spin.bs\" option0=\"900\" option2=\"-3\"/></Brushes>");
    const auto start = std::chrono::steady_clock::now();
    NList l;
    ASSERT_TRUE(OpenText(d, xml, l));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    // Only option0 and option2 are in the file; the count follows the highest slot, 2 + 1 = 3,
    // with the gap included.
    ASSERT_EQ(l.brushes[0].m_prop.m_count, 3);
    const std::wstring again = d.Path(L"again.xml");
    ASSERT_TRUE(CVazavFileBrush::SaveList(again, l.brushes, l.groups, 0, 0));
    const std::string text = ReadFile(again);
    // 900 and -3 must come back unchanged, not forced into some range on reading or saving.
    EXPECT_NE(text.find("option0=\"900\""), std::string::npos);
    EXPECT_NE(text.find("option2=\"-3\""), std::string::npos);
}

TEST(BrushListFile, HostileFilesFailCleanly)
{
    NDataFolder d;
    std::string many;
    for (int i = 0; i < 5000; ++i) many += "<Brush/>";
    std::string attributes;
    for (int i = 0; i < 1000; ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
    struct Case {
        const char* what;
        std::string xml;
        bool ok;
        size_t brushes;
    };
    const Case cases[] = {
        {"deep nesting", Root(std::string(50000, '<')), false, 1},
        {"text inside a brush", Root("<Brushes><Brush>" + std::string(20000, 'x') + "</Brush></Brushes>"), true, 1},
        {"more brushes than a list holds", Root("<Brushes>" + many + "</Brushes>"), true,
         size_t(CVazavFileBrush::MAX_BRUSHES)},
        {"thousand attributes", Root("<Brushes><Brush" + attributes + "/></Brushes>"), false, 1},
        {"huge numbers", Root("<Brushes><Brush R=\"1e308\" option0=\"99999999999\" group=\"-2147483649\"/></Brushes>"),
         false, 1},
        {"NUL inside", Root("<Brushes><Brush/>") + std::string(1, '\0') + "</Brushes></Root>", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NList l;
        l.brushes.resize(1);
        EXPECT_EQ(OpenText(d, c.xml, l), c.ok);
        EXPECT_EQ(l.brushes.size(), c.brushes);
    }
    NList l;
    EXPECT_FALSE(Open(d.Path(L"missing.xml"), l));
    // A file that cannot be opened still resets active from -5 to 0.
    EXPECT_EQ(l.active, 0);
    // A folder given as the path fails like a missing file.
    EXPECT_FALSE(Open(d.root, l));
}

TEST(BrushListFile, FailedSavesKeepTheOldFile)
{
    NDataFolder d;
    const std::vector<CBrushInfo> brushes(2);
    EXPECT_FALSE(CVazavFileBrush::SaveList(d.Path(L"no folder/list.xml"), brushes, {}, 0, 0));
    // A failed save must not create the missing folder either.
    EXPECT_FALSE(IsFileExists(d.Path(L"no folder")));

    const std::wstring target = d.outside + L"BrushNew.xml";
    ASSERT_TRUE(WriteFile(target, "old list"));
    // The file itself is writable by everyone and only its folder is read-only. Writing in place
    // would therefore succeed, so the expected failure holds only while the save needs to create a
    // file in the folder.
    chmod(QString::fromStdWString(target).toLocal8Bit().constData(), 0666);
    chmod(QString::fromStdWString(d.root).toLocal8Bit().constData(), 0755);
    chmod(QString::fromStdWString(d.outside).toLocal8Bit().constData(), 0555);
    const int readOnly = InChild([&] {
        // The superuser ignores folder rights, so the child gives them up first. The code 40 keeps
        // a failed setup apart from a save that wrongly succeeded, which returns 1.
        if (!DropSuperuser()) return 40;
        return CVazavFileBrush::SaveList(target, brushes, {}, 0, 0) ? 1 : 0;
    });
    // Restored before the checks, since the next save needs to write in this folder.
    chmod(QString::fromStdWString(d.outside).toLocal8Bit().constData(), 0755);
    EXPECT_EQ(readOnly, 0);
    EXPECT_EQ(ReadFile(target), "old list");

    // A disk that takes only part of the list.
    const int full = InChild([&] {
        // By default this signal ends the process when a write passes the size limit. Ignored, it
        // lets the write fail with an error that the save has to notice.
        signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes are too few for 200 brushes, so the write breaks off part way. The limit
        // holds for the whole process, hence the child.
        const rlimit limit = {4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 41;
        std::vector<CBrushInfo> many(200);
        return CVazavFileBrush::SaveList(target, many, {}, 0, 0) ? 1 : 0;
    });
    EXPECT_EQ(full, 0);
    EXPECT_EQ(ReadFile(target), "old list");
    // No partly written file may remain beside the old list.
    EXPECT_EQ(Names(d.outside), std::vector<std::wstring>{L"BrushNew.xml"});
}

TEST(BrushListFile, AListThatDoesNotReadIsSetAsideBeforeItIsReplaced)
{
    NDataFolder d;
    const std::wstring path = d.outside + L"BrushNew.xml";
    NList l;
    // Starts non-empty to show that the call clears it when there is no file to set aside.
    std::wstring aside = L"x";
    EXPECT_FALSE(CVazavFileBrush::OpenListOrSetAside(path, l.brushes, l.groups, l.active, l.scroll, &aside));
    EXPECT_TRUE(aside.empty());
    EXPECT_TRUE(Names(d.outside).empty());

    ASSERT_TRUE(WriteFile(path, "<Root><Brushes><Brush R=\"1\" "));
    // The same unreadable file is opened twice. The second copy takes a new name, so the first is
    // not overwritten.
    for (const wchar_t* expected : {L"BrushNew_unread.xml", L"BrushNew_unread_2.xml"}) {
        EXPECT_FALSE(CVazavFileBrush::OpenListOrSetAside(path, l.brushes, l.groups, l.active, l.scroll, &aside));
        EXPECT_EQ(aside, d.outside + expected);
        EXPECT_EQ(ReadFile(aside), "<Root><Brushes><Brush R=\"1\" ");
    }
    // Setting aside copies: the original is still at its path.
    EXPECT_EQ(ReadFile(path), "<Root><Brushes><Brush R=\"1\" ");

    const std::vector<CBrushInfo> builtIn(1);
    ASSERT_TRUE(CVazavFileBrush::SaveList(path, builtIn, {}, 0, 0));
    EXPECT_TRUE(CVazavFileBrush::OpenListOrSetAside(path, l.brushes, l.groups, l.active, l.scroll, &aside));
    EXPECT_TRUE(aside.empty());
    // The saved list and the two earlier copies; a list that reads adds no further one.
    EXPECT_EQ(Names(d.outside).size(), 3u);
}

// A list of more brushes or groups than a list holds reads its first ones, and the file
// is set aside first: the shorter list saved over it afterwards lost the rest.
TEST(BrushListFile, AListReadOnlyInPartIsSetAsideAndItsPartUsed)
{
    for (const char* element : {"Brush", "Group"}) {
        SCOPED_TRACE(element);
        NDataFolder d;
        const std::wstring path = d.outside + L"BrushNew.xml";
        const bool brushes = std::string(element) == "Brush";
        std::string many;
        // The <= writes one element more than the limit, the smallest list that gets cut.
        for (int i = 0; i <= (brushes ? CVazavFileBrush::MAX_BRUSHES : CVazavFileBrush::MAX_GROUPS); ++i)
            many += "<" + std::string(element) + "/>";
        // The group case carries one brush, because a list without brushes fails to open.
        const std::string xml = brushes ? Root("<Brushes>" + many + "</Brushes>")
                                        : Root("<Brushes><Brush/></Brushes><Groups>" + many + "</Groups>");
        ASSERT_TRUE(WriteFile(path, xml));
        NList l;
        bool cut = false;
        EXPECT_TRUE(CVazavFileBrush::OpenList(path, l.brushes, l.groups, l.active, l.scroll, &cut));
        EXPECT_TRUE(cut);
        std::wstring aside;
        EXPECT_TRUE(
            CVazavFileBrush::OpenListOrSetAside(path, l.brushes, l.groups, l.active, l.scroll, &aside));
        EXPECT_EQ(aside, d.outside + L"BrushNew_unread.xml");
        EXPECT_EQ(ReadFile(aside), xml);
        EXPECT_EQ(l.brushes.size(), brushes ? size_t(CVazavFileBrush::MAX_BRUSHES) : 1u);
    }
    // A list within the limits is not cut.
    NDataFolder d;
    NList l;
    // Starts true so that the call has to write false itself.
    bool cut = true;
    ASSERT_TRUE(WriteFile(d.Path(L"list.xml"), Root("<Brushes><Brush/></Brushes>")));
    EXPECT_TRUE(
        CVazavFileBrush::OpenList(d.Path(L"list.xml"), l.brushes, l.groups, l.active, l.scroll, &cut));
    EXPECT_FALSE(cut);
}

} // namespace

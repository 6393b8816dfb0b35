// The engine side of autosave on a clock the tests drive: when a run is due, the steps
// of a run and their result codes, a run started over by an edit, failures that stop
// autosaving, and a finished run that joins into a package reopening like a full save.
#include "qvp_document_compare.h"
#include "qvp_test_util.h"

#include "_vazav/layer/undo.h"
#include "_vazav/qvp/qvp_autosave.h"
#include "zelk/core/libzelk_sys.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>

namespace zelk::test {
namespace {

std::atomic<uint64_t> g_now{1000000};
uint64_t TestClock() { return g_now.load(); }

struct NAutoSaveTest : ::testing::Test {
    NTempFolder tmp;
    NEngine e;
    CVazavUndo undo{&*e};
    std::unique_ptr<CVazavAutoSave> autosave;
    std::wstring xml, pack, package;

    void SetUp() override
    {
        NSetTickSource(&TestClock);
        autosave = std::make_unique<CVazavAutoSave>();
        xml = tmp.Path(L"auto_save.qvo");
        pack = tmp.Path(L"auto_save.qvobin");
        package = tmp.Path(L"auto_save.qvp");
    }
    void TearDown() override { NSetTickSource(nullptr); }

    static void Wait(uint64_t ms) { g_now += ms; }
    // One recorded step that edits the document.
    void Step()
    {
        undo.BeforePush();
        undo.AfterPush();
        e->Edit();
    }
    int Process() { return autosave->Process(&*e, &undo, xml, pack, false); }
    // The run from its first call to its result codes, at most limit calls.
    std::vector<int> Run(int limit = 64)
    {
        std::vector<int> codes;
        for (int i = 0; i < limit; ++i) {
            codes.push_back(Process());
            if (codes.back() != CVazavAutoSave::RunStarted && codes.back() != CVazavAutoSave::LayerWritten) break;
        }
        return codes;
    }
    // Armed at the first check, then both waits passed.
    void BecomeDue()
    {
        autosave->NeedProcess(&*e, &undo);
        Wait(CVazavAutoSave::ARM_WAIT_MS);
    }
};

std::vector<int> Codes(int layers)
{
    std::vector<int> codes = {CVazavAutoSave::RunStarted};
    codes.insert(codes.end(), size_t(layers), CVazavAutoSave::LayerWritten);
    codes.push_back(CVazavAutoSave::RunComplete);
    return codes;
}

TEST_F(NAutoSaveTest, DueOnlyAfterTheArmedWaitAndAnIdlePause)
{
    EXPECT_FALSE(autosave->NeedProcess(&*e, &undo)) << "nothing recorded since the last autosave";
    Step();
    EXPECT_FALSE(autosave->NeedProcess(&*e, &undo));
    Wait(59999);
    EXPECT_FALSE(autosave->NeedProcess(&*e, &undo));
    EXPECT_EQ(Process(), CVazavAutoSave::NothingToDo);
    Wait(1);
    EXPECT_TRUE(autosave->NeedProcess(&*e, &undo));
    // Activity every 4 s keeps it waiting for as long as it goes on.
    for (int i = 0; i < 30; ++i) {
        autosave->Postponement();
        Wait(4000);
        EXPECT_FALSE(autosave->NeedProcess(&*e, &undo));
    }
    Wait(1000);
    EXPECT_TRUE(autosave->NeedProcess(&*e, &undo));
    // A document without unsaved edits needs none, nor one whose long operation runs.
    e->Save();
    EXPECT_FALSE(autosave->NeedProcess(&*e, &undo));
    e->Edit();
    e->SetWorking(true);
    EXPECT_FALSE(autosave->NeedProcess(&*e, &undo));
    EXPECT_EQ(Process(), CVazavAutoSave::NothingToDo);
    e->SetWorking(false);
    EXPECT_TRUE(autosave->NeedProcess(&*e, &undo));
}

TEST_F(NAutoSaveTest, RunWritesOneLayerPerCallAndReopensLikeAFullSave)
{
    BuildRichDocument(*e);
    Step();
    BecomeDue();
    ASSERT_EQ(Run(), Codes(e->LayerNum()));
    EXPECT_TRUE(autosave->ProcessDone(tmp.Path(L"auto_save_path.xml"), L"/home/someone/\u753b.qvp"));
    ASSERT_TRUE(autosave->Merge(xml, pack, package));
    EXPECT_TRUE(CVazavFileQVP::IsValidStrict(package));
    EXPECT_EQ(CVazavAutoSave::Fullpath(tmp.Path(L"auto_save_path.xml")), L"/home/someone/\u753b.qvp");

    NEngine fromAutosave, full;
    CQVOOpenInfo info;
    ASSERT_TRUE(OpenPackage(*fromAutosave, package, &info));
    EXPECT_TRUE(info.missingLayers.empty());
    CQVOSaveInfo saveInfo;
    ASSERT_TRUE(CVazavFileQVP::Save(&*e, tmp.Path(L"full.qvp"), &saveInfo));
    ASSERT_TRUE(OpenPackage(*full, tmp.Path(L"full.qvp")));
    ExpectSameDocument(*fromAutosave, *full);

    // Done until the history moves again, and then it waits the whole minute anew.
    Wait(10 * CVazavAutoSave::ARM_WAIT_MS);
    EXPECT_FALSE(autosave->NeedProcess(&*e, &undo));
    Step();
    EXPECT_FALSE(autosave->NeedProcess(&*e, &undo));
    Wait(CVazavAutoSave::ARM_WAIT_MS - 1);
    EXPECT_FALSE(autosave->NeedProcess(&*e, &undo));
    Wait(1);
    EXPECT_TRUE(autosave->NeedProcess(&*e, &undo));
}

TEST_F(NAutoSaveTest, EditDuringARunStartsItOver)
{
    for (int i = 0; i < 3; ++i) e->AddLayer32(nullptr, false, false);
    Step();
    BecomeDue();
    EXPECT_EQ(Process(), CVazavAutoSave::RunStarted);
    EXPECT_EQ(Process(), CVazavAutoSave::LayerWritten);
    EXPECT_EQ(autosave->LayerIndex(), 1);
    Step();
    // The edit is user activity too.
    autosave->Postponement();
    EXPECT_EQ(Process(), CVazavAutoSave::NothingToDo);
    Wait(CVazavAutoSave::IDLE_WAIT_MS);
    EXPECT_EQ(Process(), CVazavAutoSave::RunStarted);
    EXPECT_EQ(autosave->LayerIndex(), 0);
    EXPECT_EQ(Run(), std::vector<int>({1, 1, 1, 2}));
}

TEST_F(NAutoSaveTest, DocumentWithoutLayersCompletesInTwoCalls)
{
    ASSERT_EQ(e->LayerNum(), 0);
    Step();
    BecomeDue();
    EXPECT_EQ(Run(), Codes(0));
    ASSERT_TRUE(autosave->Merge(xml, pack, package));
    EXPECT_TRUE(CVazavFileQVP::IsValidStrict(package));
}

// A failed write stops autosaving for good and leaves the last autosave's files as
// they were; the document's own file is never a target.
TEST_F(NAutoSaveTest, FailuresStopAutosavingAndKeepTheLastFiles)
{
    e->AddLayer32(nullptr, false, false);
    Step();
    BecomeDue();
    ASSERT_EQ(Run(), Codes(1));
    const Bytes xmlBytes = ReadBytes(xml), packBytes = ReadBytes(pack);
    ASSERT_FALSE(packBytes.empty());

    const std::wstring missing = tmp.Path(L"gone/auto_save.qvo");
    const struct {
        const char* name;
        std::wstring xml, pack;
        int callsBeforeFailure;
    } cases[] = {
        {"container in a missing folder", xml, tmp.Path(L"gone/auto_save.qvobin"), 0},
        {"XML part in a missing folder", missing, pack, 2},
        {"container is the document", xml, tmp.Path(L"doc.qvp"), 0},
        {"XML part is the document", tmp.Path(L"doc.qvp"), pack, 0},
    };
    ASSERT_TRUE(WriteBytes(tmp.Path(L"doc.qvp"), Bytes(40, 7)));
    e->SetFileName(tmp.Path(L"doc.qvp"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVazavAutoSave a;
        Step();
        a.NeedProcess(&*e, &undo);
        Wait(CVazavAutoSave::ARM_WAIT_MS);
        int code = -1;
        for (int i = 0; i <= c.callsBeforeFailure; ++i) code = a.Process(&*e, &undo, c.xml, c.pack, false);
        EXPECT_EQ(code, CVazavAutoSave::WriteFailed);
        EXPECT_TRUE(a.Failed());
        EXPECT_FALSE(a.NeedProcess(&*e, &undo));
        Step();
        Wait(10 * CVazavAutoSave::ARM_WAIT_MS);
        EXPECT_EQ(a.Process(&*e, &undo, c.xml, c.pack, false), CVazavAutoSave::NothingToDo);
        EXPECT_EQ(ReadBytes(xml), xmlBytes);
        EXPECT_EQ(ReadBytes(pack), packBytes);
        EXPECT_EQ(ReadBytes(tmp.Path(L"doc.qvp")), Bytes(40, 7));
    }
}

TEST_F(NAutoSaveTest, PathFileNamesTheDocumentOrUntitled)
{
    const std::wstring file = tmp.Path(L"auto_save_path.xml");
    EXPECT_EQ(CVazavAutoSave::Fullpath(file), L"Untitled");
    ASSERT_TRUE(autosave->ProcessDone(file, L""));
    EXPECT_EQ(CVazavAutoSave::Fullpath(file), L"");
    const struct {
        const char* name;
        std::string text;
        std::wstring path;
    } cases[] = {
        {"other root", "<?xml version=\"1.0\"?><Other path=\"/a.qvp\"/>", L"Untitled"},
        {"not XML", "<Qvoapp path=", L"Untitled"},
        {"no path", "<Qvoapp/>", L""},
        {"UTF-8 path", "<Qvoapp path=\"/d/\xE7\x94\xBB.qvp\"/>", L"/d/\u753b.qvp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(file, Bytes(c.text.begin(), c.text.end())));
        EXPECT_EQ(CVazavAutoSave::Fullpath(file), c.path);
    }
}

} // namespace
} // namespace zelk::test

// The autosave controller on a clock the tests drive: when a tick does nothing, a pass
// over several ticks, a pass started over by a stroke, documents served in turn, the
// backups kept, folder names of 64 bits, and the start-up questions over leftover
// folders.
#include "_vazav/document/document_engine.h"
#include "_vazav/event/key_state.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvp_autosave.h"
#include "app/i18n/trans_main.h"
#include "app/settings/autosave.h"
#include "app/settings/autosave_owner.h"
#include "app/shell/message_box.h"
#include "tests/zelk/core/quiet_fork.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/temp_files.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every reading of the clock moves it on by g_step ms, so that each step of a pass
// takes time the way real work does.
std::atomic<uint64_t> g_now{10000000};
std::atomic<uint64_t> g_step{0};
uint64_t TestClock() { return g_now.fetch_add(g_step.load()); }

// One document as the main window would hand it over.
struct NDoc {
    std::unique_ptr<zelk::HeronCanvas> canvas;
    zelk::CVazavAutoSave record;
    NAutoSaveDocument entry;

    NDoc(zelk::HeronManager& m, int64_t number, int layers, int side)
    {
        canvas = std::make_unique<zelk::HeronCanvas>(&m);
        canvas->Initialize(side, side, 72);
        canvas->Data()->m_creationTime = number;
        zelk::CVazavEngine* e = canvas->Data()->Core();
        for (int i = 1; i < layers; ++i) {
            int position = 0;
            e->AddLayer32(&position, false, false);
        }
        // Every tile holds colour, so every tile is written.
        for (int i = 0; i < e->LayerNum(); ++i)
            e->LayerAt(i)->Img32().Fill(zelk::MakeBpp32(0xff102030u + uint32_t(i)));
        entry.canvas = canvas.get();
        entry.record = &record;
    }
    void Stroke()
    {
        canvas->Data()->Undo()->BeforePush();
        canvas->Data()->Undo()->AfterPush();
        canvas->Data()->Core()->Edit();
    }
};

struct NAutoSaveControllerTest : ::testing::Test {
    QTemporaryDir tmp;
    zelk::HeronManager m;
    CMistHeronAutoSave a;
    QStringList statuses, asked;
    std::deque<QMessageBox::StandardButton> answers;
    TMessageBoxRunner before;
    struct NReopen {
        QString file;
        int64_t number;
        QString path;
    };
    std::vector<NReopen> reopened;
    bool reopenOk = true;

    void SetUp() override
    {
        g_step = 0;
        zelk::NSetTickSource(&TestClock);
        a.initFolder(tmp.path() + "/");
        NAutoSaveHost host;
        host.status = [this](const QString& t) { statuses << t; };
        host.reopen = [this](const QString& f, int64_t n, const QString& p) {
            reopened.push_back({f, n, p});
            return reopenOk;
        };
        a.setHost(host);
        before = SetMessageBoxRunner([this](const NMessage& msg) {
            asked << msg.text;
            if (answers.empty()) return QMessageBox::No;
            const QMessageBox::StandardButton b = answers.front();
            answers.pop_front();
            return b;
        });
    }
    void TearDown() override
    {
        SetMessageBoxRunner(before);
        zelk::NSetTickSource(nullptr);
        zelk::KeyEventClear();
    }
    static void Wait(uint64_t ms) { g_now += ms; }
    // The document edited, armed and past both waits.
    void MakeDue(NDoc& d)
    {
        d.Stroke();
        d.record.SetWaits(a.armWaitMs(), a.idleWaitMs());
        d.record.NeedProcess(d.canvas->Data()->Core(), d.canvas->Data()->Undo());
        Wait(61000);
    }
    void Tick(NDoc& active, std::vector<NAutoSaveDocument> docs) { a.autoSave(&active.entry, docs); }
    void Tick(NDoc& d) { Tick(d, {d.entry}); }
    // A complete pass of each document by another program that then ended: their
    // folders are left over. One program for all: a later one would be offered them.
    void LeftOver(const std::vector<NDoc*>& docs)
    {
        CMistHeronAutoSave writer;
        writer.initFolder(tmp.path() + "/");
        writer.autoSaveRecover();
        for (NDoc* d : docs) {
            MakeDue(*d);
            std::vector<NAutoSaveDocument> entries{d->entry};
            writer.autoSave(&d->entry, entries);
            writer.autoSave(&d->entry, entries);
        }
    }
    void LeftOver(NDoc& d) { LeftOver(std::vector<NDoc*>{&d}); }
    QString Folder(int64_t n) const { return a.folder() + CMistHeronAutoSave::folderName(n); }
    bool HasPackage(int64_t n) const { return QFile::exists(Folder(n) + "/auto_save.qvp"); }
};

TEST_F(NAutoSaveControllerTest, DisabledOrBeforeRecoveryATickDoesNothingAndMakesNoFolder)
{
    NDoc d(m, 1700000000, 2, 64);
    MakeDue(d);
    Tick(d);
    EXPECT_FALSE(QFileInfo::exists(Folder(1700000000))) << "recovery has not run yet";
    a.autoSaveRecover();
    a.setEnabled(false);
    Tick(d);
    EXPECT_FALSE(QFileInfo::exists(Folder(1700000000)));
    std::vector<NAutoSaveDocument> docs{d.entry};
    a.setEnabled(true);
    a.autoSave(nullptr, docs);
    EXPECT_FALSE(QFileInfo::exists(Folder(1700000000))) << "no active canvas";
}

TEST_F(NAutoSaveControllerTest, ASmallDocumentFinishesOnTheSecondTickWithPackageAndBackup)
{
    a.autoSaveRecover();
    NDoc d(m, 1700000001, 3, 64);
    MakeDue(d);
    Tick(d);
    EXPECT_TRUE(QFileInfo(Folder(1700000001)).isDir()) << "the first tick makes the folder";
    EXPECT_TRUE(statuses.isEmpty()) << "and shows no text";
    EXPECT_FALSE(HasPackage(1700000001));
    Tick(d);
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_EQ(statuses[0], Trans_StrMain(131));
    EXPECT_TRUE(HasPackage(1700000001));
    EXPECT_TRUE(QFile::exists(Folder(1700000001) + "/auto_save_path.xml"));
    EXPECT_TRUE(QFile::exists(a.backupFolder() + "1700000001.qvp"));
    EXPECT_TRUE(zelk::CVazavFileQVP::IsValid((Folder(1700000001) + "/auto_save.qvp").toStdWString()));
    EXPECT_EQ(QString::fromStdWString(zelk::CVazavAutoSave::Fullpath(
                  (Folder(1700000001) + "/auto_save_path.xml").toStdWString())),
              "Untitled");
}

// A held key, a held button or an open transform keeps every slice from running; once
// released, the pass goes on where it stopped.
class NHeldKey : public NAutoSaveControllerTest, public ::testing::WithParamInterface<int> {};

TEST_P(NHeldKey, KeepsTheSliceFromRunningUntilReleased)
{
    a.autoSaveRecover();
    NDoc d(m, 1700000002, 2, 64);
    MakeDue(d);
    Tick(d);
    zelk::KeyEventDown(GetParam());
    for (int i = 0; i < 5; ++i) Tick(d);
    EXPECT_FALSE(HasPackage(1700000002));
    EXPECT_TRUE(statuses.isEmpty());
    zelk::KeyEventUp(GetParam());
    Tick(d);
    EXPECT_TRUE(HasPackage(1700000002));
}

INSTANTIATE_TEST_SUITE_P(Keys, NHeldKey,
                         ::testing::Values(zelk::key::Space, zelk::key::Control, zelk::key::Shift,
                                           zelk::key::Alt));

TEST_F(NAutoSaveControllerTest, ALargeDocumentTakesManySlicesEachWithinTheBudget)
{
    a.autoSaveRecover();
    // 1 ms per clock reading: each step measures a few ms, so a slice holds few steps.
    NDoc d(m, 1700000003, 4, 1024);
    MakeDue(d);
    g_step = 1;
    int ticks = 0;
    while (!HasPackage(1700000003) && ticks < 500) {
        Tick(d);
        ++ticks;
        EXPECT_LE(a.lastSliceTotal(), CMistHeronAutoSave::SLICE_MS + a.lastSliceLongest());
    }
    EXPECT_TRUE(HasPackage(1700000003));
    EXPECT_GT(ticks, 4 + 1) << "layers are cut into bands over several ticks";
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_TRUE(statuses.front().startsWith(Trans_StrMain(130) + " "));
    EXPECT_TRUE(statuses.front().endsWith(" [ms]"));
    EXPECT_EQ(statuses.back(), Trans_StrMain(131));
}

// A program about to end has no time for the waits: every edited document is written
// whole at once, a large one in many slices, the finish inline even where it runs on
// the pool; one without changes is left alone, and autosave off writes nothing.
TEST_F(NAutoSaveControllerTest, BeforeAnUnaskedEndEveryEditedDocumentIsWrittenWholeAtOnce)
{
    a.autoSaveRecover();
    a.setFinishOnPool(true);
    g_step = 1;
    NDoc small(m, 1700000101, 2, 64), large(m, 1700000102, 3, 1024), clean(m, 1700000103, 1, 64);
    // Edited a moment ago: no tick would write them for a minute yet.
    small.Stroke();
    large.Stroke();
    std::vector<NAutoSaveDocument> docs{small.entry, large.entry, clean.entry};
    a.setEnabled(false);
    a.autoSaveNow(docs);
    EXPECT_FALSE(QFileInfo::exists(Folder(1700000101)));
    a.setEnabled(true);
    a.autoSaveNow(docs);
    for (int64_t n : {1700000101, 1700000102}) {
        EXPECT_TRUE(HasPackage(n)) << n;
        EXPECT_TRUE(zelk::CVazavFileQVP::IsValid((Folder(n) + "/auto_save.qvp").toStdWString())) << n;
        EXPECT_TRUE(QFile::exists(a.backupFolder() + CMistHeronAutoSave::folderName(n) + ".qvp")) << n;
    }
    EXPECT_FALSE(HasPackage(1700000103));
    // The waits are the settings' again afterwards.
    EXPECT_EQ(a.armWaitMs(), 60000);
    EXPECT_EQ(a.idleWaitMs(), 5000);

    // A write that fails then is logged, not asked about: nobody may be there to answer.
    NDoc blocked(m, 1700000104, 1, 64);
    ASSERT_TRUE(QDir().mkpath(Folder(1700000104) + "/auto_save.qvobin"));
    blocked.Stroke();
    std::vector<NAutoSaveDocument> one{blocked.entry};
    a.autoSaveNow(one);
    EXPECT_FALSE(HasPackage(1700000104));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();
}

TEST_F(NAutoSaveControllerTest, AStrokeDuringAPassStartsItOverAfterTheIdleWait)
{
    a.autoSaveRecover();
    NDoc d(m, 1700000004, 4, 1024);
    MakeDue(d);
    g_step = 1;
    for (int i = 0; i < 3; ++i) Tick(d);
    ASSERT_GT(d.record.LayerIndex(), -1);
    d.Stroke();
    d.record.Postponement();
    g_step = 0;
    Tick(d);
    EXPECT_FALSE(QFile::exists(Folder(1700000004) + "/auto_save.qvobin")) << "paused for the idle wait";
    Wait(5001);
    Tick(d);
    EXPECT_EQ(d.record.LayerIndex(), 0) << "the pass began again at the first layer";
    g_step = 1;
    for (int i = 0; i < 500 && !HasPackage(1700000004); ++i) Tick(d);
    EXPECT_TRUE(HasPackage(1700000004));
}

TEST_F(NAutoSaveControllerTest, EveryEditedDocumentGetsSlicesInTurnNotOnlyTheActiveOne)
{
    a.autoSaveRecover();
    NDoc front(m, 1700000010, 3, 1024), back(m, 1700000011, 3, 1024);
    MakeDue(front);
    back.Stroke();
    back.record.NeedProcess(back.canvas->Data()->Core(), back.canvas->Data()->Undo());
    Wait(61000);
    g_step = 1;
    for (int i = 0; i < 2000 && !(HasPackage(1700000010) && HasPackage(1700000011)); ++i)
        Tick(front, {front.entry, back.entry});
    EXPECT_TRUE(HasPackage(1700000010));
    EXPECT_TRUE(HasPackage(1700000011)) << "the background tab is saved too";
}

// Every thread of Qt's global pool held until release: a job started meanwhile waits
// in the queue. A pool that does not free its threads in time fails the test instead
// of hanging it; holders that start later still find their gate open.
struct NPoolBlock {
    struct NGates {
        QSemaphore started, open;
    };
    // Shared with the holders, which may outlive the block.
    std::shared_ptr<NGates> gates = std::make_shared<NGates>();
    int held = QThreadPool::globalInstance()->maxThreadCount();
    NPoolBlock()
    {
        for (int i = 0; i < held; ++i)
            QThreadPool::globalInstance()->start([gates = gates] {
                gates->started.release();
                gates->open.acquire();
            });
        EXPECT_TRUE(gates->started.tryAcquire(held, 30000)) << "the pool's threads were not free within 30 s";
    }
    void Release()
    {
        gates->open.release(held);
        held = 0;
    }
    ~NPoolBlock() { Release(); }
};

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(NAutoSaveControllerTest, OnThePoolTheFinishEndsAfterTheSliceWithTheSamePackageAndBackup)
{
    a.setFinishOnPool(true);
    a.autoSaveRecover();
    NDoc d(m, 1700000030, 3, 300);
    MakeDue(d);
    {
        NPoolBlock block;
        Tick(d);
        Tick(d);
        EXPECT_TRUE(a.finishing("1700000030")) << "the pool is busy: the finish waits its turn";
        EXPECT_FALSE(HasPackage(1700000030));
        EXPECT_FALSE(statuses.contains(Trans_StrMain(131))) << "done only once the files are";
    }
    a.waitFinished();
    EXPECT_FALSE(a.finishing("1700000030"));
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_EQ(statuses.back(), Trans_StrMain(131));
    const QString package = Folder(1700000030) + "/auto_save.qvp";
    ASSERT_TRUE(zelk::CVazavFileQVP::IsValid(package.toStdWString()));
    EXPECT_EQ(FileBytes(a.backupFolder() + "1700000030.qvp"), FileBytes(package)) << "the backup is whole";
    // The package opens to the document's layers and colours.
    zelk::CVazavEngine opened(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(zelk::CVazavFileQVP::Open(&opened, package.toStdWString(), nullptr, nullptr, nullptr));
    ASSERT_EQ(opened.LayerNum(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(opened.LayerAt(i)->Img32().PixelGetAverage(299, 150, 0).argb, 0xff102030u + uint32_t(i))
            << i;
}

TEST_F(NAutoSaveControllerTest, WhileItsFinishRunsADocumentIsPassedOverAndCleaningWaitsForIt)
{
    a.setFinishOnPool(true);
    a.autoSaveRecover();
    NDoc front(m, 1700000040, 2, 64), back(m, 1700000041, 2, 64);
    MakeDue(front);
    NPoolBlock block;
    Tick(front);
    Tick(front);
    ASSERT_TRUE(a.finishing("1700000040"));
    // Edited again and due again, but its last finish has not run: the other goes.
    MakeDue(front);
    back.Stroke();
    back.record.NeedProcess(back.canvas->Data()->Core(), back.canvas->Data()->Undo());
    Wait(61000);
    // The turn after the one served last is the other's; the next is this one's again.
    for (int i = 0; i < 3; ++i) Tick(front, {front.entry, back.entry});
    EXPECT_TRUE(QFileInfo(Folder(1700000041)).isDir()) << "the other document had the slices";
    EXPECT_TRUE(a.finishing("1700000041"));
    EXPECT_EQ(front.record.LayerIndex(), -1) << "no new pass over the pending finish";
    // The save deletes the folder: the finish writes first, nothing comes back after.
    block.Release();
    a.autoSaveClean("1700000040", true);
    EXPECT_FALSE(a.finishing("1700000040"));
    a.waitFinished();
    EXPECT_FALSE(QFileInfo::exists(Folder(1700000040)));
}

TEST_F(NAutoSaveControllerTest, ADocumentWhoseBrushQueueIsBusyIsPassedOver)
{
    a.autoSaveRecover();
    NDoc front(m, 1700000020, 1, 64), back(m, 1700000021, 1, 64);
    MakeDue(back);
    back.entry.brushBusy = true;
    for (int i = 0; i < 4; ++i) Tick(front, {front.entry, back.entry});
    EXPECT_FALSE(QFileInfo::exists(Folder(1700000021)));
}

// Something other than a folder where the autosave folder belongs: no pass can be
// written, and the user is told once instead of the document silently moving from
// number to number at every tick.
struct NUnusableFolderCase {
    const char* name;
    std::function<bool(const QString&)> make;
};

class NUnusableFolder : public NAutoSaveControllerTest,
                        public ::testing::WithParamInterface<NUnusableFolderCase> {};

TEST_P(NUnusableFolder, FailsThePassWithTheWarningOnceAndLeavesItAsItIs)
{
    const QString place = tmp.path() + "/autosave";
    ASSERT_TRUE(QDir(place).removeRecursively());
    ASSERT_TRUE(GetParam().make(place));
    const QFileInfo before(place);
    a.autoSaveRecover();
    const int64_t n = 1700000030;
    NDoc d(m, n, 2, 64);
    MakeDue(d);
    for (int i = 0; i < 6; ++i) Tick(d);
    EXPECT_EQ(asked.join(" | ").toStdString(), Trans_StrMain(132).toStdString());
    EXPECT_EQ(d.canvas->Data()->m_creationTime, n) << "the document moved to another number";
    EXPECT_TRUE(d.record.Failed());
    const QFileInfo after(place);
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.isDir(), before.isDir());
    EXPECT_EQ(after.size(), before.size());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NUnusableFolder,
    ::testing::Values(
        NUnusableFolderCase{
            "Fifo", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0; }},
        NUnusableFolderCase{"File",
                            [](const QString& p) {
                                QFile f(p);
                                return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
                            }},
        NUnusableFolderCase{"DanglingLink", [](const QString& p) { return QFile::link(p + "-missing", p); }}),
    [](const ::testing::TestParamInfo<NUnusableFolderCase>& i) { return std::string(i.param.name); });

struct NBackupCase {
    const char* name;
    std::vector<const char*> present;
    int64_t document;
    const char* gone;
};

class NBackupTrim : public NAutoSaveControllerTest, public ::testing::WithParamInterface<NBackupCase> {};

TEST_P(NBackupTrim, KeepsThirtyDroppingTheSmallestNumber)
{
    const NBackupCase& c = GetParam();
    for (const char* name : c.present) {
        QFile f(a.backupFolder() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    a.autoSaveRecover();
    NDoc d(m, c.document, 1, 64);
    MakeDue(d);
    Tick(d);
    Tick(d);
    ASSERT_TRUE(HasPackage(c.document));
    EXPECT_EQ(QDir(a.backupFolder(), "*.qvp").entryList().size(), 30);
    EXPECT_FALSE(QFile::exists(a.backupFolder() + c.gone));
}

// Thirty backup names: first (when given), then 1000.qvp, 1001.qvp, ...
std::vector<const char*> Thirty(const char* first)
{
    static const std::vector<std::string> numbered = [] {
        std::vector<std::string> v;
        for (int i = 0; i < 30; ++i) v.push_back(std::to_string(1000 + i) + ".qvp");
        return v;
    }();
    std::vector<const char*> out;
    if (first) out.push_back(first);
    for (size_t i = 0; out.size() < 30; ++i) out.push_back(numbered[i].c_str());
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NBackupTrim,
    ::testing::Values(NBackupCase{"OldestGoes", Thirty(nullptr), 1700000030, "1000.qvp"},
                      NBackupCase{"TheNewOneIsTheSmallest", Thirty(nullptr), 5, "5.qvp"},
                      NBackupCase{"ANonNumericFirstNameStays", Thirty("abc.qvp"), 1700000031, "1000.qvp"},
                      NBackupCase{"PastTwentyThirtyEight", Thirty(nullptr), 4102444800, "1000.qvp"}),
    [](const ::testing::TestParamInfo<NBackupCase>& i) { return std::string(i.param.name); });

TEST_F(NAutoSaveControllerTest, FolderNamesAreSixtyFourBitAndOlderNamesStillParse)
{
    EXPECT_EQ(CMistHeronAutoSave::folderName(4102444800), "4102444800") << "2100 stays positive";
    int64_t n = 0;
    EXPECT_TRUE(CMistHeronAutoSave::parseFolderName("4102444800", &n));
    EXPECT_EQ(n, 4102444800);
    EXPECT_TRUE(CMistHeronAutoSave::parseFolderName("-2147000000", &n)) << "an older 32-bit name";
    EXPECT_EQ(n, -2147000000);
    for (const char* bad : {"+5", "007", "5a", "", ".", "..", "99999999999999999999"})
        EXPECT_FALSE(CMistHeronAutoSave::parseFolderName(bad, &n)) << bad;
}

TEST_F(NAutoSaveControllerTest, DocumentsMadeInOneSecondGetTheirOwnNumbers)
{
    zelk::HeronManager own;
    std::vector<int64_t> taken{1700000101};
    own.SetAutosaveNumberTaken(
        [&](int64_t v) { return std::find(taken.begin(), taken.end(), v) != taken.end(); });
    const int64_t a1 = own.IssueAutosaveNumber(1700000100);
    const int64_t a2 = own.IssueAutosaveNumber(1700000100);
    const int64_t a3 = own.IssueAutosaveNumber(1700000100);
    EXPECT_EQ(a1, 1700000100);
    EXPECT_EQ(a2, 1700000102) << "1700000101 is a folder on disk";
    EXPECT_EQ(a3, 1700000103);
    EXPECT_EQ(own.IssueAutosaveNumber(1700000200), 1700000200) << "time moved on";
    own.SetAutosaveNumberTaken(nullptr);
}

TEST_F(NAutoSaveControllerTest, RecoveryAsksPerFolderInNameOrderAndCleansWhatIsDeclined)
{
    // Real copies, each of a document with its own path; an older 32-bit name among them.
    const std::vector<int64_t> numbers = {-2147000000, 1700000300, 1700000350};
    a.autoSaveRecover();
    std::vector<std::unique_ptr<NDoc>> docs;
    for (int64_t n : numbers) {
        docs.push_back(std::make_unique<NDoc>(m, n, 2, 64));
        docs.back()->canvas->Data()->Core()->SetFileName(L"/pictures/" + std::to_wstring(n) + L".qvp");
    }
    LeftOver({docs[0].get(), docs[1].get(), docs[2].get()});
    for (int64_t n : numbers) ASSERT_TRUE(HasPackage(n));
    QDir().mkpath(Folder(1700000400)); // a crash before the first complete pass
    QDir().mkpath(a.folder() + "notes");
    // Yes for the older name only.
    SetMessageBoxRunner([this](const NMessage& msg) {
        asked << msg.text;
        return msg.text.contains("-2147000000") ? QMessageBox::Yes : QMessageBox::No;
    });
    a.autoSaveRecover();
    ASSERT_EQ(asked.size(), 3) << "one question per folder with a path file";
    const QString head = Trans_StrMain(133) + "\n\n";
    EXPECT_EQ(asked.filter(head + "/pictures/1700000300.qvp").size(), 1);
    EXPECT_LT(asked.indexOf(head + "/pictures/1700000300.qvp"),
              asked.indexOf(head + "/pictures/1700000350.qvp"))
        << "name order";
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].number, -2147000000) << "an older name is taken back with its number";
    EXPECT_EQ(reopened[0].path, "/pictures/-2147000000.qvp");
    EXPECT_TRUE(reopened[0].file.endsWith("/auto_save.qvp"));
    EXPECT_TRUE(QFileInfo::exists(Folder(-2147000000))) << "a restored document keeps its folder";
    for (int64_t n : {int64_t(1700000300), int64_t(1700000350)}) {
        EXPECT_FALSE(QFileInfo::exists(Folder(n))) << "declined: deleted";
        EXPECT_TRUE(QFile::exists(a.backupFolder() + CMistHeronAutoSave::folderName(n) + ".qvp"))
            << "its backup stays";
    }
    EXPECT_FALSE(QFileInfo::exists(Folder(1700000400))) << "no path file: deleted unasked";
    EXPECT_TRUE(QFileInfo::exists(a.folder() + "notes"));
}

// A document deep in folders whose names hold spaces: the question wraps the path at
// every space, and shown whole it grew taller than the screen, its buttons out of reach.
TEST_F(NAutoSaveControllerTest, TheQuestionShortensADeepPathButTheDocumentKeepsIt)
{
    QString path = "/pictures";
    for (int i = 0; i < 30; ++i)
        path += QString("/folder %1 of the long \U0001F600 road ").arg(i) + QString(40, 'z');
    path += "/picture.qvp";
    NDoc d(m, 1700000500, 2, 64);
    d.canvas->Data()->Core()->SetFileName(path.toStdWString());
    LeftOver(d);
    ASSERT_TRUE(HasPackage(1700000500));
    answers = {QMessageBox::Yes};
    a.autoSaveRecover();
    ASSERT_EQ(asked.size(), 1);
    const QString head = Trans_StrMain(133) + "\n\n";
    EXPECT_TRUE(asked[0].startsWith(head + "/pictures/folder 0")) << "the path's start is shown";
    EXPECT_TRUE(asked[0].endsWith("/picture.qvp")) << "and its file name";
    EXPECT_LE(asked[0].size(), head.size() + 200) << "the middle is left out";
    EXPECT_FALSE(asked[0].toUcs4().contains(0xFFFD)) << "no character cut in half";
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].path, path) << "the document reopens under its whole path";
}

// A folder whose package was not opened goes once the package is among the backups;
// one whose package cannot be kept so stays, and the next start asks again.
TEST_F(NAutoSaveControllerTest, AFailedReopenDeletesTheFolderOnlyOnceItsPackageIsBackedUp)
{
    a.autoSaveRecover();
    NDoc d(m, 1700000500, 1, 64);
    LeftOver(d);
    ASSERT_TRUE(HasPackage(1700000500));
    const QString backup = a.backupFolder() + CMistHeronAutoSave::folderName(1700000500) + ".qvp";
    QFile::remove(backup);
    QFile package(Folder(1700000500) + "/auto_save.qvp");
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const QByteArray bytes = package.readAll();
    package.close();
    // Without its package the folder cannot be backed up.
    ASSERT_TRUE(package.rename(Folder(1700000500) + "/aside.qvp"));
    answers = {QMessageBox::Yes};
    reopenOk = false;
    a.autoSaveRecover();
    EXPECT_EQ(reopened.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(Folder(1700000500) + "/aside.qvp"));
    EXPECT_FALSE(QFile::exists(backup));

    ASSERT_TRUE(package.rename(Folder(1700000500) + "/auto_save.qvp"));
    answers = {QMessageBox::Yes};
    a.autoSaveRecover();
    EXPECT_EQ(reopened.size(), 2u) << "asked again";
    EXPECT_FALSE(QFileInfo::exists(Folder(1700000500)));
    QFile kept(backup);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
}

// Another program beside the test: a forked child that runs f, which makes and holds
// what it needs and then calls tell with its answer. The child then waits, holding all
// of it, until it is killed.
struct NOtherProgram {
    pid_t pid = -1;
    int64_t answer = INT64_MIN;

    template <class F>
    explicit NOtherProgram(F f)
    {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid = zelk::test::QuietFork();
        if (pid == 0) {
            ::close(fds[0]);
            f([&](int64_t v) {
                if (::write(fds[1], &v, sizeof v) != sizeof v) _exit(1);
                for (;;) ::pause();
            });
            _exit(2);
        }
        ::close(fds[1]);
        if (pid > 0 && ::read(fds[0], &answer, sizeof answer) != sizeof answer) answer = INT64_MIN;
        ::close(fds[0]);
    }
    void kill()
    {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }
    ~NOtherProgram() { kill(); }
    NOtherProgram(const NOtherProgram&) = delete;
    NOtherProgram& operator=(const NOtherProgram&) = delete;
};

// Whether some running program holds folder (which exists): a fresh child tries.
bool HeldByARunningProgram(const QString& folder)
{
    const pid_t pid = zelk::test::QuietFork();
    if (pid == 0) {
        CAutoSaveOwner probe;
        _exit(probe.hold(folder) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// Name and bytes of every file of a folder.
std::map<QString, QByteArray> Contents(const QString& folder)
{
    std::map<QString, QByteArray> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        out[name] = FileBytes(folder + "/" + name);
    return out;
}

// What this program may do to a folder that a running program holds: none of it
// offers, deletes or writes into that folder.
struct NLiveOwnerCase {
    const char* name;
    std::function<void(NAutoSaveControllerTest&, int64_t)> act;
};

class NLiveOwner : public NAutoSaveControllerTest, public ::testing::WithParamInterface<NLiveOwnerCase> {};

TEST_P(NLiveOwner, LeavesTheFolderOfARunningProgramAlone)
{
    const int64_t n = 1700000600;
    NDoc d(m, n, 2, 64);
    d.canvas->Data()->Core()->SetFileName(L"/pictures/live.qvp");
    LeftOver(d);
    ASSERT_TRUE(HasPackage(n));
    const QString folder = Folder(n);
    NOtherProgram other([&](auto tell) {
        CAutoSaveOwner owner;
        tell(owner.hold(folder));
    });
    ASSERT_EQ(other.answer, 1) << "the other program could not hold its folder";
    const std::map<QString, QByteArray> before = Contents(folder);
    a.autoSaveRecover();
    GetParam().act(*this, n);
    EXPECT_TRUE(asked.isEmpty()) << "a running program's document was offered";
    EXPECT_EQ(Contents(folder), before) << "its files changed";
    EXPECT_TRUE(HeldByARunningProgram(folder));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, NLiveOwner,
    ::testing::Values(NLiveOwnerCase{"RecoveryAtStart", [](NAutoSaveControllerTest&, int64_t) {}},
                      NLiveOwnerCase{"RecoveryAgain",
                                     [](NAutoSaveControllerTest& t, int64_t) { t.a.autoSaveRecover(); }},
                      NLiveOwnerCase{"FullClean",
                                     [](NAutoSaveControllerTest& t, int64_t n) {
                                         t.a.autoSaveClean(CMistHeronAutoSave::folderName(n), true);
                                     }},
                      NLiveOwnerCase{"PartClean",
                                     [](NAutoSaveControllerTest& t, int64_t n) {
                                         t.a.autoSaveClean(CMistHeronAutoSave::folderName(n), false);
                                     }},
                      // A document here that came by the same number moves to one of its own.
                      NLiveOwnerCase{"PassOfADocumentWithTheSameNumber",
                                     [](NAutoSaveControllerTest& t, int64_t n) {
                                         NDoc mine(t.m, n, 2, 64);
                                         t.MakeDue(mine);
                                         for (int i = 0; i < 4; ++i) t.Tick(mine);
                                         const int64_t now = mine.canvas->Data()->m_creationTime;
                                         EXPECT_NE(now, n);
                                         EXPECT_TRUE(t.HasPackage(now))
                                             << "its pass went on in its own folder";
                                         t.a.autoSaveClean(CMistHeronAutoSave::folderName(now), true);
                                     }}),
    [](const ::testing::TestParamInfo<NLiveOwnerCase>& i) { return std::string(i.param.name); });

// A folder whose program died: offered, and its lock (a killed program's, or none from
// a program that kept none) taken over. A program killed while it joined a package
// leaves the half-written file beside the previous one.
struct NDeadOwnerCase {
    const char* name;
    bool killedOwner;
    QMessageBox::StandardButton answer;
    bool killedWhileJoining = false;
};

class NDeadOwner : public NAutoSaveControllerTest, public ::testing::WithParamInterface<NDeadOwnerCase> {};

TEST_P(NDeadOwner, IsOfferedAndTakenOverOrDeleted)
{
    const NDeadOwnerCase& c = GetParam();
    const int64_t n = 1700000700;
    NDoc d(m, n, 2, 64);
    d.canvas->Data()->Core()->SetFileName(L"/pictures/dead.qvp");
    LeftOver(d);
    const QString folder = Folder(n);
    const QString lock = folder + "/" + CAutoSaveOwner::LOCK_NAME;
    QFile::remove(lock);
    if (c.killedOwner) {
        NOtherProgram other([&](auto tell) {
            CAutoSaveOwner owner;
            const bool held = owner.hold(folder);
            if (c.killedWhileJoining) {
                const std::wstring half = zelk::NCreateTempBeside((folder + "/auto_save.qvp").toStdWString());
                QFile f(QString::fromStdWString(half));
                if (half.empty() || !f.open(QIODevice::WriteOnly) || f.write(QByteArray(4096, 'q')) != 4096)
                    _exit(3);
            }
            tell(held);
        });
        ASSERT_EQ(other.answer, 1);
        other.kill();
        ASSERT_TRUE(QFile::exists(lock)) << "a killed program leaves its lock file";
    }
    answers = {c.answer};
    a.autoSaveRecover();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].endsWith("/pictures/dead.qvp"));
    if (c.answer == QMessageBox::Yes) {
        ASSERT_EQ(reopened.size(), 1u);
        EXPECT_EQ(reopened[0].number, n);
        ASSERT_TRUE(HasPackage(n));
        EXPECT_TRUE(HeldByARunningProgram(folder)) << "the restored document's folder is this program's now";
        asked.clear();
        CMistHeronAutoSave third;
        third.initFolder(tmp.path() + "/");
        third.autoSaveRecover();
        EXPECT_TRUE(asked.isEmpty()) << "a third program is offered it while this one runs";
    } else {
        EXPECT_TRUE(reopened.empty());
        EXPECT_FALSE(QFileInfo::exists(folder)) << "declined: deleted, lock file and all";
    }
    if (c.killedWhileJoining) {
        // Once the restored document is saved its folder goes, the half-written file with it.
        a.autoSaveClean(CMistHeronAutoSave::folderName(n), true);
        EXPECT_FALSE(QFileInfo::exists(folder)) << "the half-written package stays behind";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NDeadOwner,
    ::testing::Values(NDeadOwnerCase{"KilledYes", true, QMessageBox::Yes},
                      NDeadOwnerCase{"KilledNo", true, QMessageBox::No},
                      NDeadOwnerCase{"NoLockFileYes", false, QMessageBox::Yes},
                      NDeadOwnerCase{"NoLockFileNo", false, QMessageBox::No},
                      NDeadOwnerCase{"KilledWhileJoiningYes", true, QMessageBox::Yes, true},
                      NDeadOwnerCase{"KilledWhileJoiningNo", true, QMessageBox::No, true}),
    [](const ::testing::TestParamInfo<NDeadOwnerCase>& i) { return std::string(i.param.name); });

TEST_F(NAutoSaveControllerTest, AProgramStartedInTheSameSecondNeverTakesTheNumberOfARunningOne)
{
    const int64_t t = 1700000800;
    const QString data = tmp.path() + "/";
    // The other program's first document, made in second t: no file written yet.
    NOtherProgram other([&](auto tell) {
        CMistHeronAutoSave theirs;
        theirs.initFolder(data);
        zelk::HeronManager manager;
        manager.SetAutosaveNumberTaken(theirs.numberTaken());
        tell(manager.IssueAutosaveNumber(t));
    });
    ASSERT_EQ(other.answer, t);
    zelk::HeronManager own;
    own.SetAutosaveNumberTaken(a.numberTaken());
    const int64_t mine = own.IssueAutosaveNumber(t);
    EXPECT_EQ(mine, t + 1);
    a.autoSaveRecover();
    EXPECT_TRUE(QFileInfo(Folder(t)).isDir()) << "recovery removed the running program's new folder";
    EXPECT_TRUE(HeldByARunningProgram(Folder(t + 1))) << "the number is claimed when issued";

    // Once the other program is gone, a third one clears its empty folder and leaves
    // this program's alone.
    other.kill();
    CMistHeronAutoSave third;
    third.initFolder(data);
    third.autoSaveRecover();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Folder(t)));
    EXPECT_TRUE(QFileInfo(Folder(t + 1)).isDir());
    own.SetAutosaveNumberTaken(nullptr);
}

struct NSettingsCase {
    const char* wait;
    const char* idle;
    int64_t armMs, idleMs;
};

class NAutoSaveKeys : public ::testing::TestWithParam<NSettingsCase> {};

TEST_P(NAutoSaveKeys, WaitsAreReadClampedAndNonNumbersKeepTheDefault)
{
    QTemporaryDir dir;
    QSettings s(dir.path() + "/Config.ini", QSettings::IniFormat);
    s.setValue("env/autoSaveWait", GetParam().wait);
    s.setValue("env/autoSaveIdle", GetParam().idle);
    CMistHeronAutoSave a;
    a.readSettings(s);
    EXPECT_EQ(a.armWaitMs(), GetParam().armMs);
    EXPECT_EQ(a.idleWaitMs(), GetParam().idleMs);
}

INSTANTIATE_TEST_SUITE_P(Values, NAutoSaveKeys,
                         ::testing::Values(NSettingsCase{"2", "1", 2000, 1000},
                                           NSettingsCase{"0", "-3", 1000, 0},
                                           NSettingsCase{"99999", "9999", 3600000, 600000},
                                           NSettingsCase{"soon", "1e3", 60000, 5000}));

} // namespace

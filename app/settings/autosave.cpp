#include "app/settings/autosave.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/event/event_handlers.h"
#include "_vazav/event/key_state.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvp_autosave.h"
#include "_vazav/view/vazav_view.h"
#include "app/i18n/trans_main.h"
#include "app/settings/autosave_owner.h"
#include "app/shell/message_box.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/pac.h"
#include "zelk/core/qt_text.h"
#include "zelk/core/temp_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QtConcurrent>

#include <algorithm>
#include <ctime>
#include <new>

#include <unistd.h>

namespace {

QString FromWide(const std::wstring& s) { return QString::fromStdWString(s); }

// The question box wraps a path at its spaces: a document deep in folders made it taller
// than the screen, with its buttons out of reach. The middle of a long path is left out,
// never half a character.
QString ShownPath(const QString& path)
{
    constexpr int kHead = 60;
    constexpr int kTail = 120;
    if (path.size() <= kHead + kTail + 1) return path;
    return zelk::LeftWhole(path, kHead) + QChar(0x2026) + zelk::RightWhole(path, kTail);
}

int64_t Now() { return int64_t(zelk::NTick()); }

// A whole number within lo .. hi from a settings value; false for anything else.
bool SecondsValue(const QSettings& s, const char* key, int lo, int hi, int64_t* ms)
{
    const QVariant v = s.value(key);
    if (!v.isValid()) return false;
    bool ok = false;
    const int seconds = v.toString().trimmed().toInt(&ok);
    if (!ok) return false;
    *ms = int64_t(std::clamp(seconds, lo, hi)) * 1000;
    return true;
}

// Streams src into target through a file beside it that replaces target only when
// the copy is whole.
bool CopyReplacing(const QString& src, const QString& target)
{
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return false;
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0) break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    // The tail still in the write buffer goes out here; its failure is not seen by the
    // commit.
    if (!out.flush() || out.error() != QFileDevice::NoError || ::fdatasync(out.handle()) != 0) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool Held(zelk::HeronCanvas& c)
{
    zelk::CVazavEvent* e = c.Event();
    if (c.MouseDown() || (e && e->Mouse() && e->Mouse()->MouseDown())) return true;
    for (int key : {zelk::key::Space, zelk::key::Control, zelk::key::Shift, zelk::key::Alt})
        if (zelk::IsKeydown(key)) return true;
    zelk::CVazavView* view = c.View();
    if (view && view->Floating() && view->Floating()->TransformMode()) return true;
    return c.Engine().Working();
}

int64_t NumberOf(const NAutoSaveDocument& d) { return d.canvas->Data()->m_creationTime; }

} // namespace

void CMistHeronAutoSave::initFolder(const QString& dataFolder)
{
    m_folder = dataFolder + "autosave";
    m_backupFolder = dataFolder + "autosave_backup";
    QDir().mkpath(m_folder);
    QDir().mkpath(m_backupFolder);
    m_folder += "/";
    m_backupFolder += "/";
}

void CMistHeronAutoSave::readSettings(const QSettings& s)
{
    const QVariant on = s.value("env/autoSave");
    if (on.isValid()) m_enabled = on.toBool();
    SecondsValue(s, "env/autoSaveWait", 1, 3600, &m_armWaitMs);
    SecondsValue(s, "env/autoSaveIdle", 0, 600, &m_idleWaitMs);
}

void CMistHeronAutoSave::writeSettings(QSettings& s) const
{
    s.setValue("env/autoSave", m_enabled);
    s.setValue("env/autoSaveWait", int(m_armWaitMs / 1000));
    s.setValue("env/autoSaveIdle", int(m_idleWaitMs / 1000));
}

std::function<bool(int64_t)> CMistHeronAutoSave::numberTaken() const
{
    return [folder = m_folder, owner = std::weak_ptr<CAutoSaveOwner>(m_owner)](int64_t n) {
        if (folder.isEmpty()) return false;
        const QString f = folder + folderName(n);
        const std::shared_ptr<CAutoSaveOwner> o = owner.lock();
        if (!o) return QFileInfo::exists(f);
        // A folder that cannot be made at all takes no number: the slice reports it.
        return o->claimNew(f) == CAutoSaveOwner::TAKEN;
    };
}

QString CMistHeronAutoSave::folderName(int64_t number) { return QString::number(qlonglong(number), 10); }

bool CMistHeronAutoSave::parseFolderName(const QString& name, int64_t* number)
{
    bool ok = false;
    const qlonglong n = name.toLongLong(&ok, 10);
    // Only the canonical text: "+5" or "007" would name a folder no document writes.
    if (!ok || folderName(n) != name) return false;
    *number = n;
    return true;
}

NAutoSavePaths CMistHeronAutoSave::autoSavePath(const QString& n)
{
    const QString f = m_folder + n + "/";
    QDir().mkpath(f);
    NAutoSavePaths p;
    p.qvo = (f + "auto_save.qvo").toStdWString();
    p.qvobin = (f + "auto_save.qvobin").toStdWString();
    p.pathXml = (f + "auto_save_path.xml").toStdWString();
    p.qvp = (f + "auto_save.qvp").toStdWString();
    return p;
}

void CMistHeronAutoSave::autoSave(const NAutoSaveDocument* active, std::vector<NAutoSaveDocument>& documents)
{
    reap();
    if (!m_enabled || !m_recovered || m_inSlice || !active || !active->canvas) return;
    if (Held(*active->canvas)) return;
    std::vector<NAutoSaveDocument*> order;
    for (NAutoSaveDocument& d : documents)
        if (d.canvas && d.canvas->Data() && d.record) order.push_back(&d);
    std::sort(order.begin(), order.end(), [](const NAutoSaveDocument* a, const NAutoSaveDocument* b) {
        return NumberOf(*a) < NumberOf(*b);
    });
    // In turn: from the first document after the one served last, round the list.
    const auto after = std::find_if(order.begin(), order.end(), [this](const NAutoSaveDocument* d) {
        return NumberOf(*d) > m_lastServed;
    });
    std::rotate(order.begin(), after, order.end());
    for (NAutoSaveDocument* d : order) {
        if (d->brushBusy || Held(*d->canvas)) continue;
        if (autoSave(*d)) {
            m_lastServed = NumberOf(*d);
            return;
        }
    }
}

void CMistHeronAutoSave::autoSaveNow(std::vector<NAutoSaveDocument>& documents)
{
    if (!m_enabled) return;
    waitFinished();
    const int64_t arm = m_armWaitMs, idle = m_idleWaitMs;
    const bool onPool = m_finishOnPool;
    m_armWaitMs = m_idleWaitMs = 0;
    m_finishOnPool = false;
    m_ending = true;
    for (NAutoSaveDocument& doc : documents) {
        if (!doc.canvas || !doc.record) continue;
        // Each slice writes at least one step; the bound only guards the loop.
        for (int slice = 0; slice < 1000000 && autoSave(doc); ++slice) {
        }
    }
    m_armWaitMs = arm;
    m_idleWaitMs = idle;
    m_finishOnPool = onPool;
    m_ending = false;
}

bool CMistHeronAutoSave::autoSave(NAutoSaveDocument& doc)
{
    zelk::HeronCanvas& canvas = *doc.canvas;
    zelk::CVazavAutoSave& record = *doc.record;
    zelk::HeronData* data = canvas.Data();
    if (!data || !data->Core() || !data->Undo()) return false;
    // Its previous pass is still being finished: the next document has the turn.
    if (finishing(folderName(data->m_creationTime))) return false;
    for (zelk::CVazavAutoSave* other : doc.others)
        if (other) record.MergeActivity(other->ActivityTick());
    record.SetWaits(m_armWaitMs, m_idleWaitMs);
    record.SetDeferCommit(true);
    bool due = false;
    if (!canvas.AutosaveStep([&] { due = record.NeedProcess(data->Core(), data->Undo()); }) || !due)
        return false;

    const QString n = folderName(data->m_creationTime);
    // A folder that cannot be made at all (a file or a dangling link in the way) is
    // no one's: the pass goes on, its first write fails and the user is told.
    if (m_owner->tryHold(m_folder + n) == CAutoSaveOwner::TAKEN) {
        // A running program writes into that folder (it made it in the second this
        // document was made, or after this one's save removed it): the document moves.
        log("Auto save: folder " + n +
            " belongs to another running program; the document takes a new number");
        if (zelk::HeronManager* manager = canvas.Manager())
            data->m_creationTime = manager->IssueAutosaveNumber(int64_t(std::time(nullptr)));
        return false;
    }
    m_inSlice = true;
    const NAutoSavePaths p = autoSavePath(n);
    bool stepped = false, done = false, failed = false;
    int64_t spent = 0, longest = 0;
    m_sliceLongest = m_sliceTotal = 0;
    for (;;) {
        int r = zelk::CVazavAutoSave::NothingToDo;
        const int64_t t0 = Now();
        if (!canvas.AutosaveStep(
                [&] { r = record.Process(data->Core(), data->Undo(), p.qvo, p.qvobin, false); }))
            break;
        const int64_t step = Now() - t0;
        m_sliceTotal += step;
        m_sliceLongest = std::max(m_sliceLongest, step);
        done = r == zelk::CVazavAutoSave::RunComplete;
        failed = r == zelk::CVazavAutoSave::WriteFailed;
        if (r != zelk::CVazavAutoSave::LayerWritten && !done) break;
        stepped = true;
        if (done) break;
        spent += step;
        longest = std::max(longest, step);
        // Stop before a step like the longest so far would run past the budget.
        if (spent + longest > SLICE_MS) break;
    }
    QString text;
    if (stepped)
        text = Trans_StrMain(130) + " " + QString::number(record.LayerTime()) + "/" +
               QString::number(Now() - record.StartTick()) + " [ms]";
    if (done) {
        // On the pool the done text comes when the finish has ended.
        if (!m_finishOnPool) text = Trans_StrMain(131);
        if (!finish(n, doc, p)) text.clear();
    }
    if (failed) warnFailed(n);
    if (stepped && !text.isEmpty()) say(text);
    m_inSlice = false;
    return true;
}

CMistHeronAutoSave::CMistHeronAutoSave() : m_owner(std::make_shared<CAutoSaveOwner>()) {}

CMistHeronAutoSave::~CMistHeronAutoSave()
{
    for (auto& job : m_jobs) job.second.future.waitForFinished();
}

bool CMistHeronAutoSave::finishing(const QString& n) const
{
    const auto it = m_jobs.find(n);
    return it != m_jobs.end() && !it->second.future.isFinished();
}

void CMistHeronAutoSave::waitFinished()
{
    for (auto& job : m_jobs) job.second.future.waitForFinished();
    reap();
}

void CMistHeronAutoSave::reap()
{
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        if (!it->second.future.isFinished()) {
            ++it;
            continue;
        }
        const QString n = it->first;
        const NAutoSavePaths p = it->second.paths;
        const NFinish result = NFinish(it->second.future.result());
        it = m_jobs.erase(it);
        report(n, result, p);
    }
}

bool CMistHeronAutoSave::finish(const QString& n, NAutoSaveDocument& doc, const NAutoSavePaths& p)
{
    // The path file, the pack and the package are each written beside and renamed, so
    // a failure leaves the previous complete copy recoverable; only a package this
    // pass wrote is backed up.
    // The path file comes after the pack: a crash before it leaves a first pass's
    // folder unoffered rather than offering parts that do not open.
    const std::wstring name = doc.canvas->Engine().FileName();
    const std::wstring path = name.empty() ? std::wstring(L"Untitled") : name;
    // Null when the record committed the pack itself.
    std::shared_ptr<zelk::CPackerEncode> pack(doc.record->TakeFinishedPack());
    if (!m_finishOnPool) {
        const NFinish result = finishFiles(pack, p, path, m_folder, m_backupFolder, n);
        report(n, result, p);
        return result == FINISH_OK || result == FINISH_BACKUP;
    }
    NJob job;
    job.paths = p;
    job.future = QtConcurrent::run([pack, p, path, folder = m_folder, backup = m_backupFolder, n] {
        // Out of memory the pass fails as a failed pack write does, which tells the user;
        // thrown on, the future would carry it to the GUI thread as an exception of Qt's
        // own that nothing there takes.
        try {
            return int(finishFiles(pack, p, path, folder, backup, n));
        } catch (const std::bad_alloc&) {
            return int(FINISH_PACK);
        }
    });
    m_jobs[n] = job;
    return true;
}

CMistHeronAutoSave::NFinish CMistHeronAutoSave::finishFiles(const std::shared_ptr<zelk::CPackerEncode>& pack,
                                                            const NAutoSavePaths& p,
                                                            const std::wstring& documentPath,
                                                            const QString& folder,
                                                            const QString& backupFolder, const QString& n)
{
    if (pack && !pack->Save()) return FINISH_PACK;
    if (!zelk::CVazavAutoSave::ProcessDone(p.pathXml, documentPath)) return FINISH_PATH;
    if (!zelk::CVazavFileQVP::Merge(p.qvo, p.qvobin, p.qvp)) return FINISH_MERGE;
    return backupFiles(folder, backupFolder, n) ? FINISH_OK : FINISH_BACKUP;
}

void CMistHeronAutoSave::report(const QString& n, NFinish result, const NAutoSavePaths& p)
{
    switch (result) {
    case FINISH_OK: break;
    case FINISH_PACK:
        // As a failed layer write: the parts go, the user is told.
        log("Auto save: the chunk pack was not written: " + FromWide(p.qvobin));
        warnFailed(n);
        return;
    case FINISH_PATH: log("Auto save: the path file was not written: " + FromWide(p.pathXml)); return;
    case FINISH_MERGE: log("Auto save: the package was not written: " + FromWide(p.qvp)); return;
    case FINISH_BACKUP: log("Auto save: the backup was not written: " + m_backupFolder + n + ".qvp"); break;
    }
    // Inline, the slice that completed the pass shows the text itself.
    if (m_finishOnPool) say(Trans_StrMain(131));
}

bool CMistHeronAutoSave::autoSaveBackup(const QString& n) { return backupFiles(m_folder, m_backupFolder, n); }

bool CMistHeronAutoSave::backupFiles(const QString& folder, const QString& backupFolder, const QString& n)
{
    const bool copied = CopyReplacing(folder + n + "/auto_save.qvp", backupFolder + n + ".qvp");
    const QFileInfoList list = QDir(backupFolder, "*.qvp").entryInfoList();
    if (list.size() > BACKUP_MAX) {
        int victim = 0;
        bool any = false;
        qlonglong smallest = 0;
        for (int i = 0; i < list.size(); ++i) {
            bool ok = false;
            const qlonglong v = list[i].baseName().toLongLong(&ok, 10);
            if (ok && (!any || v < smallest)) {
                any = true;
                smallest = v;
                victim = i;
            }
        }
        QFile::remove(list[victim].absoluteFilePath());
    }
    return copied;
}

void CMistHeronAutoSave::autoSaveClean(const QString& n, bool all)
{
    // A finish under way writes into the folder: it ends first.
    const auto job = m_jobs.find(n);
    if (job != m_jobs.end()) {
        job->second.future.waitForFinished();
        m_jobs.erase(job);
    }
    if (m_folder.isEmpty() || !QFileInfo(m_folder + n).isDir()) return;
    // The files of a folder that a running program holds are that program's.
    if (!m_owner->hold(m_folder + n)) return;
    const NAutoSavePaths p = autoSavePath(n);
    QFile::remove(FromWide(p.qvo));
    QFile::remove(FromWide(p.qvobin));
    if (!all) return;
    QFile::remove(FromWide(p.pathXml));
    QFile::remove(FromWide(p.qvp));
    // A program killed while it joined the package left the half-written file beside it.
    zelk::NRemoveStaleTemporaries((m_folder + n).toStdWString());
    m_owner->release(m_folder + n);
    QDir().rmdir(m_folder + n);
}

void CMistHeronAutoSave::autoSaveRecover()
{
    m_recovered = true;
    if (m_folder.isEmpty()) return;
    const QStringList names = QDir(m_folder).entryList();
    for (const QString& name : names) {
        int64_t number = 0;
        if (!parseFolderName(name, &number)) continue;
        // A document of this program, or of another one still running: not left over.
        if (m_owner->holds(m_folder + name) || !m_owner->hold(m_folder + name)) continue;
        const NAutoSavePaths p = autoSavePath(name);
        const QString pathXml = FromWide(p.pathXml);
        if (!QFileInfo::exists(pathXml)) {
            autoSaveClean(name, true);
            continue;
        }
        const QString path = FromWide(zelk::CVazavAutoSave::Fullpath(p.pathXml));
        NMessage m;
        m.icon = QMessageBox::Question;
        m.parent = parent();
        m.text = Trans_StrMain(133) + "\n\n" + ShownPath(path);
        m.buttons = QMessageBox::Yes | QMessageBox::No;
        if (ShowMessage(m) != QMessageBox::Yes) {
            autoSaveClean(name, true);
            continue;
        }
        const QString file = QFileInfo::exists(FromWide(p.qvp)) ? FromWide(p.qvp) : FromWide(p.qvo);
        if (m_host.reopen && m_host.reopen(file, number, path)) continue;
        // The work goes with the folder only once its package is among the backups (a
        // pass leaves it there, but the pass may have failed, or the folder be a copy);
        // a folder whose package cannot be kept so stays for the next start.
        if (!autoSaveBackup(name)) {
            log("Auto save: folder " + name + " not opened and kept, its package could not be backed up");
            m_owner->release(m_folder + name);
            continue;
        }
        autoSaveClean(name, true);
    }
}

void CMistHeronAutoSave::warnFailed(const QString& n)
{
    autoSaveClean(n, false);
    // A box would hold an end that nobody may be there to answer (a log-out, a lost
    // display): the failure is logged instead.
    if (m_ending) {
        log("Auto save: folder " + n + " could not be written before the end");
        return;
    }
    NMessage m;
    m.icon = QMessageBox::Warning;
    m.parent = parent();
    m.text = Trans_StrMain(132);
    ShowMessage(m);
}

void CMistHeronAutoSave::say(const QString& text) const
{
    if (m_host.status) m_host.status(text);
}

void CMistHeronAutoSave::log(const QString& text) const
{
    if (m_host.log) m_host.log(text);
}

QWidget* CMistHeronAutoSave::parent() const { return m_host.parent ? m_host.parent() : nullptr; }

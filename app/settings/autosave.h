// The autosave controller: keeps a recoverable copy of every edited document in a
// numbered folder of the data folder ("autosave/<number>/"), written a slice at a time
// from the main window's ants tick, backs each complete copy up into "autosave_backup"
// (at most 30 kept) and offers the folders a crash left behind at the next start.
//
// The controller knows documents only through the engine: the main window hands it,
// per tick, one entry per open document. Every call to the engine's autosave record
// goes through HeronCanvas::AutosaveStep, which refuses while the canvas's brush
// thread works. Everything runs on the GUI thread.
#pragma once

#include <QFuture>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CAutoSaveOwner;
class QSettings;
class QWidget;

namespace zelk {
class CPackerEncode;
class CVazavAutoSave;
class HeronCanvas;
} // namespace zelk

// One open document as a tick sees it.
struct NAutoSaveDocument {
    // A window's canvas on the document; its record drives the document's passes.
    zelk::HeronCanvas* canvas = nullptr;
    zelk::CVazavAutoSave* record = nullptr;
    // The records of the document's other windows: their activity postpones too.
    std::vector<zelk::CVazavAutoSave*> others;
    // The window's brush queue still holds events.
    bool brushBusy = false;
};

// What the controller asks of the main window.
struct NAutoSaveHost {
    // Parent of the message boxes.
    std::function<QWidget*()> parent;
    // The status text shown at the next status refresh.
    std::function<void(const QString&)> status;
    // One diagnostic line.
    std::function<void(const QString&)> log;
    // Opens a recovered package as a new window and gives it the folder's number and
    // the document's path, marked unsaved; false when nothing opened (the open said
    // why).
    std::function<bool(const QString& file, int64_t number, const QString& path)> reopen;
};

// The four files of one autosave folder.
struct NAutoSavePaths {
    std::wstring qvo, qvobin, pathXml, qvp;
};

class CMistHeronAutoSave {
public:
    // Folders kept in "autosave_backup".
    static constexpr int BACKUP_MAX = 30;
    // GUI-thread time of layer steps per slice: a slice stays within a frame.
    static constexpr int64_t SLICE_MS = 10;

    CMistHeronAutoSave();
    // Waits for the finishing jobs still running.
    ~CMistHeronAutoSave();
    CMistHeronAutoSave(const CMistHeronAutoSave&) = delete;
    CMistHeronAutoSave& operator=(const CMistHeronAutoSave&) = delete;

    void setHost(NAutoSaveHost host) { m_host = std::move(host); }
    // dataFolder ends in "/"; creates "autosave" and "autosave_backup" in it.
    void initFolder(const QString& dataFolder);
    const QString& folder() const { return m_folder; }
    const QString& backupFolder() const { return m_backupFolder; }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    // "env/autoSave", and the two waits in seconds, "env/autoSaveWait" (1 .. 3600,
    // 60) and "env/autoSaveIdle" (0 .. 600, 5); an absent or non-numeric value keeps
    // what was set. writeSettings writes the three back.
    void readSettings(const QSettings& settings);
    void writeSettings(QSettings& settings) const;
    // The finish of a complete pass (committing the pack, joining the package, the
    // backup) touches only files and takes hundreds of ms for a large document: on,
    // it runs on Qt's global pool and the document's slices wait until it is done;
    // off, it runs within the slice that completed the pass.
    void setFinishOnPool(bool on) { m_finishOnPool = on; }
    // A finish of folder n runs on the pool.
    bool finishing(const QString& n) const;
    // Waits for every finish on the pool and reports what they did.
    void waitFinished();

    int64_t armWaitMs() const { return m_armWaitMs; }
    int64_t idleWaitMs() const { return m_idleWaitMs; }

    // The rule HeronManager::IssueAutosaveNumber asks (SetAutosaveNumberTaken): a number
    // is taken when its folder exists, left over or held by a running program; a number
    // found free is claimed at once, its folder made and held, so that a program started
    // beside this one never takes it. Sound after the controller is gone: then a folder
    // on disk takes its number.
    std::function<bool(int64_t)> numberTaken() const;
    // The folder name of an autosave number: its decimal text, 64 bits.
    static QString folderName(int64_t number);
    // The folder's number when name is one as folderName writes it (older 32-bit
    // names included); false otherwise.
    static bool parseFolderName(const QString& name, int64_t* number);
    // The four paths of folder n; creates the folder when missing.
    NAutoSavePaths autoSavePath(const QString& n);

    // The tick: nothing while disabled, before recovery has run, without an active
    // document or while the active one is held (pointer button, Space, Control,
    // Shift, Alt, an open transform, working engine); else one slice for the next
    // document, in turn, whose pass is due.
    void autoSave(const NAutoSaveDocument* active, std::vector<NAutoSaveDocument>& documents);
    // One slice of doc's pass: layer steps for about SLICE_MS, then the finish when
    // the pass completed. False when nothing was due.
    bool autoSave(NAutoSaveDocument& doc);
    // For a program about to end unasked: every document with changes that no pass
    // has written yet, written whole now, without the waits and with the finish inline.
    // Nothing while autosave is off.
    void autoSaveNow(std::vector<NAutoSaveDocument>& documents);
    // Copies folder n's package into the backup folder (beside, then renamed) and
    // keeps at most BACKUP_MAX backups; false when the copy failed.
    bool autoSaveBackup(const QString& n);
    // Deletes folder n's part files; with all also the path file, the package, its hold
    // on the folder and the folder when it is then empty. Nothing when another running
    // program holds the folder.
    void autoSaveClean(const QString& n, bool all);
    // The start-up offer: each folder left over is asked about in name order and
    // reopened or deleted. Left over means that no running program holds it: the
    // folders of this program's documents and of another program still running are
    // neither offered nor deleted. Ticks do nothing until it has run.
    void autoSaveRecover();
    bool recovered() const { return m_recovered; }

    // Of the last slice: GUI-thread ms of its longest step and in all.
    int64_t lastSliceLongest() const { return m_sliceLongest; }
    int64_t lastSliceTotal() const { return m_sliceTotal; }

private:
    // How a finish ended.
    enum NFinish : int { FINISH_OK, FINISH_PACK, FINISH_PATH, FINISH_MERGE, FINISH_BACKUP };
    // The finish of a complete pass, inline or on the pool: the pack's commit, the
    // path file, the package and the backup. False when it failed inline.
    bool finish(const QString& n, NAutoSaveDocument& doc, const NAutoSavePaths& p);
    // The file-only part of the finish; runs on any thread.
    static NFinish finishFiles(const std::shared_ptr<zelk::CPackerEncode>& pack, const NAutoSavePaths& p,
                               const std::wstring& documentPath, const QString& folder,
                               const QString& backupFolder, const QString& n);
    // The messages of a finish that ended; the status text when it went well.
    void report(const QString& n, NFinish result, const NAutoSavePaths& p);
    // Reports the finishes on the pool that have ended.
    void reap();
    static bool backupFiles(const QString& folder, const QString& backupFolder, const QString& n);
    // A write failed: the part files go and a box says so.
    void warnFailed(const QString& n);
    void say(const QString& text) const;
    void log(const QString& text) const;
    QWidget* parent() const;

    NAutoSaveHost m_host;
    // The folders this controller writes into, held while it lives (the slice holds a
    // document's folder before writing, recovery takes over the folders left over).
    std::shared_ptr<CAutoSaveOwner> m_owner;
    bool m_enabled = true;
    bool m_recovered = false;
    bool m_inSlice = false;
    // Within autoSaveNow: a failed write is logged, not shown.
    bool m_ending = false;
    QString m_folder, m_backupFolder;
    int64_t m_armWaitMs = 60000, m_idleWaitMs = 5000;
    // The number of the document that had the last slice: the next turn starts after it.
    int64_t m_lastServed = INT64_MIN;
    int64_t m_sliceLongest = 0, m_sliceTotal = 0;
    bool m_finishOnPool = false;
    struct NJob {
        QFuture<int> future;
        NAutoSavePaths paths;
    };
    // Finishes on the pool, by folder name.
    std::map<QString, NJob> m_jobs;
};

// The engine side of autosave: decides when an autosave is due, writes one layer's
// pixels per call into the run's chunk container and the document XML last, so that
// the caller's timer can stop after a time budget and resume on its next tick.
//
// A run waits for 60 s after the first check since the last save and for 5 s without
// user activity; any new undo step starts it over with a fresh container. Every file
// is written beside its target and renamed over it only when complete, so an
// interrupted run leaves the previous autosave files as they were. The autosave never
// writes to the document's own file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zelk {

class CPackerEncode;
class CQvoLayerStream;
class CVazavEngine;
class CVazavUndo;

class CVazavAutoSave {
public:
    // Results of Process.
    enum : int {
        RunStarted = 0,
        LayerWritten = 1,
        RunComplete = 2,
        NothingToDo = 3,
        WriteFailed = 4,
    };
    static constexpr int64_t ARM_WAIT_MS = 60000;
    static constexpr int64_t IDLE_WAIT_MS = 5000;
    // Tile data per layer step: a few milliseconds of packing, so that a caller with a
    // time budget stops within a frame.
    static constexpr int64_t STEP_BYTES = int64_t(2) << 20;

    CVazavAutoSave();
    ~CVazavAutoSave();
    CVazavAutoSave(const CVazavAutoSave&) = delete;
    CVazavAutoSave& operator=(const CVazavAutoSave&) = delete;

    // An autosave is due: not failed, the history moved since the last autosave, 60 s
    // armed, 5 s idle and the document has unsaved edits. Nothing is due while a long
    // operation works on the document.
    bool NeedProcess(CVazavEngine* engine, CVazavUndo* undo);
    // One step of a run; one of the results above. A layer step writes one band of a
    // layer's tiles; a layer takes as many steps as its bands. xmlPath receives the XML part and
    // packPath the chunk container; neither may be the document's own file.
    int Process(CVazavEngine* engine, CVazavUndo* undo, const std::wstring& xmlPath,
                const std::wstring& packPath, bool compressZlib);
    // Writes the path file: root "Qvoapp" with the document's path in "path".
    // Touches no record, so it may run on any thread.
    static bool ProcessDone(const std::wstring& pathFile, const std::wstring& documentPath);
    // Joins the two parts into the autosave package.
    bool Merge(const std::wstring& xmlPath, const std::wstring& packPath,
               const std::wstring& packagePath);
    // The "path" of a path file; "Untitled" when it does not load or has no root.
    static std::wstring Fullpath(const std::wstring& pathFile);

    // User activity: the 5 s idle wait starts again.
    void Postponement();
    // The user saved the document (its autosave files are deleted): a run under way
    // ends, and the 60 s wait starts again at the next check.
    void OnSaved();
    // The two waits, in ms (at least 0); the defaults are the constants above.
    void SetWaits(int64_t armMs, int64_t idleMs);
    // When the user was last active, and activity recorded elsewhere (another window
    // on the same document): the idle wait counts from the later of the two.
    int64_t ActivityTick() const { return m_activityTick; }
    void MergeActivity(int64_t tick);
    // Tile data per layer step (at least one tile is written per step).
    void SetStepBytes(int64_t bytes) { m_stepBytes = bytes; }
    // The summed ms of this run's layer steps, and when the run began (ms tick).
    int64_t LayerTime() const { return m_total; }
    int64_t StartTick() const { return m_startTick; }
    bool CheckLowMem() const { return true; }
    // Discards any open container and opens a new one on packPath.
    bool InitPacker(const std::wstring& packPath);

    // With deferral on, a complete run leaves its container written but not yet
    // committed (the commit syncs and renames the whole file, which only touches the
    // disk): the caller takes it with TakeFinishedPack and commits it (Save) where it
    // likes, for instance on a pool thread, before joining the package.
    void SetDeferCommit(bool on) { m_deferCommit = on; }
    std::unique_ptr<CPackerEncode> TakeFinishedPack();

    bool Failed() const { return m_failed; }
    int LayerIndex() const { return m_layerIndex; }

private:
    // Step 1 of both entry points: false when nothing is due.
    bool Due(CVazavEngine* engine, CVazavUndo* undo);
    int Fail();
    void EndRun();

    int64_t m_runUndo = -1;
    int64_t m_savedUndo = 0;
    bool m_armed = false;
    int64_t m_armTick = 0;
    int64_t m_activityTick = 0;
    int64_t m_total = 0;
    int64_t m_startTick = 0;
    int64_t m_armWait = ARM_WAIT_MS;
    int64_t m_idleWait = IDLE_WAIT_MS;
    int64_t m_stepBytes = STEP_BYTES;
    std::unique_ptr<CPackerEncode> m_packer;
    std::unique_ptr<CPackerEncode> m_finished;
    bool m_deferCommit = false;
    // Declared after the packer it writes into, so that it goes first.
    std::unique_ptr<CQvoLayerStream> m_layer;
    bool m_failed = false;
    int m_layerIndex = -1;
};

}  // namespace zelk

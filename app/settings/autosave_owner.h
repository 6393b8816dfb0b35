// Who owns an autosave folder: the process that holds an exclusive flock on the lock
// file inside it. The kernel drops the lock when the process ends, however it ends, so
// a folder whose lock can be taken has no live owner, and the lock file a killed
// process left behind is simply taken over. Two owners in one process (two
// controllers) exclude each other as two processes do: each has its own descriptor.
#pragma once

#include <QString>

#include <map>

class CAutoSaveOwner {
public:
    static constexpr const char* LOCK_NAME = "auto_save_owner.lock";

    CAutoSaveOwner() = default;
    // Ends every hold as an ending process does: the folders and their files stay.
    ~CAutoSaveOwner();
    CAutoSaveOwner(const CAutoSaveOwner&) = delete;
    CAutoSaveOwner& operator=(const CAutoSaveOwner&) = delete;

    // The outcome of claimNew and tryHold.
    enum NClaim { CLAIMED, TAKEN, UNAVAILABLE };
    // Holds folder (made when missing); true when it is held by this owner, already or
    // now; false when a live owner holds it or its lock file cannot be made.
    bool hold(const QString& folder);
    // The same, telling the two refusals apart: TAKEN when a live owner holds it,
    // UNAVAILABLE when the folder or its lock file cannot be made.
    NClaim tryHold(const QString& folder);
    // Makes folder, which must not exist yet, and holds it: CLAIMED. TAKEN when the
    // folder exists (another document's, live or left over) or another owner took it
    // first; UNAVAILABLE when it cannot be made for another reason.
    NClaim claimNew(const QString& folder);
    bool holds(const QString& folder) const;
    // Deletes the lock file and ends the hold; nothing when not held.
    void release(const QString& folder);

private:
    // Lock descriptors by folder path.
    std::map<QString, int> m_locks;
};

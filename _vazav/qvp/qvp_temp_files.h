// The temporary files and folders of package saves and opens. They are the program's
// one kind of pid-tagged temporaries (zelk/core/temp_files.h), which every writer of
// a user's file makes as well, so the clean-up here removes the litter of any write
// that was killed.
#pragma once

#include <QString>

#include <string>
#include <sys/types.h>

namespace zelk {

// A new empty file of a unique name beside target, made like any new file of the user
// (0666 less the umask); "" when the folder takes none.
std::wstring QvpCreateBeside(const std::wstring& target);
// A QTemporaryDir / QTemporaryFile template in the temporary folder (or in folder) for
// what (a short word), with the suffix ext ("" for a folder).
QString QvpTempTemplate(const char* what, const char* ext);
QString QvpTempTemplate(const std::wstring& folder, const char* what, const char* ext);
// The parts and package of a fast save in its folder: tmp_mistheron-<pid>-fast-XXXXXX.ext
QString QvpFastTempTemplate(const std::wstring& folder, const char* ext);
// The process id a name of the forms above carries; 0 for any other name.
pid_t QvpTempOwner(const std::string& fileName);
// True while a process of that id runs.
bool QvpProcessAlive(pid_t pid);
// Removes in folder every temporary of the forms above whose process is gone, and
// returns how many went. Links are removed, never followed.
int QvpRemoveStaleTemporaries(const std::wstring& folder);
// The program calls this once at start: stale temporaries of the temporary folder.
// Those beside a user's files go with the next write of that file or folder.
int QvpRemoveStaleTemporariesAtStart();

} // namespace zelk

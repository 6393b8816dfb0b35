// Names of the temporary files and folders the program makes, and their removal once
// the process that made them is gone. Every name carries the maker's process id, so
// a write killed half way leaves litter that the next write into that folder, or the
// next start of the program, recognises and removes; litter of a process that still
// runs (another write of this one, or another instance) is left alone.
//   beside a file being replaced:  .<file name>.mistheron-<pid>-<8 hex digits>.tmp
//   in the temporary folder, or a folder of the program's own:
//                                  mistheron-<pid>-<what>-<6 characters>[.ext]
//                                  tmp_mistheron-<pid>-fast-<6 characters>.ext
#pragma once

#include <QString>

#include <string>
#include <sys/types.h>

namespace zelk {

// A new empty file of a unique name beside target, made like any new file of the user
// (0666 less the umask); "" when the folder takes none.
std::wstring NCreateTempBeside(const std::wstring& target);
// The mode a new file of the user gets: 0666 less the process's umask, read without
// changing it (another thread may be making a file meanwhile).
int NNewFileMode();
// A QTemporaryDir / QTemporaryFile template in folder for what (a short word), with
// the suffix ext ("" for a folder).
QString NTempTemplate(const std::wstring& folder, const char* what, const char* ext);
// The parts and package of a fast save in its folder: tmp_mistheron-<pid>-fast-XXXXXX.ext
QString NFastTempTemplate(const std::wstring& folder, const char* ext);
// The process id a name of the forms above carries; 0 for any other name.
pid_t NTempOwner(const std::string& fileName);
// True while a process of that id runs.
bool NProcessAlive(pid_t pid);
// Removes in folder every temporary of the forms above whose process is gone, and
// returns how many went. Links are removed, never followed.
int NRemoveStaleTemporaries(const std::wstring& folder);

} // namespace zelk

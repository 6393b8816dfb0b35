/*
 * Thin forwards to the shared temporary-file functions of zelk/core, keeping no state of their
 * own, so that package code uses the same names and clean-up as other writers.
 */
#include "_vazav/qvp/qvp_temp_files.h"

#include "zelk/core/file.h"
#include "zelk/core/temp_files.h"

namespace zelk {

std::wstring QvpCreateBeside(const std::wstring& target) { return NCreateTempBeside(target); }

QString QvpTempTemplate(const char* what, const char* ext) { return NTempTemplate(NTempPath(), what, ext); }

QString QvpTempTemplate(const std::wstring& folder, const char* what, const char* ext)
{
    return NTempTemplate(folder, what, ext);
}

QString QvpFastTempTemplate(const std::wstring& folder, const char* ext)
{
    return NFastTempTemplate(folder, ext);
}

pid_t QvpTempOwner(const std::string& fileName) { return NTempOwner(fileName); }

bool QvpProcessAlive(pid_t pid) { return NProcessAlive(pid); }

int QvpRemoveStaleTemporaries(const std::wstring& folder) { return NRemoveStaleTemporaries(folder); }

// Sweeps the folder that the template overload without a folder argument names its files in.
int QvpRemoveStaleTemporariesAtStart() { return NRemoveStaleTemporaries(NTempPath()); }

} // namespace zelk

// The scratch file of a fuzz target: one file of a unique name per run in the
// temporary folder, rewritten with each input and removed at the end.
#pragma once

#include "zelk/core/file.h"
#include "zelk/core/nstring.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zelk::fuzz {

// The path of the scratch file for stem, made at the first call.
inline const std::wstring& ScratchPath(const char* stem)
{
    static const std::wstring path = [stem] {
        std::string name = nstring_to_utf8(NTempPath()) + stem + "_XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd >= 0) close(fd);
        static const std::string keep = name;
        std::atexit([] { std::remove(keep.c_str()); });
        return utf8_to_nstring(name);
    }();
    return path;
}

// False when the bytes could not all be written.
inline bool WriteScratch(const std::wstring& path, const uint8_t* data, size_t size)
{
    FILE* f = NFOpen(path, L"wb");
    if (!f) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

} // namespace zelk::fuzz

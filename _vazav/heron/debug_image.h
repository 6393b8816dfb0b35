// Layer buffers written to numbered BMP files in a debug folder, so that a developer
// can look at them as they are in memory, and the BMP writers behind it.
//
// Dumps do nothing until they are both enabled and given a folder (a prefix used as
// given, ending in "/"). Each file name takes the next number of a process-wide
// counter, four digits at least, then "_" and the caller's fixed name when it has one:
// the fifth dump named "img" is 0004_img.bmp.
//
// The writers: 32-bit as B, G, R, A words; 8-bit as 255 - v over a grey palette (full
// coverage shows black); 1-bit with the leftmost pixel in the highest bit, inverted
// (a set pixel is black). Rows bottom-up, each padded with zero bytes to 4. A failed
// or short write fails and leaves no file behind.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"

#include <string>

namespace zelk {

class CDirtyRect;

using CTile1 = CImageTile<CImage1>;
using CTile8 = CImageTile<CImage8>;
using CTile16 = CImageTile<CImage16>;
using CTile32 = CImageTile<CImage32>;
using CTile64 = CImageTile<CImage64>;

bool SaveBitmap32(const CImage32& image, const std::wstring& path, int dpi, TProgressCallback callback);
bool SaveBitmap32(CTile32& image, const std::wstring& path, int dpi, TProgressCallback callback);
bool SaveBitmap8(const CImage8& image, const std::wstring& path, int dpi, TProgressCallback callback);
bool SaveBitmap8(CTile8& image, const std::wstring& path, int dpi, TProgressCallback callback);
bool SaveBitmap1(const CImage1& image, const std::wstring& path, int dpi, TProgressCallback callback);
bool SaveBitmap1(CTile1& image, const std::wstring& path, int dpi, TProgressCallback callback);

class CVazavDebugImage {
public:
    static inline bool g_enabled = false;
    static inline std::wstring g_folder;
    static inline int g_count = 0;

    static bool Enabled() { return g_enabled && !g_folder.empty(); }
    static void SetEnabled(bool on) { g_enabled = on; }
    static void SetFolder(const std::wstring& folder) { g_folder = folder; }

    // The next dump file name; advances the counter.
    static std::wstring DumpPath(const std::wstring& name);

    // Each writes at 600 dpi; false when dumps are off or the write failed. 64-bit
    // images go through a 32-bit copy, 16-bit ones through an 8-bit copy.
    static bool Dump(const CImage32& image, const std::wstring& name = {});
    static bool Dump(CTile32& image, const std::wstring& name = {});
    static bool Dump(CImage64& image, const std::wstring& name = {});
    static bool Dump(CTile64& image, const std::wstring& name = {});
    static bool Dump(const CImage8& image, const std::wstring& name = {});
    static bool Dump(CTile8& image, const std::wstring& name = {});
    static bool Dump(CImage16& image, const std::wstring& name = {});
    static bool Dump(CTile16& image, const std::wstring& name = {});
    static bool Dump(const CImage1& image, const std::wstring& name = {});
    static bool Dump(CTile1& image, const std::wstring& name = {});
    // Black at the set's pixel size with a white 124-pixel square inside each dirty
    // 128-pixel tile.
    static bool Dump(const CDirtyRect& dirty, const std::wstring& name = {});
};

} // namespace zelk

// The native document package: a 20-byte header ("qvopack", NUL, a reserved zero word,
// the XML size and the binary size, little-endian), the document XML, then the PAC
// records of the binary part. Packages are below 2 GiB: every size is 32-bit.
//
// Saving never touches the user's file until a complete package has been written
// beside it through CFileReplace and verified; only then does it take the target's
// place. The two part files live in a private temporary folder of their own, so
// several package operations may run at once.
#pragma once

#include "_vazav/qvp/qvo_save_info.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

class CFontList;
class CImage32;
class CQVODocumentInfo;
class CQVOOpenInfo;
class CVazavEngine;

class CVazavFileQVP {
public:
    using Callback = bool (*)(CCallbackInfo);

    static constexpr int HEADER_SIZE = 20;
    // Header sizes and the whole package stay below this.
    static constexpr uint64_t PACKAGE_MAX = uint64_t(1) << 31;
    // Largest XML part a reader takes into memory.
    static constexpr uint32_t XML_MAX = 256u << 20;

    struct TQVOPack {
        char magic[8];
        uint32_t reserved;
        uint32_t xmlSize;
        uint32_t binSize;
    };

    static void InitQVOPack(TQVOPack& pack);

    // The sizes in the header add up to the file's size.
    static bool IsValid(const std::wstring& path);
    // IsValid, the XML parses, and every raster or text layer's pixel chunk exists.
    static bool IsValidStrict(const std::wstring& path);
    // Why the package's header keeps it from opening, for the user: the file is empty,
    // cut short, of another kind or its header is damaged or its sizes do not add up
    // to the file's; "" when the header is sound.
    static std::string HeaderFailureText(const std::wstring& path);

    // Writes the document as a package at path. On failure the old file at path
    // is left as it was and info->errorCode says why; layers' edited flags are
    // cleared only after a successful save.
    static bool Save(CVazavEngine* engine, const std::wstring& path, CQVOSaveInfo* info);
    // Joins the two part files behind a new header into targetPath, through a
    // temporary file beside it, so that a failed join leaves an old target as it was.
    static bool Merge(const std::wstring& xmlPath, const std::wstring& binPath,
                      const std::wstring& targetPath);

    // Checks the header and writes the XML part to a new temporary file of a unique
    // name, returned in tempXmlPath (empty when none was made); the caller removes it.
    static bool OpenPrepare(const std::wstring& path, std::wstring& tempXmlPath, int& binStart,
                            int& binEnd);
    // The same with the XML part in memory, followed by one NUL byte.
    static bool OpenPrepareMem(const std::wstring& path, std::vector<char>& xml, int& binStart,
                               int& binEnd);

    static bool Open(CVazavEngine* engine, const std::wstring& path, CFontList* fonts,
                     CQVOOpenInfo* openInfo, Callback callback);
    // Only the stored thumbnail; *width and *height get the canvas size.
    static bool OpenThumb(CImage32* image, const std::wstring& path, int* width, int* height);
    static bool OpenDocumentInfo(const std::wstring& path, CQVODocumentInfo* info);

private:
    // Reads and checks the header against the file's size: the sizes in 64 bits,
    // magic and reserved word when strict.
    static bool ReadHeader(const std::wstring& path, TQVOPack& pack, uint64_t& fileSize,
                           bool strict);
};

}  // namespace zelk

// The QVB brush file: one brush with the script, tip images and textures it names,
// as named records of a "PAC " container, all stored uncompressed:
//   "_Version_"      int32 little-endian 1
//   "_Property_"     UTF-8 XML: the declaration and the root "Brush", which is the
//                    brush element (brush_element.h) with the name, without group
//   "_BrushScript_"  the script file, for a script brush
//   ImageFileStr(s, t), TextureFileStr(s)   tip image and texture files
//   "_BrushFormat_"  int32 little-endian 12345, last
// Stroke position s counts the enabled strokes of a multi-tip brush in order (0
// for the older types), on writing and on reading alike, since the element writes
// only the enabled strokes.
//
// The files are shared: an imported tip or texture with the name and bytes of one
// already in its folder (or a "preset_" one) is reused, anything else is stored as
// a new file under the first free numbered name, never over an existing file.
#pragma once

#include "_vazav/brush/brush_element.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

class CVazavFileQVB : public CBrushElement {
public:
    static constexpr int32_t VERSION = 1;
    static constexpr int32_t FORMAT = 12345;
    // Largest records taken from a file, checked before anything is allocated.
    static constexpr int MAX_PROPERTY_BYTES = 8 << 20;
    static constexpr int MAX_EMBEDDED_BYTES = 32 << 20;

    // "_ImageFile_" for stroke 0 tip 0, else "_ImageFile_<s>_<t>_".
    static std::string ImageFileStr(int stroke, int tip);
    // "_TextureFile_" for stroke 0, else "_TextureFile_<s>_".
    static std::string TextureFileStr(int stroke);

    // Writes the file through a temporary file renamed over path. The script comes
    // from the script folder (CBrushScriptState::Folder) or the built-in scripts;
    // tips and textures from the two folders (each ending with a slash). Missing,
    // empty or unreadable files are left out; names that are not bare file names
    // are never read. False when the file could not be written, the old file then
    // left as it was.
    static bool Export(const std::wstring& path, const CBrushInfo& brush, const std::wstring& bitmapFolder,
                       const std::wstring& textureFolder);
    // Reads the file into brush (a fresh record) and stores the embedded files in
    // the script, tip and texture folders. Nothing runs. False, brush untouched
    // and every file it stored removed again, when the file is no brush file (no
    // container, a "_BrushFormat_" other than 12345, no readable "_Property_"
    // element), a number of the element did not parse, a record is larger than
    // its cap, or an embedded file could not be stored. created, when given, receives
    // the paths of the files this import stored anew (not the shared ones it reused),
    // so that a caller refusing the brush can remove them again.
    static bool Import(const std::wstring& path, CBrushInfo& brush, const std::wstring& bitmapFolder,
                       const std::wstring& textureFolder, std::vector<std::wstring>* created = nullptr);

private:
    static bool ImportFrom(const std::wstring& path, CBrushInfo& brush, const std::wstring& bitmapFolder,
                           const std::wstring& textureFolder, std::vector<std::wstring>* created);
};

} // namespace zelk

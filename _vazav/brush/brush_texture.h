// The brush resource store: the decoded tip pictures and paper textures of the
// brush being drawn. A brush record names its files by bare file name; loading
// reads them from the brush-bitmap and brush-texture folders, decodes them here
// and points the brush's strokes at the decoded images (not owned by the record),
// so the store must outlive the brushes that point into it.
//
// Files come from brush packs and downloads: a name with a folder separator or
// "..", a file above MAX_FILE_BYTES, a picture whose size the reader cannot tell
// in advance or whose side exceeds MAX_SIDE, or a damaged picture is refused
// before anything large is allocated, and the brush draws with what did load.
#pragma once

#include "_vazav/brush/brush_param_type.h"
#include "_vazav/brush/brush_unified.h"
#include "_vazav/brush/stroke_material.h"
#include "zelk/core/image.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

namespace zelk {

class CBrushInfo;

class CVazavBrushResource {
public:
    static constexpr int STROKE_COUNT = CBrushUnified::STROKE_COUNT;
    static constexpr int64_t MAX_FILE_BYTES = 32ll * 1024 * 1024;
    static constexpr int MAX_SIDE = 4096;
    // The reset picture of a texture: RESET_SIDE square of RESET_VALUE.
    static constexpr int RESET_SIDE = 32;
    static constexpr uint8_t RESET_VALUE = 128;

    // Readers of the layered native documents (tip packages and textures), which
    // the native-format code installs. Without one a ".qvp" file loads nothing.
    // The tip reader fills consecutive slots in layer order, whole layers for the
    // roller and trimmed ones otherwise, and is true when one slot was filled.
    using TTipPackageReader = std::function<bool(CStrokeMaterialMulti& set, const QString& path, TBrushType type)>;
    using TTextureReader = std::function<bool(CImage8& texture, const QString& path)>;
    static void SetTipPackageReader(TTipPackageReader reader);
    static void SetTextureReader(TTextureReader reader);

    // The folders a new store starts with; the main window points them at the
    // "brush_bitmap" and "brush_texture" folders of the user data folder.
    static void SetDefaultFolders(const QString& bitmapFolder, const QString& textureFolder);

    // Every texture in its reset state, every tip set empty, the default folders.
    CVazavBrushResource();
    CVazavBrushResource(const CVazavBrushResource&) = delete;
    CVazavBrushResource& operator=(const CVazavBrushResource&) = delete;

    // Folders; a separator is added when the path does not end in one.
    void SetBitmapFolder(const QString& folder) { m_bitmapFolder = WithSeparator(folder); }
    void SetTextureFolder(const QString& folder) { m_textureFolder = WithSeparator(folder); }
    const QString& BitmapFolder() const { return m_bitmapFolder; }
    const QString& TextureFolder() const { return m_textureFolder; }

    // A unified brush loads its tips (LoadBrushFilesNew without textures), every
    // other brush its single tip and texture (LoadBrushFilesOld).
    void LoadBrushFiles(CBrushInfo* info);
    // The same, but a unified brush loads its textures as well.
    void LoadBrushFiles2(CBrushInfo* info);
    // Tips, and with the flag textures, of each enabled unified stroke.
    void LoadBrushFilesNew(CBrushInfo* info, bool withTextures);
    // Tips of all three unified strokes, enabled or not.
    void LoadBrushTipUnified(CBrushInfo* info);
    // Tips of unified stroke i into tip set i: a bitmap tip with an empty name
    // gets an empty slot; a picture file its picture; a ".qvp" package or a file
    // that cannot be opened leaves the slot empty. Circle and path tips are
    // skipped. Nothing for i outside 0..2.
    void LoadBrushTipUnified(CBrushInfo* info, int i);
    // The single tip (when the type uses one) and the texture of an old-style
    // brush: a ".png" picture when the type takes a texture, else native.
    void LoadBrushFilesOld(CBrushInfo* info);
    // Tip set `set` cleared, then the file at path: a picture goes into slot 0
    // (true); a ".qvp" package fills consecutive slots and gives false whatever
    // it loaded. False for a refused or unreadable file or a set outside 0..2.
    bool LoadBrushTipOld(const QString& path, TBrushType type, int set);
    // By the lower-case extension of stroke i's texture name: ".qvp" native,
    // ".png" picture; anything else, or no name, the reset state.
    void LoadBrushTextureUnified(CBrushInfo* info, int i);
    void LoadBrushTextureQVP(CBrushInfo* info, int i);
    // Each pixel alpha x (255 - luminance) / 255, so dark opaque paper marks
    // fully and transparency not at all.
    void LoadBrushTexturePNG(CBrushInfo* info, int i);

    CStrokeMaterialMulti& Tips(int i) { return m_tips[Index(i)]; }
    const CImage8& Texture(int i) const { return m_texture[Index(i)]; }
    const CImage8& WorkingTexture(int i) const { return m_working[Index(i)]; }

    // A bare file name: not empty, no '/', '\\' or NUL, not "." or "..", no
    // ".." anywhere in it.
    static bool IsBareFileName(const std::wstring& name);
    // A picture file opened by its lower-case extension (png, jpg, jpeg, jpe,
    // bmp, gif) within the bounds above; false leaves image as it was.
    static bool OpenPicture(const QString& path, CImage32& image);

private:
    static int Index(int i) { return i >= 0 && i < STROKE_COUNT ? i : 0; }
    static QString WithSeparator(const QString& folder);
    static QString LowerExt(const QString& path);
    // Stroke i loses its texture; texture i and its working copy are reset.
    void ResetTexture(CBrushInfo* info, int i);
    // Folder + name, or empty for a name that is not a bare file name.
    static QString Resolve(const QString& folder, const std::wstring& name);

    CStrokeMaterialMulti m_tips[STROKE_COUNT];
    CImage8 m_texture[STROKE_COUNT];
    CImage8 m_working[STROKE_COUNT];
    QString m_bitmapFolder;
    QString m_textureFolder;
};

} // namespace zelk

// The three resource folders of the brush engine: brush scripts, tip bitmaps and
// textures. The main window sets all three when it prepares the data folder, the
// script import sets the script folder again; each setter also points the script
// host or the brush resources at the new folder. Plain statics, set on the GUI thread.
#pragma once

#include <string>

namespace zelk {

class CVazavFolder {
public:
    static void SetBrushScript(const std::wstring& folder);
    static std::wstring GetBrushScript() { return m_brushScript; }
    static void SetBrushBitmap(const std::wstring& folder);
    static std::wstring GetBrushBitmap() { return m_brushBitmap; }
    static void SetBrushTexture(const std::wstring& folder);
    static std::wstring GetBrushTexture() { return m_brushTexture; }

private:
    static inline std::wstring m_brushScript;
    static inline std::wstring m_brushBitmap;
    static inline std::wstring m_brushTexture;
};

} // namespace zelk

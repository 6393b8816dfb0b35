/*
 * Remembers each folder and passes it on: the script folder to CBrushScriptState alone, the bitmap
 * and texture folders to CVazavBrushResource as a pair.
 */
#include "_vazav/brush/vazav_folder.h"

#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/brush_texture.h"

#include <QString>

namespace zelk {

namespace {

void ApplyResourceFolders(const std::wstring& bitmap, const std::wstring& texture)
{
    CVazavBrushResource::SetDefaultFolders(QString::fromStdWString(bitmap), QString::fromStdWString(texture));
}

} // namespace

void CVazavFolder::SetBrushScript(const std::wstring& folder)
{
    m_brushScript = folder;
    CBrushScriptState::SetFolder(folder);
}

void CVazavFolder::SetBrushBitmap(const std::wstring& folder)
{
    m_brushBitmap = folder;
    // The resource call takes both folders, so the texture folder goes along as last stored, empty
    // if not set yet.
    ApplyResourceFolders(m_brushBitmap, m_brushTexture);
}

void CVazavFolder::SetBrushTexture(const std::wstring& folder)
{
    m_brushTexture = folder;
    ApplyResourceFolders(m_brushBitmap, m_brushTexture);
}

} // namespace zelk

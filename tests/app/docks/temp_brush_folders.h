// The brush folders pointed at a temporary folder of the test for as long as the
// object lives: presets copy their tip pictures and scripts there, not into the
// user's folders. The folders in use before come back when it ends.
#pragma once

#include "_vazav/brush/vazav_folder.h"

#include <QDir>
#include <QString>

#include <string>
#include <vector>

class NTempBrushFolders {
public:
    explicit NTempBrushFolders(const QString& root)
        : m_saved{zelk::CVazavFolder::GetBrushBitmap(), zelk::CVazavFolder::GetBrushScript(),
                  zelk::CVazavFolder::GetBrushTexture()}
    {
        for (const char* sub : {"brush_bitmap", "brush_script", "brush_texture"}) QDir(root).mkpath(sub);
        zelk::CVazavFolder::SetBrushBitmap((root + "/brush_bitmap/").toStdWString());
        zelk::CVazavFolder::SetBrushScript((root + "/brush_script/").toStdWString());
        zelk::CVazavFolder::SetBrushTexture((root + "/brush_texture/").toStdWString());
    }
    ~NTempBrushFolders()
    {
        zelk::CVazavFolder::SetBrushBitmap(m_saved[0]);
        zelk::CVazavFolder::SetBrushScript(m_saved[1]);
        zelk::CVazavFolder::SetBrushTexture(m_saved[2]);
    }
    NTempBrushFolders(const NTempBrushFolders&) = delete;
    NTempBrushFolders& operator=(const NTempBrushFolders&) = delete;

private:
    std::vector<std::wstring> m_saved;
};

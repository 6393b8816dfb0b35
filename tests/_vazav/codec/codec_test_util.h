// A private data folder for resource-file tests: the tip, texture and script
// folders of one run, with the script folder installed for its lifetime; files
// as byte strings.
#pragma once

#include "_vazav/brush/brush_script.h"
#include "tests/_vazav/qvp/qvp_test_util.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zelk::test {

inline bool WriteFile(const std::wstring& path, const std::string& bytes)
{
    // The path goes through Qt's local 8-bit encoding because fopen takes a narrow string. Mode
    // "wb" truncates an existing file, so an empty byte string still creates or empties the file.
    FILE* f = std::fopen(QString::fromStdWString(path).toLocal8Bit().constData(), "wb");
    if (!f) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first in the condition so the file is closed even after a short fwrite, and a
    // failure while flushing buffered bytes also counts.
    return std::fclose(f) == 0 && ok;
}

inline std::string ReadFile(const std::wstring& path)
{
    std::string out;
    FILE* f = std::fopen(QString::fromStdWString(path).toLocal8Bit().constData(), "rb");
    // A file that cannot be opened gives the same empty string as an empty file, so tests that
    // care compare with known non-empty content.
    if (!f) return out;
    char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) out.append(block, n);
    std::fclose(f);
    return out;
}

// Every file name in a folder, sorted.
inline std::vector<std::wstring> Names(const std::wstring& folder)
{
    std::vector<std::wstring> out;
    // QDir::Hidden brings in dot files such as a writer's leftovers; subfolders are not listed.
    for (const QString& n : QDir(QString::fromStdWString(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        out.push_back(n.toStdWString());
    return out;
}

struct NDataFolder {
    QTemporaryDir dir;
    std::wstring root, bitmap, texture, script, outside;
    // This initializer runs before the constructor's body, so it holds the folder in force before
    // SetFolder.
    std::wstring savedScriptFolder = CBrushScriptState::Folder();

    NDataFolder()
    {
        root = dir.path().toStdWString() + L"/";
        for (const char* sub : {"brush_bitmap", "brush_texture", "brush_script", "outside"}) QDir(dir.path()).mkdir(sub);
        bitmap = root + L"brush_bitmap/";
        texture = root + L"brush_texture/";
        script = root + L"brush_script/";
        outside = root + L"outside/";
        CBrushScriptState::SetFolder(script);
    }
    ~NDataFolder() { CBrushScriptState::SetFolder(savedScriptFolder); }
    std::wstring Path(const std::wstring& name) const { return root + name; }
};

} // namespace zelk::test

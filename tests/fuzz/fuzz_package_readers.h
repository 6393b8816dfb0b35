// Every reader of a package on one file: the checks, the document reader, the
// thumbnail and the summary, for the fuzz targets of the package.
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_document_info.h"
#include "_vazav/qvp/qvo_open_info.h"

#include <string>

namespace zelk::fuzz {

// With import, the package is also joined to the opened document as an import does.
inline void ReadPackageEveryWay(const std::wstring& path, bool import)
{
    CVazavFileQVP::IsValidStrict(path);
    CVazavEngine engine(nullptr, nullptr, nullptr, nullptr);
    engine.Initialize(16, 16);
    CQVOOpenInfo info;
    CVazavFileQVP::Open(&engine, path, nullptr, &info, nullptr);
    if (import) {
        CQVOOpenInfo joined;
        joined.importLayers = true;
        CVazavFileQVP::Open(&engine, path, nullptr, &joined, nullptr);
    }
    CImage32 thumb;
    int w = 0, h = 0;
    CVazavFileQVP::OpenThumb(&thumb, path, &w, &h);
    CQVODocumentInfo summary;
    CVazavFileQVP::OpenDocumentInfo(path, &summary);
}

} // namespace zelk::fuzz

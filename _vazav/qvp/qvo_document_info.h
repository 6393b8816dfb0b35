// A summary of a package without loading it: canvas size, resolution, the number of
// layers and the page template of its comic-page objects.
#pragma once

#include "_vazav/layer/comic_template.h"

#include <string>

class TiXmlDocument;

namespace zelk {

class CQVODocumentInfo {
public:
    CQVODocumentInfo() = default;

    // The first five fields to their defaults; the template stays.
    void Clear();
    // Reads the document XML at xmlPath. False when it does not parse or has no
    // "Qvoapp" root; the fields may then be partly filled.
    bool Open(const std::wstring& xmlPath);
    // The same from a parsed document.
    bool Open(TiXmlDocument& doc);

    int width = 1;
    int height = 1;
    int dpi = 600;
    int layerCount = 0;
    int comicCount = 0;
    // The template of the last comic-page object read.
    TComicTemplate comicTemplate;
};

}  // namespace zelk

// The gradient files: the gradient list "grad.xml" of the data folder and the
// single-gradient QVG file, both XML of one vocabulary ("Root", "Gradients",
// "Gradient", "Prop", "PropSrc", "Controls", "ControlsSrc", "Control").
//
// Files come from outside: a file is size-capped and its XML shape bounded before the
// parser sees it, and every number must parse as a whole. A number that does not
// parse gives its attribute's default, the rest of the gradient still reads, and the
// reader reports false. Writers save through a temporary file renamed over the target
// and report a failed write.
#pragma once

#include "zelk/core/libzelk.h"
#include "zelk/core/strict_text.h"
#include "zelk/effect/grad_map_maker.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

class CVazavFileGrad {
public:
    using Anchor = CGradMapMaker::Anchor;
    using Property = CGradMapMaker::Property;

    // Larger files are refused unread; a list of a few hundred gradients is far below.
    static constexpr uint64_t FILE_MAX = uint64_t(16) << 20;
    // The XML shape allowed before parsing.
    static NXmlLimits XmlLimits();
    // The most stops an imported gradient may have in its current or its default
    // stops: far beyond any drawn gradient, and low enough that the list file, which
    // holds each gradient's stops twice, stays well within what its reader takes.
    static constexpr size_t MAX_IMPORT_STOPS = 1024;

    // The stops replaced by the "Control" children of e, in order, unsorted and
    // unchecked; a null e gives no stops. False when a number did not parse.
    static bool GetAnchors(std::vector<Anchor>& stops, TiXmlElement* e);
    static void SetAnchors(const std::vector<Anchor>& stops, TiXmlElement& e);
    // All six attributes: an absent one takes its default. False when a number did not parse.
    static bool GetProp(Property& prop, TiXmlElement* e);
    static void SetProp(const Property& prop, TiXmlElement& e);
    // One "Gradient" element: a missing child leaves that part of grad as it was; the
    // stops read are closed (ends at 0 and 1). False when a number did not parse.
    static bool GetGrad(CGradMapMaker& grad, TiXmlElement* e);
    static void SetGrad(const CGradMapMaker& grad, TiXmlElement& e);

    // Writes the list; a gradient without a default first takes its current state as
    // its default (the list passed in changes so). False, an old file kept, when the
    // file could not be written whole.
    static bool SaveList(const std::wstring& path, std::vector<CGradMapMaker>& list);
    // The text SaveList writes for the list, which changes as it does.
    static bool ListText(std::vector<CGradMapMaker>& list, std::string& text);
    // Reads the list file into list, replacing it, once the whole document has parsed;
    // a missing file or a document without "Root" / "Gradients" leaves list as it was.
    // True only when everything read. A file that exists but did not read wholly is
    // first copied to DamagedCopyPath, so the next SaveList cannot take it away; kept,
    // when given, is set to the copy's path (empty when no copy was made).
    static bool OpenList(const std::wstring& path, std::vector<CGradMapMaker>& list,
                         std::wstring* kept = nullptr);
    // The file name a damaged list is kept under: "grad_damaged.xml" beside
    // "grad.xml", numbered when that name is taken.
    static std::wstring DamagedCopyPath(const std::wstring& path);

    // Writes one gradient as a QVG file, with its current state as the default when it
    // has none and without an import file name. False, an old file kept, on failure.
    static bool ExportQVG(const std::wstring& path, const CGradMapMaker& grad);
    // Inserts the QVG file's first gradient before index (clamped to 0 .. list size),
    // its current state as its default and the path's file name as its import file
    // name. False, list unchanged, when the file is missing, too large, not a QVG
    // document or a gradient of more than MAX_IMPORT_STOPS stops; numbers that did not
    // parse take their defaults.
    static bool ImportQVG(const std::wstring& path, std::vector<CGradMapMaker>& list, int index);
    // The same for a QVG document held in memory (the built-in presets), which records
    // fileName as the file it came from.
    static bool ImportQVGText(const char* text, size_t length, const std::wstring& fileName,
                              std::vector<CGradMapMaker>& list, int index);
};

} // namespace zelk

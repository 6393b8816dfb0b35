// The brush list file ("BrushNew.xml", "EraserNew.xml"): an XML document
//   <Root>
//     <Brushes> <Brush .../> ... </Brushes>   brush elements with name and group
//     <Groups> <Group name="..." expand="true|false"/> ... </Groups>
//     <Active index="n" scrollPos="n"/>
//     <Version ver="1"/>
//   </Root>
// A file without "Version" (or with a "ver" that is no integer) is read as version
// 0, whose bitmap and scatter brushes carry the older slot layouts. Reading runs
// no brush script.
#pragma once

#include "_vazav/brush/brush_info.h"

#include <string>
#include <vector>

namespace zelk {

struct CBrushListGroup {
    bool m_expanded = false;
    std::wstring m_name;
};

class CVazavFileBrush {
public:
    static constexpr int VERSION = 1;
    // Brush and group elements read from one file; the rest are skipped.
    static constexpr int MAX_BRUSHES = 4096;
    static constexpr int MAX_GROUPS = 4096;

    // Writes the list through a temporary file renamed over path. False, the old
    // file left as it was, when it could not be written completely.
    static bool SaveList(const std::wstring& path, const std::vector<CBrushInfo>& brushes,
                         const std::vector<CBrushListGroup>& groups, int active, int scrollPos);
    // The text SaveList writes for the list; false when it could not be made.
    static bool ListText(const std::vector<CBrushInfo>& brushes, const std::vector<CBrushListGroup>& groups,
                         int active, int scrollPos, std::string& text);
    // True when at least one brush element read successfully. active is set to 0
    // first. A file that is missing, too large or not well-formed XML, or has no
    // "Root", changes nothing else; otherwise "Brushes" replaces the brush list
    // (every element appended, read or not), "Groups" the groups, group indexes at
    // or past the group count become -1, and "Active" gives the index and then the
    // scroll position, each stored only when it is an integer (absent counts as
    // 0; a bad index stores neither). *cut (when given) tells whether elements past
    // the limits above were left unread.
    static bool OpenList(const std::wstring& path, std::vector<CBrushInfo>& brushes,
                         std::vector<CBrushListGroup>& groups, int& active, int& scrollPos,
                         bool* cut = nullptr);

    // For the start-up: when a list file exists but does not read, it is copied
    // aside first (SetAside), so that the built-in list saved over it afterwards
    // loses nothing; so is a file read only in part (cut), whose part is returned
    // as read. *aside (when given) gets the copy's path, empty when there was none.
    static bool OpenListOrSetAside(const std::wstring& path, std::vector<CBrushInfo>& brushes,
                                   std::vector<CBrushListGroup>& groups, int& active, int& scrollPos,
                                   std::wstring* aside);
    // Copies the file at path to a new file beside it, "<name>_unread<ext>" or the
    // first free numbered form of it. False when nothing could be copied.
    static bool SetAside(const std::wstring& path, std::wstring* aside);
};

} // namespace zelk

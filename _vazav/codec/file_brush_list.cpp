/*
 * Converts a brush list with its groups and view position to XML and back. Saving builds the whole
 * text in ListText before SaveList touches the file. Loading runs from OpenList into ReadList,
 * which fills the caller's lists section by section. OpenListOrSetAside wraps that and has
 * SetAside copy a file that was read in part or not at all.
 */
#include "_vazav/codec/file_brush_list.h"

#include "_vazav/brush/brush_element.h"
#include "_vazav/codec/resource_files.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/strict_text.h"
#include "zelk/core/string_util.h"

#include <tinyxml.h>

namespace zelk {

namespace {

// The integer of an attribute: absent counts as 0, false for text that is no integer.
bool AttrInteger(const TiXmlElement* e, const char* name, int& v)
{
    const char* text = e->Attribute(name);
    v = 0;
    // An empty value counts as absent: index="" gives 0 and true, index="abc" gives false.
    return !text || !*text || QvoParseNumber(std::string(text), v);
}

bool ReadList(const std::wstring& path, std::vector<CBrushInfo>& brushes,
              std::vector<CBrushListGroup>& groups, int& active, int& scrollPos, bool* cut)
{
    active = 0;
    if (!IsFileExists(path)) return false;
    TiXmlDocument doc;
    if (!LoadResourceXml(doc, path)) return false;
    const TiXmlElement* root = doc.RootElement();
    if (!root || std::string(root->Value()) != "Root") return false;

    // The version is looked up first because ListText writes it last, yet GetElement needs it for
    // each brush.
    int version = 0;
    if (const TiXmlElement* v = root->FirstChildElement("Version")) {
        const char* text = v->Attribute("ver");
        if (!text || !QvoParseNumber(std::string(text), version)) version = 0;
    }
    // Only brush elements decide the result. A file with groups but no readable brush returns
    // false although the caller's lists may already be replaced.
    bool result = false;
    if (const TiXmlElement* list = root->FirstChildElement("Brushes")) {
        // Filled apart and swapped in when complete, so an exception halfway leaves the caller's
        // brushes alone.
        std::vector<CBrushInfo> read;
        int count = 0;
        const TiXmlElement* e = list->FirstChildElement("Brush");
        for (; e && count < CVazavFileBrush::MAX_BRUSHES; e = e->NextSiblingElement("Brush"), ++count) {
            // Appended before it is read, so a brush that fails keeps its place and later brushes
            // keep their positions in the list.
            read.emplace_back();
            if (CBrushElement::GetElement(*e, read.back(), true, version)) result = true;
        }
        // An element is left over only when the limit ended the loop: with 4097 brushes the last
        // sets cut, with exactly 4096 e is null.
        if (e && cut) *cut = true;
        brushes.swap(read);
    }
    if (const TiXmlElement* list = root->FirstChildElement("Groups")) {
        std::vector<CBrushListGroup> read;
        const TiXmlElement* e = list->FirstChildElement("Group");
        for (; e && int(read.size()) < CVazavFileBrush::MAX_GROUPS; e = e->NextSiblingElement("Group")) {
            CBrushListGroup g;
            TiXmlElement* element = const_cast<TiXmlElement*>(e);
            g.m_expanded = ToBool(Attribute(element, "expand"));
            g.m_name = AttributeUnicode(element, "name");
            read.push_back(g);
        }
        if (e && cut) *cut = true;
        groups.swap(read);
    }
    // Has to follow both sections, since groups come after brushes in the file. With 3 groups,
    // index 2 stays and 3 becomes -1; without a "Groups" element the caller's own groups are
    // counted.
    for (CBrushInfo& b : brushes)
        if (b.m_group >= int(groups.size())) b.m_group = -1;
    if (const TiXmlElement* e = root->FirstChildElement("Active")) {
        // Locals, because AttrInteger zeroes its output even when it fails; passing scrollPos
        // directly would lose the caller's value on bad text.
        int index, scroll;
        if (AttrInteger(e, "index", index)) {
            active = index;
            if (AttrInteger(e, "scrollPos", scroll)) scrollPos = scroll;
        }
    }
    return result;
}

} // namespace

bool CVazavFileBrush::SaveList(const std::wstring& path, const std::vector<CBrushInfo>& brushes,
                               const std::vector<CBrushListGroup>& groups, int active, int scrollPos)
{
    std::string text;
    // The file is written only after the text was made completely, so a failure in ListText never
    // reaches the disk.
    return ListText(brushes, groups, active, scrollPos, text) && NSaveFile(path, text.data(), text.size());
}

bool CVazavFileBrush::ListText(const std::vector<CBrushInfo>& brushes,
                               const std::vector<CBrushListGroup>& groups, int active, int scrollPos,
                               std::string& text)
{
    try {
        TiXmlDocument doc;
        doc.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
        TiXmlElement root("Root");
        TiXmlElement list("Brushes");
        for (const CBrushInfo& b : brushes) {
            TiXmlElement e("Brush");
            CBrushElement::SetElement(e, b, true, true);
            // InsertEndChild stores a copy, so an element must be complete before it is inserted;
            // for the same reason root joins doc last.
            list.InsertEndChild(e);
        }
        root.InsertEndChild(list);
        TiXmlElement groupList("Groups");
        for (const CBrushListGroup& g : groups) {
            TiXmlElement e("Group");
            SetAttributeUnicode(&e, "name", g.m_name);
            e.SetAttribute("expand", g.m_expanded ? "true" : "false");
            groupList.InsertEndChild(e);
        }
        root.InsertEndChild(groupList);
        TiXmlElement activeElement("Active");
        activeElement.SetAttribute("index", std::to_string(active).c_str());
        activeElement.SetAttribute("scrollPos", std::to_string(scrollPos).c_str());
        root.InsertEndChild(activeElement);
        TiXmlElement version("Version");
        version.SetAttribute("ver", std::to_string(VERSION).c_str());
        root.InsertEndChild(version);
        doc.InsertEndChild(root);
        return TiText(doc, text);
    } catch (...) {
        return false;
    }
}

bool CVazavFileBrush::OpenList(const std::wstring& path, std::vector<CBrushInfo>& brushes,
                               std::vector<CBrushListGroup>& groups, int& active, int& scrollPos, bool* cut)
{
    // Cleared ahead of the try block, so it is defined on every return; ReadList only ever sets it
    // to true.
    if (cut) *cut = false;
    try {
        return ReadList(path, brushes, groups, active, scrollPos, cut);
    } catch (...) {
        return false;
    }
}

bool CVazavFileBrush::OpenListOrSetAside(const std::wstring& path, std::vector<CBrushInfo>& brushes,
                                         std::vector<CBrushListGroup>& groups, int& active, int& scrollPos,
                                         std::wstring* aside)
{
    if (aside) aside->clear();
    bool cut = false;
    if (OpenList(path, brushes, groups, active, scrollPos, &cut)) {
        if (cut) SetAside(path, aside);
        return true;
    }
    // The return value speaks of the reading alone. If the copy fails, aside simply stays empty.
    if (IsFileExists(path) && !IsFolderExists(path)) SetAside(path, aside);
    return false;
}

bool CVazavFileBrush::SetAside(const std::wstring& path, std::wstring* aside)
{
    CFileRead file;
    const uint64_t size = GetFileSize(path);
    std::wstring created;
    const std::wstring ext = GetFileExt(path);
    const std::wstring name = GetFileName(path);
    // With the extension ".xml", "BrushNew.xml" is cut to its first 12 - 4 = 8 characters and
    // becomes "BrushNew_unread.xml".
    const std::wstring wanted = GetFileFolder(path) + name.substr(0, name.size() - ext.size()) + L"_unread" + ext;
    // An empty file has nothing to keep.
    if (size == 0 || !file.Open(path, size)) return false;
    if (!StoreNewFile(wanted, file.Buffer(), size_t(file.Length()), &created)) return false;
    // The path really used is reported, as it can be a numbered form of wanted.
    if (aside) *aside = created;
    return true;
}

} // namespace zelk

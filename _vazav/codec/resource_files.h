// Shared steps of the resource files (brush files, brush lists, brush packages):
// bounded XML parsing, whole-file XML saving, and storing a new file under a free
// name without ever replacing one.
#pragma once

#include <cstddef>
#include <string>

class TiXmlDocument;

namespace zelk {

// Largest XML file a resource reader takes into memory.
constexpr size_t RESOURCE_XML_MAX = size_t(64) << 20;

// Parses text (up to size bytes or a NUL) as UTF-8 XML after checking its nesting
// and its counts of elements and attributes, so that hostile text cannot exhaust
// the parser. False for anything outside the bounds or not well formed.
bool ParseResourceXml(TiXmlDocument& doc, const char* text, size_t size);
// The file at path, at most RESOURCE_XML_MAX bytes, parsed as above.
bool LoadResourceXml(TiXmlDocument& doc, const std::wstring& path);
// Prints doc (TinyXml's printer, no byte-order mark) into a temporary file beside
// path and renames it over path only when the whole text was written; false leaves
// an old file as it was.
bool SaveResourceXml(const TiXmlDocument& doc, const std::wstring& path);

// Whether the file at path holds exactly these bytes (compared in memory).
bool FileHolds(const std::wstring& path, const void* data, size_t size);
// Stores the bytes as a new file at NoDuplicatePath(wanted) (wanted itself when
// free, else name_2, name_3, ...): the complete file appears at once under a name
// nothing held, and nothing is replaced, even when another writer takes names in
// the same folder meanwhile. *created gets the path. False, nothing left behind,
// when the file could not be written.
bool StoreNewFile(const std::wstring& wanted, const void* data, size_t size, std::wstring* created);

} // namespace zelk

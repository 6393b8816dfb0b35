// The native string: std::wstring of 32-bit wchar_t, one Unicode code point per
// element. Paths and user texts are held in it; std::string holds UTF-8.
#pragma once

#include <string>

namespace zelk {

static_assert(sizeof(wchar_t) == 4, "the native string needs 32-bit wchar_t");

std::string unicode_to_utf8(const std::wstring& s);
std::string nstring_to_utf8(const std::wstring& s);
// Invalid UTF-8 sequences decode to U+FFFD.
std::wstring utf8_to_unicode(const std::string& s);
std::wstring utf8_to_nstring(const std::string& s);
std::wstring to_nstring(const std::string& s);

std::string utf16_to_utf8(const std::u16string& s);
std::u16string utf8_to_utf16(const std::string& s);

} // namespace zelk

/*
 * Converts between native, UTF-8 and UTF-16 strings by way of a temporary QString, which does the
 * decoding and encoding. The wrappers named after the native string only forward to the two wide
 * converters.
 */
#include "zelk/core/nstring.h"

#include <QString>
#include <QVector>

namespace zelk {

std::string unicode_to_utf8(const std::wstring& s)
{
    // The cast reads the wchar_t elements as 32-bit units, which the header's static_assert
    // permits.
    const QByteArray b =
        QString::fromUcs4(reinterpret_cast<const uint*>(s.data()), int(s.size())).toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

std::string nstring_to_utf8(const std::wstring& s) { return unicode_to_utf8(s); }

std::wstring utf8_to_unicode(const std::string& s)
{
    const QVector<uint> u = QString::fromUtf8(s.data(), int(s.size())).toUcs4();
    return std::wstring(reinterpret_cast<const wchar_t*>(u.constData()), size_t(u.size()));
}

std::wstring utf8_to_nstring(const std::string& s) { return utf8_to_unicode(s); }

std::wstring to_nstring(const std::string& s) { return utf8_to_unicode(s); }

std::string utf16_to_utf8(const std::u16string& s)
{
    const QByteArray b =
        QString::fromUtf16(s.data(), int(s.size())).toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

std::u16string utf8_to_utf16(const std::string& s)
{
    const QString q = QString::fromUtf8(s.data(), int(s.size()));
    // The size counts UTF-16 units, so U+1F600 fills two elements here but one in utf8_to_unicode.
    return std::u16string(reinterpret_cast<const char16_t*>(q.utf16()), size_t(q.size()));
}

} // namespace zelk

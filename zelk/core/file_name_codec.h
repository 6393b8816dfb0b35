// File names are bytes; a name that is not valid UTF-8 must still reach the file it
// names. Qt turns the bytes it cannot decode into U+FFFD, which names no file, so in a
// UTF-8 locale the program decodes file names with a codec of its own: valid UTF-8 as
// usual, and each byte of an invalid sequence as one character of U+F780 ... U+F7FF
// (0xF700 + the byte), which survives QString and std::wstring and encodes back to that
// byte. Valid UTF-8 for a character of that range is escaped byte by byte as well, so
// every byte string decodes and encodes back to itself.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace zelk {

constexpr char16_t FILE_NAME_ESCAPE_FIRST = 0xF780;
constexpr char16_t FILE_NAME_ESCAPE_LAST = 0xF7FF;

QString DecodeFileNameBytes(const QByteArray& bytes);
QByteArray EncodeFileName(const QString& name);

// Makes the codec the locale's (so QFile::encodeName, decodeName, fromLocal8Bit and the
// command line take it) when the locale's is UTF-8; true when it is in force.
bool InstallFileNameCodec();

// The bytes of path as the system names the file, and back.
std::string NPathBytes(const std::wstring& path);
std::wstring NPathFromBytes(const std::string& bytes);

} // namespace zelk

#include "zelk/core/file_name_codec.h"

#include <QFile>
#include <QTextCodec>

namespace zelk {

namespace {

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at s[i] and its code point; 0 when the
// bytes there start none (stray continuation, overlong form, surrogate, past U+10FFFF,
// cut short).
int Sequence(const unsigned char* s, int n, int i, uint32_t& code)
{
    const unsigned char c = s[i];
    int length = 0;
    uint32_t least = 0;
    if (c >= 0xC2 && c <= 0xDF)
        length = 2, code = c & 0x1F, least = 0x80;
    else if (c >= 0xE0 && c <= 0xEF)
        length = 3, code = c & 0x0F, least = 0x800;
    else if (c >= 0xF0 && c <= 0xF4)
        length = 4, code = c & 0x07, least = 0x10000;
    else
        return 0;
    if (i + length > n) return 0;
    for (int k = 1; k < length; ++k) {
        if (!Continuation(s[i + k])) return 0;
        code = (code << 6) | (s[i + k] & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

class CFileNameCodec : public QTextCodec {
public:
    QByteArray name() const override { return "UTF-8 (file names kept byte for byte)"; }
    int mibEnum() const override { return 0; }

protected:
    // Every call is decoded whole, even from a stream: the directory listing decodes
    // each name with a state and leaves out a name the state holds bytes of.
    QString convertToUnicode(const char* in, int length, ConverterState*) const override
    {
        return DecodeFileNameBytes(QByteArray::fromRawData(in, length));
    }
    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState*) const override
    {
        return EncodeFileName(QString::fromRawData(in, length));
    }
};

} // namespace

QString DecodeFileNameBytes(const QByteArray& bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int n = bytes.size();
    QString out;
    out.reserve(n);
    for (int i = 0; i < n;) {
        if (s[i] < 0x80) {
            out += QChar(s[i++]);
            continue;
        }
        uint32_t code = 0;
        const int length = Sequence(s, n, i, code);
        if (length > 0 && !(code >= FILE_NAME_ESCAPE_FIRST && code <= FILE_NAME_ESCAPE_LAST)) {
            if (code >= 0x10000) {
                out += QChar(QChar::highSurrogate(code));
                out += QChar(QChar::lowSurrogate(code));
            } else {
                out += QChar(char16_t(code));
            }
            i += length;
            continue;
        }
        // One escape for each byte of what did not decode, or decoded into the escapes.
        for (int k = 0; k < (length > 0 ? length : 1); ++k) out += QChar(char16_t(0xF700 + s[i + k]));
        i += length > 0 ? length : 1;
    }
    return out;
}

QByteArray EncodeFileName(const QString& name)
{
    QByteArray out;
    out.reserve(name.size());
    const int n = name.size();
    for (int i = 0; i < n; ++i) {
        const char16_t u = name[i].unicode();
        if (u >= FILE_NAME_ESCAPE_FIRST && u <= FILE_NAME_ESCAPE_LAST) {
            out += char(u - 0xF700);
            continue;
        }
        uint32_t code = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(name[i + 1].unicode())) {
            code = QChar::surrogateToUcs4(u, name[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            // A lone half of a pair names no character.
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

bool InstallFileNameCodec()
{
    QTextCodec* locale = QTextCodec::codecForLocale();
    static CFileNameCodec* codec = nullptr;
    if (locale && locale == codec) return true;
    if (!locale || locale->mibEnum() != 106) return false;
    // Qt keeps every codec made until it exits.
    if (!codec) codec = new CFileNameCodec;
    QTextCodec::setCodecForLocale(codec);
    return true;
}

std::string NPathBytes(const std::wstring& path)
{
    const QByteArray b = QFile::encodeName(QString::fromStdWString(path));
    return std::string(b.constData(), size_t(b.size()));
}

std::wstring NPathFromBytes(const std::string& bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), int(bytes.size()))).toStdWString();
}

} // namespace zelk

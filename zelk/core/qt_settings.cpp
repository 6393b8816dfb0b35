#include "zelk/core/qt_settings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QThread>

#include <cmath>

namespace zelk {

namespace {

// QSettings takes a lock file beside its file for every write; a writer killed between
// creating the lock and writing its process id into it leaves an empty lock that no one
// can prove stale, and every later write would wait half a minute for it. A live writer
// fills its lock at once, so one still empty a moment after it was made is abandoned.
void ClearAbandonedLock(const QString& file)
{
    constexpr qint64 ABANDONED_MS = 100;
    const QString path = file + QLatin1String(".lock");
    const QFileInfo lock(path);
    if (!lock.isFile() || lock.size() != 0) return;
    const qint64 age = lock.lastModified().msecsTo(QDateTime::currentDateTime());
    if (age >= 0 && age < ABANDONED_MS) QThread::msleep(unsigned(ABANDONED_MS - age));
    const QFileInfo again(path);
    if (again.isFile() && again.size() == 0) QFile::remove(path);
}

// The characters of a settings file as the INI reader makes them out of a value: an escape
// (\n, \x41, \101, ...) is the one character it stands for, an escaped line end or unknown
// escape stands for nothing, and any other byte is itself. The reader pairs each backslash
// with the byte after it wherever it stands, so reading the whole file this way lands on the
// same escapes as reading each value from its start. It also ends lines where the reader
// does: at a line end or ";" outside quotes, a ";" starting a comment that runs to the next
// line end. The end of a line comes as LINE, a raw quote (which the reader drops from the
// value) as QUOTE, a UTF-8 byte order mark (which it drops at the start of a run of raw
// bytes) as MARK, and any other byte from 0x80 up as OTHER, since the UTF-8 sequence it
// belongs to never reads as one of the ASCII characters sought here.
class CIniChars {
public:
    static constexpr uint32_t END = 0x110000, LINE = 0x110001, OTHER = 0x110002, QUOTE = 0x110003,
                              MARK = 0x110004;

    explicit CIniChars(const QByteArray& bytes) : m_p(bytes.constData()), m_end(m_p + bytes.size()) {}

    uint32_t Next()
    {
        while (m_p < m_end) {
            const auto c = uchar(*m_p++);
            if (c == 0xef && m_end - m_p >= 2 && uchar(m_p[0]) == 0xbb && uchar(m_p[1]) == 0xbf) {
                m_p += 2;
                return MARK;
            }
            if (m_lineStart) {
                if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
                m_lineStart = false;
            }
            if (c == '"') {
                m_quoted = !m_quoted;
                return QUOTE;
            }
            if (!m_quoted && (c == '\n' || c == '\r' || c == ';')) {
                if (c == ';')
                    while (m_p < m_end && *m_p != '\n' && *m_p != '\r') ++m_p;
                m_lineStart = true;
                return LINE;
            }
            if (c != '\\') return c < 0x80 ? c : OTHER;
            if (m_p == m_end) break;
            const auto e = uchar(*m_p++);
            switch (e) {
            case 'a': return '\a';
            case 'b': return '\b';
            case 'f': return '\f';
            case 'n': return '\n';
            case 'r': return '\r';
            case 't': return '\t';
            case 'v': return '\v';
            case '"':
            case '?':
            case '\'':
            case '\\': return e;
            case 'x':
                if (m_p < m_end && Digit(uchar(*m_p), 16) >= 0) return Number(16);
                break;
            case '\n':
            case '\r':
                if (m_p < m_end && (*m_p == '\n' || *m_p == '\r') && uchar(*m_p) != e) ++m_p;
                break;
            default:
                if (e >= '0' && e <= '7') {
                    --m_p;
                    return Number(8);
                }
            }
        }
        return END;
    }

private:
    static int Digit(uchar c, int base)
    {
        if (c >= '0' && c <= '9') return c - '0' < base ? c - '0' : -1;
        c |= 0x20;
        return base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    }
    // The reader takes every digit that follows and keeps the low 16 bits of the sum, which
    // the last digits alone decide however long the run is.
    uint32_t Number(int base)
    {
        uint32_t v = 0;
        for (int d; m_p < m_end && (d = Digit(uchar(*m_p), base)) >= 0; ++m_p)
            v = v * uint32_t(base) + uint32_t(d);
        return v & 0xffff;
    }

    const char* m_p;
    const char* m_end;
    bool m_lineStart = true, m_quoted = false;
};

// Kinds whose stored form has a fixed size, or a length read in bounded steps (text, bytes):
// reading one allocates no more than the file holds.
bool IsBoundedKind(uint32_t kind)
{
    switch (kind) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::SChar: return true;
    default: return false;
    }
}

// "@Variant(" values are read as a stream of Qt 4.0, whose kind numbers Qt maps to its own.
uint32_t KindFromQt4(uint32_t kind)
{
    if (kind == 127) return QMetaType::User;
    if (kind >= 128 && kind != QMetaType::User) return kind - 97;
    if (kind == 75) return QMetaType::QSizePolicy;
    if (kind > 75 && kind <= 86) return kind - 1;
    return kind;
}

// Whether any value of the file could be read as a binary form of an unbounded kind. A value
// or list entry is read so when it starts with "@Variant(" or "@DateTime(" and ends with ")";
// its kind is the big-endian number of the four characters after the "(", each cut to a
// byte. An entry starts after "=" or "," and the spaces and quotes after them, so each
// prefix right after one of those is checked, wherever it stands; one after any other
// character (another "@" of a plain text "@@...", a letter of a name) is inside a text. What
// the reader drops between the characters of a prefix is dropped here too, and more: every
// quote with the spaces after it (the reader drops those after a closing quote only) and
// every byte order mark. That can only find more prefixes than the reader does.
enum class TRead { Byte, End, Refuse };

bool HoldsUnboundedValue(const QByteArray& bytes)
{
    static constexpr char VARIANT[] = "@Variant(", DATE_TIME[] = "@DateTime(";
    constexpr int VARIANT_LEN = sizeof(VARIANT) - 1, DATE_TIME_LEN = sizeof(DATE_TIME) - 1;
    constexpr unsigned RING = 16; // holds the longest prefix and the character before it
    uint32_t ring[RING] = {};
    unsigned at = 0;
    const auto back = [&](int i) { return ring[(at - 1 - unsigned(i)) % RING]; }; // 0: the last
    const auto ends = [&](const char* prefix, int n) {
        for (int i = 0; i < n; ++i)
            if (back(i) != uint32_t(uchar(prefix[n - 1 - i]))) return false;
        const uint32_t before = back(n);
        return before == '=' || before == ',' || before == ' ' || before == '\t';
    };
    CIniChars in(bytes);
    // The bytes of a value's stream, each character cut to a byte, read ahead of the scan:
    // where the value ends before its stream does, what follows may be another value, which
    // the scan goes on to check. Nothing may be dropped among them, so a quote, a mark or a
    // byte of a UTF-8 sequence refuses the file.
    CIniChars ahead = in;
    uint32_t byte = 0;
    const auto take = [&] {
        const uint32_t k = ahead.Next();
        if (k == CIniChars::END || k == CIniChars::LINE) return TRead::End;
        if (k > 0xffff) return TRead::Refuse;
        byte = k > 0xff ? uint32_t('?') : k;
        return TRead::Byte;
    };
    const auto number = [&](uint32_t* out) {
        *out = 0;
        for (int i = 0; i < 4; ++i) {
            const TRead r = take();
            if (r != TRead::Byte) return r;
            *out = *out << 8 | byte;
        }
        return TRead::Byte;
    };
    // A kind stored by its name (after the flag of a null value, in the newer stream) is
    // the kind Qt finds under that name. An unknown name, or one longer than any kind's,
    // makes Qt refuse the value.
    const auto namedKind = [&](bool nullFlag, uint32_t* out) {
        constexpr uint32_t MAX_NAME = 1024;
        TRead r = nullFlag ? take() : TRead::Byte;
        uint32_t length = 0;
        if (r == TRead::Byte) r = number(&length);
        if (r != TRead::Byte) return r;
        *out = QMetaType::UnknownType;
        if (length > MAX_NAME) return TRead::Byte;
        QByteArray name;
        for (uint32_t i = 0; i < length; ++i) {
            if ((r = take()) != TRead::Byte) return r;
            name += char(byte);
        }
        *out = uint32_t(QMetaType::type(name.constData()));
        return TRead::Byte;
    };
    bool afterQuote = false;
    for (uint32_t c; (c = in.Next()) != CIniChars::END;) {
        if (c == CIniChars::QUOTE) afterQuote = true;
        if (c == CIniChars::QUOTE || c == CIniChars::MARK || (afterQuote && (c == ' ' || c == '\t')))
            continue;
        afterQuote = false;
        ring[at++ % RING] = c;
        if (c != '(') continue;
        const bool variant = ends(VARIANT, VARIANT_LEN);
        if (!variant && !ends(DATE_TIME, DATE_TIME_LEN)) continue;
        ahead = in;
        uint32_t kind = 0;
        TRead r = number(&kind);
        if (r == TRead::Byte && variant) kind = KindFromQt4(kind);
        if (r == TRead::Byte && kind == QMetaType::User) r = namedKind(!variant, &kind);
        // Where the line ends first, the stream is too short to read as a value.
        if (r == TRead::Refuse || (r == TRead::Byte && !IsBoundedKind(kind))) return true;
    }
    return false;
}

} // namespace

QString SettingsFileRefusal(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile()) return QString();
    if (info.size() > SETTINGS_MAX_FILE_BYTES)
        return "larger than " + QString::number(SETTINGS_MAX_FILE_BYTES >> 20) + " MiB";
    QFile f(path);
    // What cannot be opened cannot be read by the settings either.
    if (!f.open(QIODevice::ReadOnly)) return QString();
    if (HoldsUnboundedValue(f.read(SETTINGS_MAX_FILE_BYTES + 1)))
        return "holds a stored value of a kind the program does not read";
    return QString();
}

QSettings* NewSettings(const QString& path, QString* refusal)
{
    QString file = path;
    const QString why = SettingsFileRefusal(path);
    // A path below the refused file cannot be read or created.
    if (!why.isEmpty()) file = path + QLatin1String("/refused");
    if (refusal) *refusal = why;
    auto* settings = new QSettings(file, QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    settings->setAtomicSyncRequired(true);
    return settings;
}

bool SyncSettings(QSettings* settings)
{
    if (!settings) return false;
    ClearAbandonedLock(settings->fileName());
    settings->sync();
    return settings->status() == QSettings::NoError;
}

bool SettingBool(const QVariant& value, bool* out)
{
    if (value.userType() == QMetaType::Bool) {
        *out = value.toBool();
        return true;
    }
    if (value.userType() != QMetaType::QString) return false;
    const QString t = value.toString().trimmed().toLower();
    if (t != "true" && t != "false" && t != "1" && t != "0") return false;
    *out = t == "true" || t == "1";
    return true;
}

bool SettingInt(const QVariant& value, int* out)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (ok) *out = n;
    return ok;
}

bool SettingUInt32(const QVariant& value, uint32_t* out)
{
    bool ok = false;
    const qulonglong n = value.toULongLong(&ok);
    if (!ok || n > 0xffffffffull) return false;
    *out = uint32_t(n);
    return true;
}

bool SettingDouble(const QVariant& value, double* out)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return false;
    *out = d;
    return true;
}

QString SettingText(const QVariant& value)
{
    constexpr int MAX_TEXT = 80;
    if (value.userType() != QMetaType::QString && !value.canConvert<QString>())
        return QString("<") + (value.typeName() ? value.typeName() : "invalid") + ">";
    const QString text = value.toString();
    return text.size() > MAX_TEXT ? text.left(MAX_TEXT) + "..." : text;
}

} // namespace zelk

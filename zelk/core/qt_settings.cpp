#include "zelk/core/qt_settings.h"

#include "zelk/core/file.h"
#include "zelk/core/qt_text.h"
#include "zelk/core/temp_files.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMetaType>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>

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

// UTF-8 for settings files. Qt hands a value to the file's codec one UTF-16 unit at a
// time, and a plain UTF-8 codec turns each half of a character beyond U+FFFF into "?".
// Here the first half waits (per thread, as each writing thread has its own file) for
// the second, and the pair goes out as the one four-byte character every UTF-8 reader
// takes; reading is plain UTF-8.
class CSettingsCodec : public QTextCodec {
public:
    QByteArray name() const override { return "UTF-8 (settings, characters split in halves joined)"; }
    int mibEnum() const override { return 0; }

protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override
    {
        return QTextCodec::codecForMib(106)->toUnicode(in, length, state);
    }
    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState*) const override
    {
        thread_local QChar waiting;
        QString text;
        if (!waiting.isNull()) {
            text += waiting;
            waiting = QChar();
        }
        text += QString::fromRawData(in, length);
        if (!text.isEmpty() && QChar(text.back()).isHighSurrogate()) {
            waiting = text.back();
            text.chop(1);
        }
        return text.toUtf8();
    }
};

QTextCodec* SettingsCodec()
{
    // Qt keeps every codec made until it exits.
    static QTextCodec* codec = new CSettingsCodec;
    return codec;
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

enum class TSource { Missing, Read, Refused };

// The bytes of a settings file, read the one way every settings file is read: a regular
// file only (a FIFO is never waited on), within the size limit, without a stored value of
// an unbounded kind. Refused gives the reason in *why.
TSource ReadSource(const QString& path, QByteArray* bytes, QString* why)
{
    bytes->clear();
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return TSource::Missing;
        *why = "cannot be read";
        return TSource::Refused;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = "not a regular file";
        return TSource::Refused;
    }
    const QString tooLarge = "larger than " + QString::number(SETTINGS_MAX_FILE_BYTES >> 20) + " MiB";
    if (st.st_size > SETTINGS_MAX_FILE_BYTES) {
        *why = tooLarge;
        return TSource::Refused;
    }
    FILE* f = NFOpenRegularRead(path.toStdWString());
    if (!f) {
        *why = "cannot be read";
        return TSource::Refused;
    }
    char block[65536];
    bool failed = false;
    for (size_t n; !failed && (n = std::fread(block, 1, sizeof block, f)) > 0;) {
        bytes->append(block, int(n));
        failed = bytes->size() > SETTINGS_MAX_FILE_BYTES;
    }
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || readError)
        *why = failed ? tooLarge : QString("cannot be read");
    else if (HoldsUnboundedValue(*bytes))
        *why = "holds a stored value of a kind the program does not read";
    if (why->isEmpty()) return TSource::Read;
    bytes->clear();
    return TSource::Refused;
}

bool WritePrivate(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() &&
           f.flush() && f.error() == QFileDevice::NoError;
}

// An empty list is written as no value and reads back so.
bool SameValue(const QVariant& live, const QVariant& back)
{
    return live == back || (!back.isValid() && live.canConvert<QVariantList>() && live.toList().isEmpty());
}

// The value stored under key, or no value.
QVariant ValueAt(const std::map<QString, QVariant>& values, const QString& key)
{
    const auto at = values.find(key);
    return at == values.end() ? QVariant() : at->second;
}

// The user's file behind a settings object made by NewSettings. The object reads and
// writes a private copy only, since Qt's own save renames over a link, splits a hard link,
// waits for ever on a lock that is a folder or a FIFO and takes a short last write for a
// complete one. What it saves into the copy is read back, checked and put in the user's
// file through the program's one safe writer.
class CSettingsFile : public QObject {
public:
    explicit CSettingsFile(const QString& target)
        : m_target(target), m_dir(std::make_unique<QTemporaryDir>(NTempTemplate(NTempPath(), "settings", "")))
    {
    }
    ~CSettingsFile() override;

    // Writes pending changes over what the user's file holds now.
    bool Sync(QSettings& settings);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString m_target;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_copy;
    // The user's file as last read or written here.
    QByteArray m_known;
    // Each setting as the program last held it: read from the file or given by the program.
    std::map<QString, QVariant> m_mine;
    // Never written over: refused, or more than Qt could make out.
    bool m_refused = false;

private:
    bool ValuesIn(const QByteArray& bytes, std::map<QString, QVariant>* values);
    void TakeOtherWriters(QSettings& settings, const QByteArray& now, std::map<QString, QVariant>* own);
    bool ReadsBackAs(const QByteArray& bytes, const QSettings& live);
    bool WriteOut(const QByteArray& bytes);
    void Warn(const QString& line) const { qWarning("%s", qPrintable(line)); }
    QString Name() const { return QFileInfo(m_target).fileName(); }

    QByteArray m_tried;
    int m_checks = 0;
    // Settings taken from another writer's save, with the value taken: the program still
    // holds its own older value and may put it back without having changed anything.
    std::map<QString, QVariant> m_taken;
};

CSettingsFile* FileOf(QSettings* settings)
{
    for (QObject* child : settings->children())
        if (auto* file = dynamic_cast<CSettingsFile*>(child)) return file;
    return nullptr;
}

bool CSettingsFile::ValuesIn(const QByteArray& bytes, std::map<QString, QVariant>* values)
{
    // A name of its own each time: Qt keeps what it read of a file by its name.
    const QString check = m_dir->filePath(QString("check-%1.ini").arg(++m_checks));
    bool read = WritePrivate(check, bytes);
    if (read) {
        QSettings s(check, QSettings::IniFormat);
        s.setIniCodec(SettingsCodec());
        for (const QString& key : s.allKeys()) (*values)[key] = s.value(key);
        read = s.status() == QSettings::NoError;
    }
    QFile::remove(check);
    return read;
}

// A program saves every setting it holds when it ends, changed or not. A setting the
// program has not changed since it read it takes what the file holds now, so the end of
// one program does not put back what another one changed meanwhile. The settings this
// program did change go into *own.
void CSettingsFile::TakeOtherWriters(QSettings& settings, const QByteArray& now,
                                     std::map<QString, QVariant>* own)
{
    std::map<QString, QVariant> file;
    if (!ValuesIn(now, &file)) return;
    std::map<QString, QVariant> keys = m_mine;
    for (const QString& key : settings.allKeys()) keys[key];
    for (const auto& entry : keys) {
        const QString& key = entry.first;
        const QVariant live = settings.contains(key) ? settings.value(key) : QVariant();
        const auto taken = m_taken.find(key);
        const bool changed = !SameValue(live, ValueAt(m_mine, key)) &&
                             (taken == m_taken.end() || !SameValue(live, taken->second));
        if (changed) {
            (*own)[key] = live;
            if (taken != m_taken.end()) m_taken.erase(taken);
            continue;
        }
        const QVariant there = ValueAt(file, key);
        if (SameValue(live, there)) continue;
        if (there.isValid())
            settings.setValue(key, there);
        else
            settings.remove(key);
        m_taken[key] = there;
    }
}

bool CSettingsFile::ReadsBackAs(const QByteArray& bytes, const QSettings& live)
{
    std::map<QString, QVariant> back;
    if (!ValuesIn(bytes, &back)) return false;
    const QStringList keys = live.allKeys();
    bool same = back.size() == size_t(keys.size());
    for (int i = 0; same && i < keys.size(); ++i)
        same = SameValue(live.value(keys[i]), ValueAt(back, keys[i]));
    return same;
}

bool CSettingsFile::WriteOut(const QByteArray& bytes)
{
    constexpr int LOCK_WAIT_MS = 1000;
    const QString lockPath = m_target + QLatin1String(".lock");
    struct stat st;
    // Qt's lock reads a FIFO for ever and waits on a folder for ever.
    if (::lstat(QFile::encodeName(lockPath).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        Warn(QFileInfo(lockPath).fileName() + ": not a regular file, the lock is not taken");
        return false;
    }
    ClearAbandonedLock(m_target);
    QLockFile lock(lockPath);
    if (!lock.tryLock(LOCK_WAIT_MS)) {
        Warn(QFileInfo(lockPath).fileName() + ": not taken within a second");
        return false;
    }
    if (!NSaveFile(m_target.toStdWString(), bytes.constData(), size_t(bytes.size()))) return false;
    m_known = bytes;
    return true;
}

bool CSettingsFile::Sync(QSettings& settings)
{
    if (m_refused) return false;
    QByteArray now;
    QString why;
    if (ReadSource(m_target, &now, &why) == TSource::Refused) return false;
    std::map<QString, QVariant> own;
    TakeOtherWriters(settings, now, &own);
    // Another writer's version is what the changes go on, as Qt's own sync merges them.
    if (now != m_known) {
        struct stat before;
        const QByteArray copy = QFile::encodeName(m_copy);
        const bool had = ::stat(copy.constData(), &before) == 0;
        if (!WritePrivate(m_copy, now)) return false;
        // Qt takes a file of the same size and time for the one it read.
        struct stat after;
        if (had && ::stat(copy.constData(), &after) == 0 &&
            after.st_mtim.tv_sec <= before.st_mtim.tv_sec + 1) {
            const struct timespec times[2] = {{0, UTIME_OMIT}, {before.st_mtim.tv_sec + 2, 0}};
            ::utimensat(AT_FDCWD, copy.constData(), times, 0);
        }
        m_known = now;
    }
    settings.sync();
    // Qt reads the file's sections when first asked for them, and a line it cannot make
    // out may show only now.
    if (settings.status() != QSettings::NoError) m_refused = true;
    QByteArray saved;
    if (m_refused || ReadSource(m_copy, &saved, &why) == TSource::Refused) return false;
    if (saved != m_known) {
        // Tried once; deleting the object does not try the same bytes again.
        m_tried = saved;
        if (!ReadsBackAs(saved, settings) || !WriteOut(saved)) return false;
    }
    // Only a change that reached the file is held as this program's value: one a failed
    // save left out is still a change at the next, not a value to take from the file.
    for (auto& entry : own) m_mine[entry.first] = entry.second;
    return true;
}

bool CSettingsFile::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest) return false;
    // Qt's own save of pending changes, a moment after they were made, goes here instead.
    if (!Sync(*static_cast<QSettings*>(watched)) && !m_refused) Warn(Name() + ": not written");
    return true;
}

CSettingsFile::~CSettingsFile()
{
    // The settings object has saved what was pending into the copy and is gone; there is
    // nothing left to check the copy against but a cut line.
    QByteArray saved;
    QString why;
    if (m_refused || ReadSource(m_copy, &saved, &why) != TSource::Read || saved == m_known ||
        saved == m_tried)
        return;
    if ((!saved.isEmpty() && !saved.endsWith('\n')) || !WriteOut(saved)) Warn(Name() + ": not written");
}

} // namespace

QString SettingsFileRefusal(const QString& path)
{
    QByteArray bytes;
    QString why;
    ReadSource(path, &bytes, &why);
    return why;
}

QSettings* NewSettings(const QString& path, QString* refusal)
{
    auto file = std::make_unique<CSettingsFile>(path);
    QByteArray bytes;
    QString why;
    const TSource source = ReadSource(path, &bytes, &why);
    file->m_refused = source == TSource::Refused;
    const QString name = QFileInfo(path).fileName();
    auto privateCopy = [&] {
        file->m_copy = file->m_dir->isValid() ? file->m_dir->filePath(name) : QString();
        return !file->m_copy.isEmpty() && (source != TSource::Read || WritePrivate(file->m_copy, bytes));
    };
    // With the temporary folder full or gone, a private folder beside the file: refused,
    // the user's lists would read as empty and be saved so.
    bool copied = privateCopy();
    if (!copied) {
        file->m_dir = std::make_unique<QTemporaryDir>(
            NTempTemplate(QFileInfo(path).absolutePath().toStdWString(), "settings", ""));
        copied = privateCopy();
    }
    if (!copied) {
        // Nothing can be created below /dev/null: the settings start empty and stay unsaved.
        file->m_copy = "/dev/null/" + name;
        file->m_refused = true;
        if (why.isEmpty()) why = "cannot be copied to a private folder";
    } else if (source == TSource::Read) {
        file->m_known = bytes;
    }
    if (refusal) *refusal = why;
    auto* settings = new QSettings(file->m_copy, QSettings::IniFormat);
    settings->setIniCodec(SettingsCodec());
    settings->setAtomicSyncRequired(true);
    // What Qt could not make out whole may still be the user's: it stays as it is. Qt
    // reads the sections when first asked for a key.
    for (const QString& key : settings->allKeys()) file->m_mine[key] = settings->value(key);
    if (settings->status() != QSettings::NoError) file->m_refused = true;
    file->setParent(settings);
    settings->installEventFilter(file.release());
    return settings;
}

bool SyncSettings(QSettings* settings)
{
    if (!settings) return false;
    CSettingsFile* file = FileOf(settings);
    return file && file->Sync(*settings);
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
    // Read wide: a narrower reading would keep the low bits of a larger number.
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    *out = int(n);
    return true;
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
    return text.size() > MAX_TEXT ? LeftWhole(text, MAX_TEXT) + "..." : text;
}

} // namespace zelk

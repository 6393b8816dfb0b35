/*
 * Finds an ffmpeg that can encode H.264 by running candidate programs and reading the encoder list
 * each prints. Found() hands the candidates to Resolve(), which stops at the first program whose
 * listing yields a name from PickEncoder(). The answer stays in one static cache, and changing the
 * candidates drops it. A search blocks its caller while the programs run.
 */
#include "app/canvas/ffmpeg_resolver.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <optional>

namespace {

// The listing is a few tens of kilobytes; a program that talks on is not the one.
constexpr qint64 kListingLimit = 1 << 20;
constexpr int kListingTimeoutMs = 10000;

struct NCache {
    std::optional<QStringList> candidates;
    // Unset means not looked up yet; a set but empty NFfmpeg means the search ran and found
    // nothing.
    std::optional<NFfmpeg> found;
};

NCache& Cache()
{
    static NCache cache;
    return cache;
}

// What "program -hide_banner -encoders" prints; empty when it fails or says too much.
QByteArray Listing(const QString& program)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments({QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(kListingTimeoutMs)) return QByteArray();
    QByteArray out;
    while (p.state() != QProcess::NotRunning) {
        // The wait also fails when the program exits, so only a failure with it still running
        // counts as a timeout. The limit applies to each wait, not to the whole run.
        if (!p.waitForReadyRead(kListingTimeoutMs) && p.state() != QProcess::NotRunning) break;
        out += p.readAllStandardOutput();
        if (out.size() > kListingLimit) break;
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(kListingTimeoutMs);
        return QByteArray();
    }
    // Output that arrived just before the exit may still be unread, hence the second size check
    // below.
    out += p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || out.size() > kListingLimit)
        return QByteArray();
    return out;
}

} // namespace

QStringList CFfmpegResolver::DefaultCandidates()
{
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/ffmpeg/bin/ffmpeg"),
            QStringLiteral("/usr/bin/ffmpeg")};
}

QString CFfmpegResolver::PickEncoder(const QByteArray& listing)
{
    // Each encoder line is its flags, its name and a description: " V....D libx264 ...".
    bool openh264 = false, x264 = false;
    for (const QByteArray& line : listing.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        // simplified() drops the leading space, so " V....D libx264 ..." gives "V....D" and
        // "libx264".
        if (words.size() < 2 || !words[0].startsWith('V')) continue;
        openh264 = openh264 || words[1] == "libopenh264";
        x264 = x264 || words[1] == "libx264";
    }
    return openh264 ? QStringLiteral("libopenh264") : x264 ? QStringLiteral("libx264") : QString();
}

NFfmpeg CFfmpegResolver::Resolve(const QStringList& candidates)
{
    for (const QString& program : candidates) {
        const QFileInfo info(program);
        if (!info.isFile() || !info.isExecutable()) continue;
        const QString encoder = PickEncoder(Listing(program));
        if (!encoder.isEmpty()) return NFfmpeg{program, encoder};
    }
    return NFfmpeg();
}

const NFfmpeg& CFfmpegResolver::Found()
{
    NCache& c = Cache();
    // A failed search is stored too, so it is not repeated until the candidates change.
    if (!c.found) c.found = Resolve(c.candidates ? *c.candidates : DefaultCandidates());
    return *c.found;
}

void CFfmpegResolver::SetCandidatesForTest(const QStringList& candidates)
{
    Cache().candidates = candidates;
    Cache().found.reset();
}

void CFfmpegResolver::ResetCandidates()
{
    Cache().candidates.reset();
    Cache().found.reset();
}

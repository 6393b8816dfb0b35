/*
 * Turns a series of 32-bit frames into an MP4 by piping raw pixels to an external ffmpeg process.
 * A run goes through encode, then appendFrame for each picture with waitBacklog to bound the
 * queued bytes, then finish, which copies the result out of a temporary folder. The encoding flag
 * marks an open run, and the frame, wait and finish calls return false without one. Failures and
 * cancellation both kill the process, drop the folder and emit error, then finished; success emits
 * finished alone.
 */
#include "app/canvas/mp4_encoder.h"

#include "zelk/core/file.h"
#include "zelk/core/image.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Enough of the program's last words to say why it failed.
constexpr int kErrorTail = 4096;
constexpr int kCopySlice = 1 << 20;
// Longest single wait on the process before the caller's wait callback is asked again.
constexpr int kWaitStepMs = 20;
constexpr int kKillWaitMs = 30000;
// 2^30 bytes, so row times height in appendFrame stays within int; 16384 x 16384 x 4 just fits.
constexpr qint64 kFrameLimit = qint64(1) << 30;

} // namespace

const char* const Mp4Encoder::kOutputName = "out.mp4";

struct Mp4Encoder::Private {
    explicit Private(Mp4Encoder* o) : owner(o), process(o) {}

    // Ends the run as failed: the program killed, its folder gone, the signals sent.
    bool Fail(const QString& why)
    {
        // Stored before the signals go out, so a slot can already read errorText(). Stop also
        // comes first, so isEncoding() is false by then.
        reason = why;
        qWarning().noquote() << "MP4 export:" << why;
        Stop();
        emit owner->error();
        emit owner->finished();
        return false;
    }
    // Ends the run: kills the program and removes its folder.
    void Stop()
    {
        encoding = false;
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kKillWaitMs);
        }
        // The folder goes after the process, whose working directory and output file are in it.
        folder.reset();
    }
    // Takes what the program wrote to standard error: its progress and the tail kept for
    // a failure's report.
    void ReadErrors()
    {
        const QByteArray text = process.readAllStandardError();
        if (text.isEmpty()) return;
        errors += text;
        // With 4000 bytes held and 200 new ones, the oldest 104 are dropped.
        if (errors.size() > kErrorTail) errors = errors.right(kErrorTail);
        SetProgress(ProgressIn(text, progress));
    }
    void SetProgress(int value)
    {
        if (value == progress) return;
        progress = value;
        emit owner->encodingProgress(progress, total);
    }
    QString Exit() const
    {
        return QStringLiteral("ffmpeg error: %1 %2 \"%3\"")
            .arg(process.exitCode())
            .arg(process.exitStatus() == QProcess::NormalExit ? "normal exit" : "crashed")
            .arg(QString::fromUtf8(errors).trimmed());
    }
    bool Running() const { return process.state() != QProcess::NotRunning; }
    // Sends the same signals as Fail but leaves the reason empty, which is how errorText() tells a
    // cancelled run from a failed one.
    bool Cancelled()
    {
        Stop();
        reason.clear();
        emit owner->error();
        emit owner->finished();
        return false;
    }

    Mp4Encoder* owner;
    bool encoding = false;
    int total = 0, progress = 0;
    // The even size announced to ffmpeg, which can be one pixel less per side than encode was
    // given.
    int width = 0, height = 0;
    std::unique_ptr<QTemporaryDir> folder;
    QProcess process;
    QByteArray errors;
    QString reason;
};

Mp4Encoder::Mp4Encoder(QObject* parent) : QObject(parent), d(std::make_unique<Private>(this))
{
    connect(&d->process, &QProcess::readyReadStandardError, this, [this] { d->ReadErrors(); });
}

Mp4Encoder::~Mp4Encoder() { d->Stop(); }

// Options before -i describe the input: raw video has no header, so pixel format, size and rate
// must be given. "-" reads frames from standard input. "-v error" silences ordinary messages,
// while -stats keeps the status line that ProgressIn parses. The output name is relative and lands
// in the temporary folder, the process's working directory.
QStringList Mp4Encoder::Arguments(const QString& encoder, int width, int height, int fps)
{
    return {QStringLiteral("-f"),
            QStringLiteral("rawvideo"),
            QStringLiteral("-pix_fmt"),
            QStringLiteral("bgra"),
            QStringLiteral("-s"),
            QStringLiteral("%1x%2").arg(width).arg(height),
            QStringLiteral("-framerate"),
            QString::number(fps),
            QStringLiteral("-i"),
            QStringLiteral("-"),
            QStringLiteral("-v"),
            QStringLiteral("error"),
            QStringLiteral("-stats"),
            QStringLiteral("-vcodec"),
            encoder,
            QStringLiteral("-pix_fmt"),
            QStringLiteral("yuv420p"),
            QString::fromLatin1(kOutputName)};
}

// The last match wins: "frame=   12 ...\rframe=   30 ..." gives 30, and text without a match gives
// previous. Nine digits at most keep toInt in range.
int Mp4Encoder::ProgressIn(const QByteArray& text, int previous)
{
    // The status line is rewritten in place: "frame=   12 fps= ...\r".
    static const QRegularExpression kFrame(QStringLiteral("(?:^|[\\r\\n])frame= *(\\d{1,9})"));
    const QString s = QString::fromUtf8(text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0')));
    int value = previous;
    QRegularExpressionMatchIterator it = kFrame.globalMatch(s);
    while (it.hasNext()) value = it.next().captured(1).toInt();
    return value;
}

bool Mp4Encoder::encode(const QString& program, const QString& encoder, int width, int height, int fps,
                        int total)
{
    if (d->encoding) return d->Fail(QStringLiteral("a run is in progress"));
    d->encoding = true;
    d->reason.clear();
    d->errors.clear();
    d->total = total;
    d->progress = 0;
    // H.264 in 4:2:0 needs both sides even.
    d->width = width & ~1;
    // 1081 becomes 1080; a side of 1 becomes 0 and is refused below.
    d->height = height & ~1;
    if (d->width <= 0 || d->height <= 0 || total <= 0 || fps <= 0)
        return d->Fail(QStringLiteral("nothing to encode"));
    // One frame is handed over as one block.
    if (qint64(d->width) * d->height * 4 > kFrameLimit)
        return d->Fail(QStringLiteral("a frame of %1 x %2 is too large").arg(width).arg(height));
    d->folder = std::make_unique<QTemporaryDir>();
    if (!d->folder->isValid()) return d->Fail(QStringLiteral("cannot create temporary directory"));
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return d->Fail(QStringLiteral("invalid ffmpeg executable: \"%1\"").arg(program));
    d->process.setProgram(program);
    d->process.setArguments(Arguments(encoder, d->width, d->height, fps));
    d->process.setWorkingDirectory(d->folder->path());
    d->process.setStandardOutputFile(QProcess::nullDevice());
    d->process.start(QIODevice::ReadWrite);
    if (!d->process.waitForStarted())
        return d->Fail(QStringLiteral("ffmpeg did not start: %1").arg(d->process.errorString()));
    return true;
}

// Copies rows one by one from column 0, so a larger frame loses its surplus columns and rows. The
// write only queues the block; waitBacklog and finish let it drain.
bool Mp4Encoder::appendFrame(const zelk::CImage32& frame)
{
    if (!d->encoding) return false;
    if (frame.Width() < d->width || frame.Height() < d->height)
        return d->Fail(QStringLiteral("frame of %1 x %2 is smaller than the video")
                           .arg(frame.Width())
                           .arg(frame.Height()));
    // A fresh block per frame: the process keeps it as it is instead of copying it.
    const int row = d->width * 4;
    QByteArray block(row * d->height, Qt::Uninitialized);
    for (int y = 0; y < d->height; ++y) {
        const zelk::TBpp32* line = frame.PixelAddress(0, y);
        if (!line) return d->Fail(QStringLiteral("frame without pixels"));
        std::memcpy(block.data() + qint64(row) * y, line, size_t(row));
    }
    // Read before the running test, so that Exit() can quote the process's last words.
    d->ReadErrors();
    if (!d->Running()) return d->Fail(d->Exit());
    if (d->process.write(block) != block.size()) return d->Fail(QStringLiteral("cannot write to ffmpeg"));
    return true;
}

// Returns once at most kBacklogBytes are queued. An empty wait callback means no chance to cancel
// here; one returning false ends the run.
bool Mp4Encoder::waitBacklog(const TWait& wait)
{
    if (!d->encoding) return false;
    while (d->process.bytesToWrite() > kBacklogBytes) {
        pump(kWaitStepMs);
        if (!d->Running()) return d->Fail(d->Exit());
        if (wait && !wait()) return d->Cancelled();
    }
    return true;
}

void Mp4Encoder::pump(int ms)
{
    if (d->Running() && d->process.bytesToWrite() > 0) d->process.waitForBytesWritten(ms);
    d->ReadErrors();
}

qint64 Mp4Encoder::backlog() const { return d->process.bytesToWrite(); }

bool Mp4Encoder::finish(const QString& path, const TWait& wait)
{
    if (!d->encoding) return false;
    // End of input tells ffmpeg to complete the file and exit; without it the loop below would not
    // end.
    d->process.closeWriteChannel();
    while (d->Running()) {
        d->process.waitForFinished(kWaitStepMs);
        d->ReadErrors();
        // Running is tested again so that a process which ended during this step is not cancelled.
        if (d->Running() && wait && !wait()) return d->Cancelled();
    }
    d->ReadErrors();
    // The exit code means something only after a normal exit, so the status is tested first.
    if (d->process.exitStatus() != QProcess::NormalExit || d->process.exitCode() != 0)
        return d->Fail(d->Exit());

    QFile video(d->folder->filePath(QString::fromLatin1(kOutputName)));
    if (!video.open(QIODevice::ReadOnly) || video.size() <= 0)
        return d->Fail(QStringLiteral("ffmpeg wrote no %1").arg(QString::fromLatin1(kOutputName)));
    zelk::CFileReplace out;
    if (!out.Open(path.toStdWString())) return d->Fail(QStringLiteral("cannot write beside %1").arg(path));
    QByteArray slice;
    while (!video.atEnd()) {
        slice = video.read(kCopySlice);
        if (slice.isEmpty() || !out.File().Write(slice.constData(), slice.size()))
            return d->Fail(QStringLiteral("cannot copy the video beside %1").arg(path));
        if (wait && !wait()) return d->Cancelled();
    }
    // Reached only when every slice was written.
    if (!out.Commit()) return d->Fail(QStringLiteral("cannot rename to %1").arg(path));
    // The last status line may lag behind the total.
    d->SetProgress(d->total);
    d->encoding = false;
    d->folder.reset();
    emit finished();
    return true;
}

void Mp4Encoder::cancel()
{
    // Without an open run this does nothing and emits no signal.
    if (d->encoding) d->Cancelled();
}

bool Mp4Encoder::isEncoding() const { return d->encoding; }
int Mp4Encoder::progress() const { return d->progress; }
int Mp4Encoder::total() const { return d->total; }
QString Mp4Encoder::errorText() const { return d->reason; }

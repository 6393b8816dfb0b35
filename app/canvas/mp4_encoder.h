// Makes an H.264 MP4 of frames through an outside ffmpeg program. The frames go to the
// program's standard input as raw pixels while it runs, so only a bounded backlog is
// held here however long the animation is. The program writes "out.mp4" into a
// temporary folder of the run; that file reaches the target through a temporary beside
// the target (the two folders may be on different file systems), renamed over it only
// after a complete, checked copy. A failed or cancelled run keeps the old target and
// leaves neither folder nor temporary behind.
//
// The encoder lives on the GUI thread. While it waits (for the program to take frames
// or to end) it calls the caller's wait function every few milliseconds, which keeps
// the windows alive and may cancel.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zelk {
class CImage32;
}

class Mp4Encoder : public QObject {
    Q_OBJECT

public:
    // Asked while the encoder waits; false cancels the run.
    using TWait = std::function<bool()>;
    // Raw frame bytes allowed to queue for the program before waitBacklog waits.
    static constexpr qint64 kBacklogBytes = qint64(64) << 20;
    // The output's name in the run's folder.
    static const char* const kOutputName;

    explicit Mp4Encoder(QObject* parent = nullptr);
    // Cancels a run still going.
    ~Mp4Encoder() override;

    // What the program is run with: frames of width x height (both even) in blue,
    // green, red, alpha bytes from standard input, each one video frame at fps.
    static QStringList Arguments(const QString& encoder, int width, int height, int fps);
    // The frame number in the program's status text, when a line of it starts with
    // "frame="; else previous.
    static int ProgressIn(const QByteArray& text, int previous);

    // Starts the program on total frames of width x height at fps. An odd width or
    // height loses its last column or row. False, with errorText() set and error() and
    // finished() emitted, when the folder or the program cannot be started.
    bool encode(const QString& program, const QString& encoder, int width, int height, int fps, int total);
    // Queues frame (at least the run's size) for the program; never waits. False when
    // the run failed.
    bool appendFrame(const zelk::CImage32& frame);
    // Waits while more than kBacklogBytes are queued. False when the run failed or
    // wait() cancelled it.
    bool waitBacklog(const TWait& wait);
    // Hands queued bytes to the program for up to ms milliseconds and reads its status.
    void pump(int ms);
    // Bytes queued and not yet taken by the program.
    qint64 backlog() const;
    // Ends the input, waits for the program and puts its output at path. True when
    // path now holds the video; false when the run failed or was cancelled, the old
    // file at path unchanged.
    bool finish(const QString& path, const TWait& wait);
    // Kills the program and drops the run's files.
    void cancel();

    bool isEncoding() const;
    // The frame the program last reported; the run's total once it succeeded.
    int progress() const;
    int total() const;
    // Why the last run failed (for the debug output); empty after a success or cancel.
    QString errorText() const;

signals:
    void encodingProgress(int done, int total);
    // A run failed or was cancelled; always followed by finished().
    void error();
    void finished();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

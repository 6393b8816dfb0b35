// Where the MP4 export finds its encoder: an ffmpeg program shipped in the application's
// folder, else the system's own. Only these fixed places are looked at, never a path a
// document or the network could name. A program counts when it is executable and its
// encoder listing holds an H.264 encoder we pass on (libopenh264 first, else libx264).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct NFfmpeg {
    // Empty when none was found.
    QString program;
    // The name given to -vcodec.
    QString encoder;
    bool Found() const { return !program.isEmpty() && !encoder.isEmpty(); }
};

class CFfmpegResolver {
public:
    // The places looked at, in order: the application folder's "/ffmpeg/bin/ffmpeg",
    // then the system's binary folder.
    static QStringList DefaultCandidates();
    // The first candidate that is an executable file and lists an H.264 encoder; an
    // empty answer when none does.
    static NFfmpeg Resolve(const QStringList& candidates);
    // The encoder an "-encoders" listing offers: "libopenh264", else "libx264", else
    // empty.
    static QString PickEncoder(const QByteArray& listing);
    // What Resolve gives over the candidates, looked up once per run (the menus ask at
    // every update).
    static const NFfmpeg& Found();
    // Tests: Found() looks over these candidates instead, afresh.
    static void SetCandidatesForTest(const QStringList& candidates);
    // Back to the default places, looked up again at the next Found().
    static void ResetCandidates();
};

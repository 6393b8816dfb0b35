// The facade's animated export: each frame of an animation document becomes one
// frame of the file, in frame order, held for its frame count, at the document's
// frame rate; ffprobe, the outside judge, counts the same frames.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "zelk/codec/apng_decoder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zelk {
namespace {

// Runs a shell command and returns what it printed on standard output. A pipe that cannot be
// opened and a command that prints nothing both give an empty string, which the caller must test
// for before it reads a number out of it.
std::string Probe(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

TEST(HeronDocumentExport, AnAnimationBecomesOneFileFrameForEachOfItsFrames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HeronManager m;
    HeronCanvas c(&m);
    c.Initialize(48, 32, Layer32Bpp, 72);
    CVazavEngine& e = *c.Core();
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    e.LayerAt(0)->Img32().Fill(MakeBpp32(colours[0]));
    for (int i = 1; i < 3; ++i) {
        int index = -1;
        CVazavLayer* layer = e.AppendLayer(&index);
        layer->Initialize(Layer32Bpp, 48, 32, &e);
        layer->Img32().Fill(MakeBpp32(colours[i]));
    }
    // One frame is held longer than its neighbours so that holding can be told from repeating: the
    // file must still contain 3 frames, where an export that wrote one frame per interval would
    // contain 5.
    e.LayerAt(1)->SetFrameNum(3);
    e.Animation()->SetEnabled(true);
    e.Animation()->SetFps(12);

    const std::wstring path = dir.filePath("anim.png").toStdWString();
    std::vector<std::pair<int, int>> steps;
    const NHeronFileResult r = HeronDocument::Save(c, path, THeronSaveFormat::Apng, [&](int done, int total) {
        steps.emplace_back(done, total);
        return true;
    });
    ASSERT_TRUE(r.Ok()) << r.message.toStdString();
    // The count is reported before each frame is done, so it runs 0, 1, 2 and no closing {3, 3}
    // arrives. Returning true from the callback lets the export go on.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));

    std::vector<CImage32> frames;
    ASSERT_TRUE(CApngDecoder::Decode(path, frames));
    ASSERT_EQ(frames.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(frames[k].Width(), 48);
        // Opposite corners are read, so a frame that covers only part of the canvas fails as well
        // as one out of order.
        EXPECT_EQ(frames[k].PixelGet(0, 0).argb, colours[k]) << k;
        EXPECT_EQ(frames[k].PixelGet(47, 31).argb, colours[k]) << k;
    }
    int width = 0, height = 0, count = 0, plays = -1;
    ASSERT_TRUE(CApngDecoder::IsAPNG(path, width, height, count, plays));
    EXPECT_EQ(count, 3);
    // In an APNG a play count of 0 means the animation loops without end.
    EXPECT_EQ(plays, 0);
    // Frames of 1, 3 and 1 intervals at 12 a second.
    EXPECT_NEAR(CApngDecoder::TotalSec(path), 5.0 / 12, 1e-6);

    const std::string probed =
        Probe("/usr/bin/ffprobe -v error -count_frames -select_streams v:0 -show_entries "
              "stream=nb_read_frames -of csv=p=0 '" +
              dir.filePath("anim.png").toStdString() + "' 2>/dev/null");
    // Without ffprobe the shell's complaint goes to /dev/null and the output is empty; the check
    // is then skipped, because std::stoi throws on an empty string. The newline after the number
    // does not disturb it.
    if (!probed.empty()) {
        EXPECT_EQ(std::stoi(probed), 3);
    }
}

} // namespace
} // namespace zelk

// Autosave beside the brush input thread and the pool: the layer bands are written
// through the canvas's guarded step (packed on the pool), and the finish (the pack's
// commit and the join into the package) runs on another thread while the document is
// edited again, so the package holds the document as the pass saw it.
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_fill.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvp_autosave.h"
#include "tests/_vazav/heron/thread/heron_thread_fixture.h"
#include "zelk/core/pac.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace zelk {
namespace {

using test::NThreadCanvas;

TEST(HeronAutosaveThread, BandsThroughTheGuardAndAFinishOnThePoolWhileTheDocumentIsEditedAgain)
{
    QTemporaryDir dir;
    const std::wstring folder = dir.path().toStdWString();
    const std::wstring xml = folder + L"/auto_save.qvo", pack = folder + L"/auto_save.qvobin",
                       package = folder + L"/auto_save.qvp";
    NThreadCanvas f(600, 400, true);
    f.PrimeBrush();
    const TBpp32 saved = MakeBpp32(0xFF20A040u), later = MakeBpp32(0xFF0000FFu);
    ASSERT_EQ(f.c->RunEdit([&](CVazavEditContext& e) { EventLayerFill(e, saved); }), THeronGuard::Done);
    CVazavEngine* engine = f.c->Data()->Core();
    CVazavUndo* undo = f.c->Data()->Undo();
    engine->Edit();

    CVazavAutoSave record;
    record.SetWaits(0, 0);
    record.SetDeferCommit(true);
    // Small bands: the pass takes many steps, each packing its tiles on the pool.
    record.SetStepBytes(64 << 10);
    int result = CVazavAutoSave::NothingToDo, steps = 0;
    f.c->AutosaveStep([&] { record.NeedProcess(engine, undo); });
    while (steps < 10000) {
        // The brush thread is idle, so the guard lets every step through.
        ASSERT_TRUE(f.c->AutosaveStep([&] { result = record.Process(engine, undo, xml, pack, false); }));
        ++steps;
        if (result != CVazavAutoSave::LayerWritten && result != CVazavAutoSave::RunStarted) break;
    }
    ASSERT_EQ(result, CVazavAutoSave::RunComplete);
    EXPECT_GT(steps, 4);

    std::shared_ptr<CPackerEncode> finished(record.TakeFinishedPack());
    ASSERT_TRUE(finished);
    // A thread of its own stands for the pool job here: the checker cannot see the
    // hand-over through the uninstrumented Qt pool's queue.
    std::future<bool> job = std::async(std::launch::async, [finished, xml, pack, package] {
        return finished->Save() && CVazavAutoSave::ProcessDone(package + L".xml", L"Untitled") &&
               CVazavFileQVP::Merge(xml, pack, package);
    });
    // Meanwhile the user paints on and the next pass begins.
    EXPECT_EQ(f.c->RunEdit([&](CVazavEditContext& e) { EventLayerFill(e, later); }), THeronGuard::Done);
    engine->Edit();
    for (int i = 0; i < 5; ++i)
        f.c->AutosaveStep([&] { record.Process(engine, undo, xml + L".next", pack + L".next", false); });
    ASSERT_TRUE(job.get());
    ASSERT_EQ(engine->LayerAt(0)->Img32().PixelGetAverage(300, 200, 0).argb, later.argb);

    CVazavEngine opened(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(CVazavFileQVP::Open(&opened, package, nullptr, nullptr, nullptr));
    ASSERT_EQ(opened.LayerNum(), engine->LayerNum());
    for (int y : {0, 200, 399})
        for (int x : {0, 300, 599})
            EXPECT_EQ(opened.LayerAt(0)->Img32().PixelGetAverage(x, y, 0).argb, saved.argb) << x << "," << y;
}

} // namespace
} // namespace zelk

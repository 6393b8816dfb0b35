// The onion-skin colour dialog and the playback window, on a driven clock: every tick
// is called by the test, the window's own timer stays stopped.
#include "app/canvas/dialog_onion.h"

#include "_vazav/document/engine_animation.h"
#include "canvas_fixture.h"
#include "zelk/core/libzelk_sys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

uint64_t g_now = 0;
uint64_t Now() { return g_now; }

uint32_t Argb(const zelk::CImage32& image, int x, int y) { return image.PixelGet(x, y).argb; }
int Red(uint32_t c) { return int(c >> 16 & 0xFF); }
int Green(uint32_t c) { return int(c >> 8 & 0xFF); }
int Blue(uint32_t c) { return int(c & 0xFF); }

class OnionPlay : public canvas_test::CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        g_now = 1000000;
        zelk::NSetTickSource(&Now);
    }
    void TearDown() override
    {
        play.reset();
        CanvasFixture::TearDown();
        zelk::NSetTickSource(nullptr);
    }

    // A document whose root layers, bottom first, are filled flat with the colours and
    // hold for the given frame lengths; the edits lie well in the past.
    void Frames(const std::vector<uint32_t>& colours, const std::vector<int>& lengths = {})
    {
        Open(32);
        zelk::CVazavEngine* e = C().Core();
        for (size_t i = 0; i < colours.size(); ++i) {
            zelk::CVazavLayer* layer = &Layer();
            if (i > 0) {
                int position = -1;
                layer = e->AddLayer32(&position, false, false);
                ASSERT_NE(layer, nullptr);
            }
            layers.push_back(layer);
            Paint(i, colours[i]);
            if (i < lengths.size()) layer->SetFrameNum(lengths[i]);
        }
        ASSERT_EQ(e->Animation()->GetFrameLayerIndex().size(), colours.size());
        g_now += 5000;
    }
    void Paint(size_t i, uint32_t colour)
    {
        layers[i]->Img32().Fill(zelk::MakeBpp32(colour));
        layers[i]->Edit();
    }

    // The playback window on the test's canvas, shown, laid out at its first tick.
    void Player()
    {
        play = std::make_unique<DialogOnionPlay>(nullptr, [this] { return window.get(); });
        play->Timer()->stop();
        play->resize(240, 200);
        play->show();
        QCoreApplication::processEvents();
        g_now += 300;
    }
    void Tick(uint64_t ms = 125)
    {
        play->timerAnim();
        g_now += ms;
    }
    WidgetOnionFrame& F() { return *play->Frame(); }
    uint32_t Centre()
    {
        return Argb(F().FrameImage(), F().FrameImage().Width() / 2, F().FrameImage().Height() / 2);
    }
    size_t FrameBytes() { return size_t(F().FrameImage().Width()) * size_t(F().FrameImage().Height()) * 4; }

    std::vector<zelk::CVazavLayer*> layers;
    std::unique_ptr<DialogOnionPlay> play;
};

} // namespace

// The rate list as the window offers it: entry text, rate, and the timer interval
// choosing it sets (1000 / rate, truncated).
TEST_F(OnionPlay, RateListTextsRatesAndIntervals)
{
    struct Row {
        const char* text;
        int fps, interval;
    };
    const Row rows[] = {
        {"60 fps (16 ms)", 60, 16},  {"30 fps (33 ms)", 30, 33},   {"24 fps (42 ms)", 24, 41},
        {"12 fps (83 ms)", 12, 83},  {"10 fps (100 ms)", 10, 100}, {" 8 fps (125 ms)", 8, 125},
        {" 6 fps (167 ms)", 6, 166}, {" 5 fps (200 ms)", 5, 200},  {" 4 fps (250 ms)", 4, 250},
        {" 3 fps (333 ms)", 3, 333}, {" 2 fps (500 ms)", 2, 500},  {" 1 fps (1000 ms)", 1, 1000},
    };
    Frames({0xFFFF0000u});
    Player();
    QComboBox* combo = play->Combo();
    ASSERT_EQ(combo->count(), 12);
    EXPECT_EQ(combo->maxVisibleItems(), 20);
    EXPECT_EQ(play->GetFpsIndex(), 0);
    EXPECT_EQ(play->Timer()->interval(), 125) << "the interval before any choice";
    for (int i = 0; i < 12; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.text);
        EXPECT_EQ(combo->itemText(i), QString(r.text));
        EXPECT_EQ(DialogOnionPlay::GetFps(i), r.fps);
        // Choosing an entry sets the timer and the document's own rate.
        combo->setCurrentIndex(i == 0 ? 1 : 0);
        combo->setCurrentIndex(i);
        EXPECT_EQ(play->Timer()->interval(), r.interval);
        EXPECT_EQ(C().Engine().Animation()->Fps(), r.fps);
        // The rate selects its entry again from elsewhere.
        play->SetFpsIndex((i + 5) % 12);
        play->SetFps(r.fps);
        EXPECT_EQ(play->GetFpsIndex(), i);
    }
    // Rates the list lacks leave the choice alone; indexes outside it mean 8 fps.
    for (int fps : {7, 0, -3, 25, 120}) {
        play->SetFpsIndex(4);
        play->SetFps(fps);
        EXPECT_EQ(play->GetFpsIndex(), 4) << fps;
    }
    for (int index : {12, -1, 1000, -1000}) EXPECT_EQ(DialogOnionPlay::GetFps(index), 8) << index;
}

TEST_F(OnionPlay, CelHoldsForItsFrameLengthThenTheLoopMovesOn)
{
    Frames({0xFFFF0000u, 0xFF0000FFu}, {3, 1});
    Player();
    const struct {
        int positionAfter;
        uint32_t shown;
    } ticks[] = {{0, 0xFFFF0000u}, {0, 0xFFFF0000u}, {1, 0xFFFF0000u}, {2, 0xFF0000FFu},
                 {2, 0xFFFF0000u}, {2, 0xFFFF0000u}, {3, 0xFFFF0000u}, {4, 0xFF0000FFu}};
    int n = 0;
    for (const auto& t : ticks) {
        Tick();
        ++n;
        EXPECT_EQ(F().Position(), t.positionAfter) << "tick " << n;
        EXPECT_EQ(Centre(), t.shown) << "tick " << n;
    }
    // The frame carries its one-pixel dark outline; the inside is the flat colour.
    const zelk::CImage32& f = F().FrameImage();
    ASSERT_GT(f.Width(), 4);
    for (const uint32_t edge :
         {Argb(f, 0, 0), Argb(f, 0, f.Height() / 2), Argb(f, f.Width() - 1, f.Height() - 1)}) {
        EXPECT_NEAR(Blue(edge), 191, 2) << std::hex << edge;
        EXPECT_EQ(edge >> 24, 0xFFu);
    }
    EXPECT_EQ(Argb(f, 1, 1), 0xFF0000FFu);
    // The picture: a white-to-grey ramp from top to bottom, the frame centred on it.
    const QImage shown = F().grab().toImage();
    const int vw = F().ViewImage().Width(), vh = F().ViewImage().Height();
    ASSERT_EQ(shown.width(), vw);
    ASSERT_GT(vw, f.Width() + 2) << "the frame leaves a margin beside it";
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    const uint32_t bottom = shown.pixel(0, vh - 1) & 0xFFFFFFu;
    EXPECT_NEAR(int(bottom & 0xFF), 0x80, 2) << std::hex << bottom;
    EXPECT_EQ(bottom >> 16, bottom & 0xFF);
    EXPECT_GT(Blue(shown.pixel(0, vh / 2)), Blue(shown.pixel(0, vh - 1)));
    EXPECT_EQ(shown.pixel(vw / 2 - f.Width() / 2 + 1, vh / 2 - f.Height() / 2 + 1) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(shown.pixel(vw / 2 - f.Width() / 2 - 1, vh / 2), shown.pixel(0, vh / 2)) << "left of the frame";
    // Unticking Play freezes picture and position.
    play->Play()->setChecked(false);
    for (int i = 0; i < 4; ++i) Tick();
    EXPECT_EQ(F().Position(), 4);
    EXPECT_EQ(Centre(), 0xFF0000FFu);
}

// With the first frame as background, B and C play, each over A; A's edit empties the
// cache only once A has been still for a second, and the loop starts again at B.
TEST_F(OnionPlay, BackgroundFrameUnderEveryFrameAndItsEditRestartsTheLoop)
{
    Frames({0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu});
    C().Core()->Animation()->SetBaseLayer(true);
    Player();
    Tick();
    const uint32_t b = Centre();
    EXPECT_EQ(Blue(b), 0) << std::hex << b << ": B over red A, not over white";
    EXPECT_GT(Red(b), 0x60);
    EXPECT_GT(Green(b), 0x60);
    Tick();
    EXPECT_EQ(Centre(), 0xFF0000FFu) << "C covers A";
    Tick();
    EXPECT_EQ(Centre(), b);
    EXPECT_TRUE(F().LastFromCache());
    Tick();
    EXPECT_EQ(F().Position(), 4);

    Paint(0, 0xFF00FF00u);
    Tick(500);
    EXPECT_EQ(F().Position(), 5) << "a background edit younger than a second changes nothing";
    EXPECT_TRUE(F().LastFromCache());
    g_now += 501;
    Tick();
    EXPECT_EQ(F().Position(), 1) << "restarted at B, then stepped";
    EXPECT_FALSE(F().LastFromCache());
    EXPECT_EQ(F().CachedFrames(), 1);
    const uint32_t b2 = Centre();
    EXPECT_LT(Red(b2), 0x10) << std::hex << b2 << ": B over the new green A";
    EXPECT_GT(Green(b2), 0xF0);
}

TEST_F(OnionPlay, CacheReusesFramesAndTheTitleReportsIt)
{
    Frames({0xFFFF0000u, 0xFF0000FFu});
    Player();
    for (int i = 0; i < 2; ++i) Tick();
    EXPECT_FALSE(F().LastFromCache());
    Tick();
    EXPECT_TRUE(F().LastFromCache());
    EXPECT_EQ(F().CachedFrames(), 2);
    Tick();
    const QString mb = QString::number(double(2 * FrameBytes()) / 1048576.0, 'f', 2);
    EXPECT_EQ(play->windowTitle(), "8.0 fps -> " + mb + " MB (Cached)");

    // A quality change empties the cache and keeps the position.
    const int position = F().Position();
    play->HighQuality()->click();
    EXPECT_EQ(F().CachedFrames(), 0);
    EXPECT_EQ(F().Position(), position);
    EXPECT_FALSE(play->HighQuality()->isChecked());
    // A frame edited within the last second holds the loop; it is shown once it rests.
    Tick();
    const uint64_t edited = g_now;
    Paint(1, 0xFF00FF00u);
    const int held = F().Position();
    for (int i = 0; i < 4; ++i) Tick(200);
    g_now = edited + 999;
    Tick();
    EXPECT_EQ(F().Position(), held);
    EXPECT_EQ(Centre(), 0xFFFF0000u) << "the frame before stays up";
    g_now = edited + 1000;
    Tick();
    EXPECT_EQ(F().Position(), held + 1);
    EXPECT_EQ(Centre(), 0xFF00FF00u);
}

// The cache keeps to its byte budget by dropping the frames stored first; a frame
// larger than the budget is shown but never kept.
TEST_F(OnionPlay, CacheKeepsToItsByteBudget)
{
    Frames({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u});
    Player();
    Tick();
    const size_t one = FrameBytes();
    ASSERT_GT(one, 0u);
    ASSERT_EQ(F().CacheBytes(), one);
    F().SetCacheByteCap(one * 2 + one / 2);
    Tick();
    Tick();
    EXPECT_EQ(F().CachedFrames(), 2);
    EXPECT_LE(F().CacheBytes(), one * 2 + one / 2);
    Tick();
    Tick();
    EXPECT_EQ(F().Position(), 5);
    EXPECT_EQ(Centre(), 0xFFFF0000u);
    EXPECT_FALSE(F().LastFromCache()) << "frame 0 was dropped first";
    Tick();
    EXPECT_FALSE(F().LastFromCache()) << "frame 1 went next";
    EXPECT_EQ(F().CachedFrames(), 2);

    F().SetCacheByteCap(one - 1);
    F().InitCache();
    for (int i = 0; i < 4; ++i) Tick();
    EXPECT_EQ(F().CachedFrames(), 0);
    EXPECT_EQ(F().CacheBytes(), 0u);
    EXPECT_EQ(Centre(), 0xFF00FF00u) << "frame 1, drawn though not kept";
}

// While something else works on the document the tick renders nothing and does not
// advance; it never waits for the work.
TEST_F(OnionPlay, BusyDocumentSkipsTheTick)
{
    Frames({0xFFFF0000u, 0xFF0000FFu});
    Player();
    Tick();
    ASSERT_EQ(F().Position(), 1);
    const struct {
        const char* what;
        std::function<void()> begin, end;
    } cases[] = {
        {"brush thread",
         [this] {
             window->Thread()->SetPause(true);
             window->Thread()->Push(zelk::HeronCanvasThread::EventPress, 1, 1, 0.5, -1,
                                    zelk::HeronCanvas::TouchMouse);
             ASSERT_TRUE(C().ThreadBusy().load());
         },
         [this] {
             window->Thread()->Push(zelk::HeronCanvasThread::EventRelease, 1, 1, 0, -1,
                                    zelk::HeronCanvas::TouchMouse);
             window->Thread()->SetPause(false);
             Drain();
         }},
        {"long operation", [this] { C().Core()->SetWorking(true); },
         [this] { C().Core()->SetWorking(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        F().InitCache();
        const int position = F().Position();
        const uint32_t shown = Centre();
        c.begin();
        for (int i = 0; i < 3; ++i) Tick();
        EXPECT_EQ(F().Position(), position);
        EXPECT_EQ(F().CachedFrames(), 0) << "nothing rendered";
        EXPECT_EQ(Centre(), shown);
        c.end();
        g_now += 2000;
        Tick();
        EXPECT_EQ(F().Position(), position + 1);
        EXPECT_EQ(F().CachedFrames(), 1);
    }
}

TEST_F(OnionPlay, NoCanvasOrAClosedOneShowsNothing)
{
    Frames({0xFFFF0000u, 0xFF0000FFu});
    Player();
    Tick();
    ASSERT_EQ(Centre(), 0xFFFF0000u);
    window.reset();
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_EQ(F().FrameImage().Width(), 1);
    EXPECT_EQ(F().FrameImage().Height(), 1);
    EXPECT_EQ(Argb(F().FrameImage(), 0, 0) >> 24, 0u);
    EXPECT_EQ(F().Position(), 1);
    // The rate still sets the timer without a document; the picture still paints.
    play->SetFpsIndex(3);
    EXPECT_EQ(play->Timer()->interval(), 83);
    play->repaint();
    // Its cache is emptied through the window, as the panel refresh does.
    play->InitCache();
    EXPECT_EQ(F().CachedFrames(), 0);
}

TEST_F(OnionPlay, ResizeRestartsAtTheFirstFrameAfterAQuarterSecond)
{
    Frames({0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u});
    Player();
    for (int i = 0; i < 4; ++i) Tick();
    const int before = F().FrameImage().Width();
    ASSERT_EQ(F().Position(), 4);
    play->resize(400, 360);
    QCoreApplication::processEvents();
    Tick(249);
    Tick(1);
    EXPECT_EQ(F().Position(), 6) << "the request waits a quarter second";
    Tick();
    EXPECT_EQ(F().Position(), 1) << "laid out again, then frame 0 shown";
    EXPECT_EQ(Centre(), 0xFFFF0000u);
    EXPECT_GT(F().FrameImage().Width(), before);
    EXPECT_EQ(F().ViewImage().Width(), F().width());
    // Maximizing asks for the same restart, a quarter second later.
    Tick();
    Tick();
    ASSERT_EQ(F().Position(), 3);
    play->setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    Tick(249);
    EXPECT_EQ(F().Position(), 4);
    g_now += 1;
    Tick();
    EXPECT_EQ(F().Position(), 1);
    EXPECT_EQ(Centre(), 0xFFFF0000u);
}

// The swatches store a picked colour at once; the command puts both back unless the
// dialog is accepted.
TEST_F(OnionPlay, ColourDialogKeepsColoursOnlyWhenAccepted)
{
    Open(32);
    zelk::CVazavSystem* system = zelk::HM()->System();
    const uint32_t prev = system->OnionPrevColor(), next = system->OnionNextColor();
    WidgetOnionColor::SetColorChooser([](QColor& c) {
        c = QColor(0x12, 0x34, 0x56);
        return true;
    });
    onDialog = [this](QDialog* d) {
        auto* dialog = qobject_cast<DialogOnionColor*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Onion Skin Settings");
        for (int kind : {0, 1}) {
            WidgetOnionColor* swatch = dialog->Swatch(kind);
            ASSERT_EQ(swatch->Kind(), kind);
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(swatch, &press);
            swatch->repaint();
        }
        // Picked colours show at once, before the answer.
        EXPECT_EQ(zelk::HM()->System()->OnionPrevColor(), 0xFF123456u);
        EXPECT_EQ(zelk::HM()->System()->OnionNextColor(), 0xFF123456u);
    };
    const struct {
        int answer;
        uint32_t prevAfter, nextAfter;
    } rows[] = {{QDialog::Rejected, prev, next}, {QDialog::Accepted, 0xFF123456u, 0xFF123456u}};
    for (const auto& r : rows) {
        system->SetOnionPrevColor(prev);
        system->SetOnionNextColor(next);
        answers = {r.answer};
        EXPECT_EQ(ExecOnionColorDialog(nullptr, [this] { return window.get(); }), r.answer);
        EXPECT_EQ(system->OnionPrevColor(), r.prevAfter) << r.answer;
        EXPECT_EQ(system->OnionNextColor(), r.nextAfter) << r.answer;
    }
    WidgetOnionColor::SetColorChooser(nullptr);
    system->SetOnionPrevColor(prev);
    system->SetOnionNextColor(next);
}

// Frames rendered between ticks are the ones the ticks would draw themselves: a loop played
// with the application's events running between its ticks takes its frames from those
// renders and shows, pixel for pixel, what a loop played without them renders in the tick.
TEST_F(OnionPlay, FramesRenderedAheadAreTheTicksOwn)
{
    Frames({0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u});
    // A left half of another colour, so that a frame scaled or placed amiss shows.
    for (size_t i = 0; i < layers.size(); ++i) {
        zelk::CImage32* tile = layers[i]->Img32().TileAlloc(0, 0);
        ASSERT_NE(tile, nullptr);
        tile->Fill(0, 0, 16, 32, zelk::MakeBpp32(0xFF000000u | uint32_t(40 * (i + 1))), 255);
        layers[i]->Edit();
    }
    g_now += 5000;
    Player();
    const auto pixels = [this] {
        const zelk::CImage32& f = F().FrameImage();
        std::vector<uint32_t> p;
        for (int y = 0; y < f.Height(); ++y)
            for (int x = 0; x < f.Width(); ++x) p.push_back(Argb(f, x, y));
        return p;
    };
    std::vector<std::vector<uint32_t>> ahead, own;
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        Tick();
        ahead.push_back(pixels());
    }
    EXPECT_EQ(F().FramesTakenAhead(), 3);
    EXPECT_FALSE(F().LastFromCache()) << "a frame rendered ahead counts as rendered";
    F().InitCache();
    for (int i = 0; i < 3; ++i) {
        Tick();
        own.push_back(pixels());
    }
    EXPECT_EQ(F().FramesTakenAhead(), 3) << "no events ran between these ticks";
    ASSERT_EQ(ahead.size(), own.size());
    for (size_t i = 0; i < ahead.size(); ++i) {
        EXPECT_GT(ahead[i].size(), 16u);
        EXPECT_TRUE(ahead[i] == own[i]) << "frame " << i;
    }
    EXPECT_NE(ahead[0], ahead[1]);

    // Renders under way keep to the cache's byte budget: below one canvas-sized picture,
    // none is made and the ticks render for themselves.
    F().SetCacheByteCap(32 * 32 * 4 - 1);
    F().InitCache();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        Tick();
        EXPECT_TRUE(pixels() == own[size_t(i)]) << "frame " << i;
    }
    EXPECT_EQ(F().FramesTakenAhead(), 3);
}

// A new animation canvas gives every frame a folder of its own, and a stroke marks only
// the layer it lands on: an edit inside a frame's folder still holds the loop while it is
// young and then plays anew, and one inside the background frame's folder empties the
// cache as the background's own edit does.
TEST_F(OnionPlay, EditInsideAFrameFolderCountsAsTheFramesEdit)
{
    Open(32);
    zelk::CVazavEngine* e = C().Core();
    zelk::class_array<zelk::CImage32, zelk::CVazavEngine::LAYER_MAX> images;
    for (const uint32_t colour : {0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu}) {
        zelk::CImage32* image = images.add();
        image->Resize(32, 32);
        image->Fill(zelk::MakeBpp32(colour));
    }
    e->Initialize(images, true);
    ASSERT_EQ(e->Animation()->GetFrameLayerIndex(), (std::vector<int>{1, 3, 5}));
    const auto paintInside = [e](int frame, uint32_t colour) {
        zelk::CVazavLayer* inner = e->LayerAt(frame * 2);
        ASSERT_FALSE(inner->IsFolder());
        inner->Img32().Fill(zelk::MakeBpp32(colour));
        inner->Edit();
    };
    g_now += 5000;
    Player();
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_TRUE(F().LastFromCache());

    paintInside(2, 0xFFFFFF00u);
    const uint64_t edited = g_now;
    Tick();
    EXPECT_EQ(F().Position(), 5) << "waits on the frame being drawn";
    g_now = edited + 1000;
    Tick();
    EXPECT_EQ(F().Position(), 6);
    EXPECT_FALSE(F().LastFromCache());
    EXPECT_EQ(Centre(), 0xFFFFFF00u) << std::hex << Centre();

    e->Animation()->SetBaseLayer(true);
    F().InitCache();
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_TRUE(F().LastFromCache());
    paintInside(0, 0xFF00FFFFu);
    g_now += 1001;
    Tick();
    EXPECT_EQ(F().Position(), 1) << "restarted at the first frame over the background, then stepped";
    EXPECT_FALSE(F().LastFromCache());
    EXPECT_EQ(F().CachedFrames(), 1);
    const uint32_t over = Centre();
    EXPECT_EQ(Red(over), 0) << std::hex << over << ": half-green over the new cyan background";
    EXPECT_GT(Blue(over), 0x70);
}

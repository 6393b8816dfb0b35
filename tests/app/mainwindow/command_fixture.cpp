/*
 * Builds one fixed document of eight layers, runs edits on a copy in the main window and on a
 * windowless twin, and compares the two exactly. Both copies come from BuildDocument, run through
 * the canvas's RunEdit, so they start equal and with an empty undo history. Snapshot turns a
 * document into text and widened pixels, and SameDocument names the first kind of difference it
 * finds. The brush and the colour live behind zelk::HM(), outside either document, so code that
 * replaces one has to put it back. HoldStroke keeps the brush thread busy until ReleaseStroke,
 * which TearDown calls if a test has not.
 */
#include "tests/app/mainwindow/command_fixture.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/edit/edit_select_shape.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/layer_overlay.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/dialog_debug.h"
#include "app/shell/window_state_manager.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QThread>

#include <cstring>
#include <sstream>

namespace cmdfix {

namespace {

using zelk::CVazavEngine;
using zelk::CVazavLayer;

// Pixel values that differ from their neighbours, so that a flip, a shift or a
// conversion shows in the comparison.
zelk::CImage32 ColourImage(int w, int h)
{
    zelk::CImage32 img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Every third diagonal is fully transparent; elsewhere alpha runs from 136 to 255. At
            // (1, 0) it is 255 - 3 = 252 and red is 7, which gives 0xFC070000, the value the
            // fixture's own test looks for.
            const uint8_t a = uint8_t((x + y) % 3 == 0 ? 0 : 255 - (x * 3 + y) % 120);
            const uint32_t argb = uint32_t(a) << 24 | uint32_t((x * 7) & 255) << 16 |
                                  uint32_t((y * 11) & 255) << 8 | uint32_t((x * y) & 255);
            img.PixelSet(x, y, zelk::MakeBpp32(a ? argb : 0u));
        }
    return img;
}

// A grey ramp that steps by 5 across and by 3 down. A sum from 256 to 300 wraps in the cast to 8
// bits, so (50, 10) gives 280 - 256 = 24, and a sum above 300 gives 0, which blanks the lower
// right part.
zelk::CImage8 GreyImage(int w, int h)
{
    zelk::CImage8 img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.PixelSet(x, y, zelk::TBpp8{uint8_t(x * 5 + y * 3 > 300 ? 0 : x * 5 + y * 3)});
    return img;
}

zelk::CImage1 ToneImage(int w, int h)
{
    zelk::CImage1 img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.PixelSet(x, y, zelk::TBpp1{uint8_t(((x / 3) ^ (y / 2)) & 1)});
    return img;
}

void Place(CVazavEngine& e, int index, const wchar_t* name, int parent)
{
    CVazavLayer* l = e.LayerAt(index);
    l->SetName(name);
    l->SetParentID(parent);
}

// Reads the pixels row by row, so that one comparison serves each image type. The pixel at (x, y)
// lands at index y * width + x, which turns a reported index back into a position.
template <class TImage>
std::vector<uint64_t> Pixels(const TImage& img)
{
    std::vector<uint64_t> out;
    out.reserve(size_t(img.Width()) * size_t(img.Height()));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const auto p = img.PixelGetAverage(x, y, 0);
            // Zeroed first, because the copy fills only as many bytes as the pixel has; leftover
            // bytes would make equal pixels compare as different.
            uint64_t v = 0;
            static_assert(sizeof p <= sizeof v, "a pixel fits 64 bits");
            std::memcpy(&v, &p, sizeof p);
            out.push_back(v);
        }
    return out;
}

std::string Narrow(const std::wstring& s)
{
    std::string out;
    for (wchar_t c : s) out += c < 128 ? char(c) : '?';
    return out;
}

// Writes one layer on a single line without the line end, which Snapshot adds. SameDocument
// compares line by line, so a property printed here becomes part of the comparison and its label
// names it in a failure.
void Describe(std::ostringstream& s, const CVazavLayer& l)
{
    const zelk::CVazavLayerProp& p = l.Prop();
    s << "\"" << Narrow(p.m_name) << "\" id " << p.m_id << " parent " << p.m_parentId << " kind "
      << int(p.m_type) << " size " << l.Width() << "x" << l.Height() << " mode " << int(p.m_mode) << " lumi "
      << p.m_lumi << " visible " << p.m_visible << " alpha " << int(p.m_alpha) << " colour " << std::hex
      << p.m_color.argb << std::dec << " draft " << p.m_draft << " locked " << p.m_locked << " clipping "
      << p.m_clipping << " protect " << p.m_protectAlpha << " frames " << p.m_frameNum << " open "
      << p.m_openFolder << " op " << int(p.m_op) << " linked " << p.m_maskLinked << " at " << p.m_ofsX << ","
      << p.m_ofsY << " masking " << p.m_masking << " type " << p.m_maskingType << " halftone "
      << int(p.m_halftoneType) << "/" << p.m_halftoneLine << "/" << p.m_halftoneDensityType << "/"
      << p.m_halftoneDensityValue << " aa " << int(p.m_aa);
    const auto& materials = l.Overlay().Materials();
    for (int m = 0; m < materials.count(); ++m) {
        const zelk::CVazavLayerOverlayProp& q = materials.item(m)->Prop();
        s << " material " << int(materials.item(m)->Kind()) << " at " << q.m_x1 << "," << q.m_y1 << "-"
          << q.m_x2 << "," << q.m_y2 << " line " << q.m_lineWidth << " colour " << std::hex << q.m_color.argb
          << std::dec;
    }
    if (l.IsText()) s << " text at " << l.Text().OfsX() << "," << l.Text().OfsY();
    if (const zelk::CVazavLayerMask* m = l.Mask())
        s << " mask at " << m->OfsX() << "," << m->OfsY() << " enabled " << m->Enabled() << " size "
          << m->Width() << "x" << m->Height();
}

// Adds the layer's pixels and then its mask, named by stack index. A layer that is neither a
// bitmap, a text nor a pen layer adds no pixels. SameDocument pairs the images by position, so
// this order matters.
void AddImages(NDocSnapshot& snap, int i, const CVazavLayer& l)
{
    const std::string name = "layer " + std::to_string(i);
    switch (l.Type()) {
    case zelk::Layer1Bpp: snap.images.emplace_back(name, Pixels(l.Img1())); break;
    case zelk::Layer8Bpp: snap.images.emplace_back(name, Pixels(l.Img8())); break;
    case zelk::Layer16Bpp: snap.images.emplace_back(name, Pixels(l.Img16())); break;
    case zelk::Layer64Bpp: snap.images.emplace_back(name, Pixels(l.Img64())); break;
    default:
        if (l.TypeBitmap() || l.IsText() || l.IsPen()) snap.images.emplace_back(name, Pixels(l.Img32()));
        break;
    }
    if (const zelk::CVazavLayerMask* m = l.Mask())
        snap.images.emplace_back("mask " + std::to_string(i), Pixels(m->Img()));
}

} // namespace

// Tests done before the clock, so a condition that already holds returns at once. Between tests it
// handles Qt events on the calling thread, which lets queued work arrive, and sleeps a millisecond
// so that worker threads get time.
bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 5000) return false;
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return true;
}

// Builds the stack by position: a new layer lands above the current one and becomes current, so
// the order of the calls decides every index. After the images and the text layer the stack is
// Layer 1, colour, grey, tone, masked, text at 0 to 5. The folder above grey takes index 3 and
// moves the last three up by one, which is why kText is right only after it.
void BuildDocument(zelk::CVazavEditContext& e)
{
    CVazavEngine& d = *e.Core();
    zelk::CImage32 colour = ColourImage(120, 80), masked = ColourImage(90, 70);
    zelk::CImage8 grey = GreyImage(110, 90);
    zelk::CImage1 tone = ToneImage(130, 60);
    // Every layer at the root first, each above the last; then a folder above "grey" and
    // one above "text", and the layers below each moved into it.
    d.SetActive(0);
    zelk::EventLayerAdd(e, &colour, 7, 5, "colour");
    zelk::EventLayerAdd(e, &grey, 0, 0, "grey");
    zelk::EventLayerAdd(e, &tone, 4, 30, "tone");
    zelk::EventLayerAdd(e, &masked, 40, 20, "masked");
    zelk::EventLayerAddLM(e);
    if (zelk::CVazavLayerMask* m = d.LayerAt(d.ActiveIndex())->Mask()) {
        auto& img = m->Img();
        // Paints squares of 8 x 8 in a checker pattern and skips the others. (9, 9) lies in square
        // (1, 1), an even sum, and gets 1000 + 873 + 117 = 1990; (8, 0) lies in square (1, 0) and
        // is skipped.
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x)
                if ((x / 8 + y / 8) % 2 == 0) {
                    auto* tile = img.TileAlloc(x / zelk::IMAGE_TILE_SIZE, y / zelk::IMAGE_TILE_SIZE);
                    if (tile)
                        tile->PixelSetNC(x % zelk::IMAGE_TILE_SIZE, y % zelk::IMAGE_TILE_SIZE,
                                         zelk::TBpp16{uint16_t(1000 + x * 97 + y * 13)});
                }
    }
    zelk::EventLayerAdd(e, zelk::LayerAddText);
    d.SetActive(kGrey);
    zelk::EventLayerAdd(e, zelk::LayerAddFolder);
    d.SetActive(kText);
    zelk::EventLayerAdd(e, zelk::LayerAddFolder);
    const int a = d.LayerAt(kFolderA)->ID(), b = d.LayerAt(kFolderB)->ID();
    Place(d, kLayer1, L"Layer 1", a);
    Place(d, kColour, L"colour", a);
    Place(d, kGrey, L"grey", a);
    Place(d, kFolderA, L"A", zelk::LAYER_PARENT_NONE);
    Place(d, kTone, L"tone", b);
    Place(d, kMasked, L"masked", b);
    Place(d, kText, L"text", b);
    Place(d, kFolderB, L"B", zelk::LAYER_PARENT_NONE);
    d.Animation()->SetEnabled(true);
    zelk::EventSelectRect(e, kSelX, kSelY, kSelW, kSelH, kSelW, kSelH, zelk::SelectOpNew);
    d.SetActive(kColour);
    d.UpdateCopy();
    d.UpdateCopySelect();
    d.UpdateCopyLM();
    // Has to stay the last call: the edits above may have recorded steps, and the fixture's counts
    // start from 0.
    e.Undo()->Clear();
}

// Works from the bottom layer up. An asterisk after the index marks a selected layer, a document
// without layers reports -1 as current, and a selection is listed only when there is one, so its
// absence is also a difference.
NDocSnapshot Snapshot(const zelk::CVazavEngine& e)
{
    NDocSnapshot snap;
    std::ostringstream s;
    s << "canvas " << e.Width() << "x" << e.Height() << " dpi " << e.Dpi() << " layers " << e.LayerNum()
      << " current " << (e.LayerNum() > 0 ? e.ActiveIndex() : -1) << " animation " << e.Animation()->Enabled()
      << " frame " << e.Animation()->CurrentFrame() << "\n";
    for (int i = 0; i < e.LayerNum(); ++i) {
        const CVazavLayer& l = *e.LayerAt(i);
        s << i << (e.Layers().selected(i) ? "* " : ": ");
        Describe(s, l);
        s << "\n";
        AddImages(snap, i, l);
    }
    if (const zelk::CVazavSelect* sel = e.CurrentSelect()) {
        s << "selection kind " << sel->Kind() << " size " << sel->Mask().Width() << "x"
          << sel->Mask().Height() << "\n";
        snap.images.emplace_back("selection", Pixels(sel->Mask()));
    }
    snap.text = s.str();
    return snap;
}

::testing::AssertionResult SameDocument(const NDocSnapshot& expected, const NDocSnapshot& actual)
{
    if (expected.text != actual.text) {
        // Only the lines that differ, each as expected and as found.
        std::istringstream a(expected.text), b(actual.text);
        std::string x, y, diff;
        while (true) {
            // The single | reads both streams in every round; || would skip the second read
            // whenever the first succeeds, and the lines would no longer be paired.
            const bool more = bool(std::getline(a, x)) | bool(std::getline(b, y));
            if (!more) break;
            if (x != y) diff += "expected: " + x + "\n   found: " + y + "\n";
            x.clear();
            y.clear();
        }
        return ::testing::AssertionFailure() << "properties differ\n" << diff;
    }
    if (expected.images.size() != actual.images.size())
        return ::testing::AssertionFailure()
               << expected.images.size() << " images expected, " << actual.images.size() << " found";
    for (size_t i = 0; i < expected.images.size(); ++i) {
        const auto& [name, want] = expected.images[i];
        const auto& got = actual.images[i].second;
        if (name != actual.images[i].first)
            return ::testing::AssertionFailure()
                   << "image " << i << " is " << actual.images[i].first << ", expected " << name;
        if (want.size() != got.size())
            return ::testing::AssertionFailure()
                   << name << ": " << got.size() << " pixels, expected " << want.size();
        // n counts the differing pixels and first keeps the index of the earliest, since n++ == 0
        // holds only once. In an image 150 wide, index 603 is x 3, y 4.
        size_t n = 0, first = 0;
        for (size_t k = 0; k < want.size(); ++k)
            if (want[k] != got[k] && n++ == 0) first = k;
        if (n)
            return ::testing::AssertionFailure()
                   << name << ": " << n << " pixels differ, the first at index " << first << ": " << std::hex
                   << got[first] << " for " << want[first];
    }
    return ::testing::AssertionSuccess();
}

// Searches from the bottom, so of two layers with the same name the lower one is returned.
zelk::CVazavLayer* LayerNamed(const zelk::CVazavEngine& e, const std::wstring& name)
{
    for (int i = 0; i < e.LayerNum(); ++i)
        if (e.LayerAt(i)->Name() == name) return e.LayerAt(i);
    return nullptr;
}

// ---- the twin ----

NTwin::NTwin() : m_canvas(std::make_unique<zelk::HeronCanvas>(zelk::HM()))
{
    m_canvas->Initialize(kWidth, kHeight, zelk::Layer32Bpp, kDpi);
    m_canvas->RunEdit(&BuildDocument);
}

const zelk::CVazavEngine& NTwin::Engine() const { return m_canvas->Engine(); }

bool NTwin::Run(const std::function<void(zelk::CVazavEditContext&)>& action)
{
    return m_canvas->RunEdit(action) == zelk::THeronGuard::Done;
}

NDocSnapshot NTwin::Snap() const { return Snapshot(Engine()); }

// Undone() is zero or negative: with three recorded steps and one undone, Count() is 3 and
// Undone() is -1, so 2 steps can be undone and 1 redone.
int NTwin::UndoSteps() const
{
    const zelk::CVazavUndo* u = m_canvas->Data()->Undo();
    return u->Count() + u->Undone();
}

int NTwin::RedoSteps() const { return -m_canvas->Data()->Undo()->Undone(); }
void NTwin::Undo() { m_canvas->OnUndo(); }
void NTwin::Redo() { m_canvas->OnRedo(); }

// The old colour is saved in the initialiser, before the body overwrites it. Nested values have to
// end in the reverse order of their creation to bring the first colour back.
NForegroundColour::NForegroundColour(uint32_t argb) : m_before(zelk::HM()->Control()->Color().argb)
{
    zelk::HM()->Control()->SetColor(zelk::MakeBpp32(argb));
}

NForegroundColour::~NForegroundColour() { zelk::HM()->Control()->SetColor(zelk::MakeBpp32(m_before)); }

// ---- the window ----

void CommandFixture::SetUp()
{
    m_window = std::make_unique<NWindow>(1);
    // Shown, so that the canvas window has its size and a press lands on the canvas.
    W()->resize(900, 700);
    W()->show();
    m_canvas = new WidgetCanvas(nullptr, nullptr);
    ASSERT_TRUE(m_canvas->Initialize(kWidth, kHeight, kDpi, zelk::Layer32Bpp));
    W()->AfterInitChild(m_canvas, L"fixture");
    ASSERT_EQ(W()->AC(), m_canvas);
    ASSERT_TRUE(Run(&BuildDocument));
    QCoreApplication::processEvents();
    m_canvas->onResize();
    m_canvas->onUpdate();
    // The window lays its docks out once more when it has settled (tabbing some of them
    // away); a test that reads which panels are shown starts after that pass.
    if (const WindowStateManager* state = W()->findChild<WindowStateManager*>())
        ASSERT_TRUE(WaitFor([state] { return !state->Restoring(); })) << "the window never settled";
    m_debug = CreateDialogDebug();
    m_debug->SetAddLog(true);
    m_debug->onClear(false);
    ASSERT_EQ(UndoSteps(), 0);
    ASSERT_EQ(Engine().LayerNum(), kLayerCount);
}

// The stroke is released first, while the window and its canvas still exist. The hook answers
// prompts during the closing, deferred deletions are then carried out, and only after that is the
// hook removed and the window destroyed.
void CommandFixture::TearDown()
{
    if (m_canvas && m_canvas->Canvas() && m_canvas->Canvas()->ThreadBusy().load()) ReleaseStroke();
    if (m_debug) m_debug->hide();
    // Closing an edited document asks whether to save it: not.
    SetCanvasPromptHook([](const NCanvasPrompt& p) {
        return p.kind == NCanvasPrompt::Dialog ? int(QDialog::Rejected) : int(QMessageBox::No);
    });
    if (m_window) m_window->w->Central()->Area()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetCanvasPromptHook(nullptr);
    m_window.reset();
}

zelk::HeronCanvas& CommandFixture::C() const { return *m_canvas->Canvas(); }
const zelk::CVazavEngine& CommandFixture::Engine() const { return C().Engine(); }

int CommandFixture::UndoSteps() const
{
    const zelk::CVazavUndo* u = C().Data()->Undo();
    return u->Count() + u->Undone();
}

int CommandFixture::RedoSteps() const { return -C().Data()->Undo()->Undone(); }
void CommandFixture::Undo() { C().OnUndo(); }
void CommandFixture::Redo() { C().OnRedo(); }

bool CommandFixture::Run(const std::function<void(zelk::CVazavEditContext&)>& action)
{
    return C().RunEdit(action) == zelk::THeronGuard::Done;
}

void CommandFixture::Trigger(const char* actionName)
{
    QAction* a = W()->findChild<QAction*>(actionName);
    ASSERT_NE(a, nullptr) << actionName;
    // Enabled by hand, so that the command itself answers for a refusal and not the action's
    // enabled state.
    a->setEnabled(true);
    a->trigger();
}

// Queues a press at (40, 30) and ten moves to (60, 40), inside the selection that spans 20 to 89
// across and 12 to 61 down. No release is queued, so the brush thread keeps the canvas until
// ReleaseStroke.
void CommandFixture::HoldStroke()
{
    zelk::HeronCanvasThread* t = m_canvas->Thread();
    ASSERT_NE(t, nullptr);
    m_pen.SetPen();
    m_pen.SetSize(8, true);
    m_brushBefore = zelk::HM()->Control()->Brush().Info();
    zelk::HM()->Control()->SetBrushInfo(&m_pen);
    m_penSet = true;
    // A short drag inside the selection, in client positions of the view.
    for (int i = 0; i <= 10; ++i) {
        double x = 0, y = 0;
        C().View()->ImageToClient(40.0 + 2 * i, 30.0 + i, x, y);
        t->Push(i == 0 ? zelk::HeronCanvasThread::EventPress : zelk::HeronCanvasThread::EventMove, x, y, 0.6,
                -1, zelk::HeronCanvas::TouchMouse);
        QThread::msleep(2);
    }
    ASSERT_TRUE(WaitFor([&] { return t->QueueIndex() == t->QueueSize() && t->Brushing(); }))
        << "the stroke was not drawn";
    // Two more passes of the worker: it has finished the last event and waits idle.
    const int64_t passes = t->Count();
    ASSERT_TRUE(WaitFor([&] { return t->Count() >= passes + 2; }));
    ASSERT_TRUE(C().ThreadBusy().load());
}

// Lifts the pen at the last drawn point, (60, 40). The outcome of the wait is kept and asserted
// only at the end, because a failed ASSERT returns and would skip putting the brush back.
void CommandFixture::ReleaseStroke()
{
    zelk::HeronCanvasThread* t = m_canvas->Thread();
    double x = 0, y = 0;
    C().View()->ImageToClient(60.0, 40.0, x, y);
    t->Push(zelk::HeronCanvasThread::EventRelease, x, y, 0, -1, zelk::HeronCanvas::TouchMouse);
    const bool handed = WaitFor([&] { return !C().ThreadBusy().load(); });
    if (m_penSet) zelk::HM()->Control()->SetBrushInfo(m_brushBefore);
    m_penSet = false;
    ASSERT_TRUE(handed) << "the brush thread kept the canvas";
}

// The twin has to be equal beforehand, or a later difference would say nothing about the command.
// An ASSERT that fails here ends this method only, not the calling test.
void CommandFixture::ExpectLikeTwin(const std::function<void()>& command, NTwin& twin,
                                    const std::function<void(zelk::CVazavEditContext&)>& action, int steps)
{
    const NDocSnapshot before = Snap();
    ASSERT_TRUE(SameDocument(twin.Snap(), before)) << "the twin differs before the command";
    const int stepsBefore = UndoSteps(), twinBefore = twin.UndoSteps();
    command();
    ASSERT_TRUE(twin.Run(action));
    const NDocSnapshot after = Snap();
    // Without this check a command and an action that both do nothing would pass as equal.
    EXPECT_FALSE(SameDocument(before, after)) << "the command changed nothing";
    EXPECT_TRUE(SameDocument(twin.Snap(), after));
    EXPECT_EQ(UndoSteps(), stepsBefore + steps);
    EXPECT_EQ(twin.UndoSteps(), twinBefore + steps);
    for (int i = 0; i < steps; ++i) Undo();
    EXPECT_TRUE(SameDocument(before, Snap())) << "undo";
    // The twin's undo shares the loop with the window's redo; the histories are separate, so the
    // order between them does not matter.
    for (int i = 0; i < steps; ++i) {
        Redo();
        twin.Undo();
    }
    for (int i = 0; i < steps; ++i) twin.Redo();
    EXPECT_TRUE(SameDocument(twin.Snap(), Snap())) << "redo";
}

void CommandFixture::ExpectRefusedWhileStroking(const std::function<void()>& command)
{
    HoldStroke();
    // An ASSERT in HoldStroke returns from that method only, so its failure has to be looked up
    // here.
    if (HasFatalFailure()) return;
    const NDocSnapshot before = Snap();
    const int steps = UndoSteps();
    // Emptied once the stroke is held, so the line found below was logged from the command on. The
    // stroke is still held at the end; the caller or TearDown releases it.
    ClearLog();
    command();
    EXPECT_TRUE(SameDocument(before, Snap()));
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_TRUE(LogHas("isMenuForbidden Brushing"));
}

bool CommandFixture::LogHas(const QString& line) const { return m_debug->Log().contains(line); }
void CommandFixture::ClearLog() { m_debug->onClear(false); }

} // namespace cmdfix

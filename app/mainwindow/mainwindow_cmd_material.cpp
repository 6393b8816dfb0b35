// Comic-panel materials and one-pixel nudges of the active canvas.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/comic_guide.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_frame_divide.h"
#include "_vazav/edit/edit_layer_move.h"
#include "_vazav/edit/edit_material.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/command_prompts.h"
#include "app/mainwindow/main_misc_material.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/message_box.h"
#include "zelk/core/libzelk.h"

namespace {

// NAVI_R, CHILD_R and LAYER_R: what a committed move or a new panel changes.
constexpr int32_t UPDATE_MOVED = 0xA20;
// CHILD_R: a pending move is shown on the canvas only.
constexpr int32_t UPDATE_PENDING = 0x200;

// The active canvas when it has a document and may be changed now.
zelk::HeronCanvas* EditableDocument(MainWindow* w)
{
    // Accepts a null window, as Main() may give one. The tests run in order: a null window makes c
    // null, which ends the condition before w is dereferenced. A non-null result therefore also
    // proves the window exists, and the callers rely on that.
    WidgetCanvas* c = w ? w->AC() : nullptr;
    if (!c || !c->Canvas() || !c->Canvas()->Data() || w->isMenuForbidden()) return nullptr;
    return c->Canvas();
}

} // namespace

namespace MainMisc {

bool KomaGuideUsable(const zelk::CVazavComicGuide& guide, int dpi)
{
    // A visible guide can still have an inner frame of no size at this resolution; it then counts
    // as unusable, since panels built from it would be empty.
    return guide.m_visible && guide.InnerWidthPx(dpi) > 0 && guide.InnerHeightPx(dpi) > 0;
}

std::vector<zelk::NRECT> KomaFrames(int width, int height, int dpi, const zelk::CVazavComicGuide& guide,
                                    int position)
{
    // An unusable guide falls back to the plain margin whatever position was asked for, so this
    // test has to precede the range check below.
    if (position == 0 || !KomaGuideUsable(guide, dpi)) {
        // The margin comes from the width alone and is equal on all four sides: a 3000 by 4000
        // page gives m = 100 and a panel of 2800 by 3800. Below 30 pixels of width it is 0 and the
        // panel fills the page.
        const int m = width / 30;
        return {zelk::NRECT(m, m, width - 2 * m, height - 2 * m)};
    }
    // An unknown position yields no frames, and the caller's loop then adds nothing.
    if (position != 1 && position != 2) return {};
    const bool outer = position == 2;
    const int w = int(outer ? guide.OuterWidthPx(dpi) : guide.InnerWidthPx(dpi));
    const int h = int(outer ? guide.OuterHeightPx(dpi) : guide.InnerHeightPx(dpi));
    const int y = height / 2 - h / 2;
    if (!guide.m_spread) return {zelk::NRECT(width / 2 - w / 2, y, w, h)};
    // The page step is the outer width even for inner frames, which keeps each inner frame centred
    // on its own page.
    const int page = int(guide.OuterWidthPx(dpi));
    const int gap = zelk::Cm2PixelI(guide.m_spineWidth, dpi);
    // The left page's centre lies half a page and half a gap left of the middle. With width 4000,
    // page 1800, w 1500 and gap 100, left is 2000 - 900 - 750 - 50 = 300 and the second frame
    // starts at 300 + 1800 + 100 = 2200, leaving 300 on either side.
    const int left = width / 2 - page / 2 - w / 2 - gap / 2;
    return {zelk::NRECT(left, y, w, h), zelk::NRECT(left + page + gap, y, w, h)};
}

void OnLayerMove1px(int dx, int dy)
{
    MainWindow* w = Main();
    zelk::HeronCanvas* doc = EditableDocument(w);
    if (!doc) return;
    const int cursor = zelk::BeginWaitCursor();
    // With the option set the offset is committed at once; otherwise it stays a floating move,
    // which needs only the canvas redrawn.
    const bool each = zelk::HM()->Control()->pointer.moveOption;
    const zelk::THeronGuard ran = doc->RunEdit([&](zelk::CVazavEditContext& e) {
        if (each)
            zelk::EventLayerMoveOffset(e, dx, dy);
        else
            zelk::EventLayerMoveOffsetFloating(e, dx, dy);
    });
    if (ran == zelk::THeronGuard::Done) w->vazavUpdate(each ? UPDATE_MOVED : UPDATE_PENDING);
    // Reached whether or not the edit ran; a return added above it would leave the wait cursor on.
    zelk::EndWaitCursor(cursor);
}

void OnLayerMaterialDivide()
{
    MainWindow* w = Main();
    zelk::HeronCanvas* doc = EditableDocument(w);
    if (!doc) return;
    w->endFloating(true);
    int horizontal = 1, vertical = 1;
    const bool accepted = PromptDivide(&horizontal, &vertical);
    // Called after a cancelled prompt too, so it must stay ahead of the return below.
    w->AfterShowDialog();
    // One by one leaves nothing to divide: 1 + 1 is refused, 1 + 2 passes. The sum is tested
    // before clamping, so 0 and 3 pass and become 1 and 3.
    if (!accepted || horizontal + vertical < 3) return;
    horizontal = std::clamp(horizontal, 1, 20);
    vertical = std::clamp(vertical, 1, 20);
    bool divided = false;
    // Two outcomes are kept apart: an edit that did not run ends silently, while one that ran
    // without dividing anything leads to the message below.
    if (doc->RunEdit([&](zelk::CVazavEditContext& e) {
            divided = zelk::EventDivFrameRectN(e, 0, 0, horizontal, vertical, 1, 1, 0);
        }) != zelk::THeronGuard::Done)
        return;
    if (divided) {
        w->vazavUpdate(UPDATE_MOVED);
        return;
    }
    // Nothing was divided (no panel frame current, or its cells would vanish between the
    // gaps of the divide tool's bar): said, not left for the user to find out.
    NMessage m;
    m.parent = w;
    m.text = QStringLiteral("The panel was not divided");
    m.informative =
        QStringLiteral("Select a panel frame large enough for the gaps set in the divide tool's bar.");
    ShowMessage(m);
}

void OnLayerMaterialAddKoma()
{
    MainWindow* w = Main();
    zelk::HeronCanvas* doc = EditableDocument(w);
    if (!doc) return;
    const zelk::CVazavEngine& engine = doc->Engine();
    // The guide is copied, so the prompt and KomaFrames() work from the same values.
    const zelk::CVazavComicGuide guide = engine.ComicGuide();
    const int width = engine.Width(), height = engine.Height(), dpi = engine.Dpi();
    NKomaAnswer answer;
    const bool accepted = PromptKoma(KomaGuideUsable(guide, dpi), w->FrameLineWidth(), &answer);
    w->AfterShowDialog();
    if (!accepted) return;
    const std::vector<zelk::NRECT> frames = KomaFrames(width, height, dpi, guide, answer.position);
    // Both panels of a spread are added within one edit.
    doc->RunEdit([&](zelk::CVazavEditContext& e) {
        for (const zelk::NRECT& r : frames)
            zelk::EventAddMaterialKoma(e, r.x, r.y, r.width, r.height, answer.lineWidth, answer.foreground);
    });
    w->setDivTool();
    w->vazavUpdate(UPDATE_MOVED);
    // Kept for the next prompt, which starts from FrameLineWidth().
    w->SetFrameLineWidth(answer.lineWidth);
}

} // namespace MainMisc

void MainWindow::onLayerMaterialDivide() { MainMisc::OnLayerMaterialDivide(); }
void MainWindow::onLayerMaterialAddKoma() { MainMisc::OnLayerMaterialAddKoma(); }

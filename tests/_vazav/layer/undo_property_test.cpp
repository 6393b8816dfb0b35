// Random runs of edits, undos and new edits after undos: every undo must bring
// back exactly the state before its step, and undoing everything and redoing
// everything must walk the same states back and forth.
#include "tests/_vazav/layer/undo_edit_test_util.h"

#include "zelk/core/random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk {
namespace {

using test::Fingerprint;
using test::NEditDoc;
using test::kMasked;
using test::kRaster;
using test::kVectors;

class NRun {
public:
    explicit NRun(uint64_t seed) : m_rand(seed) {}

    int Int(int lo, int hi) { return lo + int(m_rand.Next64() % uint64_t(hi - lo + 1)); }

    NRECT Rect(int w, int h)
    {
        const int x = Int(0, w - 2), y = Int(0, h - 2);
        return NRECT(x, y, Int(1, w - x), Int(1, h - y));
    }

    // One edit as its command makes it: the step first, then the change.
    void Edit(NEditDoc& d)
    {
        switch (Int(0, 5)) {
        case 0: Draw(d, kRaster); break;
        case 1: Draw(d, kMasked); break;
        case 2: {
            const int index = Int(kRaster, kMasked);
            const int dx = Int(-150, 150), dy = Int(-150, 150);
            d.h.PushUndoLayerMove(d.L(index), index, dx, dy, "Move Layer");
            d.L(index)->Move(dx, dy);
            break;
        }
        case 3: {
            const int index = Int(0, d.e.LayerNum() - 1);
            CVazavLayer* l = d.L(index);
            d.h.PushUndoLayerProp(index, l->Prop(), l->Effect().Prop(), "Opacity");
            l->SetAlpha(Int(0, 255));
            l->SetVisible(Int(0, 1) == 1);
            l->SetClipping(Int(0, 1) == 1);
            break;
        }
        case 4: {
            CImageTile<CImage16>& m = d.L(kMasked)->Mask()->Img();
            const NRECT r = Rect(m.Width(), m.Height());
            d.h.PushUndoMaskRect(m, &r, kMasked, "Brush");
            const uint16_t v = uint16_t(Int(1, 65535));
            for (int k = 0; k < 20; ++k)
                test::Poke(m, r.x + Int(0, r.width - 1), r.y + Int(0, r.height - 1), TBpp16{v});
            break;
        }
        default: {
            auto& list = d.L(kVectors)->Vector().List();
            const int i = Int(0, list.count() - 1);
            if (Int(0, 1) == 0) {
                CVazavVector* o = list.item(i);
                d.h.PushUndoVector(o, kVectors, i, "Transform (Line)");
                o->SetRect(Int(0, 150), Int(0, 100), Int(5, 50), Int(5, 50));
            } else {
                // The objects selected now move; choosing them is no step of its own.
                const double dx = Int(-400, 400) / 10.0, dy = Int(-400, 400) / 10.0;
                d.h.PushUndoVectorMoves(d.L(kVectors), kVectors, "Move Vector", dx, dy);
                for (int k = 0; k < list.count(); ++k)
                    if (list.selected(k)) list.item(k)->MoveOffset(int(dx), int(dy));
            }
            break;
        }
        }
    }

private:
    // A brush dab: the layer's pixels inside a rectangle of its image.
    void Draw(NEditDoc& d, int index)
    {
        CVazavLayer* l = d.L(index);
        const NRECT r = Rect(l->Width(), l->Height());
        const unsigned k = unsigned(Int(1, 1 << 20));
        if (l->Is32Bpp()) d.h.PushUndoRect(l->Img32(), &r, index, "Brush");
        else d.h.PushUndoRect(l->Img8(), &r, index, "Brush");
        for (int n = 0; n < 25; ++n)
            test::Paint(*l, l->OfsX() + r.x + Int(0, r.width - 1), l->OfsY() + r.y + Int(0, r.height - 1),
                        k + unsigned(n));
    }

    CRandom m_rand;
};

TEST(UndoProperty, RandomEditsUndoAndRedoThroughEveryState)
{
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        NEditDoc d;
        NRun run(seed * 0x9E3779B97F4A7C15ull);
        // states[i] is the document after i of the steps still in the history.
        std::vector<std::string> states{Fingerprint(d.e)};
        size_t at = 0;
        for (int action = 0; action < 14; ++action) {
            if (at > 0 && run.Int(0, 3) == 0) {
                ASSERT_NE(d.Undo(), 0);
                --at;
                ASSERT_EQ(Fingerprint(d.e), states[at]) << "undo at action " << action;
                continue;
            }
            // A new step gives up the undone ones.
            run.Edit(d);
            states.resize(at + 1);
            states.push_back(Fingerprint(d.e));
            ++at;
        }
        // Steps undone last stay redoable: the walk back up goes through them too.
        while (at > 0) {
            ASSERT_NE(d.Undo(), 0);
            --at;
            ASSERT_EQ(Fingerprint(d.e), states[at]) << "undo to state " << at;
        }
        EXPECT_FALSE(d.h.CanUndo());
        while (at + 1 < states.size()) {
            ASSERT_NE(d.Redo(), 0);
            ++at;
            ASSERT_EQ(Fingerprint(d.e), states[at]) << "redo to state " << at;
        }
        EXPECT_FALSE(d.h.CanRedo());
    }
}

} // namespace
} // namespace zelk

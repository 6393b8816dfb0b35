// Whole-canvas geometry on a document of every layer kind, saved and reopened: what
// the turn, the resample or the new canvas left is what the package gives back, so a
// layer's size after the edit is the one a reopened document gives it.
#include "qvp_document_compare.h"
#include "qvp_test_util.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

namespace zelk::test {
namespace {

// Each case takes the same rich document through one geometry edit, or two in a row, then saves
// it, reopens it in a second engine and compares the two. The expected state is whatever the edit
// left in the source engine, so no result sizes are written down here. The edit returns false on
// failure, which ends the case before anything is saved.
struct NGeometryCase {
    const char* name;
    std::function<bool(CVazavEngine&)> run;
};

class CanvasGeometryReopen : public ::testing::TestWithParam<NGeometryCase> {};

TEST_P(CanvasGeometryReopen, ReopensAsLeft)
{
    NEngine src;
    BuildRichDocument(*src);
    ASSERT_TRUE(GetParam().run(*src));
    for (int i = 0; i < src->LayerNum(); ++i) src->LayerAt(i)->Edit();
    NTempFolder tmp;
    NEngine e;
    ASSERT_TRUE(SaveAndReopen(*src, *e, tmp));
    ExpectSameDocument(*src, *e);
    EXPECT_NEAR(e->ComicGuide().m_outerWidth, src->ComicGuide().m_outerWidth, 1e-4);
    EXPECT_NEAR(e->ComicGuide().m_outerHeight, src->ComicGuide().m_outerHeight, 1e-4);
    // The sizes must match before the loop, which indexes both lists with one counter.
    ASSERT_EQ(e->Guides().size(), src->Guides().size());
    for (size_t i = 0; i < e->Guides().size(); ++i) {
        EXPECT_EQ(e->Guides()[i].dir, src->Guides()[i].dir);
        EXPECT_NEAR(e->Guides()[i].pos, src->Guides()[i].pos, 1e-3);
    }
}

// The combined cases join their edits with &&, so the second runs only after the first succeeded
// and a failure of either fails the case. Going from 131 to 300 is no whole factor, so that case
// also covers uneven scaling.
const NGeometryCase kCases[] = {
    {"Right", [](CVazavEngine& e) { return e.RotateRight(nullptr); }},
    {"Left", [](CVazavEngine& e) { return e.RotateLeft(nullptr); }},
    {"Half", [](CVazavEngine& e) { return e.Rotate180(nullptr); }},
    {"Mirror", [](CVazavEngine& e) { return e.RotateMirror(nullptr); }},
    {"UpsideDown", [](CVazavEngine& e) { return e.RotateUpsideDown(nullptr); }},
    {"Double", [](CVazavEngine& e) { return e.Resample(600, 400, nullptr); }},
    {"Grown kept", [](CVazavEngine& e) { return e.Resize(420, 260, 4, false, nullptr); }},
    {"Shrunk kept", [](CVazavEngine& e) { return e.Resize(130, 90, 8, false, nullptr); }},
    {"Shrunk dropped", [](CVazavEngine& e) { return e.Resize(130, 90, 0, true, nullptr); }},
    {"Shrunk kept turned",
     [](CVazavEngine& e) { return e.Resize(130, 90, 4, false, nullptr) && e.RotateRight(nullptr); }},
    {"Shrunk kept resampled",
     [](CVazavEngine& e) { return e.Resize(131, 91, 4, false, nullptr) && e.Resample(300, 200, nullptr); }},
};

// The visible names contain spaces, which googletest doesn't accept in a parameter name.
INSTANTIATE_TEST_SUITE_P(Edits, CanvasGeometryReopen, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NGeometryCase>& i) {
                             // Keeps letters and digits only, so "Grown kept" becomes "Grownkept".
                             // Names in the table must still differ after this. The cast is needed
                             // because isalnum is undefined for negative char values.
                             std::string s;
                             for (const char* c = i.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) s += *c;
                             return s;
                         });

} // namespace
} // namespace zelk::test

// A package that states a canvas beyond the canvas limits opens cut to them, and the
// user is told: the result says so, and the document takes no file name, so that a
// save asks where to write instead of putting the cut canvas over the whole file. A
// size within the limits opens under the file's name with nothing to say.
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "tests/_vazav/qvp/qvp_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace zelk::test {
namespace {

struct NSizeCase {
    const char* label;
    int width, height; // as the file states them
    int openWidth, openHeight;
};

void PrintTo(const NSizeCase& c, std::ostream* os) { *os << c.label; }

class CutSizeOpen : public ::testing::TestWithParam<NSizeCase> {};

TEST_P(CutSizeOpen, ACutCanvasIsToldAndLeftUntitled)
{
    const NSizeCase& c = GetParam();
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"doc.qvp");
    const std::string root =
        "width=\"" + std::to_string(c.width) + "\" height=\"" + std::to_string(c.height) + "\" dpi=\"300\"";
    ASSERT_TRUE(WriteBytes(path, PackageBytes(DocXml("", root), {})));

    HeronManager m;
    HeronCanvas canvas(&m);
    const NHeronFileResult r = HeronDocument::Open(canvas, path);
    ASSERT_TRUE(r.Ok()) << c.label << ": " << r.message.toStdString();
    EXPECT_EQ(canvas.Engine().Width(), c.openWidth) << c.label;
    EXPECT_EQ(canvas.Engine().Height(), c.openHeight) << c.label;
    const bool cut = c.width != c.openWidth || c.height != c.openHeight;
    if (cut) {
        const std::string note = r.cutNote.toStdString();
        EXPECT_NE(note.find(std::to_string(c.width) + " x " + std::to_string(c.height)), std::string::npos)
            << note;
        EXPECT_NE(note.find("32760"), std::string::npos) << note;
        EXPECT_TRUE(r.message.contains(r.cutNote)) << r.message.toStdString();
        EXPECT_EQ(canvas.Engine().FileName(), L"Untitled") << c.label;
    } else {
        EXPECT_TRUE(r.cutNote.isEmpty()) << r.cutNote.toStdString();
        EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
        EXPECT_EQ(canvas.Engine().FileName(), path) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CutSizeOpen,
                         ::testing::Values(NSizeCase{"small", 64, 48, 64, 48},
                                           NSizeCase{"at the limit", 32760, 1, 32760, 1},
                                           NSizeCase{"one past in width", 32761, 8, 32760, 8},
                                           NSizeCase{"one past in height", 8, 32761, 8, 32760},
                                           NSizeCase{"far past", 99999, 99999, 32760, 32760},
                                           NSizeCase{"largest int", 2147483647, 1, 32760, 1},
                                           NSizeCase{"zero", 0, 0, 1, 1},
                                           NSizeCase{"negative", -5, 10, 1, 10}));

} // namespace
} // namespace zelk::test

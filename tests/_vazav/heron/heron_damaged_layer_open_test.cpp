// A package whose layer elements cannot all become layers opens with the layers that
// can, and the result names the ones left out, so the window never shows a document
// with fewer layers than its file as if it were whole. A package whose every element
// reads says nothing.
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "tests/_vazav/qvp/qvp_test_util.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

struct NElementCase {
    const char* label;
    const char* second; // the second "Layer" element's size and kind
    bool leftOut;
};

void PrintTo(const NElementCase& c, std::ostream* os) { *os << c.label; }

class DamagedLayerOpen : public ::testing::TestWithParam<NElementCase> {};

TEST_P(DamagedLayerOpen, TheResultNamesEveryLayerLeftOut)
{
    const NElementCase& c = GetParam();
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"doc.qvp");
    const std::string layers = "<Layer name=\"ink\" width=\"64\" height=\"48\" type=\"folder\" id=\"1\"/>"
                               "<Layer name=\"sky\" " +
                               std::string(c.second) + " id=\"2\"/>";
    ASSERT_TRUE(WriteBytes(path, PackageBytes(DocXml(layers), {})));

    HeronManager m;
    HeronCanvas canvas(&m);
    const NHeronFileResult r = HeronDocument::Open(canvas, path);
    ASSERT_TRUE(r.Ok()) << c.label << ": " << r.message.toStdString();
    if (c.leftOut) {
        EXPECT_EQ(canvas.Engine().LayerNum(), 1) << c.label;
        EXPECT_EQ(r.skippedLayers, QStringList{"sky"}) << c.label;
        EXPECT_TRUE(r.message.contains("sky")) << r.message.toStdString();
    } else {
        EXPECT_EQ(canvas.Engine().LayerNum(), 2) << c.label;
        EXPECT_TRUE(r.skippedLayers.isEmpty()) << c.label;
        EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Elements, DamagedLayerOpen,
    ::testing::Values(NElementCase{"whole", "width=\"64\" height=\"48\" type=\"folder\"", false},
                      NElementCase{"negative width", "width=\"-16\" height=\"48\" type=\"8bpp\"", true},
                      NElementCase{"zero height", "width=\"64\" height=\"0\" type=\"32bpp\"", true},
                      NElementCase{"unknown kind", "width=\"64\" height=\"48\" type=\"adjust\"", true}));

} // namespace
} // namespace zelk::test

// The bundle of records a self-contained engine is built from.
#include "_vazav/document/document_engine.h"

#include <gtest/gtest.h>

using namespace zelk;

TEST(EngineParam, TheDefaultBundleOwnsRecordsOfItsOwn)
{
    CVazavEngineParam a(CVazavEngineParam::Defaults), b(CVazavEngineParam::Defaults);
    for (const CVazavEngineParam* p : {&a, &b}) {
        EXPECT_NE(p->tool, nullptr);
        EXPECT_NE(p->control, nullptr);
        EXPECT_NE(p->align, nullptr);
        EXPECT_NE(p->system, nullptr);
    }
    EXPECT_NE(a.tool, b.tool);
    EXPECT_NE(a.control, b.control);
    CVazavEngine engine(a);
    EXPECT_EQ(engine.Tool(), a.tool);
    EXPECT_EQ(engine.Control(), a.control);
    EXPECT_EQ(engine.System(), a.system);
    engine.Initialize(16, 8, Layer8Bpp);
    EXPECT_EQ(engine.LayerNum(), 1);

    // A plain bundle points at nothing until the caller says so.
    CVazavEngineParam plain;
    EXPECT_EQ(plain.tool, nullptr);
    EXPECT_EQ(plain.system, nullptr);
}

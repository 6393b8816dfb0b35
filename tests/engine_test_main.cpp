// The tests' composition root: like the program's main, it installs the engine's
// services once, before the first test makes a document or draws a stroke.
#include "_vazav/heron/engine_services.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    zelk::InstallEngineServices();
    return RUN_ALL_TESTS();
}

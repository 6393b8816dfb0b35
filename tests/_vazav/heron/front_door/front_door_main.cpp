// The front door's test program starts as the program does: the composition root
// installs every engine service before the first document is made.
#include "_vazav/heron/engine_services.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    zelk::InstallEngineServices();
    return RUN_ALL_TESTS();
}

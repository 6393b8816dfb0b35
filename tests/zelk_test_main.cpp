// The imaging library's tests' composition root: it installs the library's own
// services (the kernels behind the image classes) before the first test draws.
#include "zelk/blend/image_services.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    zelk::InstallImagingServices();
    return RUN_ALL_TESTS();
}

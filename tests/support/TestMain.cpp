// Every test program runs the real widgets on Qt's offscreen platform.
#include "platform/forms/Forms.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    platform::forms::initApplication(argc, argv);
    return RUN_ALL_TESTS();
}

// Runs GoogleTest inside a Qt application (the offscreen platform in the tests).
#include <gtest/gtest.h>

#include <QApplication>

#ifndef GOBIX_TEST_PLATFORM
#define GOBIX_TEST_PLATFORM "offscreen"
#endif

int main(int argc, char** argv) {
    // Listing the tests happens without the tests' environment, so choose the platform here too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", GOBIX_TEST_PLATFORM);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "WebEngineSetup.h"

#include <QApplication>

#include <gtest/gtest.h>

// Its own main, since the web engine must be prepared before the QApplication exists, as the program does.
int main(int argc, char* argv[]) {
    prepareWebEngine();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

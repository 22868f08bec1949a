#include <QApplication>

#include <gtest/gtest.h>

// Every test runs inside a Qt application, as the program does.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

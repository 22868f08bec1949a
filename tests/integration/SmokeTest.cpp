#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

// Runs a helper program to its end; its standard output, or nullopt when it failed.
std::optional<QString> run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The program as a user starts it: its own folder with the sample timetable, a real X display.
TEST(SmokeTest, MainWindowAppearsWithItsCaption) {
    ASSERT_FALSE(env("DISPLAY").isEmpty()) << "no X display: ./test starts Xvfb for this test";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = env("VESMORA_BIN_DIR");
    const QString program = dir.filePath(QStringLiteral("vesmora"));
    ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/vesmora"), program));
    const QString tool = bin + QStringLiteral("/vesmora-db");
    ASSERT_TRUE(run(tool, {QStringLiteral("create"), dir.path()}));
    ASSERT_TRUE(run(tool, {QStringLiteral("import"), dir.path(),
                           env("VESMORA_SOURCE_DIR") + QStringLiteral("/assets/sample-timetable.csv")}));

    QProcess bell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    bell.setProcessEnvironment(environment);
    bell.setProcessChannelMode(QProcess::ForwardedChannels);
    bell.start(program, {});
    ASSERT_TRUE(bell.waitForStarted());

    // The window takes a moment to map; look for it by its caption for up to 20 seconds.
    QString window;
    for (int attempt = 0; attempt < 200 && window.isEmpty(); ++attempt) {
        if (const auto found = run(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), QStringLiteral("^Vesmora v3\\.01$")})) {
            window = found->section(QLatin1Char('\n'), 0, 0);
        } else {
            QThread::msleep(100);
        }
    }
    ASSERT_FALSE(window.isEmpty()) << "no visible window captioned \"Vesmora v3.01\"";
    EXPECT_EQ(run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}),
              QStringLiteral("Vesmora v3.01"));
    const auto geometry = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window});
    ASSERT_TRUE(geometry);
    EXPECT_TRUE(geometry->contains(QStringLiteral("Geometry: 828x471"))) << geometry->toStdString();

    // Let the clock show its first seconds before the picture is taken.
    QThread::msleep(1500);
    const QString screenshot = env("VESMORA_SCREENSHOT");
    QDir().mkpath(QFileInfo(screenshot).absolutePath());
    EXPECT_TRUE(run(QStringLiteral("import"), {QStringLiteral("-window"), window, screenshot}))
        << "import (imagemagick) could not take the screenshot";
    EXPECT_TRUE(QFileInfo(screenshot).size() > 0);

    bell.terminate();
    if (!bell.waitForFinished(5000)) {
        bell.kill();
        bell.waitForFinished();
    }
}

} // namespace

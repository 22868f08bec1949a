// The system's requests to end on real signals and Qt's own quit, and the exit hook on a real exit(), in
// processes of their own where the process ends.
#include "ExitHook.h"
#include "QuitRequests.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ProcessEnd : public ::testing::Test {
protected:
    // The Qt application has threads; a forked copy of it could hang.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ProcessEnd, EachEndSignalIsOneRequestFromTheEventLoop) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        // As a desktop starts the program; a shell's background job would ignore Ctrl+C.
        std::signal(signalNumber, SIG_DFL);
        QuitRequests requests;
        QSignalSpy asked(&requests, &QuitRequests::quitRequested);
        std::raise(signalNumber);
        std::raise(signalNumber);
        EXPECT_EQ(asked.count(), 0) << "told from inside the signal handler";
        ASSERT_TRUE(asked.wait(5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(asked.count(), 1) << "two signals before the loop read them are one request";
    }
}

// raise() returns once the handler has run, so a request it made is there for the next events.
TEST_F(ProcessEnd, ASignalIgnoredAtTheStartStaysIgnored) {
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            std::signal(SIGTERM, SIG_DFL);
            QuitRequests requests;
            QSignalSpy asked(&requests, &QuitRequests::quitRequested);
            std::raise(SIGHUP);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            std::fprintf(stderr, "after SIGHUP: %d\n", int(asked.count()));
            std::raise(SIGTERM);
            asked.wait(5000);
            std::fprintf(stderr, "after SIGTERM: %d\n", int(asked.count()));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "after SIGHUP: 0\nafter SIGTERM: 1\n");
}

TEST_F(ProcessEnd, OnceListeningEndsTheSignalsEndTheProcessAgain) {
    EXPECT_EXIT(
        {
            std::signal(SIGTERM, SIG_DFL);
            { QuitRequests requests; }
            std::raise(SIGTERM);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

// What a session manager's end becomes: Qt would first close every window, and one may refuse.
TEST_F(ProcessEnd, TheApplicationsQuitIsARequestInstead) {
    QuitRequests requests;
    QSignalSpy asked(&requests, &QuitRequests::quitRequested);
    QWidget window;
    window.show();
    QEvent quit(QEvent::Quit);
    EXPECT_TRUE(QCoreApplication::sendEvent(QCoreApplication::instance(), &quit)) << "Qt's own quit ran";
    EXPECT_EQ(asked.count(), 1);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ProcessEnd, TheExitHookRunsOnceOnAnExitWhileHeldAndNeverOnceReleased) {
    const struct {
        const char* name;
        void (*body)();
        int runs;
    } cases[] = {
        {"held",
         [] {
             const ExitHook hook([] { std::fputs("hook ran\n", stderr); });
             std::exit(3);
         },
         1},
        {"released",
         [] {
             {
                 const ExitHook hook([] { std::fputs("hook ran\n", stderr); });
             }
             std::exit(3);
         },
         0},
        {"a later hook",
         [] {
             {
                 const ExitHook first([] { std::fputs("first ran\n", stderr); });
             }
             const ExitHook second([] { std::fputs("hook ran\n", stderr); });
             std::exit(3);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.runs == 1) {
            EXPECT_EXIT(c.body(), ::testing::ExitedWithCode(3),
                        ::testing::AllOf(HasSubstr("hook ran\n"), Not(HasSubstr("hook ran\nhook ran")),
                                         Not(HasSubstr("first ran"))));
        } else {
            EXPECT_EXIT(c.body(), ::testing::ExitedWithCode(3), Not(HasSubstr("ran")));
        }
    }
}

} // namespace

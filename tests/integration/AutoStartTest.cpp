/*
 * Checks the desktop entry that starts a program at login: how its path is quoted, whether a
 * launcher runs exactly that program, and how the entry is replaced, removed or refused. The
 * fixture points XdgAutoStart at two folders inside its own temporary directory, so the real
 * autostart folders stay untouched. The last test needs no folders and works on an environment
 * variable, which it puts back afterwards.
 */
#include "XdgAutoStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Scope = AutoStart::Scope;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// A file that cannot be read gives an empty text, so a missing entry shows up as a failed
// comparison.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class AutoStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Only the machine folder is made here. The user's folder stays absent, and a later test
        // relies on that.
        ASSERT_TRUE(QDir().mkpath(machine()));
    }
    QString machine() const { return m_dir.filePath(str("xdg/autostart")); }
    QString user() const { return m_dir.filePath(str("config/autostart")); }
    QString entry(const QString& folder) const { return folder + str("/vesmora.desktop"); }

    // Has to stay above autoStart: members are initialised in order, and machine() and user()
    // already use this directory.
    QTemporaryDir m_dir;
    XdgAutoStart autoStart{machine(), user()};
};

TEST_F(AutoStartTest, ExecValueQuotesThePathAsTheDesktopEntryFormatRequires) {
    // Two layers of escaping add up. Inside the quotes a backslash goes before a dollar, backtick,
    // double quote or backslash, and then the key file doubles each backslash. So $ becomes \$ and
    // then \\$, and a single backslash ends up as four. A percent sign is doubled because it would
    // otherwise begin a field code.
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/vesmora/vesmora", R"("/opt/vesmora/vesmora")"},
        {"/opt/School Bell/vesmora", R"("/opt/School Bell/vesmora")"},
        {"/opt/a$b/vesmora", R"("/opt/a\\$b/vesmora")"},
        {"/opt/a`b/vesmora", R"("/opt/a\\`b/vesmora")"},
        {R"(/opt/say "hi"/vesmora)", R"("/opt/say \\"hi\\"/vesmora")"},
        {R"(/opt/a\b/vesmora)", R"("/opt/a\\\\b/vesmora")"},
        {"/opt/100%/vesmora", R"("/opt/100%%/vesmora")"},
        {"/opt/it's/vesmora", R"("/opt/it's/vesmora")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XdgAutoStart::execValue(str(c.path)), str(c.exec)) << c.path;
    }
}

// The entry as a desktop starts it: GLib's launcher reads the key file and runs its Exec line.
TEST_F(AutoStartTest, RegisteredEntryStartsExactlyTheProgramWhateverItsPath) {
    // Run through a shell without quoting, several of these names would create a file called
    // INJECTED.
    const char* folders[] = {"plain",
                             "School Bell",
                             "a; touch INJECTED",
                             "$(touch INJECTED)",
                             "`touch INJECTED`",
                             "say \"hi\" & it's",
                             R"(back\slash)"};
    for (const char* folder : folders) {
        const QString dir = m_dir.filePath(str("programs/") + str(folder));
        ASSERT_TRUE(QDir().mkpath(dir)) << folder;
        const QString program = dir + str("/vesmora");
        const QString marker = m_dir.filePath(str("marker"));
        // A marker left by the previous folder would end the wait below at once.
        QFile::remove(marker);
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Written aside and renamed: the redirection makes the file before printf fills it.
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s %s' \"$#\" \"$0\" > '%1.part' && mv '%1.part' '%1'\n")
                .arg(marker)
                .toUtf8());
        // Closing writes out the buffered script, and Linux refuses to run a file that is still
        // open for writing.
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));

        autoStart.registerProgram(Scope::Machine, str("Vesmora"), program);
        QProcess gio;
        // A stray "touch INJECTED" would use this as its current folder, which is where the check
        // below looks.
        gio.setWorkingDirectory(m_dir.path());
        gio.start(str("gio"), {str("launch"), entry(machine())});
        ASSERT_TRUE(gio.waitForFinished(20000)) << "gio (libglib2.0-bin) is not installed";
        EXPECT_EQ(gio.exitCode(), 0) << folder << ": " << gio.readAllStandardError().toStdString();
        // gio can return before the program has run, so the marker is awaited for up to 100 times
        // 50 ms, or five seconds.
        for (int attempt = 0; attempt < 100 && !QFileInfo::exists(marker); ++attempt) {
            QThread::msleep(50);
        }
        // The script writes its argument count and its own path. A path split at a blank would
        // change one or the other.
        EXPECT_EQ(readFile(marker), str("0 ") + program) << folder;
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(str("INJECTED")))) << folder;
    }
}

TEST_F(AutoStartTest, EntryIsReplacedReadableByEveryoneAndRemoved) {
    // This mask takes away all rights of group and others from new files, so the entry is readable
    // by others only if the class sets that itself. The mask belongs to the whole process and is
    // put back straight after the two calls.
    const mode_t umaskBefore = ::umask(077);
    autoStart.registerProgram(Scope::Machine, str("Vesmora"), str("/opt/old/vesmora"));
    autoStart.registerProgram(Scope::Machine, str("Vesmora"), str("/opt/new/vesmora"));
    ::umask(umaskBefore);
    EXPECT_EQ(readFile(entry(machine())), str("[Desktop Entry]\nType=Application\nName=Vesmora\n"
                                              "Exec=\"/opt/new/vesmora\"\nTerminal=false\n"));
    EXPECT_TRUE(QFileInfo(entry(machine())).permissions() & QFileDevice::ReadOther);
    // Hidden files are listed too, since a temporary file may begin with a dot.
    EXPECT_EQ(QDir(machine()).entryList(QDir::Files | QDir::Hidden), QStringList{str("vesmora.desktop")})
        << "no temporary file is left";

    autoStart.unregisterProgram(Scope::Machine, str("Vesmora"));
    EXPECT_FALSE(QFileInfo::exists(entry(machine())));
    EXPECT_NO_THROW(autoStart.unregisterProgram(Scope::Machine, str("Vesmora"))) << "nothing to remove";
    EXPECT_NO_THROW(autoStart.unregisterProgram(Scope::CurrentUser, str("Vesmora")));
}

TEST_F(AutoStartTest, MachineFolderIsNeverMadeTheUsersIs) {
    ASSERT_TRUE(QDir(machine()).removeRecursively());
    try {
        autoStart.registerProgram(Scope::Machine, str("Vesmora"), str("/opt/vesmora/vesmora"));
        ADD_FAILURE() << "registered into a missing folder";
    } catch (const AutoStartError& error) {
        EXPECT_EQ(error.message(), str("the folder \"%1\" does not exist").arg(machine()));
    }
    // The refused call must not have made the folder on its way to the error.
    EXPECT_FALSE(QFileInfo::exists(machine()));

    autoStart.registerProgram(Scope::CurrentUser, str("Vesmora"), str("/opt/vesmora/vesmora"));
    EXPECT_TRUE(readFile(entry(user())).contains(str("\nExec=\"/opt/vesmora/vesmora\"\n")));
}

TEST_F(AutoStartTest, EntryThatCannotBeWrittenOrRemovedSaysWhy) {
    // A folder in the entry's place can be neither replaced nor removed, not even by root.
    ASSERT_TRUE(QDir().mkpath(entry(machine()) + str("/blocked")));
    // Both calls meet the same folder, and the subfolder in it means that it cannot be removed as
    // an empty one.
    for (const bool registering : {true, false}) {
        try {
            if (registering) {
                autoStart.registerProgram(Scope::Machine, str("Vesmora"), str("/opt/vesmora/vesmora"));
            } else {
                autoStart.unregisterProgram(Scope::Machine, str("Vesmora"));
            }
            ADD_FAILURE() << (registering ? "registered" : "unregistered") << " over a folder";
        } catch (const AutoStartError& error) {
            const QString expected =
                str("\"%1\" cannot be %2: ")
                    .arg(entry(machine()), registering ? str("written") : str("removed"));
            EXPECT_TRUE(error.message().startsWith(expected)) << error.message().toStdString();
            // The expected start ends in a colon and a blank, so a longer message has a reason
            // after it.
            EXPECT_GT(error.message().size(), expected.size()) << "the reason is given";
        }
        EXPECT_TRUE(QFileInfo(entry(machine())).isDir());
    }
}

TEST(XdgAutoStartFolders, UsersFolderFollowsXdgConfigHome) {
    // qgetenv() gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so the end of the test can restore either case.
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/somewhere");
    EXPECT_EQ(XdgAutoStart::defaultUserFolder(), str("/tmp/somewhere/autostart"));
    // The XDG rules count a relative path as invalid, so the result is the same as with the
    // variable unset.
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(XdgAutoStart::defaultUserFolder(), QDir::homePath() + str("/.config/autostart"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(XdgAutoStart::defaultUserFolder(), QDir::homePath() + str("/.config/autostart"));
    if (!before.isNull()) {
        qputenv("XDG_CONFIG_HOME", before);
    }
}

} // namespace

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

struct Ran {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Both programs, copied into a folder of their own, run as real processes with a home, data, runtime
// and temporary folder of the test's own, so that anything they make shows.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QString bin = qEnvironmentVariable("VESMORA_BIN_DIR");
        ASSERT_TRUE(QDir().mkpath(programFolder()));
        for (const char* name : {"vesmora", "vesmora-db"}) {
            ASSERT_TRUE(QFile::copy(bin + QLatin1Char('/') + str(name), program(name))) << name;
        }
        // The translations go with the programs, as in a portable folder.
        ASSERT_TRUE(QDir().mkpath(programFolder() + str("/translations")));
        for (const QString& qm : QDir(bin + str("/translations")).entryList({str("*.qm")})) {
            ASSERT_TRUE(
                QFile::copy(bin + str("/translations/") + qm, programFolder() + str("/translations/") + qm));
        }
        // A bell that did start would register itself to start with the desktop: here, not on this machine.
        QFile ini(programFolder() + str("/vesmora.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(
            QStringLiteral("[General]\nAutoStartFolder=%1\n").arg(m_dir.filePath(str("autostart"))).toUtf8());
        ini.close();
        for (const char* folder : {"home", "config", "data", "cache", "state", "tmp"}) {
            ASSERT_TRUE(QDir().mkpath(m_dir.filePath(str(folder))));
        }
        ASSERT_TRUE(QDir().mkpath(runtimeFolder()));
        QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_before = everything();
    }

    QString programFolder() const { return m_dir.filePath(str("program")); }
    QString program(const char* name) const { return programFolder() + QLatin1Char('/') + str(name); }
    QString runtimeFolder() const { return m_dir.filePath(str("runtime")); }

    // No display of any kind: an answer that needed one would abort.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER"}) {
            environment.remove(str(name));
        }
        const std::pair<const char*, const char*> folders[] = {
            {"HOME", "home"},
            {"XDG_CONFIG_HOME", "config"},
            {"XDG_DATA_HOME", "data"},
            {"XDG_CACHE_HOME", "cache"},
            {"XDG_STATE_HOME", "state"},
            {"XDG_RUNTIME_DIR", "runtime"},
            {"TMPDIR", "tmp"},
        };
        for (const auto& [name, folder] : folders) {
            environment.insert(str(name), m_dir.filePath(str(folder)));
        }
        return environment;
    }

    Ran run(const char* name, const QStringList& arguments, const QProcessEnvironment& environment) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program(name), arguments);
        Ran ran;
        ran.finished = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit;
        if (!ran.finished) {
            process.kill();
            process.waitForFinished();
        }
        ran.exitCode = process.exitCode();
        ran.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        ran.err = QString::fromLocal8Bit(process.readAllStandardError());
        return ran;
    }

    // Every file and folder under the test's folder, a lock or a socket too, with its size.
    QStringList everything() const {
        QStringList found;
        QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            found << QDir(m_dir.path()).relativeFilePath(it.filePath()) + QLatin1Char(' ') +
                         QString::number(it.fileInfo().size());
        }
        found.sort();
        return found;
    }

    QTemporaryDir m_dir;
    QStringList m_before;
};

TEST_F(CommandLineTest, HelpAndVersionAnswerWithoutADisplayAndMakeNothing) {
    const QString bell = program("vesmora");
    const QString dbHelp = str("usage: vesmora-db [--password PASSWORD|-] COMMAND [DIR] ...");
    struct Case {
        const char* program;
        QStringList arguments;
        QString firstLine;
    };
    const Case cases[] = {
        {"vesmora", {str("--help")}, str("Usage: ") + bell + str(" [options]")},
        {"vesmora", {str("-h")}, str("Usage: ") + bell + str(" [options]")},
        // Qt's options are still in the raw arguments; the one for a display would need it.
        {"vesmora", {str("-platform"), str("xcb"), str("--help")}, str("Usage: ") + bell + str(" [options]")},
        {"vesmora", {str("--version")}, str("vesmora " VESMORA_VERSION)},
        {"vesmora", {str("-reverse"), str("-v")}, str("vesmora " VESMORA_VERSION)},
        {"vesmora-db", {str("--help")}, dbHelp},
        {"vesmora-db", {str("-h")}, dbHelp},
        // Neither the command nor the password from standard input, which stays open, is taken up.
        {"vesmora-db", {str("--password"), str("-"), str("create"), str("--help")}, dbHelp},
        {"vesmora-db", {str("--version")}, str("vesmora-db " VESMORA_VERSION)},
        {"vesmora-db", {str("history"), str("-v")}, str("vesmora-db " VESMORA_VERSION)},
    };
    for (const Case& c : cases) {
        const std::string what =
            QString(str(c.program) + QLatin1Char(' ') + c.arguments.join(QLatin1Char(' '))).toStdString();
        const Ran ran = run(c.program, c.arguments, environment());
        ASSERT_TRUE(ran.finished) << what << ran.err.toStdString();
        EXPECT_EQ(ran.exitCode, 0) << what << ran.err.toStdString();
        EXPECT_EQ(ran.out.section(QLatin1Char('\n'), 0, 0), c.firstLine) << what;
        EXPECT_TRUE(ran.out.endsWith(QLatin1Char('\n'))) << what;
        EXPECT_EQ(ran.err, QString()) << what;
        EXPECT_EQ(everything(), m_before) << what;
    }
    // The bell's help says what it is and lists its options.
    const QString help = run("vesmora", {str("--help")}, environment()).out;
    for (const char* part :
         {"data folder", "Only one bell runs per data folder", "-h, --help", "-v, --version"}) {
        EXPECT_TRUE(help.contains(str(part))) << part << help.toStdString();
    }
}

TEST_F(CommandLineTest, TheBellRefusesWhatItDoesNotTakeBeforeItStarts) {
    QProcessEnvironment offscreen = environment();
    offscreen.insert(str("QT_QPA_PLATFORM"), str("offscreen"));
    const std::pair<QStringList, QString> cases[] = {
        {{str("--frobnicate")}, str("unknown option --frobnicate")},
        {{str("-reverse"), str("-frob=3")}, str("unknown option -frob")},
        // Qt takes "-style fusion", value and all: what is left is the stray word.
        {{str("-style"), str("fusion"), str("stray")}, str("unexpected argument 'stray'")},
        {{str("two\nlines")}, str("unexpected argument 'two\\nlines'")},
    };
    for (const auto& [arguments, refusal] : cases) {
        const std::string what = arguments.join(QLatin1Char(' ')).toStdString();
        const Ran ran = run("vesmora", arguments, offscreen);
        ASSERT_TRUE(ran.finished) << what << " went on running";
        EXPECT_EQ(ran.exitCode, 2) << what << ran.err.toStdString();
        EXPECT_EQ(ran.err, str("vesmora: ") + refusal + str("; see vesmora --help\n")) << what;
        EXPECT_EQ(ran.out, QString()) << what;
        // No lock, no socket, no timetable, no autostart entry: the bell never began.
        EXPECT_EQ(everything(), m_before) << what;
    }
}

TEST_F(CommandLineTest, TheBellsHelpAndRefusalsSpeakTheUsersLanguage) {
    const struct {
        const char* lang;
        const char* usage;
        const char* helpsOption;
        const char* refusal;
    } languages[] = {
        {"ms_MY.UTF-8", "Penggunaan: ", "-h, --help     Memaparkan bantuan ini dan tamat.",
         "vesmora: pilihan --frobnicate tidak dikenali; lihat vesmora --help\n"},
        {"id_ID.UTF-8", "Penggunaan: ", "-h, --help     Menampilkan bantuan ini lalu selesai.",
         "vesmora: opsi --frobnicate tidak dikenal; lihat vesmora --help\n"},
        {"C", "Usage: ", "-h, --help     Shows this help and ends.",
         "vesmora: unknown option --frobnicate; see vesmora --help\n"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.lang);
        QProcessEnvironment language = environment();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) {
            language.remove(str(name));
        }
        language.insert(str("LANG"), str(l.lang));
        const Ran help = run("vesmora", {str("--help")}, language);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.startsWith(str(l.usage))) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(str(l.helpsOption))) << help.out.toStdString();
        language.insert(str("QT_QPA_PLATFORM"), str("offscreen"));
        const Ran refused = run("vesmora", {str("--frobnicate")}, language);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.err, str(l.refusal));
    }
    EXPECT_EQ(everything(), m_before);
}

} // namespace

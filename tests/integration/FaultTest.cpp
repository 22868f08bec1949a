// What the program survives in its timetable file: a file that is damaged or is no database, and a
// program folder it cannot write. The real window on the real SQLCipher file, the rest on fakes.
#include "AlignedSecondTimer.h"
#include "Bell.h"
#include "MainWindow.h"
#include "RecordNavigator.h"

#include "support/FakeServices.h"
#include "support/QtPrinters.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// The real main window on fakes, in the timetable file's folder.
class WindowOnFakes : public FakeServices {
public:
    MainWindow& start() {
        clock.set(QDateTime(QDate(2026, 12, 14), QTime(8, 30)));
        bell = std::make_unique<Bell>(clock, sound, media, speech, ProgramFolders::portable(store.dir()),
                                      settings.databasePassword);
        window = std::make_unique<MainWindow>(*bell, services(), settings, RegionalTime{},
                                              store.dir() + str("vesmora"));
        bell->start();
        return *window;
    }

    TempStore store;
    AppSettings settings;
    std::unique_ptr<Bell> bell;
    std::unique_ptr<MainWindow> window;
};

QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) {
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    }
    return bytes;
}

// A real timetable of several pages, so that damage can fall in the middle of it. Its first run is
// over, so that a start-up has nothing to write.
QByteArray realTimetable(TempStore& store) {
    store.exec(str("UPDATE setingan SET HASIL = 'Y' WHERE KODE = 'RunOne'"));
    for (int i = 0; i < 60; ++i) {
        store.addSession(str("MON"), QTime(7, 0).addSecs(i * 60).toString(str("HH:mm:ss")),
                         str("Session number %1 with a long enough activity text").arg(i));
    }
    QFile file(store.path());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_GE(bytes.size(), 6 * 1024) << "too few pages to damage one in the middle";
    return bytes;
}

struct DamageCase {
    const char* name;
    std::function<QByteArray(TempStore&)> contents;
};

// Puts the bytes in place of the timetable file, with a known modification time.
void replaceFile(const QString& path, const QByteArray& bytes, const QDateTime& modified) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

void expectUntouched(const WindowOnFakes& h, const QByteArray& bytes, const QDateTime& modified,
                     const QStringList& folder) {
    QFile file(h.store.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == bytes) << "the file was changed";
    EXPECT_EQ(QFileInfo(h.store.path()).lastModified(), modified);
    EXPECT_EQ(QDir(h.store.dir()).entryList(QDir::Files), folder) << "a journal was left beside it";
}

const QDateTime modified = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

// The start-up names the file in its error box, asks for no password, and reads the file without
// writing to it: no repair, no truncation, no journal beside it.
TEST_P(DamagedFile, IsReportedByNameAndLeftUntouched) {
    WindowOnFakes h;
    const QByteArray damaged = GetParam().contents(h.store);
    ASSERT_NO_FATAL_FAILURE(replaceFile(h.store.path(), damaged, modified));
    const QStringList folderBefore = QDir(h.store.dir()).entryList(QDir::Files);

    MainWindow& w = h.start();

    const QStringList records = h.dialogs.records();
    ASSERT_EQ(records.size(), 1) << records.join(str("\n")).toStdString();
    // A notice that waits for nobody, while the bell tries again.
    EXPECT_TRUE(records.front().startsWith(str("notice: "))) << records.front().toStdString();
    EXPECT_TRUE(records.front().contains(str("'") + h.store.path() + str("'")))
        << records.front().toStdString();
    EXPECT_FALSE(w.timetable().isLoaded());
    EXPECT_TRUE(h.bell->secondTimer().isActive()) << "the clock goes on";

    h.window.reset();
    expectUntouched(h, damaged, modified, folderBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(
        DamageCase{"Empty",
                   [](TempStore&) {
                       return QByteArray();
                   }},
        DamageCase{"RandomBytes",
                   [](TempStore&) {
                       return randomBytes(5000);
                   }},
        DamageCase{"TextFile",
                   [](TempStore&) {
                       return QByteArray("TheDay,SesStart,Activity\nMON,08:00:00,Assembly\n").repeated(20);
                   }},
        DamageCase{"TruncatedMidPage",
                   [](TempStore& store) {
                       const QByteArray bytes = realTimetable(store);
                       return bytes.first(bytes.size() / 2 + 100);
                   }},
        // With the right key the pages that are whole would read, the cut one as zeros.
        DamageCase{"OneByteShort",
                   [](TempStore& store) {
                       const QByteArray bytes = realTimetable(store);
                       return bytes.first(bytes.size() - 1);
                   }},
        DamageCase{"OneByteLonger",
                   [](TempStore& store) {
                       return realTimetable(store).append('\0');
                   }},
        DamageCase{"OneByte",
                   [](TempStore&) {
                       return QByteArray(1, 'S');
                   }},
        DamageCase{"TruncatedAtAPage",
                   [](TempStore& store) {
                       const QByteArray bytes = realTimetable(store);
                       return bytes.first(2 * 1024);
                   }},
        DamageCase{"DamagedPageInTheMiddle",
                   [](TempStore& store) {
                       QByteArray bytes = realTimetable(store);
                       const qsizetype middle = (bytes.size() / 1024 / 2) * 1024;
                       bytes.replace(middle + 100, 200, randomBytes(200));
                       return bytes;
                   }},
        // A first run writes its autostart answer at start-up, before the timetable is read.
        DamageCase{"DamagedPageOnTheFirstRun",
                   [](TempStore& store) {
                       realTimetable(store);
                       store.exec(str("UPDATE setingan SET HASIL = '' WHERE KODE = 'RunOne'"));
                       QFile file(store.path());
                       EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                       QByteArray bytes = file.readAll();
                       const qsizetype middle = (bytes.size() / 1024 / 2) * 1024;
                       bytes.replace(middle + 100, 200, randomBytes(200));
                       return bytes;
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Whole pages of noise cannot be told from a timetable locked with another password: the password is
// asked for once, and a cancel ends the start-up without touching the file.
TEST(DamagedFileOfWholePages, AsksThePasswordOnceAndIsLeftUntouched) {
    WindowOnFakes h;
    const QByteArray noise = randomBytes(4 * 1024);
    ASSERT_NO_FATAL_FAILURE(replaceFile(h.store.path(), noise, modified));
    const QStringList folderBefore = QDir(h.store.dir()).entryList(QDir::Files);
    h.dialogs.answerPassword(std::nullopt);

    h.start();
    // The password is asked once the start's tick is over.
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(
        h.dialogs.records(),
        (QStringList{str("password: Database authentication"),
                     str("notice: vesmora: dbVesmora: Cannot open database because incorrect password.")}));
    h.window.reset();
    expectUntouched(h, noise, modified, folderBefore);
}

// An empty password opens no file: the password is asked for, as for a wrong one.
TEST(EmptyPassword, IsAskedForAsAWrongOneIs) {
    WindowOnFakes h;
    h.settings.databasePassword = QString();
    h.dialogs.answerPassword(TempStore::password());

    MainWindow& w = h.start();
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(h.dialogs.records(), QStringList{str("password: Database authentication")});
    EXPECT_TRUE(w.timetable().isLoaded());
}

// The folder made read-only by a read-only bind mount over it, which stops root as well; as long as
// the object lives.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString folder) : m_folder(std::move(folder)) {
        if (run({str("--bind"), m_folder, m_folder})) {
            m_mounted = true;
            m_readOnly = run({str("-o"), str("remount,bind,ro"), m_folder});
        }
    }
    ~ReadOnlyFolder() { release(); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool readOnly() const { return m_readOnly; }
    const QString& problem() const { return m_problem; }

    void release() {
        if (m_mounted) {
            // A file still open in it keeps the mount busy; it is then detached at once all the same.
            if (QProcess::execute(str("umount"), {m_folder}) != 0) {
                QProcess::execute(str("umount"), {str("-l"), m_folder});
            }
            m_mounted = m_readOnly = false;
        }
    }

private:
    bool run(const QStringList& arguments) {
        QProcess mount;
        mount.start(str("mount"), arguments);
        if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
            m_problem = str("mount ") + arguments.join(QLatin1Char(' ')) + str(": ") +
                        QString::fromLocal8Bit(mount.readAllStandardError()) + mount.errorString();
            return false;
        }
        return true;
    }

    QString m_folder;
    bool m_mounted = false;
    bool m_readOnly = false;
    QString m_problem;
};

class ReadOnlyProgramFolder : public ::testing::Test {
protected:
    // Only root may mount; anyone else cannot make the folder read-only for root's sake either.
    static void requireReadOnly(const ReadOnlyFolder& folder) {
        if (!folder.readOnly() && geteuid() != 0) {
            GTEST_SKIP() << "a read-only bind mount needs root: " << folder.problem().toStdString();
        }
        ASSERT_TRUE(folder.readOnly()) << folder.problem().toStdString();
    }

    void SetUp() override {
        h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"));
        h.store.addSession(str("MON"), str("09:00:00"), str("Mathematics"));
        h.store.exec(str("UPDATE setingan SET HASIL = 'Y' WHERE KODE = 'RunOne'"));
    }

    void startInEditMode() {
        w = &h.start();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->toggleEditMode();
        ASSERT_FALSE(w->isWatching());
    }

    QLineEdit* activity() const { return w->findChild<QLineEdit*>(str("dbeActivity")); }

    void typeActivity(const QString& text) {
        activity()->setFocus(Qt::MouseFocusReason);
        activity()->selectAll();
        QTest::keyClicks(activity(), text);
    }

    void post() {
        QTest::mouseClick(
            w->findChild<RecordNavigator*>(str("DBNavigator1"))->button(RecordNavigator::Action::Post),
            Qt::LeftButton);
    }

    QString unwritableNotice() const {
        return str("notice: vesmora: %1 cannot be written: the bell rings the timetable as it is, and keeps "
                   "no "
                   "history and saves no change until it can be written.")
            .arg(h.store.path());
    }

    QString inFile() {
        return h.store.scalar(str("SELECT group_concat(Activity, '|') FROM jadual")).toString();
    }

    // The post is refused with an error box; the typed text stays in its control and the row in edit.
    void expectRefusedAndKept(const QString& typed) {
        const QStringList records = h.dialogs.records();
        ASSERT_EQ(records.size(), 1) << records.join(str("\n")).toStdString();
        EXPECT_TRUE(records.front().startsWith(str("error: vesmora: tblJADUAL: ")))
            << records.front().toStdString();
        EXPECT_EQ(activity()->text(), typed);
        EXPECT_EQ(w->timetable().state(), TimetableModel::State::Edit);
        EXPECT_EQ(w->timetable().fieldText(w->timetable().changedRow(), TimetableModel::Activity), typed);
    }

    WindowOnFakes h;
    MainWindow* w = nullptr;
};

TEST_F(ReadOnlyProgramFolder, APostRefusedWhileTheFolderIsReadOnlyIsKeptAndPostedOnceItIsWritable) {
    ASSERT_NO_FATAL_FAILURE(startInEditMode());
    const QString typed = str("Mathematics in room 4");
    typeActivity(typed);
    ReadOnlyFolder folder(h.store.dir());
    ASSERT_NO_FATAL_FAILURE(requireReadOnly(folder));
    if (IsSkipped()) {
        return;
    }

    post();
    ASSERT_NO_FATAL_FAILURE(expectRefusedAndKept(typed));
    folder.release();
    EXPECT_EQ(inFile(), str("Assembly|Mathematics")) << "a refused post changed the file";

    post();
    EXPECT_EQ(h.dialogs.records().size(), 1) << h.dialogs.records().join(str("\n")).toStdString();
    EXPECT_EQ(w->timetable().state(), TimetableModel::State::Browse);
    EXPECT_EQ(inFile(), str("Assembly|") + typed);
}

TEST_F(ReadOnlyProgramFolder, APostInAProgramStartedReadOnlyIsRefusedAndTheTypedTextKept) {
    ReadOnlyFolder folder(h.store.dir());
    ASSERT_NO_FATAL_FAILURE(requireReadOnly(folder));
    if (IsSkipped()) {
        return;
    }
    ASSERT_NO_FATAL_FAILURE(startInEditMode());
    ASSERT_EQ(h.dialogs.records(), QStringList{unwritableNotice()});
    h.dialogs.clearRecords();
    const QString typed = str("Mathematics in room 4");
    typeActivity(typed);

    post();
    ASSERT_NO_FATAL_FAILURE(expectRefusedAndKept(typed));
    // Leaving edit mode posts the row first: refused as well, the form stays with the text.
    QTest::mouseClick(w->findChild<QPushButton*>(str("bbtTimer")), Qt::LeftButton);
    EXPECT_FALSE(w->isWatching());
    EXPECT_EQ(activity()->text(), typed);
    EXPECT_EQ(w->timetable().state(), TimetableModel::State::Edit);
    EXPECT_EQ(h.dialogs.records().size(), 2);
    // Ending the program tries once more and says so.
    h.window.reset();
    EXPECT_EQ(h.dialogs.records().size(), 3);
    folder.release();
    EXPECT_EQ(inFile(), str("Assembly|Mathematics"));
}

// A first start in a folder it cannot write: the autostart answer is not saved, and neither that nor
// the folder holds the day with a box (a modal one kept the next session from ringing); it rings on time.
TEST_F(ReadOnlyProgramFolder, AFirstStartThatCannotWriteTellsByNoticesAndRingsOnTime) {
    h.store.exec(str("UPDATE setingan SET HASIL = '' WHERE KODE = 'RunOne'"));
    h.store.addSession(str("MON"), str("08:30:05"), str("Break"));
    ReadOnlyFolder folder(h.store.dir());
    ASSERT_NO_FATAL_FAILURE(requireReadOnly(folder));
    if (IsSkipped()) {
        return;
    }
    h.start();
    std::vector<QTime> rung;
    QObject::connect(h.bell.get(), &Bell::ringStarted,
                     [&](const Session& session) { rung.push_back(session.start); });

    const QStringList records = h.dialogs.records();
    ASSERT_EQ(records.size(), 2) << records.join(str("\n")).toStdString();
    EXPECT_TRUE(records.contains(unwritableNotice())) << records.join(str("\n")).toStdString();
    EXPECT_TRUE(records.contains(str("notice: vesmora: tblSETINGAN: attempt to write a readonly database.")))
        << records.join(str("\n")).toStdString();
    // The test ticks as the second timer would, on the test's clock.
    h.bell->secondTimer().stop();
    while (h.clock.now().time() < QTime(8, 30, 6)) {
        h.clock.advance(1000);
        h.bell->tick();
    }
    EXPECT_EQ(rung, std::vector<QTime>{QTime(8, 30, 5)});
}

} // namespace

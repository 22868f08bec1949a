// Where the program keeps its files: beside itself in a portable folder; installed, in the user's (or the
// machine's) data folder with the shipped files apart, and its settings in the user's file over the
// machine's. The folders are temporary ones named by the XDG variables.
#include "ProgramFolders.h"
#include "AlignedSecondTimer.h"
#include "AppSettings.h"
#include "Bell.h"
#include "StoreSchema.h"
#include "TimetableStore.h"

#include "support/FakeServices.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

void writeFile(const QString& path, const QByteArray& contents) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// A prefix with bin/ and share/vesmora/ as the install rules make it, and the user's and the machine's
// XDG folders beside it.
class InstalledLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(bin()));
        ASSERT_TRUE(QDir().mkpath(shared()));
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
            saved.emplace_back(name, qgetenv(name));
        }
        qputenv("XDG_DATA_HOME", path("home/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", path("home/config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", (path("etc/site") + str(":") + path("etc/xdg")).toUtf8());
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            qputenv(name, value);
        }
    }

    QString path(const char* relative) const { return root.filePath(str(relative)); }
    QString bin() const { return path("usr/bin") + str("/"); }
    QString shared() const { return path("usr/share/vesmora") + str("/"); }
    QString userData() const { return path("home/data/vesmora") + str("/"); }
    ProgramFolders folders() const { return ProgramFolders::of(bin()); }

    QTemporaryDir root;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

TEST_F(InstalledLayout, AFolderIsPortableWhenItHoldsItsOwnFilesOrNoInstalledOnes) {
    struct Case {
        const char* name;
        const char* file; // put beside the program
        bool sharedFiles; // the installed shared folder exists
        bool portable;
    };
    const Case cases[] = {
        {"installed", nullptr, true, false},
        {"timetable beside it", "jadual.ab", true, true},
        {"settings beside it", "vesmora.ini", true, true},
        {"a build folder", nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(bin()).removeRecursively();
        QDir().mkpath(bin());
        if (c.file) {
            writeFile(bin() + str(c.file), "");
        }
        if (!c.sharedFiles) {
            QDir(shared()).removeRecursively();
        }
        const ProgramFolders f = folders();
        EXPECT_EQ(f.isPortable(), c.portable);
        EXPECT_EQ(QDir::fromNativeSeparators(f.data()), c.portable ? bin() : userData());
        EXPECT_EQ(QDir::fromNativeSeparators(f.shared()),
                  c.portable ? bin() : QDir(shared()).canonicalPath() + str("/"));
        EXPECT_FALSE(f.isMachineWide());
        QDir().mkpath(shared());
    }
}

TEST_F(InstalledLayout, TheUsersSettingsCountOverTheMachinesAndTheNearerMachineFileOverTheFarther) {
    writeFile(path("etc/xdg/vesmora/vesmora.ini"),
              "[General]\nDatabasePassword=farther\nProductPageAddress=pages/farther.html\n"
              "DownloadPageAddress=pages/machine.html\n");
    writeFile(path("etc/site/vesmora/vesmora.ini"), "[General]\nProductPageAddress=pages/nearer.html\n");
    writeFile(path("home/config/vesmora/vesmora.ini"), "[General]\nDatabasePassword=users\n");
    const AppSettings settings = AppSettings::load(folders());
    EXPECT_EQ(settings.databasePassword, str("users"));
    EXPECT_EQ(settings.productPageAddress, str("pages/nearer.html"));
    EXPECT_EQ(settings.downloadPageAddress, str("pages/machine.html"));
    EXPECT_EQ(settings.secondPageAddress, AppSettings{}.secondPageAddress);
}

TEST_F(InstalledLayout, OnlyTheMachinesSettingsNameADataFolderForEveryAccount) {
    // The user's own file cannot move the data elsewhere: one account's file is not the machine's.
    writeFile(path("home/config/vesmora/vesmora.ini"), "[General]\nDataFolder=/somewhere/else\n");
    EXPECT_EQ(QDir::fromNativeSeparators(folders().data()), userData());
    EXPECT_FALSE(folders().isMachineWide());
    // Relative, it would be another folder for each start.
    writeFile(path("etc/xdg/vesmora/vesmora.ini"), "[General]\nDataFolder=bell\n");
    EXPECT_FALSE(folders().isMachineWide());

    writeFile(path("etc/xdg/vesmora/vesmora.ini"),
              "[General]\nDataFolder=" + path("srv/bell").toUtf8() + "\n");
    const ProgramFolders f = folders();
    EXPECT_TRUE(f.isMachineWide());
    EXPECT_EQ(QDir::fromNativeSeparators(f.data()), path("srv/bell") + str("/"));
    EXPECT_TRUE(ProgramFolders::isMachineDataFolder(path("srv/bell/")));
    EXPECT_TRUE(ProgramFolders::isMachineDataFolder(path("srv/../srv/bell")));
    EXPECT_FALSE(ProgramFolders::isMachineDataFolder(userData()));
}

TEST_F(InstalledLayout, AFileIsTheDataFoldersWhereItHasOneElseTheShippedOne) {
    writeFile(shared() + str("DoorBell1.wav"), "shipped");
    writeFile(shared() + str("notify.wav"), "shipped");
    writeFile(userData() + str("notify.wav"), "own");
    const ProgramFolders f = folders();
    EXPECT_EQ(QDir::fromNativeSeparators(f.fileNamed(str("DoorBell1.wav"))),
              QDir(shared()).canonicalPath() + str("/DoorBell1.wav"));
    EXPECT_EQ(QDir::fromNativeSeparators(f.fileNamed(str("notify.wav"))), userData() + str("notify.wav"));
    EXPECT_EQ(QDir::fromNativeSeparators(f.fileNamed(str("missing.wav"))), userData() + str("missing.wav"));
}

// The installed bell on fakes: its first start makes the user's timetable, and a ring plays the user's
// own tone where there is one and the shipped one otherwise.
TEST_F(InstalledLayout, TheFirstStartMakesTheTimetableAndARingFindsTonesInBothFolders) {
    FakeServices fakes;
    fakes.clock.set(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    const ProgramFolders f = folders();
    {
        Bell bell(fakes.clock, fakes.sound, fakes.media, fakes.speech, f, TempStore::password());
        bell.start();
        EXPECT_TRUE(bell.store().isOpen());
        EXPECT_EQ(bell.store().setting(str("HIDE")), std::optional<QString>(str("N")));
        EXPECT_EQ(bell.store().setting(str("RunOne")), std::optional<QString>(QString()));
    }
    EXPECT_TRUE(QFileInfo(userData() + StoreSchema::kFileName).isFile());

    writeFile(shared() + str("DoorBell1.wav"), "shipped");
    writeFile(shared() + str("notify.wav"), "shipped");
    writeFile(userData() + str("notify.wav"), "own");
    {
        TimetableStore store;
        store.open(userData() + StoreSchema::kFileName, TempStore::password());
        Session session;
        session.day = str("MON");
        session.start = QTime(8, 0, 2);
        session.activity = str("Assembly");
        session.tone1 = str("DoorBell1");
        session.tone2 = str("notify");
        store.addAll({session});
    }
    Bell bell(fakes.clock, fakes.sound, fakes.media, fakes.speech, f, TempStore::password());
    bell.start();
    bell.secondTimer().stop();
    while (fakes.clock.now().time() < QTime(8, 0, 10)) {
        fakes.clock.advance(1000);
        bell.tick();
    }
    QStringList played;
    for (const QString& path : fakes.sound.paths) {
        played << QDir::fromNativeSeparators(path);
    }
    EXPECT_EQ(played, (QStringList{QDir(shared()).canonicalPath() + str("/DoorBell1.wav"),
                                   userData() + str("notify.wav")}));
}

} // namespace

#include "SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using Role = SingleInstance::Role;

const QString kApplication = QStringLiteral("singleinstancetest");

#ifdef Q_OS_UNIX
// Another account on this computer, for the folders and bells of someone else.
std::optional<uid_t> otherUser() {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr) {
        return std::nullopt;
    }
    return nobody->pw_uid;
}

bool giveTo(const QString& path, uid_t user) {
    return ::lchown(QFile::encodeName(path).constData(), user, user) == 0;
}

bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool isPrivateFolderOfMine(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 0777) == 0700;
}
#endif

// Folders of the test's own, their keys unlike any real folder's, and the places the lock may go made
// private to the test: its own runtime folder, temporary folder and cache. The paths are short, so that
// the test alone decides which are too long for a socket.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Another account must reach the shared temporary folder and the bells' folders.
        ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                            QFile::ExeOwner | QFile::ReadOther |
                                                            QFile::ExeOther));
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_CACHE_HOME"}) {
            m_savedEnvironment.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        }
        m_runtime = m_dir.filePath(QStringLiteral("r"));
        ASSERT_TRUE(QDir().mkdir(m_runtime));
        m_temp = m_dir.filePath(QStringLiteral("t"));
        ASSERT_TRUE(QDir().mkdir(m_temp));
#ifdef Q_OS_UNIX
        ASSERT_TRUE(setMode(m_runtime, 0700));
        ASSERT_TRUE(setMode(m_temp, 01777)); // as /tmp is
#endif
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
        qputenv("TMPDIR", QFile::encodeName(m_temp));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("c"))));
    }

    void TearDown() override {
        for (const SavedVariable& variable : m_savedEnvironment) {
            if (variable.set) {
                qputenv(variable.name, variable.value);
            } else {
                qunsetenv(variable.name);
            }
        }
    }

    QString folder(const QString& name) const {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // Where this user's starts keep their lock when the runtime folder is not used.
    QString tempFallback() const {
#ifdef Q_OS_UNIX
        return m_temp + QStringLiteral("/singleinstancetest-") + QString::number(::geteuid());
#else
        return m_temp;
#endif
    }

    QString cacheFallback() const {
        return m_dir.filePath(QStringLiteral("c/singleinstancetest-")) + QSysInfo::machineHostName();
    }

    // Another process holding or asking for the folder, as this user or as another; its first line is its
    // role.
    void startHolder(QProcess& holder, const QString& folder, const char* role,
                     std::optional<unsigned> user = std::nullopt) {
        QStringList arguments{kApplication, folder};
        if (user) {
            // Another account has a runtime folder of its own, or none.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            environment.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
            environment.remove(QStringLiteral("XDG_CACHE_HOME"));
            holder.setProcessEnvironment(environment);
            arguments.prepend(QString::number(*user));
            arguments.prepend(QStringLiteral("--uid"));
        }
        holder.start(qEnvironmentVariable("VESMORA_TEST_DIR") + QStringLiteral("/instance-holder"),
                     arguments);
        ASSERT_TRUE(holder.waitForStarted());
        ASSERT_TRUE(nextLine(holder)) << holder.readAllStandardError().toStdString();
        ASSERT_EQ(holder.readLine().trimmed(), QByteArray(role));
    }

    static bool nextLine(QProcess& process) {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(10000)) {
                return false;
            }
        }
        return true;
    }

    // The start holds the folder where expected, and a later start reaches it there.
    static void expectOneBellIn(const QString& bell, const QString& placeFolder) {
        const InstancePlace place = SingleInstance::placeOf(kApplication, bell);
        EXPECT_EQ(QFileInfo(place.lockFile).path(), placeFolder);
        SingleInstance first(kApplication, bell, std::chrono::seconds(3));
        ASSERT_EQ(first.role(), Role::First);
        EXPECT_TRUE(QFileInfo(place.lockFile).isFile());
        int requests = 0;
        first.setFrontRequestHandler([&] { ++requests; });
        SingleInstance later(kApplication, bell, std::chrono::seconds(3));
        EXPECT_EQ(later.role(), Role::AskedTheFirst);
        EXPECT_TRUE(QTest::qWaitFor([&] { return requests == 1; }, 5000)) << requests;
    }

    struct SavedVariable {
        const char* name;
        bool set;
        QByteArray value;
    };

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/sit-XXXXXX")};
    QString m_runtime;
    QString m_temp;
    QList<SavedVariable> m_savedEnvironment;
};

TEST_F(SingleInstanceTest, ALaterStartInTheFolderAsksTheFirstToComeToTheFront) {
    const QString bell = folder(QStringLiteral("bell"));
    QDir().mkpath(bell + QStringLiteral("/sub"));
    SingleInstance first(kApplication, bell);
    ASSERT_EQ(first.role(), Role::First);
    int requests = 0;
    first.setFrontRequestHandler([&] { ++requests; });

    // Every spelling of the folder is the same folder.
    QStringList spellings{bell, bell + QStringLiteral("/"), bell + QStringLiteral("/sub/.."),
                          QDir::toNativeSeparators(bell)};
#ifdef Q_OS_UNIX
    ASSERT_TRUE(QFile::link(bell, m_dir.filePath(QStringLiteral("link"))));
    spellings << m_dir.filePath(QStringLiteral("link"));
#endif
    for (const QString& spelling : spellings) {
        SingleInstance later(kApplication, spelling);
        EXPECT_EQ(later.role(), Role::AskedTheFirst) << spelling.toStdString();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests == spellings.size(); }, 5000)) << requests;

    // The same from another process.
    QProcess later;
    ASSERT_NO_FATAL_FAILURE(startHolder(later, bell, "asked"));
    EXPECT_TRUE(later.waitForFinished());
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests == spellings.size() + 1; }, 5000)) << requests;
}

TEST_F(SingleInstanceTest, ARequestBeforeTheHandlerIsSetIsHandedOverThen) {
    SingleInstance first(kApplication, folder(QStringLiteral("bell")));
    ASSERT_EQ(first.role(), Role::First);
    {
        SingleInstance later(kApplication, folder(QStringLiteral("bell")));
        ASSERT_EQ(later.role(), Role::AskedTheFirst);
    }
    // The holder's event loop takes the request while it has no handler yet, as in a start-up's message box.
    QTest::qWait(500);
    int requests = 0;
    first.setFrontRequestHandler([&] { ++requests; });
    EXPECT_EQ(requests, 1);
}

TEST_F(SingleInstanceTest, EachFolderHasItsOwnAndAnEndedHolderFreesIt) {
    auto first = std::make_unique<SingleInstance>(kApplication, folder(QStringLiteral("one")));
    ASSERT_EQ(first->role(), Role::First);
    SingleInstance other(kApplication, folder(QStringLiteral("two")));
    EXPECT_EQ(other.role(), Role::First);
    // Another application in the same folder is no later start of this one.
    SingleInstance otherApplication(kApplication + QStringLiteral("2"), folder(QStringLiteral("one")));
    EXPECT_EQ(otherApplication.role(), Role::First);

    first.reset();
    SingleInstance next(kApplication, folder(QStringLiteral("one")));
    EXPECT_EQ(next.role(), Role::First);
}

TEST_F(SingleInstanceTest, AKilledHolderDoesNotBlockTheNextStart) {
    const QString bell = folder(QStringLiteral("bell"));
    QProcess holder;
    ASSERT_NO_FATAL_FAILURE(startHolder(holder, bell, "first"));
    {
        SingleInstance later(kApplication, bell);
        ASSERT_EQ(later.role(), Role::AskedTheFirst);
    }
    ASSERT_TRUE(nextLine(holder));
    EXPECT_EQ(holder.readLine().trimmed(), QByteArray("front"));

    holder.kill(); // no destructor: the lock file stays, and on Unix the socket file too
    ASSERT_TRUE(holder.waitForFinished());
    const InstancePlace place = SingleInstance::placeOf(kApplication, bell);
    ASSERT_TRUE(QFileInfo::exists(place.lockFile));
#ifdef Q_OS_UNIX
    ASSERT_TRUE(QFileInfo::exists(place.socketName));
#endif

    SingleInstance next(kApplication, bell);
    ASSERT_EQ(next.role(), Role::First);
    int requests = 0;
    next.setFrontRequestHandler([&] { ++requests; });
    // It listens in place of the killed one.
    QProcess later;
    ASSERT_NO_FATAL_FAILURE(startHolder(later, bell, "asked"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests == 1; }, 5000));
}

#ifdef Q_OS_UNIX

TEST_F(SingleInstanceTest, TheRuntimeFolderIsUsedOnlyIfItIsThisUsersAloneAndFitsASocket) {
    const QString bell = folder(QStringLiteral("bell"));
    const qsizetype keyBytes = SingleInstance::keyOf(kApplication, bell).toUtf8().size();
    // A good runtime folder whose socket path (folder, slash, key) has that many bytes.
    const auto runtimeFor = [&](qsizetype socketBytes) {
        const QString base = m_dir.filePath(QStringLiteral("long"));
        const QString path =
            base + QString(socketBytes - keyBytes - 1 - base.toUtf8().size(), QLatin1Char('x'));
        return QDir().mkdir(path) && setMode(path, 0700) ? path : QString();
    };
    struct Case {
        const char* name;
        std::function<QString()> runtime; // the value of XDG_RUNTIME_DIR, or empty to unset it
        bool used;
        bool needsOtherUser = false;
    };
    const std::vector<Case> cases{
        {"private and this user's", [&] { return m_runtime; }, true},
        {"its socket path fills all but the last byte", [&] { return runtimeFor(106); }, true},
        {"its socket path is one byte too long", [&] { return runtimeFor(107); }, false},
        {"unset", [] { return QString(); }, false},
        {"missing", [&] { return m_dir.filePath(QStringLiteral("none")); }, false},
        {"open to others (0755)", [&] { return setMode(m_runtime, 0755) ? m_runtime : QString(); }, false},
        {"a link to a private folder",
         [&] {
             return QFile::link(m_runtime, m_dir.filePath(QStringLiteral("rl")))
                        ? m_dir.filePath(QStringLiteral("rl"))
                        : QString();
         },
         false},
        {"a link to a private folder, with a slash",
         [&] {
             return QFile::link(m_runtime, m_dir.filePath(QStringLiteral("rs")))
                        ? m_dir.filePath(QStringLiteral("rs/"))
                        : QString();
         },
         false},
        {"another user's",
         [&] { return otherUser() && giveTo(m_runtime, *otherUser()) ? m_runtime : QString(); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsOtherUser && !otherUser()) {
            std::printf("skipped \"%s\": it needs root and the account nobody\n", c.name);
            continue;
        }
        ASSERT_TRUE(setMode(m_runtime, 0700));
        ASSERT_TRUE(giveTo(m_runtime, ::geteuid()));
        const QString runtime = c.runtime();
        if (std::string(c.name) == "unset") {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            ASSERT_FALSE(runtime.isEmpty());
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
        ASSERT_NO_FATAL_FAILURE(expectOneBellIn(bell, c.used ? QDir::cleanPath(runtime) : tempFallback()));
        if (!c.used) {
            EXPECT_TRUE(isPrivateFolderOfMine(tempFallback()));
        }
    }
}

TEST_F(SingleInstanceTest, AFallbackFolderSomeoneElseTookDoesNotStopTheStart) {
    qunsetenv("XDG_RUNTIME_DIR");
    const QString bell = folder(QStringLiteral("bell"));
    const QString squatted = tempFallback();
    const QString key = SingleInstance::keyOf(kApplication, bell);
    struct Case {
        const char* name;
        std::function<bool()> take; // makes the squat at the temporary folder's name
        bool needsOtherUser = false;
    };
    const auto folderWithALockOf = [&](mode_t mode) {
        return QDir().mkdir(squatted) && setMode(squatted, mode) &&
               QFile(squatted + QLatin1Char('/') + key + QStringLiteral(".lock")).open(QIODevice::WriteOnly);
    };
    const std::vector<Case> cases{
        {"another user's folder holding a lock of that name",
         [&] {
             return folderWithALockOf(0700) &&
                    giveTo(squatted + QLatin1Char('/') + key + QStringLiteral(".lock"), *otherUser()) &&
                    giveTo(squatted, *otherUser());
         },
         true},
        {"another user's link to a folder open to all",
         [&] {
             const QString target = m_dir.filePath(QStringLiteral("open"));
             return QDir().mkdir(target) && setMode(target, 0777) && giveTo(target, *otherUser()) &&
                    QFile::link(target, squatted) && giveTo(squatted, *otherUser());
         },
         true},
        {"a folder of this user's open to all",
         [&] {
             return folderWithALockOf(0777);
         }},
        {"a plain file",
         [&] {
             return QFile(squatted).open(QIODevice::WriteOnly);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsOtherUser && !otherUser()) {
            std::printf("skipped \"%s\": it needs root and the account nobody\n", c.name);
            continue;
        }
        QFile::remove(squatted);
        QDir(squatted).removeRecursively();
        ASSERT_TRUE(c.take());
        const QFileInfo before(squatted);
        ASSERT_NO_FATAL_FAILURE(expectOneBellIn(bell, cacheFallback()));
        EXPECT_TRUE(isPrivateFolderOfMine(cacheFallback()));
        // The squat is left as it was.
        const QFileInfo after(squatted);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.ownerId(), before.ownerId());
    }

    // With the cache taken too, the start runs unguarded rather than not at all.
    QDir(cacheFallback()).removeRecursively();
    ASSERT_TRUE(QFile(cacheFallback()).open(QIODevice::WriteOnly));
    EXPECT_TRUE(SingleInstance::placeOf(kApplication, bell).lockFile.isEmpty());
    SingleInstance first(kApplication, bell, std::chrono::milliseconds(500));
    EXPECT_EQ(first.role(), Role::First);
    SingleInstance second(kApplication, bell, std::chrono::milliseconds(500));
    EXPECT_EQ(second.role(), Role::First);
}

TEST_F(SingleInstanceTest, LeftoversAtTheLockOrTheSocketDoNotStopTheStart) {
    const QString bell = folder(QStringLiteral("bell"));
    const InstancePlace place = SingleInstance::placeOf(kApplication, bell);
    // A file outside the private folder that a link there may name: it must stay as it is.
    const QString outside = m_dir.filePath(QStringLiteral("outside"));
    const QByteArray outsideText = QByteArrayLiteral("not a lock\n");
    const auto folderAt = [](const QString& path) {
        return QDir().mkpath(path + QStringLiteral("/inner")) &&
               QFile(path + QStringLiteral("/inner/file")).open(QIODevice::WriteOnly);
    };
    struct Case {
        const char* name;
        std::function<bool()> leave;
    };
    const std::vector<Case> cases{
        {"an empty lock of a start killed while writing it",
         [&] {
             QFile lock(place.lockFile);
             return lock.open(QIODevice::WriteOnly) &&
                    lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime);
         }},
        {"a dangling link at the lock",
         [&] {
             return QFile::link(m_dir.filePath(QStringLiteral("gone")), place.lockFile);
         }},
        {"a link at the lock to a file elsewhere",
         [&] {
             return QFile::link(outside, place.lockFile);
         }},
        {"a folder at the lock",
         [&] {
             return folderAt(place.lockFile);
         }},
        {"a plain file at the socket",
         [&] {
             return QFile(place.socketName).open(QIODevice::WriteOnly);
         }},
        {"a folder at the socket",
         [&] {
             return folderAt(place.socketName);
         }},
        {"a link at the socket to a file elsewhere",
         [&] {
             return QFile::link(outside, place.socketName);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile written(outside);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        ASSERT_EQ(written.write(outsideText), outsideText.size());
        written.close();
        ASSERT_TRUE(c.leave());
        ASSERT_NO_FATAL_FAILURE(expectOneBellIn(bell, m_runtime));
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), outsideText);
    }
}

TEST_F(SingleInstanceTest, TwoUsersRunTheSameFolderEachTheirOwnBell) {
    const std::optional<uid_t> other = otherUser();
    if (!other) {
        GTEST_SKIP() << "it needs root and the account nobody";
    }
    const QString bell = folder(QStringLiteral("bell"));
    auto mine = std::make_unique<SingleInstance>(kApplication, bell);
    ASSERT_EQ(mine->role(), Role::First);
    int myRequests = 0;
    mine->setFrontRequestHandler([&] { ++myRequests; });

    QProcess theirs;
    ASSERT_NO_FATAL_FAILURE(startHolder(theirs, bell, "first", *other));
    // Each later start reaches its own user's bell alone.
    QProcess theirLater;
    ASSERT_NO_FATAL_FAILURE(startHolder(theirLater, bell, "asked", *other));
    ASSERT_TRUE(nextLine(theirs));
    EXPECT_EQ(theirs.readLine().trimmed(), QByteArray("front"));
    {
        SingleInstance myLater(kApplication, bell);
        EXPECT_EQ(myLater.role(), Role::AskedTheFirst);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return myRequests == 1; }, 5000)) << myRequests;
    QTest::qWait(300);
    EXPECT_EQ(myRequests, 1);
    EXPECT_FALSE(theirs.canReadLine()) << theirs.readLine().toStdString();

    // The other user's bell killed, and this user's ended: their leftovers do not stop this user's start.
    theirs.kill();
    ASSERT_TRUE(theirs.waitForFinished());
    mine.reset();
    SingleInstance next(kApplication, bell, std::chrono::milliseconds(500));
    EXPECT_EQ(next.role(), Role::First);
    // Nor does this user's bell stop theirs.
    QProcess theirNext;
    ASSERT_NO_FATAL_FAILURE(startHolder(theirNext, bell, "first", *other));
    theirNext.kill();
    ASSERT_TRUE(theirNext.waitForFinished());
}

#endif

} // namespace

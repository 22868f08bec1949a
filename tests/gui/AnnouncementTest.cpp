#include "MainWindowHarness.h"

#include "ErrorBox.h"

#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using H = MainWindowHarness;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// One Monday session at 8:00 with every field of the announcement, and one at 8:40 after it.
struct Session {
    // With these defaults a case names just the fields it changes; left alone, they ring a tone,
    // speak the activity and ring a second tone.
    const char* tone1 = "DoorBell1";
    const char* media = "T";
    const char* wav = "";
    const char* mp3 = "";
    const char* tone2 = "notify";
    const char* activity = "Assembly";
};

class AnnouncementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Empty files will do, as the fake players only take the name from the path. A name not
        // listed here, such as Gong.wav or gone.mp3, is a missing file to the tests.
        for (const char* name : {"DoorBell1.wav", "notify.wav", "hello.wav", "lunch.mp3"}) {
            QFile file(h.store.dir() + str(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // Rings the session at 8:00 and returns what was heard and seen, in order.
    QStringList ring(const Session& s) {
        h.store.exec(
            str("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Media, WAV, MP3, Tone2, TXT) "
                "VALUES ('MON', '08:00:00', ?, ?, ?, ?, ?, ?, 'the text field is not spoken')"),
            {str(s.activity), str(s.tone1), str(s.media), str(s.wav), str(s.mp3), str(s.tone2)});
        h.store.addSession(str("MON"), str("08:40:00"), str("Mathematics"), str("W"));
        RecordingMain& w = h.start(H::at(0, 7, 59, 59));
        h.journal.clear();
        h.tickAt(H::at(0, 8, 0));
        h.finishRings();
        EXPECT_EQ(w.rings.size(), 1u);
        return h.journal.entries();
    }

    // A ring's boxes are notices: the sequence goes on with them open.
    QString notice(const char* text) const {
        // Built the way the fake dialogs write a notice: the kind, the window title, then the
        // text.
        return str("notice: ") + applicationTitle(h.store.dir() + str("vesmora")) + str(": ") + str(text);
    }

    H h;
};

// The name becomes part of the test's name, so it must be unique in the table and made of
// characters gtest accepts there.
struct SequenceCase {
    const char* name;
    Session session;
    std::vector<const char*> heard;
};

class SequenceTest : public AnnouncementTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceTest, TonesAnnouncementAndWaitsComeInOrder) {
    const SequenceCase& c = GetParam();
    QStringList expected;
    for (const char* entry : c.heard) {
        // The title holds the harness's folder, which the table cannot know, so its notices leave
        // the title out. Adding 8 skips "notice: ": "notice: file Gong.wav not found." passes
        // "file Gong.wav not found." to notice(), which puts the title in.
        expected << (QByteArray(entry).startsWith("notice: ") ? notice(entry + 8) : str(entry));
    }
    EXPECT_EQ(ring(c.session), expected);
}

INSTANTIATE_TEST_SUITE_P(
    MediaTable, SequenceTest,
    ::testing::Values(
        SequenceCase{"SpokenActivity",
                     {},
                     {"sound DoorBell1.wav", "wait 1000", "speak Assembly", "wait 1500", "sound notify.wav",
                      "wait 1000", "popup", "voice released"}},
        SequenceCase{"SpokenActivityIsTrimmed",
                     {.activity = "  Assembly \t"},
                     {"sound DoorBell1.wav", "wait 1000", "speak Assembly", "wait 1500", "sound notify.wav",
                      "wait 1000", "popup", "voice released"}},
        SequenceCase{"WavFile",
                     {.media = "W", .wav = "hello.wav"},
                     {"sound DoorBell1.wav", "wait 1000", "sound hello.wav", "wait 5000", "sound notify.wav",
                      "wait 1000", "popup"}},
        SequenceCase{"Mp3File",
                     {.media = "M", .mp3 = "lunch.mp3"},
                     {"sound DoorBell1.wav", "wait 1000", "media close", "media open lunch.mp3", "media play",
                      "wait 5000", "sound notify.wav", "wait 1000", "popup"}},
        SequenceCase{"BlanksAroundNamesAreTrimmed",
                     {.tone1 = "  DoorBell1 ", .media = "W", .wav = " hello.wav  ", .tone2 = "\tnotify "},
                     {"sound DoorBell1.wav", "wait 1000", "sound hello.wav", "wait 5000", "sound notify.wav",
                      "wait 1000", "popup"}},
        SequenceCase{"LowerCaseMediaOnlyRingsTheTones",
                     {.media = "t", .wav = "hello.wav", .mp3 = "lunch.mp3"},
                     {"sound DoorBell1.wav", "wait 1000", "sound notify.wav", "wait 1000", "popup"}},
        SequenceCase{"OtherMediaOnlyRingsTheTones",
                     {.media = "X", .wav = "hello.wav"},
                     {"sound DoorBell1.wav", "wait 1000", "sound notify.wav", "wait 1000", "popup"}},
        SequenceCase{"EmptyMediaOnlyRingsTheTones",
                     {.media = ""},
                     {"sound DoorBell1.wav", "wait 1000", "sound notify.wav", "wait 1000", "popup"}},
        SequenceCase{"SilentSessionOpensThePopupAtOnce",
                     {.tone1 = "", .media = "T", .tone2 = " ", .activity = ""},
                     {"popup"}},
        SequenceCase{"MissingToneFilesAreToldWithoutAWait",
                     {.tone1 = " Gong ", .media = "", .tone2 = "Chime"},
                     {"notice: file Gong.wav not found.", "notice: file Chime.wav not found.", "popup"}},
        SequenceCase{"MissingWavIsToldWithoutExtensionAdded",
                     {.tone1 = "", .media = "W", .wav = " gone.wav ", .tone2 = ""},
                     {"notice: file gone.wav not found.", "popup"}},
        SequenceCase{"EmptyWavIsSilent", {.tone1 = "", .media = "W", .wav = "  ", .tone2 = ""}, {"popup"}},
        SequenceCase{
            "MissingMp3IsSilent", {.tone1 = "", .media = "M", .mp3 = "gone.mp3", .tone2 = ""}, {"popup"}},
        SequenceCase{"EmptyMp3IsSilent", {.tone1 = "", .media = "M", .mp3 = "", .tone2 = ""}, {"popup"}}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

TEST_F(AnnouncementTest, MediaOpenFailureIsReportedAndSkipsPlayAndWait) {
    h.media.openError = str("Could not determine type of stream.");
    const QStringList heard = ring({.tone1 = "", .media = "M", .mp3 = "lunch.mp3"});
    EXPECT_EQ(heard,
              (QStringList{str("media close"), str("media open lunch.mp3"),
                           notice("EMCIDeviceError error raised, with message : Could not determine type "
                                  "of stream."),
                           str("sound notify.wav"), str("wait 1000"), str("popup")}));
}

// The scripted error stays set, so all three sounds fail. The fake journals a sound before it
// throws, so each name is followed by its report, and no sleep appears anywhere.
TEST_F(AnnouncementTest, SoundErrorIsReportedAndSkipsTheWait) {
    h.sound.failWith = str("no sound device");
    const QStringList heard = ring({.media = "W", .wav = "hello.wav"});
    const QString report = notice("Exception error raised, with message : no sound device");
    EXPECT_EQ(heard, (QStringList{str("sound DoorBell1.wav"), report, str("sound hello.wav"), report,
                                  str("sound notify.wav"), report, str("popup")}));
}

TEST_F(AnnouncementTest, SpeechErrorsAreSwallowed) {
    h.speech.noService = true;
    EXPECT_EQ(ring({}), (QStringList{str("sound DoorBell1.wav"), str("wait 1000"), str("no speech service"),
                                     str("sound notify.wav"), str("wait 1000"), str("popup")}));
    EXPECT_TRUE(h.dialogs.records().isEmpty());
}

// The fake throws before its speaking time passes, so no "sleep 1500" is heard. The voice was
// created all the same and is held until the popup has opened, as after speech that works.
TEST_F(AnnouncementTest, FailedSpeakingIsSwallowedAndItsVoiceReleasedAfterThePopup) {
    h.speech.speakFails = true;
    EXPECT_EQ(ring({.tone1 = "", .tone2 = ""}),
              (QStringList{str("speak Assembly"), str("popup"), str("voice released")}));
    EXPECT_TRUE(h.dialogs.records().isEmpty());
    EXPECT_EQ(h.speech.voicesAlive, 0);
}

// The journal holds bare file names, so the folder can be checked only through the full paths the
// sound player kept.
TEST_F(AnnouncementTest, FilesAreLookedUpInTheProgramsFolder) {
    ring({.media = "W", .wav = "hello.wav"});
    const QString dir = h.store.dir();
    EXPECT_EQ(h.sound.paths,
              (QStringList{dir + str("DoorBell1.wav"), dir + str("hello.wav"), dir + str("notify.wav")}));
}

// The path exists, so a check for mere existence would take it for a tone; the ring must give the
// same notice as for a missing file.
TEST_F(AnnouncementTest, DirectoryNamedLikeAToneIsNotATone) {
    ASSERT_TRUE(QDir(h.store.dir()).mkdir(str("Gong.wav")));
    EXPECT_EQ(ring({.tone1 = "Gong", .media = "", .tone2 = ""}),
              (QStringList{notice("file Gong.wav not found."), str("popup")}));
}

// A name is a file inside the program's folder: one reaching elsewhere is told as missing and never
// opened, though what it names is there.
TEST_F(AnnouncementTest, NamesReachingOutsideTheFolderAreMissingAndNeverOpened) {
    ASSERT_TRUE(QDir(h.store.dir()).mkdir(str("sub")));
    for (const char* name : {"sub/inner.wav", "sub/inner.mp3"}) {
        QFile file(h.store.dir() + str(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Back into this very folder, through its parent.
    const QByteArray around = (str("../") + QDir(h.store.dir()).dirName() + str("/DoorBell1")).toUtf8();
    const QStringList wav =
        ring({.tone1 = around.constData(), .media = "W", .wav = "sub/inner.wav", .tone2 = "..\\notify"});
    const QByteArray aroundMissing = QByteArray("file ") + around + QByteArray(".wav not found.");
    EXPECT_EQ(wav, (QStringList{notice(aroundMissing.constData()), notice("file sub/inner.wav not found."),
                                notice("file ..\\notify.wav not found."), str("popup")}));
    EXPECT_TRUE(h.sound.paths.isEmpty()) << h.sound.paths.join(str(", ")).toStdString();
}

TEST_F(AnnouncementTest, AnMp3OutsideTheFolderIsSilentAndNeverOpened) {
    ASSERT_TRUE(QDir(h.store.dir()).mkdir(str("sub")));
    QFile file(h.store.dir() + str("sub/inner.mp3"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(ring({.tone1 = "", .media = "M", .mp3 = "sub/inner.mp3", .tone2 = ""}),
              QStringList{str("popup")});
    const std::vector<RingRecord> history = h.bell->store().history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].detail, str("nothing played; error: file sub/inner.mp3 not found."));
}

TEST_F(AnnouncementTest, RingAnnouncesTheSessionThatBeganNotTheNextOne) {
    // The 8:40 session speaks nothing and plays a WAV; the ring at 8:00 must speak "Assembly".
    const QStringList heard = ring({.tone1 = "", .tone2 = ""});
    // With both tones empty, the speech is the first thing heard.
    EXPECT_EQ(heard.first(), str("speak Assembly"));
    // The window already shows the 8:40 session as next after the ring, so the announcement cannot
    // have been taken from that field.
    EXPECT_EQ(h.text("dbeNextActivity"), str("Mathematics"));
}

} // namespace

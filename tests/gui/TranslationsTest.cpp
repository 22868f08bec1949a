#include "MainWindowHarness.h"

#include "Translations.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using H = MainWindowHarness;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

struct Language {
    const char* locale;
    const char* watchCaption;
    const char* editCaption;
    const char* lastSession;
    const char* exitTip;
    const char* next;
};

// The real window and its popup under each language, with the translations the build made beside the
// program, loaded as main loads them.
TEST(TranslationsTest, WindowAndPopupSpeakTheUsersLanguage) {
    const Language languages[] = {
        {"ms_MY", "Sunting jadual", "Pemasa HIDUP/TutupSunting", "Sesi terakhir:", "KELUAR", "SETERUSNYA:"},
        {"id_ID", "Ubah jadwal", "Timer NYALA/TutupUbah", "Sesi terakhir:", "KELUAR", "BERIKUTNYA:"},
        {"en_US", "Edit schedule", "Timer ON/CloseEdit", "Last session:", "EXIT", "NEXT:"},
        {"C", "Edit schedule", "Timer ON/CloseEdit", "Last session:", "EXIT", "NEXT:"},
    };
    const QString folder = qEnvironmentVariable("VESMORA_BIN_DIR") + str("/translations/");
    for (const Language& l : languages) {
        SCOPED_TRACE(l.locale);
        const QLocale locale(str(l.locale));
        const Translations translations(locale, {folder});
        EXPECT_EQ(translations.isTranslated(),
                  QByteArray(l.locale).startsWith("ms") || QByteArray(l.locale).startsWith("id"));
        H h;
        h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"));
        RecordingMain& w = h.start(H::at(0, 7, 0));
        const auto* timer = w.findChild<QPushButton*>(str("bbtTimer"));
        EXPECT_EQ(timer->text(), str(l.watchCaption));
        EXPECT_EQ(w.findChild<QLabel*>(str("Label2"))->text(), str(l.lastSession));
        EXPECT_EQ(w.findChild<QPushButton*>(str("bbtEXIT"))->toolTip(), str(l.exitTip));
        w.toggleEditMode();
        EXPECT_EQ(timer->text(), str(l.editCaption));
        w.toggleEditMode();
        BellPopup* popup = w.viewBellPopup();
        EXPECT_EQ(popup->findChild<QLabel*>(str("Label2"))->text(), str(l.next));
        EXPECT_EQ(popup->findChild<QLineEdit*>(str("edtNextActivity"))->text(), str("Assembly"))
            << "data is never translated";
    }
}

} // namespace

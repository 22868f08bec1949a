#include "MainWindowHarness.h"

#include "CalendarDialog.h"
#include "Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMultiMap>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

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
        {"ms_MY", "&Sunting jadual", "Pemasa HIDUP/Tutup&Sunting", "Sesi terakhir:", "KELUAR", "SETERUSNYA:"},
        {"id_ID", "&Ubah jadwal", "Timer NYALA/Tutup&Ubah", "Sesi terakhir:", "KELUAR", "BERIKUTNYA:"},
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

// Every key of the main window while editing, with what it belongs to: the keys of its shortcuts and the
// mnemonics of its shown buttons and labels.
QMultiMap<QString, QString> keysOf(QWidget& window) {
    QMultiMap<QString, QString> keys;
    for (const QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        const auto* owner = qobject_cast<const QWidget*>(shortcut->parent());
        if (shortcut->isEnabled() && owner && owner->isVisibleTo(&window)) {
            for (const QKeySequence& key : shortcut->keys()) {
                keys.insert(key.toString(), owner->objectName());
            }
        }
    }
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        QString text;
        if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            text = button->text();
        } else if (const auto* label = qobject_cast<const QLabel*>(control); label && label->buddy()) {
            text = label->text();
        }
        const QKeySequence mnemonic = QKeySequence::mnemonic(text);
        if (!mnemonic.isEmpty() && control->isVisibleTo(&window)) {
            keys.insert(mnemonic.toString(), control->objectName());
        }
    }
    return keys;
}

TEST(TranslationsTest, TranslatedCaptionsCarryTheirKeysAndNoKeyDoesTwoThings) {
    const struct {
        const char* locale;
        const char* editKey;
        const char* calendarKey;
    } languages[] = {{"ms_MY", "Alt+S", "Alt+K"}, {"id_ID", "Alt+U", "Alt+K"}, {"en_US", "Alt+E", "Alt+C"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.locale);
        const Translations translations(QLocale(str(l.locale)),
                                        {qEnvironmentVariable("VESMORA_BIN_DIR") + str("/translations/")});
        H h;
        h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"));
        RecordingMain& w = h.start(H::at(0, 7, 0));
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        const auto* timer = w.findChild<QPushButton*>(str("bbtTimer"));
        EXPECT_TRUE(timer->accessibleDescription().endsWith(str(l.editKey)))
            << timer->accessibleDescription().toStdString();
        const QKeySequence edit = QKeySequence::fromString(str(l.editKey));
        QTest::keySequence(&w, edit);
        ASSERT_FALSE(w.isWatching()) << "the edit key enters edit mode";
        const QMultiMap<QString, QString> keys = keysOf(w);
        for (const QString& key : keys.uniqueKeys()) {
            EXPECT_EQ(keys.count(key), 1)
                << key.toStdString() << ": " << keys.values(key).join(str(", ")).toStdString();
        }
        QTest::keySequence(&w, QKeySequence::fromString(str(l.calendarKey)));
        EXPECT_TRUE(w.calendarWindow()) << "the calendar's key opens it";
        QApplication::setActiveWindow(&w);
        QTest::keySequence(&w, edit);
        EXPECT_TRUE(w.isWatching()) << "the same key, caption changed, goes back to watching";
    }
}

} // namespace

/*
 * Runs the real dialogs and plays the user. The open and confirm calls block until their box is
 * closed, so each test first arms onModal, whose timer fires inside the box's own event loop,
 * checks the box and closes it. Notices do not block and are looked up among the top-level widgets
 * instead.
 */
#include "QtDialogs.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// Runs the step on the modal box the next call opens, once it is up.
void onModal(std::function<void(QWidget*)> step) {
    // Must be armed before the blocking call. It polls every 10 ms until a modal widget exists,
    // and stops before the step so that events handled in the step cannot start it again.
    // deleteLater is used because the timer is still emitting its signal.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            step(modal);
        }
    });
    timer->start();
}

TEST(QtDialogsTest, OpenFileShowsTheFolderAndFilterAndGivesTheChosenPath) {
    QTemporaryDir folder;
    QFile file(folder.filePath(str("chime.wav")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QtDialogs dialogs;
    const OpenFileRequest request{str("wav"), str("WAV files only|*.wav"), folder.path() + QLatin1Char('/')};

    QStringList shown;
    // Capturing by reference works because openFile does not return before the step has closed the
    // dialog.
    onModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        shown << dialog->directory().absolutePath() << dialog->nameFilters();
        dialog->selectFile(str("chime.wav"));
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(dialogs.openFile(request), std::optional<QString>(folder.filePath(str("chime.wav"))));
    // The request's filter "WAV files only|*.wav" must reach Qt in its own form, with the pattern
    // in brackets.
    EXPECT_EQ(shown, QStringList({folder.path(), str("WAV files only (*.wav)")}));

    onModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(dialogs.openFile(request), std::nullopt);
}

TEST(QtDialogsTest, ConfirmIsTrueOnlyOnOK) {
    QtDialogs dialogs;
    for (const auto& [button, expected] :
         {std::pair{QMessageBox::Ok, true}, std::pair{QMessageBox::Cancel, false}}) {
        QString text;
        // The button is copied under its own name because a structured binding cannot be captured
        // directly before C++20.
        onModal([&text, button = button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            text = box->text();
            box->button(button)->click();
        });
        EXPECT_EQ(dialogs.confirm(str("Confirm"), str("Delete record?")), expected);
        EXPECT_EQ(text, str("Delete record?"));
    }
}

// A ring's notices return at once; the same text still open is not shown twice.
TEST(QtDialogsTest, NoticesWaitForNobodyAndAreNotShownTwice) {
    auto openNotices = [] {
        QStringList texts;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                texts << box->text();
            }
        }
        // topLevelWidgets promises no order, so the texts are sorted; by case, "Gong" comes before
        // "gone".
        texts.sort();
        return texts;
    };
    QtDialogs dialogs;
    dialogs.showNotice(str("vesmora"), str("file gone.wav not found."));
    dialogs.showNotice(str("vesmora"), str("file Gong.wav not found."));
    // Repeats the first text while its box is open, so two boxes are expected after three calls.
    dialogs.showNotice(str("vesmora"), str("file gone.wav not found."));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a notice is not modal";
    EXPECT_EQ(openNotices(), QStringList({str("file Gong.wav not found."), str("file gone.wav not found.")}));

    // Once closed, the same text opens a box again.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window);
            box && box->text() == str("file gone.wav not found.")) {
            box->button(QMessageBox::Ok)->click();
        }
    }
    // Carries out any deletion that closing the box has put off, which would otherwise wait for an
    // event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openNotices(), QStringList({str("file Gong.wav not found.")}));
    dialogs.showNotice(str("vesmora"), str("file gone.wav not found."));
    EXPECT_EQ(openNotices(), QStringList({str("file Gong.wav not found."), str("file gone.wav not found.")}));
}

} // namespace

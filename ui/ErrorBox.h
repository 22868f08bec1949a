#pragma once

#include <QString>

class Dialogs;

// The application title: the program file's name without folder and without everything from
// its first dot, every letter after the first in lower case.
QString applicationTitle(const QString& programFilePath);

// The application's standard error box: the message under the application title, with the error icon.
void showErrorBox(Dialogs& dialogs, const QString& title, const QString& message);
// The same message as a notice, which stays open while the program goes on.
void showNoticeBox(Dialogs& dialogs, const QString& title, const QString& message);

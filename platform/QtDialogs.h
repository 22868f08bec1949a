#pragma once

#include "Dialogs.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QMessageBox;
class QWidget;

// The boxes over Qt's dialogs. Each is made transient for the program's window in front (a popup in its
// modal wait, else the active or a visible window) and kept on top, as those windows are; the notices
// still open follow a window shown later, so that it covers none of them.
class QtDialogs : public QObject, public Dialogs {
public:
    QtDialogs();
    ~QtDialogs() override;

    void showMessage(const QString& title, const QString& text) override;
    void showNotice(const QString& title, const QString& text) override;
    void showError(const QString& title, const QString& text) override;
    bool confirm(const QString& title, const QString& text) override;
    std::optional<QString> openFile(const OpenFileRequest& request) override;
    std::optional<QString> askPassword(const QString& title, const QString& label) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The notices above the window just shown, which comes to the front by itself.
    void raiseNotices(const QPointer<QWidget>& shown);

    // The notices open, by title and text.
    QHash<QString, QPointer<QMessageBox>> m_notices;
};

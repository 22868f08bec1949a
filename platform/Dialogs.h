#pragma once

#include <QString>

#include <optional>

// What the open-file dialog is shown with.
struct OpenFileRequest {
    QString fileName;   // preset in the name box
    QString filter;     // "description|pattern" pairs, joined by "|"
    QString initialDir; // the folder shown first
};

// The program's boxes. Tests answer them from a script, without a modal loop. Every box stands above
// the program's windows, which stay on top of others.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A plain message box with an OK button; returns when it has been closed.
    virtual void showMessage(const QString& title, const QString& text) = 0;
    // The same box, left open until closed while the program goes on: nothing waits for a click. A box
    // of the same text still open is brought to the front instead of a second one.
    virtual void showNotice(const QString& title, const QString& text) = 0;
    // A message box with the error icon.
    virtual void showError(const QString& title, const QString& text) = 0;
    // A confirmation box with OK and Cancel; true on OK.
    virtual bool confirm(const QString& title, const QString& text) = 0;
    // The open-file dialog for one existing file; its full path, or nullopt on Cancel.
    virtual std::optional<QString> openFile(const OpenFileRequest& request) = 0;
    // A password box with OK and Cancel; nullopt on Cancel.
    virtual std::optional<QString> askPassword(const QString& title, const QString& label) = 0;
};

#pragma once

#include <QString>

#include <optional>

// What the open-file dialog is shown with.
struct OpenFileRequest {
    QString fileName;   // preset in the name box
    QString filter;     // "description|pattern" pairs, joined by "|"
    QString initialDir; // the folder shown first
};

// The program's modal boxes. Tests answer them from a script, without a modal loop.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A plain message box with an OK button.
    virtual void showMessage(const QString& title, const QString& text) = 0;
    // A message box with the error icon.
    virtual void showError(const QString& title, const QString& text) = 0;
    // A confirmation box with OK and Cancel; true on OK.
    virtual bool confirm(const QString& title, const QString& text) = 0;
    // The open-file dialog for one existing file; its full path, or nullopt on Cancel.
    virtual std::optional<QString> openFile(const OpenFileRequest& request) = 0;
    // A password box with OK and Cancel; nullopt on Cancel.
    virtual std::optional<QString> askPassword(const QString& title, const QString& label) = 0;
};

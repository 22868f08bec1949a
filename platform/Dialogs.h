#pragma once

#include <QString>

#include <optional>

// The program's modal boxes. Tests answer them from a script, without a modal loop.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A plain message box with an OK button.
    virtual void showMessage(const QString& title, const QString& text) = 0;
    // A message box with the error icon.
    virtual void showError(const QString& title, const QString& text) = 0;
    // A password box with OK and Cancel; nullopt on Cancel.
    virtual std::optional<QString> askPassword(const QString& title, const QString& label) = 0;
};

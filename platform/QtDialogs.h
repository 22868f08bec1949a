#pragma once

#include "Dialogs.h"

class QWidget;

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}

    void showMessage(const QString& title, const QString& text) override;
    void showError(const QString& title, const QString& text) override;
    bool confirm(const QString& title, const QString& text) override;
    std::optional<QString> openFile(const OpenFileRequest& request) override;
    std::optional<QString> askPassword(const QString& title, const QString& label) override;

private:
    QWidget* m_parent;
};

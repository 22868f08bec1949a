#pragma once

#include "DataLink.h"

#include <QWidget>

#include <array>
#include <functional>

class DataSource;
class HandlerGuard;
class QToolButton;

// The record navigator: ten buttons that move the cursor and edit the row. Its buttons take
// no focus, so the control being typed into keeps it and hands its text over when the row is
// written.
class DBNavigator : public QWidget {
    Q_OBJECT

public:
    enum NavigateBtn {
        nbFirst,
        nbPrior,
        nbNext,
        nbLast,
        nbInsert,
        nbDelete,
        nbEdit,
        nbPost,
        nbCancel,
        nbRefresh
    };
    static constexpr int kButtonCount = 10;

    explicit DBNavigator(QWidget* parent = nullptr);

    void setDataSource(DataSource* dataSource);
    void setGuard(const HandlerGuard& guard) { m_guard = &guard; }
    // Asked before a delete; the row is deleted only on true.
    void setConfirmDelete(std::function<bool()> confirm) { m_confirmDelete = std::move(confirm); }

    QToolButton* button(NavigateBtn which) const { return m_buttons[which]; }
    void BtnClick(NavigateBtn which);

private:
    class Link : public DataLink {
    public:
        explicit Link(DBNavigator& navigator) : m_navigator(navigator) {}
        void activeChanged() override { m_navigator.updateButtons(); }
        void dataSetChanged() override { m_navigator.updateButtons(); }
        void editingChanged() override { m_navigator.updateButtons(); }

    private:
        DBNavigator& m_navigator;
    };

    void updateButtons();

    Link m_link;
    const HandlerGuard* m_guard = nullptr;
    std::function<bool()> m_confirmDelete;
    std::array<QToolButton*, kButtonCount> m_buttons{};
};

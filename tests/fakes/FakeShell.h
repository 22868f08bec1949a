#pragma once

#include "Journal.h"
#include "Shell.h"

#include <QList>

// Records the addresses it was asked to open.
class FakeShell : public Shell {
public:
    explicit FakeShell(Journal& journal) : m_journal(journal) {}

    void open(const QUrl& address) override {
        opened << address;
        m_journal.add(QStringLiteral("open ") + address.toString());
    }

    QList<QUrl> opened;

private:
    Journal& m_journal;
};

#pragma once

#include <QStringList>

// One record, in order, of what the fakes were asked to do, so a test sees sounds, waits and
// messages as the user would hear and see them.
class Journal {
public:
    void add(const QString& entry) { m_entries << entry; }
    const QStringList& entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    QStringList m_entries;
};

#pragma once

#include <QCollator>
#include <QString>

// A filter text of the form Field="constant" (or 'constant'); a trailing "*" in the constant
// compares only as many characters as the shorter text has. An empty text admits every row.
class FilterExpression {
public:
    // Throws DatabaseError (with the component's name in front) when the text is not of that form.
    static FilterExpression parse(const QString& text, const QString& componentName);

    bool admitsAll() const { return m_fieldName.isEmpty(); }
    const QString& fieldName() const { return m_fieldName; }
    const QString& constant() const { return m_constant; }
    bool partial() const { return m_partial; }

    // The constant never reaches SQL: rows are compared here, with the regional string comparison.
    bool admits(const QString& value, const QCollator& collator) const;

private:
    QString m_fieldName;
    QString m_constant;
    bool m_partial = false;
};

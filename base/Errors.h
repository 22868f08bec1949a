#pragma once

#include <QString>

#include <exception>

// Errors are exceptions; the message is what the user is shown, the type name is what
// a caught error is reported as ("<type name> error raised, with message : ...").
class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    virtual QString typeName() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

class DatabaseError : public Error {
public:
    using Error::Error;
    // Joins a component's name in front of the text, as every component error carries it.
    DatabaseError(const QString& componentName, const QString& message)
        : Error(componentName.isEmpty() ? message : componentName + QStringLiteral(": ") + message) {}
    QString typeName() const override { return QStringLiteral("EDatabaseError"); }
};

// The password does not open the file; the caller may ask for another and open again.
class WrongPasswordError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// Another program held the file past the wait; the same call may succeed once it lets go.
class BusyError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// A calendar code that no session of the timetable has: the date would ring nothing. The caller may ask
// and mark it anyway.
class UnusedDayCodeError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

class ConvertError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("EConvertError"); }
};

#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

// The four regional values behind the long time format.
struct RegionalTime {
    bool twentyFourHour = false;
    bool leadingZero = false;
    bool designatorBefore = false;
    QString amText = QStringLiteral("AM");
    QString pmText = QStringLiteral("PM");

    // Reads the values from a Qt time pattern such as "h:mm:ss AP" or "HH:mm:ss".
    static RegionalTime fromPattern(const QString& pattern, const QString& amText, const QString& pmText);
    static RegionalTime fromLocale(const QLocale& locale);
    bool operator==(const RegionalTime&) const = default;
};

// The process-wide formats: how times are shown and how typed times are read.
class FormatSettings {
public:
    explicit FormatSettings(RegionalTime regional = {}) : m_regional(std::move(regional)) {}

    QChar thousandSeparator = QLatin1Char(',');
    QChar decimalSeparator = QLatin1Char('.');
    QChar dateSeparator = QLatin1Char('-');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("yyyy-mm-dd");
    QString shortTimeFormat = QStringLiteral("hh:nn:ss");

    const RegionalTime& regional() const { return m_regional; }
    void setRegional(RegionalTime regional) { m_regional = std::move(regional); }

    // The clock text: "h:mm:ss AM/PM", whatever the regional values say.
    static QString clockText(QTime time);

    // The time in the long time format.
    QString longTimeText(QTime time) const;
    // A typed time of day, with or without seconds and designator; nullopt when it is not one.
    std::optional<QTime> parseTime(const QString& text) const;

private:
    RegionalTime m_regional;
};

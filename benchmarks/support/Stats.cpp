/*
 * Reduces timing series to summary figures, prints them as aligned text and turns a failed
 * measurement into an exit status. A benchmark passes each series to summarize, formats the
 * figures with fixed and adds them to a ResultTable, whose first row is the header. fail throws a
 * Failure, which main catches and hands to failed for the exit status.
 */
#include "Stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

Summary summarize(std::vector<double> values) {
    Summary summary;
    if (values.empty()) {
        return summary;
    }
    std::sort(values.begin(), values.end());
    const auto rank = [&](double fraction) {
        // Ranks count from 1 and pick a measured value, with no interpolation: for 5 values the
        // median has rank ceil(2.5) = 3, so values[2], and p95 has rank ceil(4.75) = 5, the worst.
        const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
        return values[std::clamp<std::size_t>(index, 1, values.size()) - 1];
    };
    summary.count = static_cast<int>(values.size());
    summary.median = rank(0.5);
    summary.p95 = rank(0.95);
    summary.worst = values.back();
    return summary;
}

void ResultTable::print() const {
    std::vector<qsizetype> widths;
    for (const auto& row : m_rows) {
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], row[i].size());
        }
    }
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        QString line;
        for (std::size_t i = 0; i < m_rows[r].size(); ++i) {
            // The first column is a label, the others are figures.
            line += i == 0 ? m_rows[r][i].leftJustified(widths[i]) : m_rows[r][i].rightJustified(widths[i]);
            line += QStringLiteral("  ");
        }
        std::printf("%s\n", line.trimmed().toUtf8().constData());
        if (r == 0) {
            qsizetype total = 0;
            for (const qsizetype width : widths) {
                total += width + 2;
            }
            // Each column added its width plus a gap of two, and the last gap comes off: widths 9
            // and 4 give 15 dashes.
            std::printf("%s\n", QString(total - 2, QLatin1Char('-')).toUtf8().constData());
        }
    }
    std::fflush(stdout);
}

bool quickRun() {
    // An unset or non-numeric variable reads as 0 and leaves the run at full length.
    return qEnvironmentVariableIntValue("VESMORA_BENCH_QUICK") == 1;
}

QString fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

QString metOrNot(bool met) {
    return met ? QStringLiteral("met") : QStringLiteral("not met");
}

void printSummary(const QString& benchmark, const QString& text) {
    std::printf("SUMMARY %s: %s\n", benchmark.toUtf8().constData(), text.toUtf8().constData());
    std::fflush(stdout);
}

void fail(const QString& reason) {
    throw Failure{reason};
}

int failed(const QString& benchmark, const Failure& failure) {
    const QByteArray name = benchmark.toUtf8();
    const QByteArray reason = failure.reason.toUtf8();
    std::fprintf(stderr, "vesmora-bench-%s: %s\n", name.constData(), reason.constData());
    std::printf("%s benchmark failed: %s\n", name.constData(), reason.constData());
    std::fflush(stdout);
    return 1;
}

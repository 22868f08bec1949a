#pragma once

#include <QString>

#include <vector>

// Summary figures of a series of measurements, and the tables the benchmarks print.
struct Summary {
    int count = 0;
    double median = 0;
    double p95 = 0;
    double worst = 0;
};

// Nearest-rank percentiles; an empty series gives zeros.
Summary summarize(std::vector<double> values);

// One row of a printed table: a label and its cells, aligned in columns.
class ResultTable {
public:
    explicit ResultTable(std::vector<QString> header) : m_rows{std::move(header)} {}
    void add(std::vector<QString> row) { m_rows.push_back(std::move(row)); }
    // Writes the table to standard output.
    void print() const;

private:
    std::vector<std::vector<QString>> m_rows;
};

// VESMORA_BENCH_QUICK=1: a short run, for trying a change out.
bool quickRun();
QString fixed(double value, int decimals = 1);
QString metOrNot(bool met);
// Prints the benchmark's one-line summary, which ./bench gathers at the end.
void printSummary(const QString& benchmark, const QString& text);

// A measurement that cannot be made: thrown, the run ends, its temporary files removed on the way out.
struct Failure {
    QString reason;
};
[[noreturn]] void fail(const QString& reason);
// Tells why the benchmark could not measure, on both outputs; gives its exit status.
int failed(const QString& benchmark, const Failure& failure);

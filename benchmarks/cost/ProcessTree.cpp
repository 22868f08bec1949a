#include "ProcessTree.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <map>
#include <optional>
#include <unistd.h>

namespace {

struct Stat {
    qint64 parent = 0;
    qint64 ticks = 0;
};

std::optional<Stat> readStat(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    // The command name may hold spaces and parentheses; the fields follow its last ')'.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 15) {
        return std::nullopt;
    }
    // From the state on: ppid is the 2nd, utime, stime, cutime, cstime the 12th to 15th.
    Stat stat;
    stat.parent = fields[1].toLongLong();
    stat.ticks =
        fields[11].toLongLong() + fields[12].toLongLong() + fields[13].toLongLong() + fields[14].toLongLong();
    return stat;
}

qint64 statusKiB(qint64 pid, const QByteArray& key) {
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

} // namespace

TreeSample sampleTree(qint64 rootPid) {
    std::map<qint64, Stat> all;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = name.toLongLong(&numeric);
        if (numeric) {
            if (const auto stat = readStat(pid)) {
                all[pid] = *stat;
            }
        }
    }
    std::vector<qint64> tree{rootPid};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const auto& [pid, stat] : all) {
            if (stat.parent == tree[i]) {
                tree.push_back(pid);
            }
        }
    }
    TreeSample sample;
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const qint64 pid : tree) {
        const auto found = all.find(pid);
        if (found == all.end()) {
            continue;
        }
        ++sample.processes;
        sample.cpuSeconds += static_cast<double>(found->second.ticks) / ticksPerSecond;
        const qint64 rss = statusKiB(pid, "VmRSS:");
        const qint64 peak = statusKiB(pid, "VmHWM:");
        sample.treeRssKiB += rss;
        sample.treePeakKiB += peak;
        if (pid == rootPid) {
            sample.rootRssKiB = rss;
            sample.rootPeakKiB = peak;
        }
    }
    return sample;
}

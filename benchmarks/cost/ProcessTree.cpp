/*
 * Reads the kernel's text files under /proc to find a process tree and add up its CPU time and
 * memory. One pass over /proc gives a map from process id to parent and ticks, and the tree is
 * then built from the parent links in that map alone. Memory is read later, process by process, so
 * a process that ends in between still adds its ticks but no memory. Nothing is kept between
 * calls, and a file that cannot be opened yields a missing entry, zero or an empty result, not an
 * error.
 */
#include "ProcessTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <optional>
#include <unistd.h>

namespace {

// Ticks are clock ticks, not seconds; sampleTree divides them by the system's rate.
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
    // Skips the ')' and the space after it, so index 0 is the state: in "7 (a b) S 1" the split
    // begins at "S" and fields[1] is the parent, 1.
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

// The key includes its colon. For "VmRSS:   5120 kB" the rest is trimmed and its first word gives
// 5120; without such a line, as for kernel threads, the result is 0.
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

std::map<qint64, Stat> allProcesses() {
    std::map<qint64, Stat> all;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = name.toLongLong(&numeric);
        if (numeric) {
            // A process may end between the listing and this read; it is then left out.
            if (const auto stat = readStat(pid)) {
                all[pid] = *stat;
            }
        }
    }
    return all;
}

std::vector<qint64> treeOf(qint64 rootPid, const std::map<qint64, Stat>& all) {
    std::vector<qint64> tree{rootPid};
    // The vector is both queue and result, indexed because push_back may move its storage. With 11
    // and 12 under 10, and 13 under 11, it grows to 10, 11, 12, 13.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const auto& [pid, stat] : all) {
            if (stat.parent == tree[i]) {
                tree.push_back(pid);
            }
        }
    }
    return tree;
}

} // namespace

std::vector<qint64> treeProcesses(qint64 rootPid) {
    const std::map<qint64, Stat> all = allProcesses();
    std::vector<qint64> tree;
    for (const qint64 pid : treeOf(rootPid, all)) {
        // treeOf puts the root in unchecked, so one that has ended is dropped here.
        if (all.count(pid) > 0) {
            tree.push_back(pid);
        }
    }
    return tree;
}

QString programOf(qint64 pid) {
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

QStringList commandLineOf(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    QStringList arguments;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& argument : file.readAll().split('\0')) {
            if (!argument.isEmpty()) {
                arguments << QString::fromLocal8Bit(argument);
            }
        }
    }
    return arguments;
}

std::vector<qint64> allProcessIds() {
    std::vector<qint64> pids;
    for (const auto& [pid, stat] : allProcesses()) {
        pids.push_back(pid);
    }
    return pids;
}

std::vector<qint64> processesRunning(const QString& program) {
    std::vector<qint64> found;
    for (const auto& [pid, stat] : allProcesses()) {
        if (programOf(pid) == program) {
            found.push_back(pid);
        }
    }
    return found;
}

QStringList webEngineLibraries(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QStringList libraries;
    if (!maps.open(QIODevice::ReadOnly)) {
        return libraries;
    }
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0 && line.contains("libQt6WebEngine")) {
            libraries << QString::fromLocal8Bit(line.mid(path));
        }
    }
    // A library is mapped in several segments, each with its own line and the same path.
    libraries.removeDuplicates();
    return libraries;
}

TreeSample sampleTree(qint64 rootPid) {
    const std::map<qint64, Stat> all = allProcesses();
    const std::vector<qint64> tree = treeOf(rootPid, all);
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
        // Pages shared between processes count once in each, and the peaks need not have
        // coincided, so the tree sums can exceed the memory really in use.
        sample.treeRssKiB += rss;
        sample.treePeakKiB += peak;
        if (pid == rootPid) {
            sample.rootRssKiB = rss;
            sample.rootPeakKiB = peak;
        }
    }
    return sample;
}

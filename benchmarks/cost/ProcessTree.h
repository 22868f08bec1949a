#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// CPU time and memory of a process and every process under it, read from /proc.
struct TreeSample {
    // utime + stime of every live process of the tree, and cutime + cstime of what they have reaped.
    double cpuSeconds = 0;
    int processes = 0;
    // Resident now (VmRSS) and at its peak (VmHWM), in KiB: the root alone and summed over the tree.
    qint64 rootRssKiB = 0;
    qint64 treeRssKiB = 0;
    qint64 rootPeakKiB = 0;
    qint64 treePeakKiB = 0;
};

TreeSample sampleTree(qint64 rootPid);

// The process and every process under it, the root first.
std::vector<qint64> treeProcesses(qint64 rootPid);
// The program file a process runs, empty when it has ended or cannot be read.
QString programOf(qint64 pid);
// The arguments it was started with, its own name first.
QStringList commandLineOf(qint64 pid);
// Every process on the machine.
std::vector<qint64> allProcessIds();
// Every process on the machine that runs that program file.
std::vector<qint64> processesRunning(const QString& program);
// The Qt WebEngine libraries the process has mapped, each once.
QStringList webEngineLibraries(qint64 pid);

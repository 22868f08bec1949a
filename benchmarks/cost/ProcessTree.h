#pragma once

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

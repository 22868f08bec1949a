/*
 * Runs parec as a child process that writes raw samples into a pipe, and stores them with their
 * arrival times for later questions. A reader thread appends the samples and, for each read, its
 * arrival and the running sample total; the queries walk those two lists under the same mutex.
 * Stopping ends the child first, which closes the pipe's last write end and so lets the reader
 * finish. The samples outlive the stop, so questions can be asked afterwards.
 */
#include "MonitorCapture.h"

#include "BellRig.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Applies to either side of the moment, so the window spans 20 seconds.
constexpr qint64 kIntervalWindowMicros = 10'000'000;

} // namespace

MonitorCapture::~MonitorCapture() {
    stop();
}

QString MonitorCapture::start(const QString& device) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return QStringLiteral("no pipe for parec");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The order matters: the write end is first copied onto the child's standard output, then both
    // original descriptors are closed there.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const QByteArray deviceArg = (QStringLiteral("--device=") + device).toUtf8();
    std::vector<QByteArray> args{
        "parec", deviceArg, "--raw", "--format=s16le", "--rate=44100", "--channels=1", "--latency-msec=10"};
    std::vector<char*> argv;
    // The pointers lead into args, which must therefore stay unchanged until the spawn is done.
    for (QByteArray& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "parec", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end, the reader would never see the end of the stream and
    // stop() would wait forever in join().
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return QStringLiteral("parec (pulseaudio-utils) did not start");
    }
    m_pid = pid;
    // Set before the thread starts, because readLoop uses it at once.
    m_fd = pipeFds[0];
    m_reader = std::thread([this] { readLoop(); });
    return {};
}

// Each handle is reset once released, so the destructor finds nothing to do after an explicit
// stop.
void MonitorCapture::stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    if (m_reader.joinable()) {
        m_reader.join();
    }
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

bool MonitorCapture::flowing() const {
    const std::lock_guard lock(m_mutex);
    return !m_samples.empty();
}

void MonitorCapture::readLoop() {
    // Small reads: each one's arrival time bounds its samples' times closely.
    std::int16_t buffer[256];
    std::size_t carry = 0;
    char* bytes = reinterpret_cast<char*>(buffer);
    for (;;) {
        const ssize_t got = read(m_fd, bytes + carry, sizeof buffer - carry);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        // Taken before the lock, so a query that holds the mutex does not make the read look late.
        const qint64 arrival = realMicroseconds();
        // A read may end in the middle of a sample. With 511 bytes, 255 samples are stored and the
        // odd byte moves to the front, where the next read continues after it.
        const std::size_t total = carry + static_cast<std::size_t>(got);
        const std::size_t whole = total / 2;
        const std::lock_guard lock(m_mutex);
        m_samples.insert(m_samples.end(), buffer, buffer + whole);
        m_reads.push_back(Read{arrival, static_cast<qint64>(m_samples.size())});
        carry = total % 2;
        if (carry) {
            bytes[0] = bytes[total - 1];
        }
    }
}

template <typename Visit>
void MonitorCapture::visitArrivedBetween(qint64 fromMicros, qint64 toMicros, Visit&& visit) const {
    // Reads of 256 and 200 samples store totals of 256 and 456, so the second one owns indexes 256
    // to 455.
    qint64 first = 0;
    for (const Read& read : m_reads) {
        if (read.arrivalMicros > toMicros) {
            return;
        }
        if (read.arrivalMicros >= fromMicros) {
            for (qint64 i = first; i < read.samplesSoFar; ++i) {
                if (!visit(std::abs(static_cast<int>(m_samples[static_cast<std::size_t>(i)])),
                           read.arrivalMicros)) {
                    return;
                }
            }
        }
        // Advances past skipped reads too, or the first read in the span would claim all earlier
        // samples.
        first = read.samplesSoFar;
    }
}

std::optional<qint64> MonitorCapture::firstSoundAfter(qint64 atMicros, qint64 withinMicros,
                                                      double threshold) const {
    const std::lock_guard lock(m_mutex);
    // A threshold of 0.01 becomes 327, as the fraction is cut off.
    const int level = static_cast<int>(threshold * 32768.0);
    std::optional<qint64> heard;
    visitArrivedBetween(atMicros, atMicros + withinMicros, [&](int magnitude, qint64 arrival) {
        if (magnitude >= level) {
            heard = arrival;
        }
        return !heard;
    });
    return heard;
}

double MonitorCapture::peakBetween(qint64 fromMicros, qint64 toMicros) const {
    const std::lock_guard lock(m_mutex);
    int peak = 0;
    visitArrivedBetween(fromMicros, toMicros, [&](int magnitude, qint64) {
        peak = std::max(peak, magnitude);
        return true;
    });
    // The result is 0 when nothing arrived in the span, and 1.0 for a sample of -32768.
    return peak / 32768.0;
}

qint64 MonitorCapture::medianReadInterval(qint64 aroundMicros) const {
    const std::lock_guard lock(m_mutex);
    std::vector<qint64> intervals;
    for (std::size_t i = 1; i < m_reads.size(); ++i) {
        if (std::llabs(m_reads[i].arrivalMicros - aroundMicros) <= kIntervalWindowMicros) {
            intervals.push_back(m_reads[i].arrivalMicros - m_reads[i - 1].arrivalMicros);
        }
    }
    if (intervals.empty()) {
        return 0;
    }
    // Only the middle element needs its sorted place. With four intervals that is index 2, the
    // upper of the two middle ones.
    std::nth_element(intervals.begin(), intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2),
                     intervals.end());
    return intervals[intervals.size() / 2];
}

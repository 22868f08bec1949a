// The process-start half of the start-up benchmark, on plain xcb and POSIX: it links no Qt, so that
// dropping the page cache leaves none of the program's libraries held in memory by the benchmark.
//
// vesmora-bench-startup-probe RESULTS SELF QUICK BIN_DIR SAMPLE_DIR [LARGE_DIR [FILE_LIST]] starts
// DIR/vesmora again and again, timing each start to the mapping of its main window and noting whether it
// had a Qt WebEngine library mapped by then; then runs "SELF --popup-child BIN_DIR COUNT" a few times,
// each after the page cache was dropped, for the popups' figures.
// It writes them all to RESULTS and executes "SELF --report RESULTS" to print them.
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const std::string kCaption = "Vesmora v3.01";
constexpr int kMapTimeoutMs = 30000;
constexpr int kExitTimeoutMs = 10000;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

class Display {
public:
    Display() {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection)) {
            std::fprintf(stderr, "startup probe: cannot connect to the X display (DISPLAY is \"%s\")\n",
                         std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
            std::exit(1);
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_netWmName = atom("_NET_WM_NAME");
        m_utf8 = atom("UTF8_STRING");
        m_protocols = atom("WM_PROTOCOLS");
        m_deleteWindow = atom("WM_DELETE_WINDOW");
        // Every window mapped on the root is reported to us, without a window manager in between.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~Display() { xcb_disconnect(m_connection); }

    int fd() const { return xcb_get_file_descriptor(m_connection); }

    // The next window mapped on the root, if one was reported.
    std::optional<xcb_window_t> nextMapped() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            std::free(event);
            if (mapped) {
                return window;
            }
        }
        return std::nullopt;
    }

    bool broken() const { return xcb_connection_has_error(m_connection) != 0; }

    std::string name(xcb_window_t window) {
        std::string text = property(window, m_netWmName, m_utf8);
        return text.empty() ? property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : text;
    }

    // Asks the window to close, as a window manager's close button does.
    void requestClose(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_protocols;
        message.data.data32[0] = m_deleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return result;
    }

    std::string property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024), nullptr);
        std::string text;
        if (reply) {
            text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        static_cast<size_t>(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
        return text;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_deleteWindow = XCB_ATOM_NONE;
};

// Empty when the page cache was dropped, else why it could not be.
std::string dropPageCache() {
    sync();
    std::ofstream control("/proc/sys/vm/drop_caches");
    if (!control) {
        return std::string("cannot open /proc/sys/vm/drop_caches: ") + std::strerror(errno);
    }
    control << "3\n";
    control.flush();
    if (!control) {
        return std::string("writing /proc/sys/vm/drop_caches failed: ") + std::strerror(errno);
    }
    return {};
}

// Bytes of the files that are in the page cache, and their size: what a drop could not take away
// because another process on the machine has it mapped.
std::pair<double, double> residentBytes(const std::vector<std::string>& files) {
    const long page = sysconf(_SC_PAGESIZE);
    double resident = 0;
    double total = 0;
    for (const std::string& file : files) {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        if (fd < 0 || fstat(fd, &status) != 0 || status.st_size == 0) {
            if (fd >= 0) {
                close(fd);
            }
            continue;
        }
        const size_t size = static_cast<size_t>(status.st_size);
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        close(fd);
        if (mapped == MAP_FAILED) {
            continue;
        }
        std::vector<unsigned char> pages((size + static_cast<size_t>(page) - 1) / static_cast<size_t>(page));
        if (mincore(mapped, size, pages.data()) == 0) {
            for (const unsigned char in : pages) {
                resident += (in & 1) ? static_cast<double>(page) : 0;
            }
            total += static_cast<double>(size);
        }
        munmap(mapped, size);
    }
    return {resident, total};
}

bool exited(pid_t pid, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD)) {
            return true;
        }
        usleep(5000);
    }
    return false;
}

// Ends the program: its window asked to close, then a terminate, then a kill.
void endProgram(Display& display, pid_t pid, std::optional<xcb_window_t> window) {
    if (window) {
        display.requestClose(*window);
        if (exited(pid, kExitTimeoutMs)) {
            return;
        }
        std::fprintf(stderr, "startup probe: the program did not end when its window was closed\n");
    }
    kill(pid, SIGTERM);
    if (!exited(pid, kExitTimeoutMs)) {
        kill(pid, SIGKILL);
        exited(pid, kExitTimeoutMs);
    }
}

// How many of the process's mappings are of a Qt WebEngine library.
int webEngineMappings(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);) {
        count += line.find("libQt6WebEngine") != std::string::npos ? 1 : 0;
    }
    return count;
}

// One start of DIR/vesmora: milliseconds from just before the process is made to the mapping of
// its main window, or a reason it failed; and its web engine mappings at that point.
struct Start {
    std::optional<double> ms;
    std::string problem;
    int engineMappings = 0;
};

Start startOnce(Display& display, const std::string& dir) {
    // Windows mapped before this start are no business of it.
    while (display.nextMapped()) {
    }
    const std::string program = dir + "/vesmora";
    const std::string configHome = "XDG_CONFIG_HOME=" + dir + "/config";
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0) {
            environment.push_back(entry);
        }
    }
    environment.push_back("QT_QPA_PLATFORM=xcb");
    environment.push_back(configHome);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string programArg = program;
    char* argv[] = {programArg.data(), nullptr};

    pid_t pid = 0;
    const Clock::time_point begin = Clock::now();
    const int spawned = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data());
    if (spawned != 0) {
        return {std::nullopt, "cannot start " + program + ": " + std::strerror(spawned)};
    }
    std::optional<xcb_window_t> window;
    std::optional<double> ms;
    std::string problem;
    int engineMappings = 0;
    pollfd watched{display.fd(), POLLIN, 0};
    while (!window) {
        if (const auto mapped = display.nextMapped()) {
            const Clock::time_point at = Clock::now();
            if (display.name(*mapped) == kCaption) {
                window = mapped;
                ms = msBetween(begin, at);
                engineMappings = webEngineMappings(pid);
            }
            continue;
        }
        if (display.broken()) {
            problem = "the connection to the X display broke";
            break;
        }
        if (msBetween(begin, Clock::now()) > kMapTimeoutMs) {
            problem = "no window \"" + kCaption + "\" was mapped within 30 s";
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return {std::nullopt, "the program ended before its window was mapped"};
        }
        // Wakes as soon as the server reports something; the timeout only looks after the child.
        poll(&watched, 1, 100);
    }
    endProgram(display, pid, window);
    return {ms, problem, engineMappings};
}

// Runs SELF --popup-child in a process of its own and hands on the lines it prints.
void popupRun(const std::string& self, const std::string& binDir, int warmPopups, std::ofstream& results) {
    int channel[2];
    if (pipe(channel) != 0) {
        results << "error popup: no pipe: " << std::strerror(errno) << "\n";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    std::vector<std::string> arguments = {self, "--popup-child", binDir, std::to_string(warmPopups)};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    if (spawned != 0) {
        close(channel[0]);
        results << "error popup: cannot start " << self << ": " << std::strerror(spawned) << "\n";
        return;
    }
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(channel[0], buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    results << output;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        results << "error popup: the popup run ended with status " << status << "\n";
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s RESULTS SELF QUICK BIN_DIR SAMPLE_DIR [LARGE_DIR [FILE_LIST]]\n",
                     argv[0]);
        return 2;
    }
    const std::string resultsPath = argv[1];
    const std::string self = argv[2];
    const bool quick = std::string(argv[3]) == "1";
    const std::string binDir = argv[4];
    const std::string sampleDir = argv[5];
    const std::string largeDir = argc > 6 ? argv[6] : "";
    // argv[7], when given, lists the program's files: how much of them a drop left in memory is told.
    const int coldStarts = quick ? 1 : 3;
    const int warmStarts = quick ? 3 : 10;
    const int largeStarts = quick ? 2 : 5;
    const int popupRuns = quick ? 1 : 3;
    const int warmPopups = quick ? 3 : 10;

    std::ofstream results(resultsPath);
    // The program's files and libraries, listed by the first stage, one a line.
    std::vector<std::string> programFiles;
    {
        std::ifstream list(argc > 7 ? argv[7] : "");
        for (std::string line; std::getline(list, line);) {
            if (!line.empty()) {
                programFiles.push_back(line);
            }
        }
    }
    auto drop = [&] {
        const std::string refused = dropPageCache();
        results << "drop " << (refused.empty() ? "ok" : refused) << "\n";
        if (refused.empty() && !programFiles.empty()) {
            const auto [resident, total] = residentBytes(programFiles);
            results << "resident " << resident << " " << total << "\n";
        }
    };
    {
        Display display;
        auto series = [&](const char* name, const std::string& dir, int count, bool cold) {
            for (int i = 0; i < count; ++i) {
                if (cold) {
                    drop();
                }
                const Start start = startOnce(display, dir);
                if (start.ms) {
                    results << name << " " << *start.ms << "\n";
                    results << "engine-mapped " << start.engineMappings << "\n";
                } else {
                    results << "error " << name << ": " << start.problem << "\n";
                }
                results.flush();
            }
        };
        series("start-cold", sampleDir, coldStarts, true);
        series("start-warm", sampleDir, warmStarts, false);
        if (!largeDir.empty()) {
            series("start-large", largeDir, largeStarts, false);
        }
    }
    // The popup process starts after the drop, so the engine's files come from the disk.
    for (int i = 0; i < popupRuns; ++i) {
        drop();
        popupRun(self, binDir, warmPopups, results);
        results.flush();
    }
    results.close();

    std::vector<std::string> arguments = {self, "--report", resultsPath};
    std::vector<char*> next;
    for (std::string& argument : arguments) {
        next.push_back(argument.data());
    }
    next.push_back(nullptr);
    std::fflush(stdout);
    execv(self.c_str(), next.data());
    std::fprintf(stderr, "startup probe: cannot run %s: %s\n", self.c_str(), std::strerror(errno));
    return 1;
}

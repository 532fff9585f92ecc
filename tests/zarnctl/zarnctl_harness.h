#pragma once

// Runs zarnctl and the controller simulator as child processes: arguments
// in, exit status and both output streams out, with bounded waits
// throughout so that a hung child fails the test instead of stalling it.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

extern char** environ;

namespace ctltest {

using Millis = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

inline int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// A child process with its standard output and error read through pipes
// (or the error written to a file).
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
          const std::string& stderrFile = std::string())
    {
        int out[2], err[2] = {-1, -1};
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        if (stderrFile.empty() && ::pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (stderrFile.empty())
            posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args = argv;
        std::vector<char*> cargv;
        for (auto& a : args) cargv.push_back(&a[0]);
        cargv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string(*e).rfind("ZARN_", 0) != 0) env.push_back(*e);  // no stray settings
        for (const auto& e : extraEnv) env.push_back(e);
        std::vector<char*> cenv;
        for (auto& e : env) cenv.push_back(&e[0]);
        cenv.push_back(nullptr);
        // A child must not inherit a blocked signal mask from the test.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
        if (posix_spawn(&pid_, args[0].c_str(), &actions, &attr, cargv.data(), cenv.data()) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        outFd_ = out[0];
        if (err[1] >= 0) ::close(err[1]);
        errFd_ = err[0];
    }

    ~Child()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (outFd_ >= 0) ::close(outFd_);
        if (errFd_ >= 0) ::close(errFd_);
    }

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int sig)
    {
        if (pid_ > 0) ::kill(pid_, sig);
    }
    // Stops the child (SIGSTOP) and returns once every thread of it has
    // stopped; false at the time-out. SIGCONT resumes it.
    bool freeze(Millis timeout)
    {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGSTOP);
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            int status = 0;
            if (::waitpid(pid_, &status, WUNTRACED | WNOHANG) == pid_ && WIFSTOPPED(status)) return true;
            if (Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(Millis(5));
        }
    }

    // Reads until `needle` shows in standard error (or output) at or after
    // offset `from`; false at the time-out.
    bool waitForErr(const std::string& needle, Millis timeout, std::size_t from = 0)
    {
        return waitFor(err_, needle, timeout, from);
    }
    bool waitForOut(const std::string& needle, Millis timeout, std::size_t from = 0)
    {
        return waitFor(out_, needle, timeout, from);
    }

    // Waits for the exit and drains both streams; the exit status, 128 +
    // signal for a killed child, or -1 at the time-out (the child is killed).
    int wait(Millis timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (outFd_ >= 0 || errFd_ >= 0) {
            if (!pump(remainingMs(deadline))) break;
        }
        for (;;) {
            int status = 0;
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (r < 0 || Clock::now() >= deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                pid_ = -1;
                return -1;
            }
            std::this_thread::sleep_for(Millis(10));
        }
    }

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

private:
    bool waitFor(const std::string& text, const std::string& needle, Millis timeout, std::size_t from)
    {
        const auto deadline = Clock::now() + timeout;
        while (text.find(needle, from) == std::string::npos) {
            if (Clock::now() >= deadline || !pump(remainingMs(deadline)))
                return text.find(needle, from) != std::string::npos;
        }
        return true;
    }

    // One round of reading whatever is ready; false when nothing is left to read or time is up.
    bool pump(int timeoutMs)
    {
        pollfd fds[2];
        int n = 0;
        if (outFd_ >= 0) fds[n++] = pollfd{outFd_, POLLIN, 0};
        if (errFd_ >= 0) fds[n++] = pollfd{errFd_, POLLIN, 0};
        if (n == 0) return false;
        if (::poll(fds, static_cast<nfds_t>(n), timeoutMs) <= 0) return false;
        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            int& fd = fds[i].fd == outFd_ ? outFd_ : errFd_;
            std::string& sink = fds[i].fd == outFd_ ? out_ : err_;
            char buf[4096];
            const ssize_t got = ::read(fd, buf, sizeof buf);
            if (got > 0) {
                sink.append(buf, static_cast<std::size_t>(got));
            } else {
                ::close(fd);
                fd = -1;
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
};

struct Result {
    int status = -1;
    std::string out;
    std::string err;

    // The last line of standard output as JSON (null when it does not parse).
    Json json() const
    {
        std::istringstream lines(out);
        std::string line, last;
        while (std::getline(lines, line))
            if (!line.empty()) last = line;
        return Json::parse(last, nullptr, false);
    }
    // Every line of standard output as JSON.
    std::vector<Json> jsonLines() const
    {
        std::vector<Json> all;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty()) all.push_back(Json::parse(line, nullptr, false));
        return all;
    }
};

inline std::vector<std::string> withBinary(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{ZARNCTL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Runs zarnctl to its end.
inline Result zarnctl(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                      Millis timeout = Millis(30000))
{
    Child child(withBinary(args), env);
    Result r;
    if (!child.started()) return r;
    r.status = child.wait(timeout);
    r.out = child.out();
    r.err = child.err();
    return r;
}

// A port on which nothing listens: bound, then released.
inline int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The simulator on an ephemeral (or given) port, its log kept in a file.
class Simulator {
public:
    explicit Simulator(const std::vector<std::string>& extra = {}, int port = 0)
        : logPath_(makeLogPath())
    {
        std::vector<std::string> argv{ZARN_SIM_BINARY, "--port", std::to_string(port), "--log-level", "debug"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        child_ = std::make_unique<Child>(argv, std::vector<std::string>{}, logPath_);
        const std::string marker = "zarn-controller-sim: listening on ";
        if (!child_->waitForOut("\n", Millis(10000))) return;
        const std::string& line = child_->out();
        const std::size_t colon = line.rfind(':');
        if (line.rfind(marker, 0) == 0 && colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~Simulator()
    {
        stop();
        std::remove(logPath_.c_str());
    }

    bool ready() const { return port_ > 0; }
    int port() const { return port_; }
    void signal(int sig)
    {
        if (child_) child_->signal(sig);
    }
    // Frozen with its connections open until signal(SIGCONT).
    bool freeze(Millis timeout) { return child_ && child_->freeze(timeout); }
    std::string log() const { return readFile(logPath_); }
    void stop()
    {
        if (!child_) return;
        child_->signal(SIGTERM);
        child_->wait(Millis(5000));
        child_.reset();
    }
    // "--port N" for zarnctl.
    std::vector<std::string> at(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--port", std::to_string(port_)});
        return args;
    }

private:
    static std::string makeLogPath()
    {
        char path[] = "/tmp/zarnctl-sim-XXXXXX";
        const int fd = ::mkstemp(path);
        if (fd >= 0) ::close(fd);
        return path;
    }

    std::string logPath_;
    std::unique_ptr<Child> child_;
    int port_ = -1;
};

}  // namespace ctltest

namespace ctltest {

// zarnctl with its standard output on a pseudo-terminal, as a person at a
// terminal would run it; what the terminal receives is read as it comes.
class TerminalChild {
public:
    explicit TerminalChild(const std::vector<std::string>& args)
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        const std::string slave = ::ptsname(master_);
        std::vector<std::string> argv = withBinary(args);
        std::vector<char*> cargv;
        for (auto& a : argv) cargv.push_back(&a[0]);
        cargv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, slave.c_str(), O_RDWR | O_NOCTTY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, cargv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~TerminalChild()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    TerminalChild(const TerminalChild&) = delete;
    TerminalChild& operator=(const TerminalChild&) = delete;

    bool started() const { return pid_ > 0; }
    const std::string& out() const { return out_; }

    // Reads until `needle` shows at or after offset `from`; false at the time-out.
    bool waitForOut(const std::string& needle, Millis timeout, std::size_t from = 0)
    {
        const auto deadline = Clock::now() + timeout;
        while (out_.find(needle, from) == std::string::npos) {
            if (Clock::now() >= deadline) return false;
            pump(50);
        }
        return true;
    }

    // Waits for the exit, then reads what is still buffered in the terminal;
    // the exit status, or -1 at the time-out (the child is killed).
    int wait(Millis timeout)
    {
        int result = -1;
        const auto deadline = Clock::now() + timeout;
        while (pid_ > 0) {
            pump(50);
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                pid_ = -1;
            } else if (Clock::now() >= deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                pid_ = -1;
            }
        }
        while (pump(50)) {
        }
        return result;
    }

private:
    // One read of what the terminal holds; false when nothing came within `timeoutMs`.
    bool pump(int timeoutMs)
    {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        out_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    std::string out_;
};

// Runs zarnctl on a pseudo-terminal to its end; returns what the terminal received.
inline Result zarnctlOnTerminal(const std::vector<std::string>& args, Millis timeout = Millis(30000))
{
    Result r;
    TerminalChild child(args);
    if (!child.started()) return r;
    r.status = child.wait(timeout);
    r.out = child.out();
    return r;
}

}  // namespace ctltest

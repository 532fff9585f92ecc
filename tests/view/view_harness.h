#pragma once

// Starts zarn-view as a child process, the way a user does, and reads the
// address it serves from its ready line.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "serviceinterface.h"
#include "sim/sim_harness.h"

namespace viewtest {

using simtest::Clock;
using simtest::Millis;

// The built view: $ZARN_VIEW_PATH, else next to the test's build tree.
inline std::string viewPath()
{
    if (const char* env = std::getenv("ZARN_VIEW_PATH"))
        if (*env)
            return env;
    const std::string sim = simtest::simulatorPath();
    return sim.substr(0, sim.rfind("/controller-sim/")) + "/zarn-view/zarn-view";
}

// Standard error goes to an unnamed file, read with errorLog(); the
// announced address is taken apart into host, port and token.
class ViewProcess {
public:
    explicit ViewProcess(const std::vector<std::string>& args)
    {
        int out[2];
        err_ = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (err_ < 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        const std::string path = viewPath();
        std::vector<std::string> all = {path, "--listen", "127.0.0.1:0"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err_, STDERR_FILENO);
        const int rc = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            pid_ = -1;
            ::close(out[0]);
            return;
        }
        readReadyLine(out[0]);
        ::close(out[0]);
    }

    ~ViewProcess()
    {
        if (err_ >= 0)
            ::close(err_);
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + Millis(5000);
        while (Clock::now() < deadline) {
            if (::waitpid(pid_, &status_, WNOHANG) == pid_)
                return;
            std::this_thread::sleep_for(Millis(10));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    ViewProcess(const ViewProcess&) = delete;
    ViewProcess& operator=(const ViewProcess&) = delete;

    bool ready() const { return port_ > 0; }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& host() const { return host_; }
    const std::string& token() const { return token_; }
    // Everything written to standard output up to the ready line, included.
    const std::string& output() const { return output_; }

    // Everything the view wrote to standard error so far.
    std::string errorLog() const
    {
        std::string log;
        char buf[4096];
        ssize_t n;
        for (off_t at = 0; err_ >= 0 && (n = ::pread(err_, buf, sizeof buf, at)) > 0; at += n)
            log.append(buf, static_cast<std::size_t>(n));
        return log;
    }

    // Waits for the view to end by itself; its exit status, or -1 when it
    // did not exit normally within `timeout`.
    int exitStatus(Millis timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (pid_ > 0) {
            if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
            }
            if (Clock::now() >= deadline)
                return -1;
            std::this_thread::sleep_for(Millis(10));
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

    // Sends SIGTERM and waits; true when the view exited with status 0 in time.
    bool stopCleanly(Millis timeout)
    {
        ::kill(pid_, SIGTERM);
        return exitStatus(timeout) == 0;
    }

private:
    void readReadyLine(int fd)
    {
        const auto deadline = Clock::now() + Millis(10000);
        std::string line;
        while (line.find('\n') == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, simtest::remainingMs(deadline)) <= 0)
                return;
            char buf[256];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                return;
            line.append(buf, static_cast<std::size_t>(n));
        }
        output_ = line;
        // "zarn-view: serving http://HOST:PORT/" or ".../?token=TOKEN".
        const std::string marker = "zarn-view: serving http://";
        if (line.rfind(marker, 0) != 0)
            return;
        const std::size_t colon = line.find(':', marker.size());
        if (colon == std::string::npos)
            return;
        host_ = line.substr(marker.size(), colon - marker.size());
        port_ = std::atoi(line.c_str() + colon + 1);
        const std::size_t token = line.find("/?token=");
        if (token != std::string::npos)
            token_ = line.substr(token + 8, line.find('\n') - token - 8);
    }

    pid_t pid_ = -1;
    int port_ = -1;
    int status_ = 0;
    int err_ = -1;
    std::string host_;
    std::string token_;
    std::string output_;
};

// The joint-1 target of startSlowMove().
constexpr double kSlowMoveTarget1 = 1.5;

// Starts the arm up through `mover` (logged in) and starts a joint move that
// takes seconds at `speed` rad/s, without waiting for it; 0, or the first
// failing call's code.
inline int startSlowMove(ServiceInterface& mover, double speed)
{
    namespace zr = zarn_robot_namespace;
    zr::ToolDynamicsParam tool;
    ServiceInterface::initToolDynamicsParamDataType(tool);
    zr::ROBOT_SERVICE_STATE result;
    int rc = mover.rootServiceRobotStartup(tool, 6, true, true, 1000, result, true);
    zr::JointVelcAccParam slow;
    for (double& v : slow.jointPara)
        v = speed;
    if (rc == 0)
        rc = mover.robotServiceSetGlobalMoveJointMaxVelc(slow);
    double target[6] = {kSlowMoveTarget1, 0.2, 1.6, 0.3, 1.571, 1.2};
    return rc == 0 ? mover.robotServiceJointMove(target, false) : rc;
}

// GET /api/state of a view; null on failure.
inline nlohmann::json viewState(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(5, 0);
    const auto res = client.Get("/api/state");
    if (!res || res->status != 200)
        return nlohmann::json();
    return nlohmann::json::parse(res->body, nullptr, false);
}

// Polls `probe` every 50 ms until it holds or `timeout` passes.
template <class Probe>
bool eventually(Probe probe, Millis timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!probe()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(Millis(50));
    }
    return true;
}

// The pid of this process's child that runs the program at `path`, or -1.
inline pid_t childRunning(const std::string& path)
{
    char wanted[PATH_MAX];
    if (!::realpath(path.c_str(), wanted))
        return -1;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return -1;
    pid_t found = -1;
    while (const dirent* entry = ::readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        const std::string dir = std::string("/proc/") + entry->d_name;
        char exe[PATH_MAX];
        const ssize_t len = ::readlink((dir + "/exe").c_str(), exe, sizeof exe - 1);
        if (len <= 0 || std::string(exe, static_cast<std::size_t>(len)) != wanted)
            continue;
        FILE* stat = std::fopen((dir + "/stat").c_str(), "r");
        if (!stat)
            continue;
        char buf[512];
        const std::size_t n = std::fread(buf, 1, sizeof buf - 1, stat);
        std::fclose(stat);
        buf[n] = '\0';
        const char* p = std::strrchr(buf, ')');
        int parent = 0;
        if (p && std::sscanf(p + 2, "%*c %d", &parent) == 1 && parent == ::getpid()) {
            found = pid;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

// CPU time (user plus system) a process has used, in seconds.
inline double cpuSeconds(pid_t pid)
{
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f)
        return -1;
    char buf[1024];
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // Fields after the command name, which ends with the last ')'.
    const char* p = std::strrchr(buf, ')');
    if (!p)
        return -1;
    unsigned long utime = 0, stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace viewtest

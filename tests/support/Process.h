// Programs run from a test as a user would run them: arguments passed as they are (no shell),
// standard output and error captured, optionally without root's privileges or with a limit on
// the address space or on the size of the files written, and started without waiting so that a test
// can kill them or start another.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace k802::test {

struct TProgram {
    std::filesystem::path exe;
    std::vector<std::string> args;
    std::vector<std::string> env;       // NAME=VALUE added to the test's own environment
    bool unprivileged = false;          // as the user nobody when the tests run as root
    std::optional<rlim_t> addressSpace; // bytes
    std::optional<rlim_t> fileSize;     // bytes, the largest file it may write (ulimit -f)
    std::filesystem::path out, err;     // where standard output and error go ("" : /dev/null)
};

struct TExit {
    int code = -1;  // the exit status, -1 when a signal ended the program
    int signal = 0; // the signal that ended it
    std::string out, err;
};

// Whether file modes hold here: root passes them by, so a test that needs them runs the program
// as nobody, which only root can become.
inline bool CanDropToNobody() {
    return geteuid() == 0;
}

inline pid_t Start(const TProgram& p) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child: nothing here may return into the test.
    const auto redirect = [](const std::filesystem::path& file, int fd) {
        const int to =
            open(file.empty() ? "/dev/null" : file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (to < 0 || dup2(to, fd) < 0) _exit(126);
        close(to);
    };
    redirect(p.out, STDOUT_FILENO);
    redirect(p.err, STDERR_FILENO);
    for (const std::string& e : p.env) putenv(const_cast<char*>(e.c_str()));
    if (p.addressSpace) {
        const rlimit limit{*p.addressSpace, *p.addressSpace};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    if (p.fileSize) {
        const rlimit limit{*p.fileSize, *p.fileSize};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (p.unprivileged && geteuid() == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
    }
    std::vector<char*> argv;
    std::string exe = p.exe.string();
    argv.push_back(exe.data());
    std::vector<std::string> args = p.args;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
}

inline std::string ReadWhole(const std::filesystem::path& file) {
    if (file.empty()) return {};
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline TExit Wait(pid_t pid, const TProgram& p) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return {};
    }
    TExit e;
    if (WIFEXITED(status)) e.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
    e.out = ReadWhole(p.out);
    e.err = ReadWhole(p.err);
    return e;
}

inline TExit Run(const TProgram& p) {
    return Wait(Start(p), p);
}

} // namespace k802::test

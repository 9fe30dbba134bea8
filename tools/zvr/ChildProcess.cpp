#include "tools/zvr/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

ChildProcess::ChildProcess(std::vector<std::string> words) : arguments(std::move(words)) {}

int ChildProcess::run(std::string& message)
{
    if (arguments.empty()) {
        message = "no program to start";
        return -1;
    }
    std::vector<char*> argv;
    for (std::string& word : arguments)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The environment is built before the fork: the child may then call
    // only what is safe after a fork.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        bool replaced = false;
        for (const auto& setting : environment)
            replaced = replaced || variable.rfind(setting.first + "=", 0) == 0;
        if (!replaced)
            variables.push_back(variable);
    }
    for (const auto& [name, value] : environment)
        variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // A pipe closed on exec tells the parent whether the exec worked: it
    // carries errno when it failed and nothing when it succeeded.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        message = std::string("cannot start ") + arguments[0] + ": " + std::strerror(errno);
        return -1;
    }
    // As system() does: while the program runs, an interrupt from the
    // terminal is the program's to handle (parallel ends its jobs and
    // exits), and this process waits for it instead of leaving it behind.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction oldInterrupt {}, oldQuit {};
    ::sigaction(SIGINT, &ignore, &oldInterrupt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
    auto restoreSignals = [&] {
        ::sigaction(SIGINT, &oldInterrupt, nullptr);
        ::sigaction(SIGQUIT, &oldQuit, nullptr);
    };

    const pid_t child = ::fork();
    if (child < 0) {
        restoreSignals();
        ::close(report[0]);
        ::close(report[1]);
        message = std::string("cannot start ") + arguments[0] + ": " + std::strerror(errno);
        return -1;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on, and _exit.
        ::close(report[0]);
        restoreSignals();
        int error = 0;
        if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0)
            error = errno;
        if (error == 0 && quiet) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0)
                error = errno;
        }
        if (error == 0) {
            ::execvpe(argv[0], argv.data(), envp.data());
            error = errno;
        }
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t got = 0;
    do
        got = ::read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            restoreSignals();
            message = std::string("lost ") + arguments[0] + ": " + std::strerror(errno);
            return -1;
        }
    }
    restoreSignals();
    if (got == static_cast<ssize_t>(sizeof error)) {
        message = "cannot start " + arguments[0] + ": " + std::strerror(error);
        return -1;
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

bool ChildProcess::onPath(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return ::access(name.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

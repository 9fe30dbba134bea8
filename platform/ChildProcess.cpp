#include "platform/ChildProcess.h"

#include "platform/InterruptCleanup.h"

#include <cerrno>
#include <optional>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Our environment with `settings` put in place of the variables they name.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& settings)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        bool replaced = false;
        for (const auto& setting : settings)
            replaced = replaced || variable.rfind(setting.first + "=", 0) == 0;
        if (!replaced)
            variables.push_back(variable);
    }
    for (const auto& [name, value] : settings)
        variables.push_back(name + "=" + value);
    return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::ChildProcess(std::vector<std::string> words) : arguments(std::move(words)) {}

ChildProcess::~ChildProcess()
{
    if (child > 0) {
        std::string ignored;
        wait(ignored);
    }
}

bool ChildProcess::start(std::string& message)
{
    return spawn(false, message);
}

int ChildProcess::wait(std::string& message)
{
    if (child <= 0) {
        message = "no program was started";
        return -1;
    }
    int status = -1;
    reap(true, status, message);
    return status;
}

bool ChildProcess::ended(int& status)
{
    std::string lost;
    return child > 0 && reap(false, status, lost);
}

bool ChildProcess::reap(bool block, int& status, std::string& message)
{
    // Looked at first without reaping it: until it is reaped, its process
    // id cannot pass to another process, so an interrupt in between still
    // ends our program and never a stranger.
    siginfo_t info {};
    int seen = -1;
    do
        seen = ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT | (block ? 0 : WNOHANG));
    while (seen < 0 && errno == EINTR);
    if (seen == 0 && info.si_pid == 0)
        return false; // still running
    InterruptCleanup::removeProgram(cleanupSlot);
    cleanupSlot = -1;

    int waitStatus = 0;
    pid_t waited = -1;
    do
        waited = ::waitpid(child, &waitStatus, 0);
    while (waited < 0 && errno == EINTR);
    child = -1;
    if (waited < 0) {
        message = "lost " + arguments[0] + ": " + std::strerror(errno);
        status = -1;
        return true;
    }
    status = statusOf(waitStatus);
    return true;
}

void ChildProcess::kill()
{
    if (child > 0)
        ::kill(child, SIGKILL);
}

int ChildProcess::statusOf(int waitStatus)
{
    signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
    return signal != 0 ? 128 + signal : WEXITSTATUS(waitStatus);
}

int ChildProcess::run(std::string& message)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction oldInterrupt {}, oldQuit {};
    ::sigaction(SIGINT, &ignore, &oldInterrupt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
    // The program gets the interrupt and quit signals as we had them: at
    // their defaults unless we were started with them ignored (in the
    // background of a script, say), as the program would be started then.
    const bool interruptsToDefault = oldInterrupt.sa_handler != SIG_IGN;
    const int status = spawn(interruptsToDefault, message) ? wait(message) : -1;
    ::sigaction(SIGINT, &oldInterrupt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    return status;
}

bool ChildProcess::spawn(bool interruptsToDefault, std::string& message)
{
    if (arguments.empty()) {
        message = "no program to start";
        return false;
    }
    if (child > 0) {
        message = arguments[0] + " is already running";
        return false;
    }
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<std::string> variables;
    std::vector<char*> envp;
    if (!environment.empty()) {
        variables = environmentWith(environment);
        envp = pointersTo(variables);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errors >= 0)
        posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    // dup2 onto the same number would keep close-on-exec, so a shared
    // descriptor that already is 3 goes through a copy first.
    int sharedCopy = -1;
    if (shared >= 0) {
        sharedCopy = ::fcntl(shared, F_DUPFD_CLOEXEC, sharedDescriptor + 1);
        if (sharedCopy < 0) {
            posix_spawn_file_actions_destroy(&actions);
            message = "cannot pass a descriptor to " + arguments[0] + ": " + std::strerror(errno);
            return false;
        }
        posix_spawn_file_actions_adddup2(&actions, sharedCopy, sharedDescriptor);
    }
    // Not even a descriptor the caller forgot to mark close-on-exec (a
    // window's socket, another child's pipe) reaches the program.
    posix_spawn_file_actions_addclosefrom_np(&actions, shared >= 0 ? sharedDescriptor + 1 : STDERR_FILENO + 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    if (interruptsToDefault) {
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGQUIT);
    }
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The C library reports a program that could not be run (missing, not
    // executable, a working folder that is not there) as the result here.
    pid_t started = -1;
    // A program ended on interrupt is registered before an interrupt can
    // come (the program itself starts with no signal blocked).
    std::optional<InterruptCleanup::Hold> registeredWithTheStart;
    if (endedOnInterrupt)
        registeredWithTheStart.emplace();
    const int status = ::posix_spawnp(&started, argv[0], &actions, &attributes, argv.data(),
                                      environment.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (sharedCopy >= 0)
        ::close(sharedCopy);
    if (status != 0) {
        message = "cannot start " + arguments[0] + ": " + std::strerror(status);
        return false;
    }
    child = started;
    signal = 0;
    if (endedOnInterrupt)
        cleanupSlot = InterruptCleanup::addProgram(child);
    return true;
}

std::string ChildProcess::findOnPath(const std::string& name)
{
    auto runnable = [](const std::string& candidate) {
        struct stat info {};
        return ::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0;
    };
    if (name.empty())
        return std::string();
    if (name.find('/') != std::string::npos)
        return runnable(name) ? name : std::string();

    const char* variable = std::getenv("PATH");
    std::string searchPath;
    if (variable != nullptr) {
        searchPath = variable;
    } else {
        const std::size_t length = ::confstr(_CS_PATH, nullptr, 0);
        if (length > 0) {
            std::string defaults(length, '\0');
            ::confstr(_CS_PATH, defaults.data(), length);
            searchPath = defaults.c_str();
        }
    }
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos)
            end = searchPath.size();
        // An empty entry means the working folder, as for the shell.
        const std::string folder = searchPath.substr(start, end - start);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (runnable(candidate))
            return candidate;
        start = end + 1;
    }
    return std::string();
}

/*
 * Starts the program under test with fork and execv, routing its stdout and stderr into files of a
 * temporary folder, into a pseudo-terminal, or into a small pipe. RunCli waits for the child and
 * then reads both files. RunCliOnSmallDisk runs the program inside a user and mount namespace of
 * its own, with folder replaced by a size-limited tmpfs, copying the content in before the run and
 * out after it. CliProcess keeps the child and the read end of the pipe in its Platform, so the
 * test can read lines, fill the pipe, send signals or close the pipe while the child runs. Wait
 * reaps the child; the destructor kills and reaps it if the test did not.
 */
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sched.h>
#include <csignal>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli_runner_posix.h"
#include "test_support.h"

namespace test {
namespace {

namespace fs = std::filesystem;

// Reads what is left on a pseudo-terminal's master side.
std::string DrainTerminal(int master)
{
    // The loop runs until read returns 0 or fails. RunCli calls this only after the child has
    // exited and the parent's slave end is closed, so no writer is left.
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

// Runs only in the forked child. dup2 puts out and err on descriptors 1 and 2, and the limit and
// identity changes come before execv so the program inherits them. Exit 126 reports a failed
// identity change, 127 a failed exec.
[[noreturn]] void ExecCli(const std::vector<std::string>& arguments, int out, int err, const PosixCliEnvironment& environment)
{
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (environment.fileSizeLimit) {
        // The soft and hard limits are equal, so the program cannot raise its own limit.
        const rlimit limit{*environment.fileSizeLimit, *environment.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The order matters: once setuid gives up root, setgroups and setgid would be refused.
    if (environment.user && (setgroups(0, nullptr) != 0 || setgid(*environment.user) != 0 || setuid(*environment.user) != 0))
        _exit(126);
    // argv[0] is the program's path. The strings stay alive in arguments until execv replaces the
    // process.
    std::vector<char*> argv{const_cast<char*>(VELTRANE_CLI)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(VELTRANE_CLI, argv.data());
    _exit(127);
}

// Retries waitpid after EINTR. Returns the exit code for a normal exit and -1 for death by a
// signal; for example, the destructor's SIGKILL gives -1.
int ExitStatus(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Files for the program's stdout and stderr, read once it has ended.
class OutputFiles {
public:
    // m_dir is declared before m_out and m_err, so the folder exists when these initializers open
    // files in it. The declaration order decides this, not the order of the list.
    OutputFiles()
        : m_out(open(m_dir.Path("out").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600)),
          m_err(open(m_dir.Path("err").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600))
    {
    }
    ~OutputFiles() { CloseOurEnds(); }
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;

    int Out() const { return m_out; }
    int Err() const { return m_err; }
    // Each descriptor is set to -1 after it is closed, so the destructor's later call closes
    // nothing a second time.
    void CloseOurEnds()
    {
        for (int* fd : {&m_out, &m_err}) {
            if (*fd >= 0)
                close(*fd);
            *fd = -1;
        }
    }
    // Reads by path, so it sees everything the child wrote, even after every descriptor is closed.
    CliResult Result(int status) const { return {status, ReadBytes(m_dir.Path("out")), ReadBytes(m_dir.Path("err"))}; }

private:
    const TempDir m_dir;
    int m_out;
    int m_err;
};

void WriteFile(const char* path, const std::string& text)
{
    // Opens an existing file without creating it, as the /proc files need.
    const int fd = open(path, O_WRONLY);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = write(fd, text.data(), text.size());
        close(fd);
    }
}

// Makes this process root of a user namespace of its own, with a mount
// namespace of its own; false where the system does not allow it.
bool EnterOwnNamespaces()
{
    // The ids are read before unshare; inside the new user namespace they show as unmapped until
    // uid_map is written.
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    // setgroups must be denied before an unprivileged process may write gid_map. Each map line
    // reads inside, outside, count; for example "0 1000 1" makes user 1000 root inside.
    WriteFile("/proc/self/setgroups", "deny");
    WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    // Making every mount private and recursive keeps the tmpfs mounted later from propagating out
    // of this namespace.
    return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Copies each entry rather than from itself, so the target folder stays in place. In
// RunCliOnSmallDisk that folder is a mount point.
void CopyContent(const fs::path& from, const fs::path& to)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(from))
        fs::copy(entry.path(), to / entry.path().filename(), fs::copy_options::recursive);
}

// The intermediate child's exit code for a namespace or tmpfs that could not be set up;
// RunCliOnSmallDisk turns it into nullopt.
constexpr int kNoNamespace = 125;

// Whether the process whose /proc status file is given has signal pending.
bool SignalPending(const std::string& statusFile, int signal)
{
    std::istringstream status(ReadBytes(statusFile));
    // The test is on bit signal-1 of the hex masks in SigPnd and ShdPnd. For example, SIGINT (2)
    // tests 0x2. substr(7) skips the seven-character tag.
    const unsigned long long bit = 1ull << (signal - 1);
    for (std::string line; std::getline(status, line);) {
        if ((line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) && (std::stoull(line.substr(7), nullptr, 16) & bit))
            return true;
    }
    return false;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& arguments)
{
    return RunCli(arguments, PosixCliEnvironment{});
}

CliResult RunCli(const std::vector<std::string>& arguments, const PosixCliEnvironment& environment)
{
    OutputFiles outputs;
    int err = outputs.Err();
    int master = -1;
    // openpty overwrites err with the slave end, so the stderr file stays empty and the drained
    // terminal text becomes result.err.
    if (environment.stderrIsTerminal && openpty(&master, &err, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const pid_t child = fork();
    if (child == 0)
        ExecCli(arguments, outputs.Out(), err, environment);
    outputs.CloseOurEnds();
    // The parent closes its slave copy so that, once the child exits, the master has no writer
    // left.
    if (master >= 0)
        close(err);
    CliResult result = outputs.Result(ExitStatus(child));
    if (master >= 0) {
        result.err = DrainTerminal(master);
        close(master);
    }
    return result;
}

// Uses two forks. The first child enters the namespaces and mounts the tmpfs over folder, so the
// mount ends with that child; the second child runs the program. Only the first child sees the
// tmpfs, so it copies before into it and the result out to after.
std::optional<CliResult> RunCliOnSmallDisk(const std::string& folder, std::size_t diskBytes,
                                           const std::vector<std::string>& arguments)
{
    const TempDir saved;
    const fs::path before = saved.Path("before");
    const fs::path after = saved.Path("after");
    fs::create_directory(before);
    fs::create_directory(after);
    CopyContent(folder, before);
    OutputFiles outputs;
    const pid_t child = fork();
    if (child == 0) {
        const std::string size = "size=" + std::to_string(diskBytes);
        // For example, diskBytes 65536 gives the mount option "size=65536".
        if (!EnterOwnNamespaces() || mount("small-disk", folder.c_str(), "tmpfs", 0, size.c_str()) != 0)
            _exit(kNoNamespace);
        CopyContent(before, folder);
        const pid_t cli = fork();
        if (cli == 0)
            ExecCli(arguments, outputs.Out(), outputs.Err(), {});
        const int status = ExitStatus(cli);
        CopyContent(folder, after);
        _exit(status);
    }
    outputs.CloseOurEnds();
    const int status = ExitStatus(child);
    if (status == kNoNamespace)
        return std::nullopt;
    // The parent sees the host's folder, not the tmpfs, and replaces its content with after.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
    CopyContent(after, folder);
    return outputs.Result(status);
}

struct CliProcess::Platform {
    OutputFiles outputs;
    pid_t child = -1;
    int pipe = -1;  // our end of the pipe of the piped stream
    // Set by Wait; it tells the destructor whether the child still has to be killed and reaped.
    bool ended = false;
};

CliProcess::CliProcess(const std::vector<std::string>& arguments, Piped piped)
    : m_platform(std::make_unique<Platform>()), m_piped(piped)
{
    int pipe[2];
    // O_CLOEXEC keeps both ends out of the exec'd program. The write end still reaches the program
    // as stdout or stderr, because the copy dup2 makes has the flag cleared.
    if (pipe2(pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    // A 4096-byte pipe fills after a few lines, and the program then blocks in write until the
    // test reads.
    fcntl(pipe[1], F_SETPIPE_SZ, 4096);
    m_platform->child = fork();
    if (m_platform->child == 0) {
        const OutputFiles& files = m_platform->outputs;
        ExecCli(arguments, piped == Piped::out ? pipe[1] : files.Out(), piped == Piped::err ? pipe[1] : files.Err(), {});
    }
    // read can return 0 once the program ends only if the parent holds no write end.
    close(pipe[1]);
    m_platform->pipe = pipe[0];
    m_platform->outputs.CloseOurEnds();
}

CliProcess::~CliProcess()
{
    if (!m_platform->ended) {
        // Wait then drains the pipe and reaps the killed child.
        kill(m_platform->child, SIGKILL);
        Wait();
    }
}

bool CliProcess::ReadMore()
{
    if (m_platform->pipe < 0)
        return false;
    char buffer[4096];
    ssize_t got;
    // Retries after EINTR; 0, meaning every write end is closed, or any other error ends the
    // stream.
    while ((got = read(m_platform->pipe, buffer, sizeof buffer)) < 0 && errno == EINTR) {
    }
    if (got <= 0)
        return false;
    m_pending.append(buffer, static_cast<std::size_t>(got));
    return true;
}

void CliProcess::WaitUntilPipeIsFull(std::size_t length)
{
    // Polls each millisecond until fewer than length bytes are free. For example, capacity 4096
    // with 4090 held leaves 6 free, too few for a 10-byte line.
    const int capacity = fcntl(m_platform->pipe, F_GETPIPE_SZ);
    for (int held = 0; ioctl(m_platform->pipe, FIONREAD, &held) == 0 && capacity - held >= static_cast<int>(length);)
        usleep(1000);
}

void CliProcess::ClosePipe()
{
    if (m_platform->pipe >= 0)
        close(m_platform->pipe);
    // Set to -1 so that ReadMore and later calls treat the pipe as ended.
    m_platform->pipe = -1;
}

void CliProcess::Interrupt()
{
    Signal(SIGINT);
}

bool CliProcess::HasEnded() const
{
    siginfo_t info{};
    // WNOWAIT leaves the child unreaped so Wait can still collect its status; si_pid stays 0 while
    // the child runs, which is why info starts zeroed.
    return waitid(P_PID, static_cast<id_t>(m_platform->child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

void CliProcess::Signal(int signal)
{
    kill(m_platform->child, signal);
    const std::string status = "/proc/" + std::to_string(m_platform->child) + "/status";
    // At most 5000 one-millisecond polls, about five seconds, until the pending bit clears,
    // meaning the program has taken the signal.
    for (int wait = 0; wait < 5000 && SignalPending(status, signal); ++wait)
        usleep(1000);
}

CliResult CliProcess::Wait()
{
    // Draining comes first, because a program blocked on a full pipe would never exit.
    while (ReadMore()) {
    }
    ClosePipe();
    const int status = ExitStatus(m_platform->child);
    m_platform->ended = true;
    const CliResult files = m_platform->outputs.Result(status);
    return Result(status, m_piped == Piped::out ? files.err : files.out);
}

std::pair<std::uint64_t, std::uint64_t> FileIdentity(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return {info.st_dev, info.st_ino};
}

std::string Argument(const fs::path& path)
{
    // On POSIX the path's bytes pass unchanged.
    return path.string();
}

}  // namespace test

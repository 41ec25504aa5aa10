#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test {

struct CliResult {
    int status = -1;  // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs the built veltrane-cli with arguments (UTF-8 on Windows, bytes
// elsewhere) and collects what it printed; on Windows "\r\n" is read as "\n".
CliResult RunCli(const std::vector<std::string>& arguments);

// veltrane-cli running while the test reads its stderr, or its stdout,
// line by line. The pipe it writes that stream into holds little, so that it
// waits for the test; the other stream goes to a file.
class CliProcess {
public:
    enum class Piped { err, out };

    explicit CliProcess(const std::vector<std::string>& arguments, Piped piped = Piped::err);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // The next line of the piped stream, without its end; nothing once it has ended.
    std::optional<std::string> ReadLine();
    // Waits until the pipe has no room for a line of length bytes: the
    // program then waits in its next write for the test to read on.
    void WaitUntilPipeIsFull(std::size_t length);
    // Closes the test's end of the pipe, as a pager does that is quit.
    void ClosePipe();
    // Ctrl-C: SIGINT on POSIX, a console's Ctrl-C on Windows.
    void Interrupt();
    // Whether the program has ended; it is not waited for.
    bool HasEnded() const;
#ifndef _WIN32
    // Sends signal and returns once it has been delivered, so that a second
    // one is not merged with the first.
    void Signal(int signal);
#endif
    // Reads what is left of the piped stream, unless the pipe is closed, and
    // waits for the exit; the piped stream's text holds only what was not
    // read as lines before.
    CliResult Wait();

private:
    // Appends what the pipe holds next to m_pending; false once it has ended.
    bool ReadMore();
    // The result of the ended program: what is left of the piped stream, and
    // fileText, what the other stream wrote to its file.
    CliResult Result(int status, std::string fileText);

    struct Platform;
    std::unique_ptr<Platform> m_platform;
    Piped m_piped;
    std::string m_pending;  // read from the pipe but not yet handed out
};

// An identity of the file at path that a rename changes: device and inode,
// or volume and file index.
std::pair<std::uint64_t, std::uint64_t> FileIdentity(const std::string& path);

// path as an argument of veltrane-cli: UTF-8 on Windows, bytes elsewhere.
std::string Argument(const std::filesystem::path& path);

}  // namespace test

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

// veltrane-cli running while the test reads its stderr line by line. The
// pipe it writes stderr into holds little, so that it waits for the test.
class CliProcess {
public:
    explicit CliProcess(const std::vector<std::string>& arguments);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // The next line of stderr, without its end; nothing once stderr has ended.
    std::optional<std::string> ReadErrorLine();
    // Waits until the pipe of stderr has no room for a line of length bytes:
    // the program then waits in its next write for the test to read on.
    void WaitUntilStderrIsFull(std::size_t length);
    // Ctrl-C: SIGINT on POSIX, a console's Ctrl-C on Windows.
    void Interrupt();
#ifndef _WIN32
    // Sends signal and returns once it has been delivered, so that a second
    // one is not merged with the first.
    void Signal(int signal);
#endif
    // Reads what is left of stderr and waits for the exit; err holds only
    // what was not read as lines before.
    CliResult Wait();

private:
    // Appends what stderr holds next to m_pending; false once it has ended.
    bool ReadMore();

    struct Platform;
    std::unique_ptr<Platform> m_platform;
    std::string m_pending;  // read from stderr but not yet handed out
};

// An identity of the file at path that a rename changes: device and inode,
// or volume and file index.
std::pair<std::uint64_t, std::uint64_t> FileIdentity(const std::string& path);

// path as an argument of veltrane-cli: UTF-8 on Windows, bytes elsewhere.
std::string Argument(const std::filesystem::path& path);

}  // namespace test

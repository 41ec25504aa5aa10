/*
 * Starts the program with CreateProcessW. It builds a command line that the program's C run-time
 * splits back into the same arguments, and hands the program inheritable file, pipe or console
 * handles as stdout and stderr. RunCli sends both streams to files. ConsoleOutput sends both to a
 * fresh console screen buffer and reads back its rows. CliProcess keeps the process and the read
 * end of the pipe in Platform: an anonymous pipe of kPipeSize bytes carries the piped stream, and
 * one file holds the other. "\r\n" read from files and pipes becomes "\n".
 */
#include <stdexcept>

#include <windows.h>

#include "cli_runner_win32.h"
#include "framework/platform/wide_text.h"
#include "test_support.h"

namespace test {
namespace {

namespace fs = std::filesystem;

// One argument as the C run-time of the program splits the command line.
std::wstring Quoted(const std::wstring& argument)
{
    // An empty argument must be quoted, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes matter only before a quote: there n of them become 2n+1, so the quote stays
        // literal. For example, a\"b gives "a\\\"b". Elsewhere n stay n.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

std::wstring CommandLine(const std::vector<std::string>& arguments)
{
    std::wstring line = Quoted(WindowsPath(VELTRANE_CLI));
    for (const std::string& argument : arguments)
        line += L" " + Quoted(WideText(CP_UTF8, argument));
    return line;
}

HANDLE InheritableFile(const fs::path& path)
{
    // The TRUE inherit flag lets CreateProcessW pass the handle on. The share modes let the file
    // be opened again by path while this handle is open.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string WithoutCarriageReturns(std::string text)
{
    std::string::size_type at = 0;
    // Only a CR before an LF is removed. The search goes on from at, which now points at that LF.
    while ((at = text.find("\r\n", at)) != std::string::npos)
        text.erase(at, 1);
    return text;
}

PROCESS_INFORMATION Start(const std::vector<std::string>& arguments, HANDLE out, HANDLE err, DWORD flags)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The child uses the three handles given; its stdin is the test's own.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring commandLine = CommandLine(arguments);
    PROCESS_INFORMATION process{};
    // Inheriting handles passes every inheritable handle on, which is why the constructor makes
    // the pipe's read end non-inheritable. The thread handle is not needed and is closed.
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup, &process))
        throw std::runtime_error("veltrane-cli.exe did not start: error " + std::to_string(::GetLastError()));
    ::CloseHandle(process.hThread);
    return process;
}

// Closes the handle, so each process handle can go through here only once. A process ended by
// TerminateProcess reports the code it was given.
int ExitStatus(HANDLE process)
{
    ::WaitForSingleObject(process, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process, &status);
    ::CloseHandle(process);
    return static_cast<int>(status);
}

// The size CreatePipe is asked for, and the capacity WaitUntilPipeIsFull reckons with.
constexpr DWORD kPipeSize = 4096;

BOOL WINAPI IgnoreCtrlC(DWORD)
{
    return TRUE;
}

// Ctrl-C reaches the programs of a console, so the tests need one, which
// the programs they start share; the tests themselves ignore Ctrl-C with a
// handler, as the flag that ignores it would pass on to the programs.
void ShareAConsole()
{
    // A static local, so the console is replaced once per test process, and a failed handler
    // install throws on every call.
    static const bool shared = [] {
        ::FreeConsole();
        ::AllocConsole();
        return ::SetConsoleCtrlHandler(IgnoreCtrlC, TRUE) != 0;
    }();
    if (!shared)
        throw std::runtime_error("no console to send Ctrl-C through");
}

}  // namespace

std::wstring WindowsPath(const std::string& path)
{
    std::wstring result = path.starts_with('/') ? L"Z:" : L"";
    for (const char c : path)
        result += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return result;
}

CliResult RunCli(const std::vector<std::string>& arguments)
{
    const TempDir outputs;
    const HANDLE out = InheritableFile(outputs.Path("out"));
    const HANDLE err = InheritableFile(outputs.Path("err"));
    // The handles are closed right after the start, so only the child holds them.
    const PROCESS_INFORMATION process = Start(arguments, out, err, 0);
    ::CloseHandle(out);
    ::CloseHandle(err);
    const int status = ExitStatus(process.hProcess);
    return {status, WithoutCarriageReturns(ReadBytes(outputs.Path("out"))), WithoutCarriageReturns(ReadBytes(outputs.Path("err")))};
}

std::string ConsoleOutput(const std::vector<std::string>& arguments)
{
    ShareAConsole();
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE screen = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                      &inherit, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen == INVALID_HANDLE_VALUE)
        throw std::runtime_error("no console screen buffer");
    // Both streams share one buffer, so their text interleaves in the order it was written.
    ExitStatus(Start(arguments, screen, screen, 0).hProcess);
    CONSOLE_SCREEN_BUFFER_INFO information{};
    ::GetConsoleScreenBufferInfo(screen, &information);
    std::string text;
    std::wstring row(static_cast<std::size_t>(information.dwSize.X), L' ');
    // Reads the rows from 0 to the cursor's row and trims the trailing spaces that fill each row
    // to the buffer's width. For example, an 80-column row "done" gives "done".
    for (SHORT y = 0; y <= information.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        ::ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
        const std::size_t end = row.find_last_not_of(L' ', read ? read - 1 : 0);
        text += NarrowText(CP_UTF8, std::wstring_view(row).substr(0, end == std::wstring::npos ? 0 : end + 1)) + "\n";
    }
    ::CloseHandle(screen);
    // Trailing blank rows, such as the one the cursor sits on after a final newline, reduce to a
    // single newline.
    while (text.ends_with("\n\n"))
        text.pop_back();
    return text;
}

struct CliProcess::Platform {
    TempDir outputs;
    HANDLE process = nullptr;
    HANDLE pipe = nullptr;  // our end of the pipe of the piped stream
    bool ended = false;
};

CliProcess::CliProcess(const std::vector<std::string>& arguments, Piped piped)
    : m_platform(std::make_unique<Platform>()), m_piped(piped)
{
    ShareAConsole();
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE write = nullptr;
    if (!::CreatePipe(&m_platform->pipe, &write, &inherit, kPipeSize))
        throw std::runtime_error("no pipe");
    ::SetHandleInformation(m_platform->pipe, HANDLE_FLAG_INHERIT, 0);
    const HANDLE file = InheritableFile(m_platform->outputs.Path("file"));
    const PROCESS_INFORMATION process =
        Start(arguments, piped == Piped::out ? write : file, piped == Piped::err ? write : file, 0);
    ::CloseHandle(file);
    ::CloseHandle(write);
    m_platform->process = process.hProcess;
}

CliProcess::~CliProcess()
{
    if (!m_platform->ended) {
        ::TerminateProcess(m_platform->process, 1);
        Wait();
    }
}

bool CliProcess::ReadMore()
{
    char buffer[4096];
    DWORD got = 0;
    // Once every write end is closed, ReadFile fails, which ends the stream just as 0 bytes would.
    if (!m_platform->pipe || !::ReadFile(m_platform->pipe, buffer, sizeof buffer, &got, nullptr) || got == 0)
        return false;
    m_pending.append(buffer, got);
    return true;
}

void CliProcess::WaitUntilPipeIsFull(std::size_t length)
{
    // Stops once a further line would not fit: for example, 4090 held plus a length of 10 gives
    // 4100, more than 4096.
    for (DWORD held = 0; ::PeekNamedPipe(m_platform->pipe, nullptr, 0, nullptr, &held, nullptr) && held + length <= kPipeSize;)
        ::Sleep(1);
}

void CliProcess::ClosePipe()
{
    if (m_platform->pipe)
        ::CloseHandle(m_platform->pipe);
    m_platform->pipe = nullptr;
}

// Every program of the console gets it; the pause lets the program take it
// before a second one comes, which Wine would otherwise merge with the first.
void CliProcess::Interrupt()
{
    ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    ::Sleep(200);
}

bool CliProcess::HasEnded() const
{
    // A zero timeout only polls; the handle stays open for Wait.
    return ::WaitForSingleObject(m_platform->process, 0) == WAIT_OBJECT_0;
}

CliResult CliProcess::Wait()
{
    while (ReadMore()) {
    }
    ClosePipe();
    const int status = ExitStatus(m_platform->process);
    m_platform->ended = true;
    // Only the unread remainder is converted here; ReadLine already dropped the CR from the lines
    // it handed out.
    m_pending = WithoutCarriageReturns(std::move(m_pending));
    return Result(status, WithoutCarriageReturns(ReadBytes(m_platform->outputs.Path("file"))));
}

std::pair<std::uint64_t, std::uint64_t> FileIdentity(const std::string& path)
{
    const HANDLE file = ::CreateFileW(WideText(CP_UTF8, path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    ::GetFileInformationByHandle(file, &information);
    ::CloseHandle(file);
    // Joins the two 32-bit halves of the file index; for example, high 1 and low 2 give
    // 0x100000002.
    return {information.dwVolumeSerialNumber, (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

std::string Argument(const fs::path& path)
{
    // native() is UTF-16 and is converted to UTF-8, the form CommandLine expects for arguments.
    return NarrowText(CP_UTF8, path.native());
}

}  // namespace test

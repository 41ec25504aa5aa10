#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

#include "cli_runner.h"

namespace test {

// The user "nobody", whom a test run as root has a program run as to meet
// what an ordinary user meets.
inline constexpr uid_t kNobody = 65534;

struct PosixCliEnvironment {
    std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE of the program
    bool stderrIsTerminal = false;        // stderr goes to a pseudo-terminal
    std::optional<uid_t> user{};          // the user (and group of that number) it runs as, from root
};

CliResult RunCli(const std::vector<std::string>& arguments, const PosixCliEnvironment& environment);

// Runs veltrane-cli with folder moved onto a disk of its own that holds
// diskBytes (a tmpfs in a mount namespace of the program's own, so nothing
// else sees it); afterwards folder holds what the program left on that disk.
// Nothing when this system lets no unprivileged mount namespace be made.
std::optional<CliResult> RunCliOnSmallDisk(const std::string& folder, std::size_t diskBytes,
                                           const std::vector<std::string>& arguments);

}  // namespace test

#pragma once

// The exit statuses of veltrane-cli.
inline constexpr int kAllDone = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kBadUsage = 2;
// check: a model or another file could not be read, whatever else it found.
inline constexpr int kUnreadable = 3;
// Stopped by Ctrl-C or a signal before every model was done.
inline constexpr int kInterrupted = 130;

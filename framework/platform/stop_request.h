#pragma once

// Ctrl-C, Ctrl-Break, closing the console, SIGINT, SIGTERM and SIGHUP: the
// first asks the running command to stop starting models, so that it can end
// with every save under way finished and every temporary file gone. A second
// one ends the process at once with interruptedStatus, removing the temporary
// files not yet committed; no model goes missing either way, as each is
// replaced by a single rename.
void HandleStopRequests(int interruptedStatus);
// Asks the command to stop as a first Ctrl-C does: for output whose reader
// has gone, such as a pipe into a pager that was quit.
void RequestStop();
bool StopRequested();
// The command has ended: a console that is being closed may go.
void CommandEnded();

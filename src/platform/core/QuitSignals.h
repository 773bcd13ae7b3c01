// SIGINT and SIGTERM as a request to quit: the frame loop sees it and ends the way a closed window
// does (final save, summary), instead of the process dying mid-frame. A second signal ends the
// process at once, so a game that does not stop can still be stopped. POSIX; no dependencies.
#pragma once

namespace platform {

class QuitSignals {
public:
    // Installs the handlers (again after Reset); safe to call more than once.
    static void Install();
    // A quit was asked for since Install or Reset. Async-signal-safe to set, cheap to read.
    static bool Requested();
    // Which signal asked (0 when none).
    static int Signal();
    // Forgets a request and puts the default handlers back.
    static void Reset();
};

}  // namespace platform

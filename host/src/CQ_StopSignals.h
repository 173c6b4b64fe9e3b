#pragma once
// While it lives, Ctrl-C (SIGINT), SIGTERM and SIGHUP ask the work in progress to stop instead of
// ending the program, so the work can remove what it has half written. A second such signal
// ends the program at once, with 128 and that signal's number.

#include <csignal>

class CQ_StopSignals {
public:
    CQ_StopSignals();
    ~CQ_StopSignals();
    CQ_StopSignals(const CQ_StopSignals&) = delete;
    CQ_StopSignals& operator=(const CQ_StopSignals&) = delete;

    // The signal received, or 0.
    int n_Received() const;
    // "SIGINT", "SIGTERM" or "SIGHUP".
    static const char* spsz_Name(int signal);

private:
    static constexpr int sac_Signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_aPrevious[3]{};
};

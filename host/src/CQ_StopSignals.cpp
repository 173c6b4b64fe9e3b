/*
 * The handler only records the signal's number, and the work polls it through n_Received at points
 * where it can stop. The flag is shared by the whole process, so objects of this class should not
 * overlap.
 */
#include "CQ_StopSignals.h"

#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_nReceived = 0;

void v_OnSignal(int signal) {
    // Only write and _exit are called, which POSIX permits in a handler; SIGINT gives 128 + 2 =
    // 130.
    if (g_nReceived != 0) {
        static constexpr char sac_Line[] = "\nlxexport: stopped at once\n";
        (void)!::write(STDERR_FILENO, sac_Line, sizeof sac_Line - 1);
        ::_exit(128 + signal);
    }
    g_nReceived = signal;
}

}  // namespace

CQ_StopSignals::CQ_StopSignals() {
    // Cleared before the handlers go in, or a signal arriving in between would be lost.
    g_nReceived = 0;
    struct sigaction action {};
    action.sa_handler = &v_OnSignal;
    // Calls that the signal interrupts go on, so reading and writing never fail because of it.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) {
        sigaction(sac_Signals[i], &action, &m_aPrevious[i]);
    }
}

CQ_StopSignals::~CQ_StopSignals() {
    for (int i = 0; i < 3; ++i) {
        sigaction(sac_Signals[i], &m_aPrevious[i], nullptr);
    }
}

int CQ_StopSignals::n_Received() const {
    return g_nReceived;
}

const char* CQ_StopSignals::spsz_Name(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

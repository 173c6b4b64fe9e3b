#include "CQ_StopSignals.h"

namespace {

volatile std::sig_atomic_t g_nReceived = 0;

void v_OnSignal(int signal) {
    g_nReceived = signal;
}

}  // namespace

CQ_StopSignals::CQ_StopSignals() {
    g_nReceived = 0;
    struct sigaction action {};
    action.sa_handler = &v_OnSignal;
    // The handler runs once; the next signal has its default effect and ends the program. Calls
    // that the signal interrupts go on, so reading and writing never fail because of it.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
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

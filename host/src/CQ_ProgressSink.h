#pragma once
// The export subcommand's _ICommonEvents sink: draws a progress bar on a terminal and asks the
// run to stop once a stop signal (Ctrl-C, SIGTERM, SIGHUP) has come.

#include <lxcom/com.h>
#include <lxcom/dispatch.h>
#include <lxcom/object.h>
#include <lxexport/ILxExport.h>

#include <cstdio>
#include <span>

class CQ_StopSignals;

class CQ_ProgressSink : public lxcom::ObjectRoot,
                        public lxcom::DispatchImpl<CQ_ProgressSink, _ICommonEvents> {
public:
    static std::span<const lxcom::InterfaceEntry> interface_map();
    static std::span<const lxcom::DispatchMember<CQ_ProgressSink>> dispatch_members();

    // Draws on `out` when it is given (a terminal); nullptr draws nothing.
    void v_SetOutput(std::FILE* out) { m_out = out; }
    // Ends the bar's line.
    void v_Finish();

    HRESULT hr_OnProgress(LONG nProcessed, LONG nTotal, VARIANT_BOOL* pbCancel);

    // The signals whose arrival cancels the run; none: nothing cancels it.
    void v_SetStopSignals(const CQ_StopSignals* pSignals) { m_pSignals = pSignals; }

private:
    std::FILE* m_out = nullptr;
    const CQ_StopSignals* m_pSignals = nullptr;
    int m_nLastDrawn = -1;
};

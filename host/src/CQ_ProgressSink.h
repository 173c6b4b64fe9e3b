#pragma once
// The export subcommand's _ICommonEvents sink: draws a progress bar on a terminal and asks the
// run to stop once Ctrl-C was pressed.

#include <lxcom/com.h>
#include <lxcom/dispatch.h>
#include <lxcom/object.h>
#include <lxexport/ILxExport.h>

#include <atomic>
#include <cstdio>
#include <span>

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

    // Set from the SIGINT handler.
    static std::atomic<bool> s_bInterrupted;

private:
    std::FILE* m_out = nullptr;
    int m_nLastDrawn = -1;
};

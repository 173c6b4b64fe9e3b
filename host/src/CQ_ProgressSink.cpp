/*
 * Receives the run's progress events, directly or through IDispatch, and both ways end in
 * hr_OnProgress. That call also carries the answer back: a stop signal noted by then sets the
 * caller's cancel flag, even when no bar is drawn.
 */
#include "CQ_ProgressSink.h"

#include "CQ_StopSignals.h"

#include <algorithm>
#include <string>

std::span<const lxcom::InterfaceEntry> CQ_ProgressSink::interface_map() {
    // Static because the returned span only points at the table.
    static const lxcom::InterfaceEntry map[] = {
        lxcom::interface_entry<CQ_ProgressSink, _ICommonEvents>(),
        lxcom::interface_entry<CQ_ProgressSink, IDispatch, _ICommonEvents>(),
    };
    return map;
}

std::span<const lxcom::DispatchMember<CQ_ProgressSink>> CQ_ProgressSink::dispatch_members() {
    static const lxcom::DispatchMember<CQ_ProgressSink> members[] = {
        {u"OnProgress", DISPID_OnProgress, DISPATCH_METHOD, 3,
         [](CQ_ProgressSink& self, lxcom::DispatchArgs& args, VARIANT*) {
             LONG nProcessed = 0;
             LONG nTotal = 0;
             HRESULT hr = args.get_long(0, nProcessed);
             if (SUCCEEDED(hr)) {
                 hr = args.get_long(1, nTotal);
             }
             // bool_ref passes on the caller's own variable, so a cancel set in the handler
             // reaches the sender.
             return FAILED(hr) ? hr : self.hr_OnProgress(nProcessed, nTotal, args.bool_ref(2));
         }},
    };
    return members;
}

HRESULT CQ_ProgressSink::hr_OnProgress(LONG nProcessed, LONG, VARIANT_BOOL* pbCancel) {
    if (pbCancel && m_pSignals && m_pSignals->n_Received() != 0) {
        *pbCancel = VARIANT_TRUE;
    }
    const int nPercent = std::clamp(static_cast<int>(nProcessed), 0, 100);
    // Redraws only on a change; the initial -1 lets 0% be drawn too.
    if (m_out && nPercent != m_nLastDrawn) {
        constexpr int snc_Width = 40;
        // Rounds down: 33% fills 33 * 40 / 100 = 13 of 40 places.
        const int nFilled = nPercent * snc_Width / 100;
        std::fprintf(m_out, "\r[%s%s] %3d%%", std::string(nFilled, '#').c_str(),
                     std::string(snc_Width - nFilled, ' ').c_str(), nPercent);
        std::fflush(m_out);
        m_nLastDrawn = nPercent;
    }
    return S_OK;
}

void CQ_ProgressSink::v_Finish() {
    if (m_out && m_nLastDrawn >= 0) {
        std::fputc('\n', m_out);
        std::fflush(m_out);
    }
    // A second call then prints no extra newline.
    m_nLastDrawn = -1;
}

#pragma once
// The connection point for _ICommonEvents and the progress callback of script-mode runs: the
// engine reports progress to CQ_LxComEventProcessor, which fires OnProgress to every sink.

#include <component/CQ_EventParam.h>
#include <engine/CQ_LxComEventProcessor.h>
#include <lxcom/com.h>
#include <lxcom/connection_point.h>
#include <lxexport/ILxExport.h>

template <class T>
class CQ_ICommonEventsProxy : public lxcom::ConnectionPointImpl<T, _ICommonEvents>,
                              public CQ_LxComEventProcessor {
public:
    // TRUE to go on; FALSE when Cancel holds VARIANT_TRUE after the last sink (1 does not stop).
    BOOL vb_OnProgress(LONG nProcessed, LONG nTotal) override {
        VARIANT_BOOL bCancel = VARIANT_FALSE;
        Fire_OnProgress(nProcessed, nTotal, &bCancel);
        return bCancel == VARIANT_TRUE ? FALSE : TRUE;
    }

    // Calls OnProgress on every advised sink in slot order, all with the same Cancel; vacated
    // slots are skipped. S_FALSE without any slot; otherwise the status of the last sink that
    // gave one (DISP_E_EXCEPTION for a sink that raised), 0 when none did. A sink's failure
    // or exception never stops the loop.
    HRESULT Fire_OnProgress(LONG ProcessedEntries, LONG TotalEntries, VARIANT_BOOL* Cancel) {
        const CQ_EventParam params[3] = {{&ProcessedEntries, VT_I4},
                                         {&TotalEntries, VT_I4},
                                         {Cancel, static_cast<VARTYPE>(VT_BYREF | VT_BOOL)}};
        const std::size_t nSlots = this->sink_slots();
        if (nSlots == 0) {
            return S_FALSE;
        }
        VARIANT args[3];
        for (VARIANT& arg : args) {
            VariantInit(&arg);
        }
        VARIANT result;
        VariantInit(&result);
        HRESULT hrStatus = 0;
        for (std::size_t nSlot = 0; nSlot < nSlots; ++nSlot) {
            // The slot holds the sink as the event interface that Advise obtained.
            lxcom::ComPtr<IUnknown> xoSink = this->sink_at(nSlot);
            if (!xoSink) {
                continue;
            }
            VariantClear(&result);
            // Dispatch calls take their arguments last first.
            for (int i = 0; i < 3; ++i) {
                params[2 - i].v_ToVariant(&args[i]);
            }
            DISPPARAMS dispParams{args, nullptr, 3, 0};
            try {
                reinterpret_cast<IDispatch*>(xoSink.GetInterfacePtr())
                    ->Invoke(DISPID_OnProgress, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                             &dispParams, &result, nullptr, nullptr);
                if (result.vt == VT_I4 || result.vt == VT_ERROR || result.vt == VT_INT) {
                    hrStatus = result.lVal;
                }
            } catch (...) {
                hrStatus = DISP_E_EXCEPTION;
            }
        }
        for (VARIANT& arg : args) {
            VariantClear(&arg);
        }
        VariantClear(&result);
        return hrStatus;
    }
};

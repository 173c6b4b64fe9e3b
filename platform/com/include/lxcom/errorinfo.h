// Per-thread error information: the last error object set on the calling thread.
#pragma once

#include "interfaces.h"

extern "C" {
// Replaces the calling thread's error object (null clears it); the thread holds a reference.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// Hands the thread's error object to the caller and clears it; S_FALSE and null when none.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);
// A new, empty error object (ICreateErrorInfo; QueryInterface gives its IErrorInfo).
HRESULT CreateErrorInfo(ICreateErrorInfo** info);
}

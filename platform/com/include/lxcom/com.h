// The COM runtime of the process: include this one header.
#pragma once

#include "bstr.h"
#include "bstr_t.h"
#include "class_factory.h"
#include "com_error.h"
#include "comptr.h"
#include "connection_point.h"
#include "dispatch.h"
#include "error_helpers.h"
#include "errorinfo.h"
#include "guid.h"
#include "interfaces.h"
#include "issue_error.h"
#include "object.h"
#include "registrar.h"
#include "registry.h"
#include "runtime.h"
#include "thread_handle.h"
#include "types.h"
#include "unknown.h"
#include "utf.h"
#include "variant.h"
#include "variant_t.h"

// These aliases stand after the includes because they need both the macro from comptr.h and the
// interface types. Each appends Ptr to the interface name at global scope, so IDispatch gives
// IDispatchPtr, a lxcom::ComPtr for IDispatch. An interface added here also needs an identifier
// that uuidof can find.
LXCOM_SMARTPTR_TYPEDEF(IUnknown);
LXCOM_SMARTPTR_TYPEDEF(IDispatch);
LXCOM_SMARTPTR_TYPEDEF(IClassFactory);
LXCOM_SMARTPTR_TYPEDEF(IErrorInfo);
LXCOM_SMARTPTR_TYPEDEF(ICreateErrorInfo);
LXCOM_SMARTPTR_TYPEDEF(ISupportErrorInfo);
LXCOM_SMARTPTR_TYPEDEF(IConnectionPointContainer);
LXCOM_SMARTPTR_TYPEDEF(IConnectionPoint);
LXCOM_SMARTPTR_TYPEDEF(IEnumConnections);
LXCOM_SMARTPTR_TYPEDEF(IEnumConnectionPoints);
LXCOM_SMARTPTR_TYPEDEF(IGlobalInterfaceTable);

// Raising COM errors as exceptions (of type _com_error).
#pragma once

#include "guid.h"

struct IUnknown;

[[noreturn]] void _com_issue_error(HRESULT hr);
// Raises hr; when obj supports error information for iid, the exception carries the calling
// thread's error object. The exception carries iid in either case.
[[noreturn]] void _com_issue_errorex(HRESULT hr, IUnknown* obj, REFIID iid);

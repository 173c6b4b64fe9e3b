#pragma once
// The error of the kernel's work: a readable message and what was at fault, which the COM
// objects answer as E_INVALIDARG (the caller's input), E_UNEXPECTED (a call before the object
// was bound to a termbase or given a filter) or E_FAIL (everything else).

#include <stdexcept>
#include <string>

namespace lxproduct {

class CQ_KernelError : public std::runtime_error {
public:
    enum class et_Kind { ec_InvalidArgument, ec_NotReady, ec_Failure };

    CQ_KernelError(et_Kind kind, const std::string& message)
        : std::runtime_error(message), m_eKind(kind) {}
    et_Kind e_GetKind() const { return m_eKind; }

private:
    et_Kind m_eKind;
};

}  // namespace lxproduct

#pragma once
// The error of the kernel's work: a readable message and whether the caller's input was at
// fault (the COM objects answer E_INVALIDARG then, E_FAIL otherwise).

#include <stdexcept>
#include <string>

namespace lxproduct {

class CQ_KernelError : public std::runtime_error {
public:
    enum class et_Kind { ec_InvalidArgument, ec_Failure };

    CQ_KernelError(et_Kind kind, const std::string& message)
        : std::runtime_error(message), m_eKind(kind) {}
    et_Kind e_GetKind() const { return m_eKind; }

private:
    et_Kind m_eKind;
};

}  // namespace lxproduct

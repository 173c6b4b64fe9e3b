#pragma once
// The wizard library's field-tree handler. Made with its default constructor it shows no tree
// and only holds a kernel object of the product (LXC::ILxCommon), which pages that need the
// termbase's indexes and locales, and the engine, use. A handler that shows a field tree
// (the field selection and custom format pages) is made on its tree control instead, and its
// page creates the kernel object into rxo_GetKernel itself.

#include <basis/CQ_Forum.h>
#include <lxproduct/ILxCommon.h>

class CQ_TreeHandler : public CQ_Forum {
public:
    // Creates the kernel object (class LXC::LxCommon, in-process). When it cannot be created
    // the handler holds none, and the first call on rxo_GetKernel's pointer raises E_POINTER.
    CQ_TreeHandler();
    ~CQ_TreeHandler() override;

    LXC::ILxCommonPtr& rxo_GetKernel() { return m_xoKernel; }

private:
    LXC::ILxCommonPtr m_xoKernel;
};

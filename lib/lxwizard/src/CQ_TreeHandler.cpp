#include <lxwizard/CQ_TreeHandler.h>

CQ_TreeHandler::CQ_TreeHandler() {
    // A failure leaves the pointer empty; its first use says so.
    m_xoKernel.CreateInstance(lxcom::uuidof<LXC::LxCommon>(), nullptr, CLSCTX_ALL);
}

CQ_TreeHandler::~CQ_TreeHandler() = default;

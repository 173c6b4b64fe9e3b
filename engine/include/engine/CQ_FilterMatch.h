#pragma once

#include <string_view>

#include <basis/CQ_UString.h>
#include <lxcom/com.h>
#include <lxproduct/ILxCommon.h>
#include <lxproduct/ILxTermbase.h>

// The definition's filter: set up once per run on a kernel object of its own, then asked
// entry by entry whether an entry passes.
class CQ_FilterMatch {
public:
    CQ_FilterMatch() = default;
    virtual ~CQ_FilterMatch();

    CQ_FilterMatch(const CQ_FilterMatch&) = delete;
    CQ_FilterMatch& operator=(const CQ_FilterMatch&) = delete;

    // Sets the filter up; only the first call of a run with a filter (id not -1) does work.
    void v_Init(ILxTermbasePtr xoTermbase, const _bstr_t& bstrTermbaseName, long nFilterId,
                const CQ_UString& coSourceLang, const CQ_UString& coTargetLang, BOOL bSortedCustom);
    // TRUE when the entry (in the long element names) passes the filter; the kernel object is
    // asked about its short form. Raises when no filter has been set up.
    BOOL b_Match(const CQ_UString& coEntryXml);
    // Lets go of the filter's kernel object at the end of the run.
    void v_Release();
    // The next v_Init sets the filter up again: called before each run.
    void v_Reset() { m_bNeedInit = TRUE; }

    // Whether the filter's XPath condition refers to the variable (the `source` of $source),
    // outside its string literals.
    static BOOL sb_UsesVariable(std::u16string_view svCondition, std::u16string_view svName);

private:
    BOOL m_bNeedInit = TRUE;
    LXC::ILxCommonPtr m_xoKernel;
};

/*
 * Drives an IDispatch object built from a table of members and checks how Invoke finds a member,
 * unpacks its arguments and reports failures. CCalc supplies the table; the fixture creates it and
 * calls it only through IDispatch, as a scripting host would. Arguments travel last-first in
 * DISPPARAMS, while the handlers read them by declared position, so many checks compare the two
 * numberings. Two members fail on purpose, one by throwing and one by returning a code, to show
 * how each reaches the caller.
 */
#include <gtest/gtest.h>
#include <lxcom/com.h>

#include "test_objects.h"

namespace {

// Adds no methods of its own; calls go by member id through the inherited Invoke.
struct ICalc : IDispatch {};
LXCOM_DEFINE_IID(ICalc, "{5B7E0C11-2222-4333-8444-000000000001}")

class CCalc : public lxcom::ObjectRoot, public lxcom::DispatchImpl<CCalc, ICalc> {
public:
    static std::span<const lxcom::InterfaceEntry> interface_map() {
        // Static because the returned span only refers to the entries and must not outlive them.
        // IDispatch is reached by way of ICalc.
        static const lxcom::InterfaceEntry map[] = {
            lxcom::interface_entry<CCalc, ICalc>(),
            lxcom::interface_entry<CCalc, IDispatch, ICalc>(),
        };
        return map;
    }
    static std::span<const lxcom::DispatchMember<CCalc>> dispatch_members() {
        // Each row gives the name, the member id, the kinds of call it accepts, the number of
        // arguments and the handler. Invoke checks kind and count against the row, so a handler
        // can rely on having that many arguments.
        static const lxcom::DispatchMember<CCalc> members[] = {
            // Subtract(a, b) answers a - b: shows the declaration order of the arguments.
            {u"Subtract", 1, DISPATCH_METHOD, 2,
             [](CCalc&, lxcom::DispatchArgs& args, VARIANT* result) {
                 LONG a = 0, b = 0;
                 HRESULT hr = args.get_long(0, a);
                 // Runs only if the first argument converted, so the error reported belongs to the
                 // first one that failed.
                 if (SUCCEEDED(hr))
                     hr = args.get_long(1, b);
                 if (SUCCEEDED(hr))
                     lxcom::put_result(result, _variant_t(a - b));
                 return hr;
             }},
            // Describe(text, [out] flag): sets the flag when text is not empty.
            {u"Describe", 2, DISPATCH_METHOD, 2,
             [](CCalc& self, lxcom::DispatchArgs& args, VARIANT*) {
                 _bstr_t text;
                 HRESULT hr = args.get_bstr(0, text);
                 VARIANT_BOOL* flag = args.bool_ref(1);
                 // A null flag means that the second argument is not a by-reference boolean. The
                 // handler names it by declared position 1, and the caller sees rgvarg index 0.
                 if (SUCCEEDED(hr) && !flag)
                     hr = args.fail(1, DISP_E_TYPEMISMATCH);
                 if (SUCCEEDED(hr)) {
                     *flag = text.length() ? VARIANT_TRUE : VARIANT_FALSE;
                     // Kept only after both arguments proved good, so a refused call leaves Last
                     // unchanged.
                     self.m_last = text;
                 }
                 return hr;
             }},
            {u"Last", 3, DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT, 0,
             [](CCalc& self, lxcom::DispatchArgs&, VARIANT* result) {
                 lxcom::put_result(result, _variant_t(self.m_last));
                 return S_OK;
             }},
            {u"Raise", 4, DISPATCH_METHOD, 0,
             [](CCalc&, lxcom::DispatchArgs&, VARIANT*) -> HRESULT {
                 // Creates an error object in the thread's slot, takes it out again and lets the
                 // exception carry it, so the slot is empty by the time Invoke handles the throw.
                 lxcom::set_error_info(E_ACCESSDENIED, u"raised on purpose");
                 IErrorInfo* info = nullptr;
                 GetErrorInfo(0, &info);
                 throw _com_error(E_ACCESSDENIED, info);
             }},
            {u"Refuse", 5, DISPATCH_METHOD, 0,
             [](CCalc&, lxcom::DispatchArgs&, VARIANT*) {
                 // Returns the code passed in and leaves the error object in the thread's slot,
                 // where Invoke can find the text.
                 return lxcom::set_error_info(E_UNEXPECTED, u"refused");
             }},
        };
        return members;
    }

private:
    _bstr_t m_last;
};

class Dispatch : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(
            lxcom::Object<CCalc>::create(nullptr, IID_IDispatch, reinterpret_cast<void**>(&m_calc)),
            S_OK);
    }
    // Ignores the result of the lookup: an unknown name shows as DISPID_UNKNOWN, which the lookup
    // writes over the initial 0.
    DISPID id_of(const char16_t* name) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID id = 0;
        m_calc->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        return id;
    }
    // The caller lists the arguments in rgvarg order, last one first. The vector copies only the
    // VARIANT structs, so a _variant_t holding a string has to live until the call returns.
    HRESULT call(DISPID id, std::vector<VARIANT> reversed, VARIANT* result = nullptr,
                 WORD flags = DISPATCH_METHOD, EXCEPINFO* excep = nullptr, UINT* argErr = nullptr) {
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        return m_calc->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, excep,
                              argErr);
    }
    IDispatchPtr m_calc;
};

VARIANT i4(LONG v) {
    VARIANT var;
    var.vt = VT_I4;
    var.lVal = v;
    return var;
}

TEST_F(Dispatch, NamesAreFoundWithoutRegardToCase) {
    EXPECT_EQ(id_of(u"subtract"), 1);
    EXPECT_EQ(id_of(u"DESCRIBE"), 2);
    EXPECT_EQ(id_of(u"Nothing"), DISPID_UNKNOWN);
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Subtract"), const_cast<LPOLESTR>(u"a")};
    DISPID ids[2] = {0, 0};
    // One unknown name fails the whole call, yet the ids that were found are still filled in.
    // Parameter names such as "a" are not known to the object.
    EXPECT_EQ(m_calc->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    UINT count = 9;
    EXPECT_EQ(m_calc->GetTypeInfoCount(&count), S_OK);
    // Zero tells callers that no type information is available.
    EXPECT_EQ(count, 0u);
}

TEST_F(Dispatch, ArgumentsArriveInDeclarationOrder) {
    _variant_t result;
    // DISPPARAMS holds the last argument first: Subtract(10, 3).
    ASSERT_EQ(call(1, {i4(3), i4(10)}, &result), S_OK);
    // The handler sees 10 as argument 0 and 3 as argument 1: 10 - 3 = 7.
    EXPECT_EQ(result.lVal, 7);
    _variant_t text(u"20");  // converted as a dispatch caller expects
    ASSERT_EQ(call(1, {i4(5), text}, result.GetAddress()), S_OK);
    // The text "20" is converted to a number before the handler subtracts: 20 - 5 = 15.
    EXPECT_EQ(result.lVal, 15);
}

TEST_F(Dispatch, ByReferenceArgumentsAreWrittenThrough) {
    VARIANT_BOOL flag = VARIANT_FALSE;
    VARIANT out;
    // The variant holds the address of flag, not a value, so the handler's write lands in the
    // test's own variable.
    out.vt = VT_BYREF | VT_BOOL;
    out.pboolVal = &flag;
    _variant_t text(u"hello");
    ASSERT_EQ(call(2, {out, text}), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    _variant_t last;
    // Reads back the text that the previous call stored in the object.
    ASSERT_EQ(call(3, {}, &last, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(std::u16string(last.bstrVal), u"hello");
    UINT argErr = 99;
    // A plain number stands where the by-reference flag belongs.
    EXPECT_EQ(call(2, {i4(1), text}, nullptr, DISPATCH_METHOD, nullptr, &argErr),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 0u);  // rgvarg index of the second parameter
}

TEST_F(Dispatch, CallsThatDoNotFitAreRefused) {
    UINT argErr = 99;
    _variant_t word(u"ten");
    EXPECT_EQ(call(1, {i4(1), word}, nullptr, DISPATCH_METHOD, nullptr, &argErr),
              DISP_E_TYPEMISMATCH);
    // With two arguments, declared position 0 has rgvarg index 2 - 1 - 0 = 1.
    EXPECT_EQ(argErr, 1u);  // the first parameter sits last in rgvarg
    EXPECT_EQ(call(1, {i4(1)}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(call(42, {}), DISP_E_MEMBERNOTFOUND);
    // The id exists, but Subtract is declared as a method only, so a property read does not match
    // it.
    EXPECT_EQ(call(1, {i4(1), i4(2)}, nullptr, DISPATCH_PROPERTYGET), DISP_E_MEMBERNOTFOUND);
    std::vector<VARIANT> args = {i4(1), i4(2)};
    DISPID named = 0;
    // One of the two arguments is marked as named. Its id is 0 instead of DISPID_PROPERTYPUT, and
    // the object takes no other named argument.
    DISPPARAMS params{args.data(), &named, 2, 1};
    EXPECT_EQ(m_calc->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              DISP_E_NONAMEDARGS);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(
        m_calc->Invoke(3, IID_IUnknown, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
        DISP_E_UNKNOWNINTERFACE);
}

TEST_F(Dispatch, PropertyPutTakesItsNamedArgument) {
    VARIANT value = i4(1);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    // Last takes no positional argument, so the put is refused by count, not by the name.
    EXPECT_EQ(
        m_calc->Invoke(3, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr),
        DISP_E_BADPARAMCOUNT);
}

TEST_F(Dispatch, ErrorsBecomeExceptionsWithTheirTexts) {
    EXCEPINFO excep{};
    // The exception is caught inside Invoke, which moves its code and texts into EXCEPINFO. The
    // strings then belong to the caller, who has to free them.
    EXPECT_EQ(call(4, {}, nullptr, DISPATCH_METHOD, &excep), DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, E_ACCESSDENIED);
    EXPECT_EQ(std::u16string(excep.bstrDescription), u"raised on purpose");
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrSource);

    EXCEPINFO refused{};
    // A failure that is merely returned, with an error object set, looks the same to the caller as
    // a thrown one.
    EXPECT_EQ(call(5, {}, nullptr, DISPATCH_METHOD, &refused), DISP_E_EXCEPTION);
    EXPECT_EQ(refused.scode, E_UNEXPECTED);
    EXPECT_EQ(std::u16string(refused.bstrDescription), u"refused");
    SysFreeString(refused.bstrDescription);
    SysFreeString(refused.bstrSource);
    // Without EXCEPINFO the caller still learns the failure.
    EXPECT_EQ(call(5, {}), E_UNEXPECTED);
    // A thrown error gives DISP_E_EXCEPTION even without EXCEPINFO, while the returned one above
    // comes through as its own code.
    EXPECT_EQ(call(4, {}), DISP_E_EXCEPTION);
}

}  // namespace

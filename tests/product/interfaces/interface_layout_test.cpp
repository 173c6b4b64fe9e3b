// The product's interfaces are called through their vtables by slot number, so every named
// operation must sit at its published slot and carry its published identifier.

#include <lxproduct/ILxCommon.h>
#include <lxproduct/ILxTermbase.h>
#include <lxproduct/ILxTermbaseDefinition.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Itanium C++ ABI: a pointer to a virtual member function holds 1 + the byte offset of its slot.
template <class Class, class Function>
long n_SlotOf(Function Class::*member) {
    // Mirrors the two words of a member function pointer under this ABI, so memcpy can expose the
    // first without an undefined cast. The second, adj, is the offset added to the object pointer
    // and takes no part in the slot number.
    struct {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    } representation{};
    // Stops the build where member function pointers have another size, since the copy below would
    // then read a wrong layout.
    static_assert(sizeof(member) == sizeof(representation));
    std::memcpy(&representation, &member, sizeof representation);
    // The low bit marks a virtual function. With 8-byte pointers, slot 25 is stored as 1 + 25 * 8
    // = 201, and 201 % 8 is 1. A failure here is recorded but does not stop the function, so the
    // number it then returns has no meaning.
    EXPECT_EQ(representation.ptr % sizeof(void*), 1u) << "not a virtual function";
    // Undoes the encoding: (201 - 1) / 8 gives slot 25 again.
    return static_cast<long>((representation.ptr - 1) / sizeof(void*));
}

struct SlotCase {
    const char* name;
    long actual;
    long expected;
};

TEST(InterfaceLayout, EveryNamedOperationSitsAtItsSlot) {
    // Slots count from zero. IUnknown fills 0 to 2 and IDispatch 3 to 6, so the first operation an
    // interface adds lands on 7 after IDispatch, as raw_SetTermbase of ILxCommon does, or on 3
    // directly after IUnknown, as raw_Open does. Inserting, removing or reordering a virtual
    // function shifts those declared after it and shows up here as a run of wrong rows.
    const SlotCase cases[] = {
        {"ILxTermbase::GetFilterList", n_SlotOf(&ILxTermbase::raw_GetFilterList), 25},
        {"ILxTermbase::GetFilter", n_SlotOf(&ILxTermbase::raw_GetFilter), 26},
        {"ILxTermbase::GetMergeInfo", n_SlotOf(&ILxTermbase::raw_GetMergeInfo), 77},
        {"ILxTermbase::GetTermbaseName", n_SlotOf(&ILxTermbase::raw_GetTermbaseName), 79},
        {"ILxTermbase::GetTermbaseInfo", n_SlotOf(&ILxTermbase::raw_GetTermbaseInfo), 80},
        {"ILxTermbase::GetEntry", n_SlotOf(&ILxTermbase::raw_GetEntry), 86},
        {"ILxTermbase::GetIndexHits", n_SlotOf(&ILxTermbase::raw_GetIndexHits), 97},
        {"ILxTermbase::GetEntryIds", n_SlotOf(&ILxTermbase::raw_GetEntryIds), 99},
        {"ILxTermbase::GetEntryCount", n_SlotOf(&ILxTermbase::raw_GetEntryCount), 120},
        {"ILxTermbase::GetEntryClassList", n_SlotOf(&ILxTermbase::raw_GetEntryClassList), 133},
        {"ILxTermbase::GetIndexTermCount", n_SlotOf(&ILxTermbase::raw_GetIndexTermCount), 141},
        {"ILxCommon::SetTermbase", n_SlotOf(&LXC::ILxCommon::raw_SetTermbase), 7},
        {"ILxCommon::GetIndexList", n_SlotOf(&LXC::ILxCommon::raw_GetIndexList), 10},
        {"ILxCommon::GetLocale", n_SlotOf(&LXC::ILxCommon::raw_GetLocale), 11},
        {"ILxCommon::GetStylesheet", n_SlotOf(&LXC::ILxCommon::raw_GetStylesheet), 14},
        {"ILxCommon::MatchFilter", n_SlotOf(&LXC::ILxCommon::raw_MatchFilter), 16},
        {"ILxCommon::InitSortedFilter", n_SlotOf(&LXC::ILxCommon::raw_InitSortedFilter), 19},
        {"ILxCommon::GetThreadHandle", n_SlotOf(&LXC::ILxCommon::raw_GetThreadHandle), 20},
        {"ILxCommon::ExportMultimedia", n_SlotOf(&LXC::ILxCommon::raw_ExportMultimedia), 23},
        {"ILxCommon::MergeConcept", n_SlotOf(&LXC::ILxCommon::raw_MergeConcept), 26},
        {"ILxCommon::InitFilter", n_SlotOf(&LXC::ILxCommon::raw_InitFilter), 36},
        {"ILxTermbaseDefinition::GetDefinition",
         n_SlotOf(&ILxTermbaseDefinition::raw_GetDefinition), 14},
        {"ILxTermbaseDefinition::SetTermbase", n_SlotOf(&ILxTermbaseDefinition::raw_SetTermbase),
         17},
        {"ILxTermbaseFile::Open", n_SlotOf(&ILxTermbaseFile::raw_Open), 3},
        {"ILxTermbaseFile::GetName", n_SlotOf(&ILxTermbaseFile::raw_GetName), 4},
        // The base interfaces keep their own slots in front.
        {"IUnknown::Release", n_SlotOf(&ILxTermbase::Release), 2},
        {"IDispatch::Invoke", n_SlotOf(&LXC::ILxCommon::Invoke), 6},
    };
    for (const SlotCase& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
}

TEST(InterfaceLayout, IdentifiersAreThePublishedOnes) {
    // The table keeps addresses, so uuidof must return a reference to an object that outlives the
    // array.
    const std::pair<const GUID*, const char*> cases[] = {
        {&lxcom::uuidof<ILxTermbase>(), "{A4DA8FD6-A9C7-4763-A5DF-BB55C7D86F7C}"},
        {&lxcom::uuidof<LXC::ILxCommon>(), "{B4C5A4DC-0BFC-415D-8CAC-DB922CD71005}"},
        {&lxcom::uuidof<LXC::LxCommon>(), "{281607F0-580D-43A4-B75E-AB028624D9D8}"},
        {&lxcom::uuidof<ILxTermbaseDefinition>(), "{960A2120-8DC6-46D3-83E9-D9FAA5B08ECB}"},
        {&lxcom::uuidof<LxTermbaseDefinition>(), "{D1B4254A-CC4B-4415-9683-766E93FB3C49}"},
    };
    for (const auto& [id, text] : cases) {
        // The comparison is on the text form, so the braces, the hyphens and the capital hex
        // digits count as well as the value.
        EXPECT_EQ(lxcom::to_string(*id), text);
    }
}

}  // namespace

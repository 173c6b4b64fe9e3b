// The dialog templates of the module's own copy and of the English language module: every page
// holds the controls its code addresses, and every template is laid out so that its controls
// lie inside it without covering each other.
#include <gtest/gtest.h>
#include <mfc/messagebox.h>
#include <mfc/resource_module.h>
#include <mfc/resources.h>
#include <mfc/styles.h>
#include <resources/module_resources.h>
#include <resources/resource.h>

#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using lxmfc::DialogControl;
using lxmfc::DialogTemplate;
using lxmfc::ResourceModule;

// Loads the English module on first use and keeps it for the whole run, so the tests share one
// copy and pointers into it stay valid between them. A load failure is reported in whichever test
// asks first.
const ResourceModule& English() {
    static const std::unique_ptr<ResourceModule> module = [] {
        std::string error;
        auto loaded = ResourceModule::LoadFile(LX_ENGLISH_MODULE, &error);
        EXPECT_TRUE(loaded) << error;
        return loaded;
    }();
    return *module;
}

// Pairs a module with the name that failure messages give it. The pointer does not own the module.
struct NamedModule {
    const char* name;
    const ResourceModule* module;
};

// The checks common to both modules loop over this list, so a template has to satisfy them in the
// own copy as well as in the English module.
std::vector<NamedModule> BothModules() {
    return {{"own copy", lxres::h_GetModuleResources()}, {"English", &English()}};
}

// The wizard's frame, its ten pages and the preview dialog. The layout and access key tests cover
// only the dialogs named here, while the test of expected controls goes by kControls, so a new
// dialog has to be entered in both.
const std::vector<UINT> kDialogs = {IDD_WIZARD,          IDD_WIZARD_INTRO,  IDD_DEFINITION_NAME,
                                    IDD_EXPORT_SETTINGS, IDD_EXPORT_TYPE,   IDD_FIELD_SELECTION,
                                    IDD_CUSTOM_OPTIONS,  IDD_HEADER_FOOTER, IDD_ADVANCED_OPTIONS,
                                    IDD_PROCESS,         IDD_WIZARD_FINISH, IDD_PREVIEW};

// The low two bits hold the kind of combo box as a number and not as separate flags: 1 is simple,
// 2 drop-down, 3 drop-down list. A simple one shows its list permanently and so really takes its
// full height.
bool b_IsDropDown(const DialogControl& control) {
    return control.className == u"ComboBox" && (control.style & 0x3) != CBS_SIMPLE;
}

// The button kind is a number too. BS_GROUPBOX is 7 and contains the bits of BS_AUTOCHECKBOX, 3,
// so the masked value has to be compared as a whole.
bool b_IsGroupBox(const DialogControl& control) {
    return control.className == u"Button" && (control.style & BS_TYPEMASK) == BS_GROUPBOX;
}

// Edges in the template's own units. Right and bottom are the first positions outside the
// rectangle.
struct Rect {
    int left, top, right, bottom;
    bool Overlaps(const Rect& o) const {
        // The comparisons are strict, so controls that merely touch do not overlap: one that ends
        // at 20 and one that starts at 20 may stand side by side.
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool Contains(const Rect& o) const {
        // Shared edges count as inside, so a control may lie flush against the border of its
        // dialog or group box.
        return left <= o.left && top <= o.top && o.right <= right && o.bottom <= bottom;
    }
};

// The place a control takes in the closed dialog: a drop-down list's height in the template is
// that of its open list, while closed it is one line high.
Rect PlaceOf(const DialogControl& control) {
    // A drop-down list 80 high counts as 14 and one given as 12 stays 12. With the full height, a
    // list would seem to cover the controls below it, which it does only while open.
    const int height = b_IsDropDown(control) ? std::min(control.cy, 14) : control.cy;
    return {control.x, control.y, control.x + control.cx, control.y + height};
}

// Identifies a control in a failure message. The position is given as well because several
// controls, such as plain labels, can share an id.
std::string Describe(const DialogControl& control) {
    return "control " + std::to_string(control.id) + " at " + std::to_string(control.x) + "," +
           std::to_string(control.y);
}

// Compares each control with the frame of its dialog and with the controls after it. Most failures
// are collected rather than fatal, so one run reports the layout faults of all dialogs; only a
// missing dialog stops the test.
TEST(DialogTemplatesTest, EveryControlLiesInsideItsDialogAndCoversNoOther) {
    for (const NamedModule& m : BothModules()) {
        for (UINT id : kDialogs) {
            const DialogTemplate* dialog = m.module->FindDialog(id);
            // Fatal, because the lines below dereference the dialog.
            ASSERT_NE(dialog, nullptr) << m.name << " " << id;
            // Dialog units are measured from the dialog's font, so the real size of everything
            // checked here depends on it.
            EXPECT_TRUE(dialog->font) << m.name << " " << id;
            // Control positions are relative to the dialog, so its frame starts at 0,0 wherever
            // the dialog itself is placed.
            const Rect frame{0, 0, dialog->cx, dialog->cy};
            const auto& controls = dialog->controls;
            for (std::size_t i = 0; i < controls.size(); ++i) {
                const Rect a = PlaceOf(controls[i]);
                // The size is checked on its own because a control with no width or height could
                // still lie within the frame.
                EXPECT_TRUE(controls[i].cx > 0 && controls[i].cy > 0 && frame.Contains(a))
                    << m.name << " dialog " << id << ": " << Describe(controls[i]);
                // Starting after i looks at each pair once and does not compare a control with
                // itself.
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    const Rect b = PlaceOf(controls[j]);
                    // A group box frames the controls inside it.
                    const bool framed = (b_IsGroupBox(controls[i]) && a.Contains(b)) ||
                                        (b_IsGroupBox(controls[j]) && b.Contains(a));
                    // Only full containment in a group box excuses an overlap. In a box from 0 to
                    // 100, a control from 10 to 90 passes, while one from 90 to 110 crosses the
                    // border and fails.
                    EXPECT_FALSE(a.Overlaps(b) && !framed)
                        << m.name << " dialog " << id << ": " << Describe(controls[i]) << " covers "
                        << Describe(controls[j]);
                }
            }
        }
    }
}

// Collects the letter after the first single & of each control text and expects it to be new
// within the dialog. "Sa&ve As..." claims v and "&Apply filter:" claims a. The dialogs are not
// compared with one another.
TEST(DialogTemplatesTest, NoTwoControlsOfADialogShareAnAccessKey) {
    for (const NamedModule& m : BothModules()) {
        for (UINT id : kDialogs) {
            // Maps each key to the text that claimed it first. It is made anew for each dialog, as
            // different dialogs may use the same keys.
            std::map<char16_t, std::u16string> keys;
            for (const DialogControl& control : m.module->FindDialog(id)->controls) {
                const std::u16string& text = control.text;
                // Stops one short of the end, so the character after an & can be read; an & at the
                // very end marks nothing.
                for (std::size_t i = 0; i + 1 < text.size(); ++i) {
                    if (text[i] != u'&') {
                        continue;
                    }
                    if (text[i + 1] == u'&') {  // a literal ampersand
                        // Steps over the second & as well, or it would be taken for a marker of
                        // the character that follows it.
                        ++i;
                        continue;
                    }
                    // Access keys work regardless of case, so &N and &n have to count as the same
                    // key.
                    const char16_t key = static_cast<char16_t>(std::tolower(text[i + 1]));
                    // emplace leaves an existing entry alone and reports false, which is how a
                    // second claim shows.
                    const auto [it, fresh] = keys.emplace(key, text);
                    EXPECT_TRUE(fresh) << m.name << " dialog " << id << ": key "
                                       << static_cast<char>(key) << " twice";
                    // A control claims one key at most, so the rest of its text is not searched.
                    break;
                }
            }
        }
    }
}

// A control id and the window class it must have, spelled as the template's class name is
// compared, for example SysTreeView32 for a tree.
struct ExpectedControl {
    int id;
    const char16_t* className;
};

// The controls the pages and the wizard address, by dialog.
const std::map<UINT, std::vector<ExpectedControl>> kControls = {
    {IDD_WIZARD,
     {{IDC_WIZARD_NEXT, u"Button"},
      {IDC_WIZARD_BACK, u"Button"},
      {IDC_WIZARD_CANCEL, u"Button"},
      {IDC_WIZARD_HELP, u"Button"},
      {IDC_WIZARD_PAGE_AREA, u"Static"}}},
    {IDD_WIZARD_INTRO,
     {{IDC_WIZARD_PICTURE, u"Static"},
      {IDC_INTRO_TITLE, u"Static"},
      {IDC_INTRO_DESCRIPTION, u"Static"},
      {IDC_INTRO_SAVE_DEFINITION, u"Button"},
      {IDC_INTRO_PROCESS, u"Button"}}},
    {IDD_DEFINITION_NAME,
     {{IDC_WIZARD_PICTURE, u"Static"},
      {IDC_NAME_TITLE, u"Static"},
      {IDC_NAME_DESCRIPTION, u"Static"},
      {IDC_NAME_EDIT, u"Edit"},
      {IDC_NAME_DESCRIPTION_EDIT, u"Edit"}}},
    {IDD_EXPORT_SETTINGS,
     {{IDC_OUTPUT_TITLE, u"Static"},
      {IDC_OUTPUT_DESCRIPTION, u"Static"},
      {IDC_OUTPUT_EXPLANATION, u"Static"},
      {IDC_OUTPUT_FILE, u"Edit"},
      {IDC_OUTPUT_SAVE_AS, u"Button"},
      {IDC_OUTPUT_LOG_FILE, u"Edit"},
      {IDC_OUTPUT_LOG_SAVE_AS, u"Button"},
      {IDC_OUTPUT_APPLY_FILTER, u"Button"},
      {IDC_OUTPUT_FILTER_LIST, u"ComboBox"},
      {IDC_OUTPUT_SORT_BY_ENTRY_NUMBER, u"Button"},
      {IDC_OUTPUT_SORT_BY_INDEX, u"Button"},
      {IDC_OUTPUT_INDEX_LIST, u"ComboBox"}}},
    {IDD_EXPORT_TYPE,
     {{IDC_TYPE_TITLE, u"Static"},
      {IDC_TYPE_DESCRIPTION, u"Static"},
      {IDC_TYPE_COMPLETE, u"Button"},
      {IDC_TYPE_PARTIAL, u"Button"},
      {IDC_TYPE_CUSTOM, u"Button"},
      {IDC_TYPE_CUSTOM_MARKUP, u"Button"}}},
    {IDD_FIELD_SELECTION,
     {{IDC_ORDER_TITLE, u"Static"},
      {IDC_ORDER_DESCRIPTION, u"Static"},
      {IDC_ORDER_EXPLANATION, u"Static"},
      {IDC_ORDER_TREE, u"SysTreeView32"}}},
    {IDD_CUSTOM_OPTIONS,
     {{IDC_SPECIAL_TITLE, u"Static"},
      {IDC_SPECIAL_DESCRIPTION, u"Static"},
      {IDC_SPECIAL_TREE, u"SysTreeView32"},
      {IDC_SPECIAL_BEFORE_STRUCTURE, u"Edit"},
      {IDC_SPECIAL_AFTER_STRUCTURE, u"Edit"},
      {IDC_SPECIAL_BEFORE_NAME, u"Edit"},
      {IDC_SPECIAL_AFTER_NAME, u"Edit"},
      {IDC_SPECIAL_BEFORE_CONTENTS, u"Edit"},
      {IDC_SPECIAL_AFTER_CONTENTS, u"Edit"},
      {IDC_SPECIAL_EXPORT_FIELD_LABEL, u"Button"},
      {IDC_SPECIAL_EXPORT_FIELD_CONTENTS, u"Button"},
      {IDC_SPECIAL_PREVIEW, u"Button"}}},
    {IDD_HEADER_FOOTER,
     {{IDC_ENCLOSE_TITLE, u"Static"},
      {IDC_ENCLOSE_DESCRIPTION, u"Static"},
      {IDC_ENCLOSE_HEADER, u"Edit"},
      {IDC_ENCLOSE_FOOTER, u"Edit"},
      {IDC_ENCLOSE_BROWSE_HEADER, u"Button"},
      {IDC_ENCLOSE_BROWSE_FOOTER, u"Button"}}},
    {IDD_ADVANCED_OPTIONS,
     {{IDC_SYNTAX_TITLE, u"Static"},
      {IDC_SYNTAX_DESCRIPTION, u"Static"},
      {IDC_SYNTAX_INITIAL, u"Button"},
      {IDC_SYNTAX_BEFORE_INITIAL, u"Edit"},
      {IDC_SYNTAX_AFTER_INITIAL, u"Edit"},
      {IDC_SYNTAX_SYNONYMS, u"Button"},
      {IDC_SYNTAX_BEFORE_SYNONYMS, u"Edit"},
      {IDC_SYNTAX_AFTER_SYNONYMS, u"Edit"},
      {IDC_SYNTAX_REEXPORT_OPTION, u"ComboBox"},
      {IDC_SYNTAX_HOMONYMS, u"Button"},
      {IDC_SYNTAX_ENTRY_NUMBERS, u"Button"},
      {IDC_SYNTAX_BEFORE_HOMONYMS, u"Edit"},
      {IDC_SYNTAX_AFTER_HOMONYMS, u"Edit"},
      {IDC_SYNTAX_CROSS_REFERENCE, u"Button"},
      {IDC_SYNTAX_BEFORE_CROSS_REFERENCE, u"Edit"},
      {IDC_SYNTAX_AFTER_CROSS_REFERENCE, u"Edit"},
      {IDC_SYNTAX_CROSS_OPTION, u"ComboBox"},
      {IDC_SYNTAX_ADD_XREF_INDEX, u"Button"},
      {IDC_SYNTAX_AFTER_XREF_INDEX, u"Edit"}}},
    {IDD_PROCESS,
     {{IDC_PROCESS_TITLE, u"Static"},
      {IDC_PROCESS_PROGRESS_FRAME, u"Static"},
      {IDC_PROCESS_ANIMATION, u"SysAnimate32"}}},
    {IDD_WIZARD_FINISH,
     {{IDC_WIZARD_PICTURE, u"Static"},
      {IDC_FINISH_TITLE, u"Static"},
      {IDC_FINISH_DESCRIPTION, u"Static"}}},
    {IDD_PREVIEW, {{IDOK, u"Button"}, {IDC_PREVIEW_TEXT, u"Edit"}}},
};

// What the module's own copy lacks: only the language modules carry these.
const std::map<UINT, std::set<int>> kOnlyInLanguageModules = {
    {IDD_WIZARD_INTRO, {IDC_INTRO_SAVE_DEFINITION, IDC_INTRO_PROCESS}},
    {IDD_EXPORT_SETTINGS,
     {IDC_OUTPUT_LOG_FILE, IDC_OUTPUT_LOG_SAVE_AS, IDC_OUTPUT_SORT_BY_ENTRY_NUMBER,
      IDC_OUTPUT_SORT_BY_INDEX}},
    {IDD_EXPORT_TYPE, {IDC_TYPE_CUSTOM_MARKUP}},
};

// Checks kControls against both modules. The English one must have each listed control with the
// right class; the own copy must have the same ones except those in kOnlyInLanguageModules.
TEST(DialogTemplatesTest, TheLanguageModuleHasEveryControlTheOwnCopyOnlyThoseItMayHave) {
    for (const auto& [dialogId, expected] : kControls) {
        const DialogTemplate& english = *English().FindDialog(dialogId);
        const DialogTemplate& own = *lxres::h_GetModuleResources()->FindDialog(dialogId);
        // For a dialog without an entry this is end(), which means that the own copy may lack
        // nothing there.
        const auto lacking = kOnlyInLanguageModules.find(dialogId);
        for (const ExpectedControl& control : expected) {
            const DialogControl* found = english.FindControl(control.id);
            // Fatal, because the class name is read through the pointer next.
            ASSERT_NE(found, nullptr) << "English dialog " << dialogId << " " << control.id;
            EXPECT_EQ(found->className, control.className) << dialogId << " " << control.id;
            const bool ownLacks =
                lacking != kOnlyInLanguageModules.end() && lacking->second.contains(control.id);
            // Comparing the two flags works in both directions. A control missing without being
            // listed fails, and so does a listed one that is present, so the list has to shrink
            // when the own copy gains a control.
            EXPECT_EQ(own.FindControl(control.id) == nullptr, ownLacks)
                << "own dialog " << dialogId << " " << control.id;
        }
    }
    // The own copy's settings page sorts with a check box the page does not use.
    EXPECT_NE(lxres::h_GetModuleResources()->FindDialog(IDD_EXPORT_SETTINGS)->FindControl(259),
              nullptr);
    // The English module must not have the check box: there the two radio buttons for entry number
    // and index choose the order.
    EXPECT_EQ(English().FindDialog(IDD_EXPORT_SETTINGS)->FindControl(259), nullptr);
}

// Checks the style bits and, where given, the exact text of single controls in both modules, then
// the preview's caption and the window style of the pages.
TEST(DialogTemplatesTest, ControlsHaveTheKindsAndTextsThePagesRelyOn) {
    struct Case {
        UINT dialog;
        int control;
        // Only the bits in the mask are compared, so styles outside it may differ between the
        // modules.
        DWORD kindMask;
        DWORD kind;            // the style bits under the mask
        const char16_t* text;  // nullptr: any text
    };
    // A bit in the mask but not in the kind must be absent. IDC_NAME_EDIT must therefore not be
    // multiline, the lists must not sort their items, and IDC_WIZARD_PAGE_AREA must not be
    // visible. WS_GROUP is required on the first radio button and ruled out on those after it,
    // because it starts a new group and would split the choice in two.
    const Case cases[] = {
        {IDD_WIZARD_INTRO, IDC_WIZARD_PICTURE, SS_TYPEMASK, SS_BITMAP, nullptr},
        {IDD_WIZARD_INTRO, IDC_INTRO_TITLE, SS_TYPEMASK, SS_LEFT, u"Export Wizard"},
        {IDD_WIZARD_INTRO, IDC_INTRO_SAVE_DEFINITION, BS_TYPEMASK, BS_AUTOCHECKBOX, nullptr},
        {IDD_WIZARD_INTRO, IDC_INTRO_PROCESS, BS_TYPEMASK, BS_AUTOCHECKBOX, nullptr},
        {IDD_DEFINITION_NAME, IDC_NAME_TITLE, SS_TYPEMASK, SS_LEFT, u"Export Definition Name"},
        {IDD_DEFINITION_NAME, IDC_NAME_EDIT, ES_MULTILINE | ES_AUTOHSCROLL | WS_BORDER,
         ES_AUTOHSCROLL | WS_BORDER, nullptr},
        {IDD_DEFINITION_NAME, IDC_NAME_DESCRIPTION_EDIT,
         ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER,
         ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER, nullptr},
        {IDD_EXPORT_SETTINGS, IDC_OUTPUT_TITLE, SS_TYPEMASK, SS_LEFT, u"Export Settings"},
        {IDD_EXPORT_SETTINGS, IDC_OUTPUT_SAVE_AS, BS_TYPEMASK, BS_PUSHBUTTON, u"Sa&ve As..."},
        {IDD_EXPORT_SETTINGS, IDC_OUTPUT_APPLY_FILTER, BS_TYPEMASK, BS_AUTOCHECKBOX,
         u"&Apply filter:"},
        {IDD_EXPORT_SETTINGS, IDC_OUTPUT_SORT_BY_ENTRY_NUMBER, BS_TYPEMASK | WS_GROUP,
         BS_AUTORADIOBUTTON | WS_GROUP, nullptr},
        {IDD_EXPORT_SETTINGS, IDC_OUTPUT_SORT_BY_INDEX, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON,
         nullptr},
        {IDD_EXPORT_SETTINGS, IDC_OUTPUT_FILTER_LIST, 0x3 | CBS_SORT, CBS_DROPDOWNLIST, nullptr},
        {IDD_EXPORT_SETTINGS, IDC_OUTPUT_INDEX_LIST, 0x3 | CBS_SORT, CBS_DROPDOWNLIST, nullptr},
        {IDD_EXPORT_TYPE, IDC_TYPE_TITLE, SS_TYPEMASK, SS_LEFT, u"Type of Export"},
        {IDD_EXPORT_TYPE, IDC_TYPE_COMPLETE, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON | WS_GROUP,
         u"&Complete export"},
        {IDD_EXPORT_TYPE, IDC_TYPE_PARTIAL, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON,
         u"&Partial export"},
        {IDD_EXPORT_TYPE, IDC_TYPE_CUSTOM, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON,
         u"C&ustom export"},
        {IDD_EXPORT_TYPE, IDC_TYPE_CUSTOM_MARKUP, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON,
         nullptr},
        {IDD_FIELD_SELECTION, IDC_ORDER_TITLE, SS_TYPEMASK, SS_LEFT,
         u"Partial/Custom Export - Field Selection"},
        {IDD_CUSTOM_OPTIONS, IDC_SPECIAL_TITLE, SS_TYPEMASK, SS_LEFT,
         u"Custom Export - General Options"},
        {IDD_CUSTOM_OPTIONS, IDC_SPECIAL_PREVIEW, BS_TYPEMASK, BS_PUSHBUTTON, u"&Preview..."},
        {IDD_CUSTOM_OPTIONS, IDC_SPECIAL_EXPORT_FIELD_LABEL, BS_TYPEMASK, BS_AUTOCHECKBOX,
         u"E&xport field label"},
        {IDD_HEADER_FOOTER, IDC_ENCLOSE_TITLE, SS_TYPEMASK, SS_LEFT, u"Header and Footer"},
        {IDD_HEADER_FOOTER, IDC_ENCLOSE_HEADER, ES_MULTILINE | WS_BORDER, ES_MULTILINE | WS_BORDER,
         nullptr},
        {IDD_HEADER_FOOTER, IDC_ENCLOSE_BROWSE_FOOTER, BS_TYPEMASK, BS_PUSHBUTTON, u"..."},
        {IDD_ADVANCED_OPTIONS, IDC_SYNTAX_TITLE, SS_TYPEMASK, SS_LEFT,
         u"Custom Export - Advanced Options"},
        {IDD_ADVANCED_OPTIONS, IDC_SYNTAX_SYNONYMS, BS_TYPEMASK, BS_AUTOCHECKBOX, u"&Synonyms"},
        {IDD_ADVANCED_OPTIONS, IDC_SYNTAX_CROSS_OPTION, 0x3 | CBS_SORT, CBS_DROPDOWNLIST, nullptr},
        {IDD_PROCESS, IDC_PROCESS_TITLE, SS_TYPEMASK, SS_LEFT, u"Processing the Export"},
        {IDD_PROCESS, IDC_PROCESS_PROGRESS_FRAME, SS_TYPEMASK, SS_BLACKFRAME, nullptr},
        {IDD_WIZARD_FINISH, IDC_FINISH_TITLE, SS_TYPEMASK, SS_LEFT, u"Wizard Complete"},
        {IDD_PREVIEW, IDC_PREVIEW_TEXT, ES_MULTILINE | ES_READONLY, ES_MULTILINE | ES_READONLY,
         nullptr},
        {IDD_PREVIEW, IDOK, BS_TYPEMASK, BS_DEFPUSHBUTTON, u"OK"},
        {IDD_WIZARD, IDC_WIZARD_NEXT, BS_TYPEMASK, BS_DEFPUSHBUTTON, u"&Next >"},
        {IDD_WIZARD, IDC_WIZARD_PAGE_AREA, WS_VISIBLE, 0, nullptr},
    };
    for (const NamedModule& m : BothModules()) {
        for (const Case& c : cases) {
            // The dialog is dereferenced unchecked, so each one named in the cases must exist in
            // both modules; only the control may be missing.
            const DialogControl* control = m.module->FindDialog(c.dialog)->FindControl(c.control);
            if (!control) {
                continue;  // absence is the test above's
            }
            EXPECT_EQ(control->style & c.kindMask, c.kind)
                << m.name << " dialog " << c.dialog << " control " << c.control;
            // Texts are compared whole, including the & of the access key, so moving a key to
            // another letter needs a change in the cases too.
            if (c.text) {
                EXPECT_EQ(control->text, c.text)
                    << m.name << " dialog " << c.dialog << " control " << c.control;
            }
        }
        EXPECT_EQ(m.module->FindDialog(IDD_PREVIEW)->caption, u"Preview") << m.name;
        // The pages are the dialogs other than the wizard's frame and the preview, which are
        // windows of their own.
        for (UINT page : kDialogs) {
            if (page != IDD_WIZARD && page != IDD_PREVIEW) {
                const DWORD style = m.module->FindDialog(page)->style;
                // With all three bits in the mask, a page must be a child window and neither a
                // popup nor visible from the start.
                EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_POPUP), WS_CHILD)
                    << m.name << " page " << page;
            }
        }
    }
}

// Finds the wizard picture and the progress animation by type and id, and recognizes their formats
// by the first bytes. The resource types do not name the formats: the data under "BITMAP" is a PNG
// and that under "AVI" is a GIF.
TEST(DialogTemplatesTest, PicturesAreLoadedByIdFromEitherModule) {
    for (const NamedModule& m : BothModules()) {
        const std::string* picture = m.module->FindData("BITMAP", IDB_WIZARD);
        ASSERT_NE(picture, nullptr) << m.name;
        // These eight bytes are the PNG signature. The line ends in it are part of the data, so a
        // copy made in text mode would fail here.
        EXPECT_TRUE(picture->starts_with("\x89PNG\r\n\x1a\n")) << m.name;
        const std::string* animation = m.module->FindData("AVI", IDR_PROGRESS_ANIMATION);
        ASSERT_NE(animation, nullptr) << m.name;
        // The GIF signature takes bytes 0 to 5, the width 6 and 7, the height 8 and 9. Ten bytes
        // must exist before word() may read them, so a shorter clip ends the test here.
        ASSERT_GE(animation->size(), 10u);
        EXPECT_TRUE(animation->starts_with("GIF89a")) << m.name;
        // 272 x 64 pixels, the clip's size.
        const auto word = [&](std::size_t at) {
            // GIF stores numbers with the low byte first: 272 is 0x10 0x01, that is 16 + 1 * 256.
            // The casts keep bytes of 0x80 and above from becoming negative, which would set the
            // upper bits of the result.
            return static_cast<unsigned char>((*animation)[at]) |
                   static_cast<unsigned char>((*animation)[at + 1]) << 8;
        };
        EXPECT_EQ(word(6), 272) << m.name;
        EXPECT_EQ(word(8), 64) << m.name;
    }
    // The picture must be the same byte for byte in both modules; the animation is checked only
    // for its format and size.
    EXPECT_EQ(*lxres::h_GetModuleResources()->FindData("BITMAP", IDB_WIZARD),
              *English().FindData("BITMAP", IDB_WIZARD));
}

}  // namespace

#pragma once
// The export wizard's pages by index, in the order the wizard adds them.

enum et_WizardPage : int {
    ec_PageWelcome = 0,          // CQ_WizardIntro
    ec_PageDefinitionName = 1,   // CQ_FirstPage
    ec_PageExportSettings = 2,   // CQ_WizardOutput
    ec_PageExportType = 3,       // CQ_WizardFilter
    ec_PageFieldSelection = 4,   // CQ_Order
    ec_PageCustomOptions = 5,    // CQ_Special
    ec_PageHeaderFooter = 6,     // CQ_Enclose
    ec_PageAdvancedOptions = 7,  // CQ_WizardSyntax
    ec_PageProcess = 8,          // CQ_WizardProcess
    ec_PageFinish = 9,           // CQ_WizardFinish
    ec_PageCount = 10
};

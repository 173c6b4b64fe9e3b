#pragma once
// The help topics of the wizard's pages: each text is the topic's own name.

#include <basis/CQ_UString.h>

extern const CQ_UString LXExportWizard_Welcome;
extern const CQ_UString LXExportWizard_ExportDefinitionName;
extern const CQ_UString LXExportWizard_ExportSettings;
extern const CQ_UString LXExportWizard_TypeofExport;
extern const CQ_UString LXExportWizard_PartialCustomExportFieldSelection;
extern const CQ_UString LXExportWizard_CustomExportGeneralOptions;
extern const CQ_UString LXExportWizard_HeaderandFooter;
extern const CQ_UString LXExportWizard_CustomExportAdvancedOptions;
extern const CQ_UString LXExportWizard_ProcesstheExport;
extern const CQ_UString LXExportWizard_WizardComplete;

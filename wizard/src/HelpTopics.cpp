/*
 * Defines the wizard's help topic names, such as those the pages return from vco_GetHelpTopic.
 */
#include <wizard/HelpTopics.h>

// The constant's identifier is also its text, so renaming LXExportWizard_Welcome changes the topic
// string as well.
#define LX_HELP_TOPIC(name) const CQ_UString name(u## #name)

LX_HELP_TOPIC(LXExportWizard_Welcome);
LX_HELP_TOPIC(LXExportWizard_ExportDefinitionName);
LX_HELP_TOPIC(LXExportWizard_ExportSettings);
LX_HELP_TOPIC(LXExportWizard_TypeofExport);
LX_HELP_TOPIC(LXExportWizard_PartialCustomExportFieldSelection);
LX_HELP_TOPIC(LXExportWizard_CustomExportGeneralOptions);
LX_HELP_TOPIC(LXExportWizard_HeaderandFooter);
LX_HELP_TOPIC(LXExportWizard_CustomExportAdvancedOptions);
LX_HELP_TOPIC(LXExportWizard_ProcesstheExport);
LX_HELP_TOPIC(LXExportWizard_WizardComplete);

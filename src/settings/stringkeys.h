#pragma once
// The English message strings of the program: user messages, progress texts,
// command names and labels, as read-only strings at file level.
//
// Texts holding "%d" and "%s" are printf formats whose callers fill the
// placeholders in order. Translated user messages come from the message
// catalogue, not from here; kDataPanelPluginLanguageStringKey ("enEN") is the
// language code the catalogue and the documentation paths of the help use.
//
// The strings are built before main runs and never change; code that runs
// during static initialisation of another file must not read them.

#include "base/cstring.h"

// U+200C (zero width non-joiner; UTF-8 E2 80 8C), read by the text model, the
// script text functions and the document utilities.
extern const cstring kZeroWidthSpace;
// The text shown when a login to the internet service fails.
extern const cstring kCoreServiceSoapLoginFailedStringKey;
// The author text of the document utilities' key-value resolution.
extern const cstring kDataPanelAuthor;

// *Purpose and setting*

// *Data model*

// Script, table-module and data-panel texts
extern const cstring kDataPanelPluginLanguageStringKey;
extern const cstring kDataPanelScriptErr1StringKey;
extern const cstring kDataPanelScriptErr2StringKey;
extern const cstring kDataPanelScriptErr3StringKey;
extern const cstring kDataPanelScriptErr4StringKey;
extern const cstring kDataPanelScriptErr5StringKey;
extern const cstring kDataPanelScriptErr6StringKey;
extern const cstring kDataPanelScriptErr7StringKey;
extern const cstring kDataPanelScriptErr8StringKey;
extern const cstring kDataPanelPageitemScriptStringKey;
extern const cstring kDataPanelPluginName;
extern const cstring kDataPanelConvertPlaceholdersStringKey;
extern const cstring kDataPanelVersion;
extern const cstring kDataPanelCompanyValue;
extern const cstring kDataPanelScriptLoadActionStringKey;
extern const cstring kDataPanelScriptStoreActionStringKey;
extern const cstring kDataPanelDeleteChildCellsStringKey;
extern const cstring kDataPanelCleanTableStringKey;
extern const cstring kDataPanelNoActionStringKey;
extern const cstring kDataPanelUnknownActionStringKey;
extern const cstring kDataPanelUnknownShapeStringKey;
extern const cstring kDataPanelShapeStd100StringKey;
extern const cstring kDataPanelShapeStd101StringKey;
extern const cstring kDataPanelShapeStd102StringKey;
extern const cstring kDataPanelShapeStd103StringKey;
extern const cstring kDataPanelShapeStd104StringKey;
extern const cstring kDataPanelShapeStd105StringKey;
extern const cstring kDataPanelShapeStd106StringKey;
extern const cstring kDataPanelBuildTableStringKey;
extern const cstring kDataPanelInsertingRowsStringKey;
extern const cstring kDataPanelInsertingColsStringKey;
extern const cstring kDataPanelTablemoduleChangedStringKey;
extern const cstring kDataPanelFortuneFileNotFoundStringKey;
extern const cstring kDataPanelFrameXMLSequenceStringKey;
extern const cstring kDataPanelTableCellStringKey;
extern const cstring kDataPanelTableCellsStringKey;
extern const cstring kDataPanelEmptyStringKey;

// Core services: login, connections, check-in and check-out
extern const cstring kCoreServiceNoUserIDStringKey;
extern const cstring kCoreServiceUnknownUserTextKey;
extern const cstring kCoreServiceUnknownConnectionTextKey;
extern const cstring kCoreServiceXMLPathNotExists;
extern const cstring kCoreServiceDocuNotFoundStringKey;
extern const cstring kCoreServiceCheckDovantSupportStringKey;
extern const cstring kCoreServiceDovantDownloadingStringKey;
extern const cstring kCoreServiceDovantRevertingStringKey;
extern const cstring kCoreServiceDovantSessionConflictStringKey;
extern const cstring kCoreServiceDovantUploadingStringKey;
extern const cstring kCoreServiceAEMShowURLStringKey;
extern const cstring kCoreServiceAEMShowHelpStringKey;
extern const cstring kCoreServiceAEMLoginErrorStringKey;

// Product building
extern const cstring kProductsDefaultMasterStringKey;
extern const cstring kProductsUntitledTextKey;
extern const cstring kProductsEmpytListNoTemplateStringKey;
extern const cstring kProductsEmpytListStringKey;
extern const cstring kProductsPrescript01StringKey;
extern const cstring kProductsPrescript11StringKey;
extern const cstring kProductsPrescript21StringKey;
extern const cstring kProductsPrescript31StringKey;
extern const cstring kProductsPrescript41StringKey;
extern const cstring kProductsPrescript51StringKey;
extern const cstring kProductsPrescript61StringKey;
extern const cstring kProductsPrescript71StringKey;
extern const cstring kProductsPrescript02StringKey;
extern const cstring kProductsPrescript12StringKey;
extern const cstring kProductsPrescript22StringKey;
extern const cstring kProductsPrescript32StringKey;
extern const cstring kProductsPrescript42StringKey;
extern const cstring kProductsPrescript52StringKey;
extern const cstring kProductsPrescript62StringKey;
extern const cstring kProductsPrescript72StringKey;
extern const cstring kProductsCanceledByPrescriptStringKey;
extern const cstring kProductsHandlePreActionStringKey;
extern const cstring kProductsPrescriptStringKey;
extern const cstring kProductsEstablishPrepareErrorStringKey;
extern const cstring kProductsEstablishError0StringKey;
extern const cstring kProductsEstablishError1StringKey;
extern const cstring kProductsEstablishError2StringKey;
extern const cstring kProductsEstablishError3StringKey;
extern const cstring kProductsEstablishError4StringKey;
extern const cstring kProductsEstablishError5StringKey;
extern const cstring kProductsEstablishError6StringKey;
extern const cstring kProductsEstablishError7StringKey;
extern const cstring kProductsEstablishError8StringKey;
extern const cstring kProductsEstablishError9StringKey;
extern const cstring kProductsEstablishError10StringKey;
extern const cstring kProductsEstablishError11StringKey;
extern const cstring kProductsEstablishError12StringKey;
extern const cstring kProductsEstablishError13StringKey;
extern const cstring kProductsEstablishError14StringKey;
extern const cstring kProductsEstablishError15StringKey;
extern const cstring kProductsEstablishError16StringKey;
extern const cstring kProductsEstablishError1000StringKey;
extern const cstring kProductsEstablishError18StringKey;
extern const cstring kProductsEstablishError19StringKey;
extern const cstring kProductsEstablishError20StringKey;
extern const cstring kProductsEstablishError21StringKey;
extern const cstring kProductsEstablishError22StringKey;
extern const cstring kProductsEstablishError23StringKey;
extern const cstring kProductsEstablishError24StringKey;
extern const cstring kProductsEstablishError17StringKey;
extern const cstring kProductsReorganizatingingStringKey;
extern const cstring kProductsImportingStringKey;
extern const cstring kProductsUserCanceledStringKey;
extern const cstring kProductsSetPageTemplateStringKey;
extern const cstring kProductsLeft1StringKey;
extern const cstring kProductsRight1StringKey;
extern const cstring kProductsIgnoreEmptyStringKey;
extern const cstring kProductsImporting1StringKey;
extern const cstring kProductsLeftPageStringKey;
extern const cstring kProductsRightPageStringKey;
extern const cstring kProductsUnisexPageStringKey;
extern const cstring kProductsPageByNumNotFoundStringKey;
extern const cstring kProductsPageitemsNotFoundStringKey;
extern const cstring kProductsCannotCreatePageStringKey;
extern const cstring kProductsGiningUpSolvingOversetStringKey;
extern const cstring kProductsNoDocumentStringKey;
extern const cstring kProductsNoLayersStringKey;
extern const cstring kProductsReorganizeTextKey;
extern const cstring kProductsNoTmpLayersStringKey;
extern const cstring kProductsUnlockLayersErrStringKey;
extern const cstring kProductsUnlockFrameErrStringKey;
extern const cstring kProductsMoveToLayerFrameErrStringKey;

// Page templates
extern const cstring kPageTemplateRobotAnyPageitemTypeStringKey;
extern const cstring kPageTemplateNotFoundStringKey;
extern const cstring kPageTemplateElementNotFoundStringKey;
extern const cstring kPageTemplatesModelUnnamedStringKey;
extern const cstring kPageTemplatesModelElementColor3StringKey;
extern const cstring kPageTemplatesModelElementColor8StringKey;
extern const cstring kPageTemplatesModelElementColor9StringKey;
extern const cstring kPageTemplatesModelElementColor10StringKey;
extern const cstring kPageTemplatesModelElementColor11StringKey;
extern const cstring kPageTemplatesModelElementColor12StringKey;
extern const cstring kPageTemplatesModelElementColor13StringKey;
extern const cstring kPageTemplatesModelElementColor15StringKey;
extern const cstring kPageTemplatesModelElementColor16StringKey;
extern const cstring kPageTemplatesModelElementColor18StringKey;
extern const cstring kPageTemplatesModelElementColor19StringKey1;
extern const cstring kPageTemplatesModelElementColor21StringKey;
extern const cstring kPageTemplatesModelElementColor22StringKey;
extern const cstring kPageTemplatesModelElementColor23StringKey;
extern const cstring kPageTemplatesModelElementColor25StringKey;
extern const cstring kPageTemplatesModelElementColor27StringKey;
extern const cstring kPageTemplatesModelElementColor28StringKey;
extern const cstring kPageTemplatesModelElementColor30StringKey;
extern const cstring kPageTemplatesModelElementColor32StringKey;
extern const cstring kPageTemplatesModelElementColor33StringKey;
extern const cstring kPageTemplatesModelElementColor36StringKey;
extern const cstring kPageTemplatesModelElementColor37StringKey;
extern const cstring kPageTemplatesModelElementColor38StringKey;
extern const cstring kPageTemplatesModelElementColor39StringKey;
extern const cstring kPageTemplatesModelElementColor40StringKey;
extern const cstring kPageTemplatesModelElementColor41StringKey;
extern const cstring kPageTemplatesModelElementColor43StringKey;
extern const cstring kPageTemplatesModelElementColor48StringKey;
extern const cstring kPageTemplatesModelElementColor50StringKey;
extern const cstring kPageTemplatesModelElementColor51StringKey;
extern const cstring kPageTemplatesModelElementColor52StringKey;
extern const cstring kPageTemplatesModelElementColor53StringKey;
extern const cstring kPageTemplatesModelElementColor54StringKey;
extern const cstring kPageTemplatesModelElementColor55StringKey;
extern const cstring kPageTemplatesModelElementColor56StringKey;
extern const cstring kPageTemplatesModelElementColor59StringKey;
extern const cstring kPageTemplatesModelElementColor60StringKey;
extern const cstring kPageTemplatesModelElementColor61StringKey;
extern const cstring kPageTemplatesModelElementColor62StringKey;
extern const cstring kPageTemplatesModelElementColor63StringKey;
extern const cstring kPageTemplatesModelElementColor64StringKey;
extern const cstring kPageTemplatesModelElementColor66StringKey;
extern const cstring kPageTemplatesModelElementColor67StringKey;
extern const cstring kPageTemplatesModelElementColor69StringKey;
extern const cstring kPageTemplatesModelElementColor70StringKey;
extern const cstring kPageTemplatesModelElementColor71StringKey;
extern const cstring kPageTemplatesModelElementColor72StringKey;
extern const cstring kPageTemplatesModelElementColor73StringKey;
extern const cstring kPageTemplatesModelElementColor74StringKey;
extern const cstring kPageTemplatesModelElementColor77StringKey;

// Placeholders
extern const cstring kPlaceholderUndefinedActionStringKey;

// Page items
extern const cstring kPageItemsUntitledTextKey;

// Document loading and frames
extern const cstring kDataPaneLoadFileFromDBStringKey;
extern const cstring kDataPaneCreateFrameSequenceStringKey;
extern const cstring kDataPaneLoadMacroStringKey;

// Objects
extern const cstring kObjectStringKey;

// Page items on pages
extern const cstring kCannotFindPageitemStringKey;
extern const cstring kCannotInsertPageitemStringKey;

// Layers
extern const cstring kLayerNotFoundStringKey;

// Placeholder links
extern const cstring kDataLinkClassTextKey;
extern const cstring kDataLinkClassIDTextKey;
extern const cstring kDataLinkClass0TextKey;
extern const cstring kDataLinkClass1TextKey;
extern const cstring kDataLinkClass2TextKey;
extern const cstring kDataLinkClass3TextKey;
extern const cstring kDataLinkClass4TextKey;
extern const cstring kDataLinkClass5TextKey;
extern const cstring kDataLinkClass6TextKey;
extern const cstring kDataLinkClass7TextKey;
extern const cstring kDataLinkClass8TextKey;
extern const cstring kDataLinkClass9TextKey;
extern const cstring kDataLinkClass10TextKey;
extern const cstring kDataLinkClass11TextKey;
extern const cstring kDataLinkClass12TextKey;
extern const cstring kDataLinkClass13TextKey;
extern const cstring kDataLinkClass14TextKey;
extern const cstring kDataLinkLoadActionStringKey;
extern const cstring kDataLinkCommandSequenceErrorStringKey;
extern const cstring kDataLinkSetRecordIDTextKey;
extern const cstring kDataLinkStoreActionStringKey;
extern const cstring kDataLinkCannotCreateCmdTextKey;
extern const cstring kDataLinkChangeTagTextKey;
extern const cstring kDataLinkLoadCmdTextKey;
extern const cstring kDataLinkStoreCmdTextKey;
extern const cstring kDataLinkSetRecordIDCmdTextKey;
extern const cstring kDataLinkCollectCmdTextKey;
extern const cstring kDataLinkTextModelTextKey;
extern const cstring kDataLinkContentFNFStringKey;
extern const cstring kDataLinkContentCannotOpenFileStringKey;
extern const cstring kDataLinkContentCannotReadFileStringKey;
extern const cstring kDataLinkLookingForDataStringKey;
extern const cstring kDataLinkPlacholderIDStringKey;
extern const cstring kDataLinkActionIDStringKey;
extern const cstring kDataLinkRecordIDStringKey;

// Frame policies
extern const cstring kFramePolicyParaStringKey;
extern const cstring kFramePolicyAdaptSequenceStringKey;

// Documents of the publishing server
extern const cstring kDocumentsFileNotFoundStringKey;
extern const cstring kDocumentsDontShowLimitedOperationStringKey;
extern const cstring kDocumentsTitleLimitedOperationStringKey;
extern const cstring kDocumentsDontShowDisabledStringKey;
extern const cstring kDocumentsTitleDisabledStringKey;
extern const cstring kDocumentsDontShowHarakiriStringKey;
extern const cstring kDocumentsTitleHarakiriStringKey;
extern const cstring kDocumentsDontShowUnsavedCheckinStringKey;
extern const cstring kDocumentsTitleUnsavedCheckinStringKey;
extern const cstring kDocumentsDontShowCheckinMissingStringKey;
extern const cstring kDocumentsTitleCheckinMissingStringKey;
extern const cstring kDocumentsCheckinErrorTextKey;
extern const cstring kDocumentsRevertErrorTextKey;
extern const cstring kDocumentsNotFoundTextKey;
extern const cstring kDocumentsZipInvalidTextKey;
extern const cstring kDocumentsMetadataZipNotFoundTextKey;
extern const cstring kDocumentsPathConflictTextKey;
extern const cstring kDocumentsZipDestIsFolderTextKey;
extern const cstring kDocumentsMetadataZipDestIsFolderTextKey;
extern const cstring kDocumentsCannotWriteStatusFileStringKey;
extern const cstring kDocumentsCheckoutStatusMovedStringKey;
extern const cstring kDocumentsCheckoutStatusCannotRemoveStringKey;
extern const cstring kDocumentsCannotCreateStatusFileStringKey;
extern const cstring kDocumentsDontShowRevertMissingStringKey;
extern const cstring kDocumentsTitleRevertMissingStringKey;
extern const cstring kDocumentsStatusFileErrorStringKey;

// Placeholder names
extern const cstring kDCWNoPlaceHolderTextKey;
extern const cstring kDCWUnknownPlaceHolderTextKey;
extern const cstring kDCWEmptyPlaceHolderTextKey;

// *Interfaces*

// *Left to the implementer*

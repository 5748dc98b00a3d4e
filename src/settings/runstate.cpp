#include "settings/runstate.h"

time_t gUpTime = 0;
bool gShuttingDown = false;
cstring gDocumentsFolder;

long gRenderedPages = 0;
long gSOAPExecTime = 0;
long gSOAPDownloadTime = 0;

const char* result_code_name(int code)
{
	static const char* const stNames[] = {
		"kReturnSuccess",
		"kHyphenationsNotFound",
		"kFontNamesXMLNotFound",
		"kConnectionsXMLNotFound",
		"kCannotOpenDocument",
		"kExecScriptError",
		"kCannotCreatePDF",
		"kCannotSaveAsVEZI",
		"kConnectionMissing",
		"kConnectionsXMLNotValid",
		"kWrongConnectionType",
		"kProductsXMLNotFound",
		"kBuildProductsError",
		"kCannotConnectToDatapool",
		"kProductsXMLNotValid",
		"kCannotMergePDFs",
		"kColorspacesXMLNotFound",
	};
	if (code >= 0 && code <= kColorspacesXMLNotFound)
		return stNames[code];
	if (code == kHelpMessagePrinted)
		return "kHelpMessagePrinted";
	return "kUnknownErr";
}

cstring normalize_message(const cstring& text)
{
	cstring t = text;
	t.replace_all("\r\n", "\n");
	t.replace_all("\r", "\n");
	t.replace_all("\n\n", "\n");
	return t;
}

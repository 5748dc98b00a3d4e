#include "batch/unsupportedops.h"

#include "sdk/calert.h"

namespace server {

namespace {

bool st_placeDocument_warned = false;
bool st_documentGeneratePdf_warned = false;
bool st_exportIDML_warned = false;
bool st_generateSWF_warned = false;
bool st_execTemplate_warned = false;

}  // namespace

ErrorCode not_implemented(bool& warned, const char* name)
{
	if (!warned) {
		warned = true;
		CAlert::ErrorAlert(cstring(nullptr, "# Vomra API Call '%s' not implemented for now.", name));
	}
	return -1199;
}

int32 place_document(CmdContext& cmdContext, const cstring&, double, double, bool)
{
	cmdContext.error = not_implemented(st_placeDocument_warned, "placeDocument");
	return 0;
}

ErrorCode create_pdf(CmdContext&, LongintList&, const cstring&, const cstring&)
{
	return not_implemented(st_documentGeneratePdf_warned, "documentGeneratePdf");
}

ErrorCode export_idml(CmdContext&, const cstring&, const cstring&)
{
	return not_implemented(st_exportIDML_warned, "exportIDML");
}

ErrorCode create_swf(CmdContext&, LongintList&, const cstring&)
{
	return not_implemented(st_generateSWF_warned, "generateSWF");
}

ErrorCode exec_template(CmdContext&, int32, const idtype&, UIDRef&, const cstring&)
{
	return not_implemented(st_execTemplate_warned, "execTemplate");
}

}  // namespace server

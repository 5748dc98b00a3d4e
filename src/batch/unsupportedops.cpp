#include "batch/unsupportedops.h"

#include "batch/docsetup.h"

namespace server {

namespace {

bool st_placeDocument_warned = false;
bool st_documentGeneratePdf_warned = false;
bool st_exportIDML_warned = false;
bool st_generateSWF_warned = false;
bool st_execTemplate_warned = false;

}  // namespace

int32 place_document(CmdContext& cmdContext, const cstring&, double, double, bool)
{
	cmdContext.error = utils::not_implemented(st_placeDocument_warned, "placeDocument");
	return 0;
}

ErrorCode create_pdf(CmdContext&, LongintList&, const cstring&, const cstring&)
{
	return utils::not_implemented(st_documentGeneratePdf_warned, "documentGeneratePdf");
}

ErrorCode export_idml(CmdContext&, const cstring&, const cstring&)
{
	return utils::not_implemented(st_exportIDML_warned, "exportIDML");
}

ErrorCode create_swf(CmdContext&, LongintList&, const cstring&)
{
	return utils::not_implemented(st_generateSWF_warned, "generateSWF");
}

ErrorCode exec_template(CmdContext&, int32, const idtype&, UIDRef&, const cstring&)
{
	return utils::not_implemented(st_execTemplate_warned, "execTemplate");
}

}  // namespace server

// The script hosts as they are made: every host installs the table of
// built-ins (script/host/rows.h), the host's error handler and the include
// handler of the runtime, and hands the frame-script runner down to the
// layers below (script/runtime/scriptruns.h).

#include <memory>
#include <string>

#include "base/cstring.h"
#include "script/host/execscript.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/includes.h"
#include "script/runtime/scriptruns.h"
#include "sdk/calert.h"
#include "sdk/logalerts.h"

namespace script {

cscript::cscript(int min_script_space, const std::string& name, int32_t id) : cinterpreter(min_script_space, name, id)
{
	iinit();
}

cscript::cscript(UIDRef* docRef, const UIDRef& frame, int min_script_space, const std::string& name, int32_t id)
	: cinterpreter(min_script_space, name, id), fDocRef(docRef), fFrameUID(frame)
{
	iinit();
}

cscript::cscript(UIDRef* docRef, ctextmodel* textModel, int32 start, int len, int min_script_space,
	IDataLinkDataTagTextAttr* currentTag, const std::string& name, int32_t id)
	: cinterpreter(min_script_space, name, id), fDocRef(docRef), fTextModel(textModel), fStart(start), fLen(len),
	  fCurrentTag(currentTag)
{
	iinit();
}

cscript::cscript(UIDRef* docRef, XMLNode* xmlElement, int min_script_space, const std::string& name, int32_t id)
	: cinterpreter(min_script_space, name, id), fxmlElement(xmlElement), fDocRef(docRef)
{
	iinit();
	CAlert::ErrorAlert("cScript of XML elements not supported be vomra_pdf");
}

void cscript::iinit()
{
	set_intrinsics(intrinsics().data(), intrinsics().size());
	error_handler = [](const std::string& n, int32_t i, int code, const std::string& descr, int line) {
		stErrDescr = errstring(n, i, code, descr, line);
		show_error(PMString(cstring(stErrDescr)), 0);
	};
	include_handler = script_include_handler;
	// The layers below the host run frame scripts through this host.
	set_frame_runner(exec_script_frame);
	fPassengers = nullptr;
	fPassengersOrg = UIDList();
	fUngrouped = std::make_unique<UIDRefList>(nullptr);
	fLastGScript = gScript;
	gScript = this;
}

}  // namespace script

// Fuzz target of the batch call-file reader. Goal: any input parses into a
// tree whose calls read their attributes and whose arguments convert to
// every type (boolean, string, integer, real, list, record id, option
// string) without
// crash, leak or hang; a converted list has one item per text child at
// most. Calls are read, not dispatched.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/idtype.h"
#include "batch/cmdcontext.h"
#include "batch/vomraapi.h"
#include "facades/layoutfacades.h"
#include "sdk/calert.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

const ScriptData::ScriptDataType kTypes[] = {ScriptData::s_boolean, ScriptData::s_string, ScriptData::s_longint,
	ScriptData::s_double, ScriptData::s_list, ScriptData::s_empty};

// The most children an element named name below node has: an argument is
// the first element of its name at any depth (attributes aside), so the
// bound holds for all of them.
size_t most_children_named(XMLNode* node, const cstring& name)
{
	size_t most = 0;
	clist_iterator<XMLNode> it(node->fChildren);
	for (XMLNode* n = it.first(); n; n = it.next()) {
		if (n->write_as_attribute)
			continue;
		if (n->fName == name && n->fChildren)
			most = std::max(most, static_cast<size_t>(n->fChildren->length()));
		most = std::max(most, most_children_named(n, name));
	}
	return most;
}

void read_arguments(XMLNode* call)
{
	IScriptRequestData request(call);
	clist_iterator<XMLNode> it(call->fChildren);
	for (XMLNode* arg = it.first(); arg; arg = it.next()) {
		if (!vomraapi::counts(arg))
			continue;
		for (ScriptData::ScriptDataType type : kTypes) {
			ScriptData value;
			value.SetType(type);
			if (request.ExtractRequestData(arg->fName, value) != 0)
				continue;
			// The list comes from the first element of that name: never
			// more entries than the most children one of them has.
			if (type == ScriptData::s_list && value.GetList()->size() > most_children_named(call, arg->fName))
				abort();
			if (type == ScriptData::s_string) {
				(void)idtype(value.fPMString);
				// Every text may be a call's option string.
				CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
				ctx.validateRequest(value.fPMString);
				if (ctx.parseOptions() != 0)
					abort();
			}
		}
	}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CAlert::SetShowAlerts(false);
	const cstring text(std::string(reinterpret_cast<const char*>(data), size));
	cxml tree(nullptr, true);
	tree.parse_text(text, "calls.xml", cxml::kParserDefault);
	if (!tree.root)
		return 0;
	clist_iterator<XMLNode> tops(tree.root->fChildren);
	for (XMLNode* top = tops.first(); top; top = tops.next()) {
		if (!vomraapi::counts(top))
			continue;
		clist_iterator<XMLNode> calls(top->fChildren);
		for (XMLNode* call = calls.first(); call; call = calls.next()) {
			if (!vomraapi::counts(call))
				continue;
			cstring method;
			long ignoreError = 0;
			long activated = 1;
			vomraapi::read_call(call, method, ignoreError, activated);
			vomraapi::method2eventID(method);
			vomraapi::argument_count(call);
			read_arguments(call);
		}
		break;
	}
	return 0;
}

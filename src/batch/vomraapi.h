#pragma once
// The call-file runner: a batch call file (XML) names document operations
// one after the other. The runner reads the file, hands each call to the
// batch API provider (dataprovider.h) by its event ID from the method
// table (apimethods.h) and applies the
// file's error policy.
//
// The file: any top-level element; each of its child elements (and
// processing instructions) is one call, with the attributes "method" (the
// method name, compared exactly), "ignoreError" (an integer, default 0) and
// "activated" (an integer, default 1; 0 skips the call). The elements below
// a call are its named arguments. Attributes are held among a node's
// children in this XML tree (xml/xmlnode.h); they are no calls and no
// arguments, and text between calls is no call.
//
// Report: one information alert per call that ran,
// "vomraapi::<method>, arguments: <n>, result: <r>", with n the number of
// the call's child nodes less two (0 without children).
//
// Failure: a missing file, a folder, or a file that is empty or no valid
// XML: one error alert, run answers -1 and no call runs. The first call that
// fails without ignoreError ends the run with its result.
//
// Threads: main thread only.

#include <cstddef>

#include "base/cstring.h"
#include "batch/apimethods.h"

class IScriptRequestData;
class cxmltree;
class XMLNode;

class vomraapi {
public:
	explicit vomraapi(const cstring& path);
	virtual long run();
	// The file loaded into a query tree (the caller deletes it); null after
	// the file's error alert.
	virtual cxmltree* get_calls();
	// Runs one call element; its result after the error policy.
	virtual long call(XMLNode* node);

	// The event ID of a method name; 0, with the alert
	// "# Unknown Vomra API Call '<name>'.", for a name outside the table.
	static long method2eventID(cstring name);
	// The method table (apimethods.h: 86 rows, in lookup order).
	static const vomra_method* methods(size_t* count);

	// Whether a child node takes part as a call or an argument: elements and
	// processing instructions, not attribute or text children.
	static bool counts(const XMLNode* node);
	// Runs the calls below the top-level element; 0 or the stopping result.
	long run_calls(XMLNode* top);
	// The call attributes of a call element, with their defaults.
	static void read_call(XMLNode* node, cstring& method, long& ignoreError, long& activated);
	// The number of arguments of the report line: the counted children less
	// two, 0 without children.
	static long argument_count(XMLNode* node);

	cstring fPath;
};


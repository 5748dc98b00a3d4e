// The script rows over the operations of edit/document/docexport.cpp, which does the work:
// Document export: the implementation functions and the script rows
// document::pdf_export and document::export_.

#include "base/cfile.h"
#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docexport.h"
#include "edit/document/docscript.h"
#include "edit/rowcodes.h"
#include "script/document/docscript_rows.h"
#include "script/document/rowtables.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/rowbind.h"
#include "script/runtime/intlists.h"
#include "sdk/calert.h"
#include "sdk/resultcodes.h"
#include "settings/args.h"

using namespace script;

namespace {

// Settles document, destination, pages and UI level for the two export rows before
// document::pdf_export or document::export_ runs. Both rows stop with kNoFrontDocument before
// calling destination, which needs a live document for its default path. SI_pdf_export passes
// kSuppressUI, while SI_export maps its argument through ui_flag, where values other than 1 and 2
// also suppress the UI, and then branches on the format name.
int32 ui_flag(int64_t v)
{
	return v == 1 ? document::kMinimalUI : v == 2 ? document::kFullUI : document::kSuppressUI;
}

// A destination argument: the full path of a given one, else the document's
// default with ext.
cstring destination(const callargs& a, int i, const cdocument& doc, const char* ext)
{
	const cstring given = cstring(a.str(i));
	return given.empty() ? document::default_destination(doc, ext) : cfile(given).fullpath();
}

int64_t SI_pdf_export(cinterpreter&, callargs& a)
{
	const UIDRef* given = static_cast<const UIDRef*>(a.object(0, kUIDRef));
	cdocument* doc = document::front(given ? given : &UIDRef::gNull);
	const UIDRef ref = doc ? GetUIDRef(doc) : UIDRef::gNull;
	if (!ref)
		return rowcodes::kNoFrontDocument;

	// A list object in argument 4 wins. Otherwise the page numbers are the loose arguments from 5
	// on, and argument 4 itself is passed over.
	LongintList pages;
	if (const auto* list = static_cast<const LongintListCl*>(a.object(4, kCLList)))
		pages = *list;
	else
		for (int i = 5; i < a.count(); ++i)
			pages.insert(a.integer(i));

	// One number carries two settings: its low two bits are the scope and its size picks the notes
	// mode. So 6 gives scope 2 with notes 1, 9 gives scope 1 with notes 2, and the default 2 gives
	// scope 2 with notes 0.
	const int64_t scope = a.integer(3, 2);
	const int32 notes = scope > 8 ? 2 : scope >= 5 ? 1 : 0;
	return document::pdf_export(ref, static_cast<int>(scope & 3), pages, destination(a, 1, *doc, ".pdf"),
		cstring(a.str(2)), document::kSuppressUI, notes);
}

int64_t SI_export(cinterpreter& ip, callargs& a)
{
	const int32 ui = ui_flag(a.integer(4));
	const int32 overwrite = a.count() > 5 ? static_cast<int32>(a.integer(5)) : 1;
	const cstring format = cstring(a.str(2));

	// An argument that leads to no document falls back to the front document.
	cdocument* doc = document::front(document::scriptable::doc_arg(ip, a, 0));
	if (!doc)
		doc = GetFrontDocument();
	const UIDRef ref = doc ? GetUIDRef(doc) : UIDRef::gNull;
	if (!ref)
		return rowcodes::kNoFrontDocument;

	if (format == "pdf") {
		const cstring dest = destination(a, 1, *doc, ".pdf");
		const cfile f(dest);
		// The folder test comes first, so a folder is refused even when overwriting is allowed.
		if (f.exists()) {
			if (f.is_folder())
				return document::kDestIsFolder;
			if (overwrite == 0)
				return document::kDestInTheWay;
		}
		// The empty list goes with scope 2, the default scope of SI_pdf_export.
		LongintList all;
		return document::pdf_export(ref, 2, all, dest, cstring(a.str(3)), ui, 0);
	}
	if (format == "package") {
		// A given path is used as written, without the cfile expansion of the pdf branch, and
		// overwrite is passed on instead of being tested here.
		cstring dest = cstring(a.str(1));
		if (dest.empty())
			dest = document::default_destination(*doc, "");
		return document::export_(&ref, dest, format, cstring(a.str(3)), ui, overwrite, 0, 0);
	}
	doc->add_export_error(cdocument::kUnknownExportFormat, 1,
		cstring(nullptr, "Cannot export '%s' into format '%s', format not supported by vomra_pdf.",
			cfile(doc->fPath).name('/', false).c_str(), format.c_str()));
	return document::kFormatNotSupported;
}

}  // namespace

#include "builtin_table_docexport.inc"

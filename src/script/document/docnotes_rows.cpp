// The script rows over the operations of edit/document/docnotes.cpp, which does the work:
// Notes of documents from scripts: export as notes XML (a file, written
// through safe_write_file, or a String), import from notes XML (text or a
// file) or from the Text annotations of a PDF, and the notes' PDF settings.
//
// Reading a PDF from outside is bounded: at most kMaxNotes annotations are
// read in all and texts are cut at kMaxText bytes; a file the kit cannot
// read answers -39, a malformed entry reads as missing.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/regularfile.h"
#include "base/safewrite.h"
#include "base/texthelpers.h"
#include "document/cdocument.h"
#include "document/vezi_annotation.h"
#include "document/vezi_reader.h"
#include "edit/document/docnotes.h"
#include "edit/document/docscript.h"
#include "edit/rowcodes.h"
#include "pdfkit/pdf_api.h"
#include "script/document/docscript_rows.h"
#include "script/document/rowtables.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scripthooks.h"
#include "settings/args.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

using namespace script;

namespace {

int64_t SI_export_notes(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = document::scriptable::query_docref(ip, a, 0);
	const int32 flags = a.count() > 3 ? static_cast<int32>(a.integer(3)) : 4;
	std::string* s = a.count() > 2 ? ip.string_object(a.value(2)) : nullptr;
	if (s) {
		cstring out;
		const ErrorCode e = document::export_notes(ref, cstring(a.str(1)), &out, flags);
		if (e == 0)
			*s = out;
		return e;
	}
	return document::export_notes(ref, cstring(a.str(1)), nullptr, flags);
}

int64_t SI_import_notes(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = document::scriptable::query_docref(ip, a, 0);
	const int32 flags = a.count() > 3 ? static_cast<int32>(a.integer(3)) : 6;
	return document::import_notes(ref, cstring(a.str(1)), cstring(a.str(2)), flags);
}

int64_t SI_get_notes_printable(cinterpreter&, callargs&) { return gArgs && gArgs->annotations ? 1 : 0; }

int64_t SI_set_notes_printable(cinterpreter&, callargs& a)
{
	if (gArgs)
		gArgs->annotations = a.integer(1) != 0;
	return 0;
}

int64_t SI_set_pdf_prefs(cinterpreter&, callargs& a)
{
	gPDFNotesFontSize = a.count() > 0 ? a.number(0) : 12;
	const cstring font = cstring(a.str(1));
	gPDFNotesFont = font.empty() ? cstring("Verdana") : font;
	gPDFNotesPrintable = static_cast<int32>(a.integer(2));
	gPDFNotesOpen = a.count() > 3 ? static_cast<int32>(a.integer(3)) : 1;
	return 0;
}

}  // namespace

#include "builtin_table_docnotes.inc"

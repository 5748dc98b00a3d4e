// Fuzz target of the table module's text readers: any text read as a cell
// attribute, a table attribute, a shape-action list, a group list, the ident
// mappings of a cell, a group colour, the function variables a cell stores,
// a value pair, the var lines of an action and an action text prepared for a
// cell (its macros and parent macros). Nothing crashes, leaks or hangs, and
// what a reader made of a text it wrote itself writes the same again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/statement.h"
#include "document/cdocument.h"
#include "edit/table/tableattrs.h"
#include "edit/table/tablescript.h"
#include "sdk/calert.h"
#include "tablemodule/cellfuncvars.h"
#include "tablemodule/cellinfo.h"
#include "tables/datalinktableattr.h"
#include "tables/datalinktabletableattr.h"
#include "tables/tablelists.h"
#include "text/ctextmodel.h"

namespace {

void same(const char* what, const std::string& a, const std::string& b)
{
	if (a != b) {
		std::fprintf(stderr, "%s:\n%s\nread and written again:\n%s\n", what, a.c_str(), b.c_str());
		abort();
	}
}

// Writes, reads and writes a record twice: from the second text on a
// record's text stays the same (the first read may stop early on a byte
// that a write cannot carry, such as a decoded zero).
template <class A, class W, class R>
void round_trip(const char* what, const cstring& text, W write, R read)
{
	A a(nullptr);
	read(a, text);
	A b(nullptr);
	read(b, write(a));
	const cstring second = write(b);
	A c(nullptr);
	read(c, second);
	same(what, second, write(c));
}

// One table for the cell-level readers, made once.
struct table_place {
	cdocument* doc;
	ctextmodel* story;
	UIDRef t;
	table_place()
	{
		CAlert::SetShowAlerts(false);
		doc = new cdocument(cstring(), PMPoint(500, 700), kZeroRect, kZeroRect, 1, false);
		story = new ctextmodel(UIDRef(&doc->fDB, UID(700)), &doc->fDB, nullptr);
		t = table::create(story, -1, 1, 1, PMReal(20.0), PMReal(40.0), 0, 0);
	}
	~table_place()
	{
		delete story;
		delete doc;
	}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring text(std::string(reinterpret_cast<const char*>(data), size));

	round_trip<DataLinkTableAttr>(
		"cell attribute", text, [](const DataLinkTableAttr& a) { return a.WriteToString(); },
		[](DataLinkTableAttr& a, const cstring& t) { a.ReadFromString(t); });
	round_trip<DataLinkTableTableAttr>(
		"table attribute", text, [](const DataLinkTableTableAttr& a) { return a.WriteToString(false); },
		[](DataLinkTableTableAttr& a, const cstring& t) { a.ReadFromString(t); });

	// A shape-action list.
	{
		shape_actions first;
		first.read(text, 0, false);
		const cstring once = first.text();
		shape_actions second;
		second.read(once, 0, false);
		same("shape actions", once, second.text());
		first.clear(true);
		second.clear(true);
	}

	// A group list: its names written as a list read back as the same names.
	{
		const cstring list = tablelists::list_of(tablelists::names(text));
		same("group list", list, tablelists::list_of(tablelists::names(list)));
		for (const cstring& n : tablelists::names(text))
			if (!tablelists::member(list, n))
				same("group member", n, std::string());
	}

	// The ident mappings and the group colour of a cell.
	static table_place place;
	tableattrs::set_cellattr(place.t, 0, 0, kIdentMappings, 0, text, idtype());
	cellinfo ci(place.t, 0, 0, false);
	ci.read_identmappings();
	ci.write_identmappings();
	const std::string written = [&] {
		int32 v = 0;
		cstring s;
		idtype id;
		tableattrs::get_cellattr(place.t, 0, 0, kIdentMappings, v, s, id);
		return std::string(s);
	}();
	ci.read_identmappings();
	ci.write_identmappings();
	int32 v = 0;
	cstring again;
	idtype id;
	tableattrs::get_cellattr(place.t, 0, 0, kIdentMappings, v, again, id);
	same("ident mappings", written, again);

	DataLinkTableAttr colour(nullptr);
	colour.SetSlot(kGroupColor, 0, text, idtype());
	colour.GetSlot(kGroupColor, v, again, id);

	// The function variables a cell stores: from the second text on the
	// text stays the same (a value's "//" is not written escaped, so the
	// first read may split it once more).
	{
		typedef CellFunctionVariableUtils U;
		const cstring once = U::cellFuncVarsToString(U::stringToCellFuncVars(text), true);
		const cstring twice = U::cellFuncVarsToString(U::stringToCellFuncVars(once), true);
		same("cell function variables", twice, U::cellFuncVarsToString(U::stringToCellFuncVars(twice), true));
		U::splitToken(text);
		cstring copy = text;
		statement::pragma_vars lines;
		statement::clean_pragmavars(copy, &lines);
		for (statement::pragma_var* l = lines.first(); l; l = lines.next())
			U::argumentToCellFuncVars(l->name, l->values, place.t, 0, 0, 1, CellFunctionVariable::kRowAction);
	}
	statement_kind kind = statement::kUndef;
	ci.prepare_action(cellinfo::kRow, text, kind);
	return 0;
}

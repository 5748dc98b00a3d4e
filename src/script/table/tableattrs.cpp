// The slots of the data-driven attribute records of tables and cells.

#include "script/table/tableattrs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tables/ctableattr.h"

namespace tableattrs {

namespace {

// Makes a text fit inside one slot line: each delimiter gets a backslash in front, so "a;b" is
// stored as "a\;b" and fields() does not split there.
std::string escape(const std::string& s)
{
	std::string out;
	for (char ch : s) {
		// The angle brackets too: the record is written inside a tag of
		// tagged text.
		if (ch == '\\' || ch == ';' || ch == '<' || ch == '>')
			out += '\\';
		// A backslash before a raw line end would not help, because lines_of() cuts at each line
		// end without looking at what precedes it. It is therefore stored as a backslash and the
		// letter n.
		if (ch == '\n') {
			out += "\\n";
			continue;
		}
		out += ch;
	}
	return out;
}

// The fields of one slot line behind "=", split at unescaped ";" and
// unescaped.
std::vector<std::string> fields(const std::string& s)
{
	// Starts with one empty field, so the caller can use f[0] even when nothing follows the "=".
	std::vector<std::string> out(1);
	for (size_t i = 0; i < s.size(); ++i) {
		// A backslash that is the last character has nothing to escape and is kept as plain text.
		if (s[i] == '\\' && i + 1 < s.size()) {
			++i;
			out.back() += s[i] == 'n' ? '\n' : s[i];
		} else if (s[i] == ';') {
			out.emplace_back();
		} else {
			out.back() += s[i];
		}
	}
	return out;
}

// Splits at raw line ends. An empty record gives no lines, and a line end at the very end of the
// record adds no empty last line.
std::vector<std::string> lines_of(const std::string& record)
{
	std::vector<std::string> lines;
	size_t from = 0;
	while (from < record.size()) {
		const size_t end = record.find('\n', from);
		lines.push_back(record.substr(from, end == std::string::npos ? std::string::npos : end - from));
		if (end == std::string::npos)
			break;
		from = end + 1;
	}
	return lines;
}

bool is_slot_line(const std::string& line, int32 which)
{
	// The "=" belongs to the key: without it a search for slot 1 would also match the line of slot
	// 14.
	const std::string key = std::to_string(which) + "=";
	return line.compare(0, key.size(), key) == 0;
}

}  // namespace

// The first line of the slot decides. When there is none, out keeps what the caller had in it.
bool read_slot(const cstring& record, int32 which, slot& out)
{
	for (const std::string& line : lines_of(record)) {
		if (!is_slot_line(line, which))
			continue;
		// Cuts at the first "=", so further "=" characters in the texts need no escaping.
		const std::vector<std::string> f = fields(line.substr(line.find('=') + 1));
		// Clears old contents first, since a line with fewer than four fields fills only part of
		// the slot.
		out = slot();
		out.value = std::strtoll(f[0].c_str(), nullptr, 10);
		if (f.size() > 1) {
			// Numbers that are absent from the id list stay 0, as sscanf stops at the first one it
			// cannot read.
			long v[4] = {0, 0, 0, 0};
			std::sscanf(f[1].c_str(), "%ld,%ld,%ld,%ld", &v[0], &v[1], &v[2], &v[3]);
			out.id = idtype(static_cast<SInt32>(v[0]), static_cast<SInt32>(v[1]), static_cast<SInt32>(v[2]),
				static_cast<SInt32>(v[3]));
		}
		if (f.size() > 2)
			out.id.s1 = cstring(f[2]);
		if (f.size() > 3)
			out.text = cstring(f[3]);
		return true;
	}
	return false;
}

// Rebuilds the record with the slot's line replaced where it stood and the other slots' lines
// copied unread. A slot not yet held goes to the end: "7=1;0,0,0,0;;" plus slot 14 with value 2, a
// zero id and empty texts gains the line "14=2;0,0,0,0;;".
cstring write_slot(const cstring& record, int32 which, const slot& in)
{
	std::string out;
	const std::string line = std::to_string(which) + "=" + std::to_string(in.value) + ";" + std::to_string(in.id.l1) +
		"," + std::to_string(in.id.l2) + "," + std::to_string(in.id.l3) + "," + std::to_string(in.id.l4) + ";" +
		escape(in.id.s1) + ";" + escape(in.text);
	bool done = false;
	for (const std::string& l : lines_of(record)) {
		if (!out.empty())
			out += '\n';
		// Only the first line of the slot is replaced. That is the one read_slot() finds, so a
		// later duplicate does not hide the new value.
		if (is_slot_line(l, which) && !done) {
			out += line;
			done = true;
		} else {
			out += l;
		}
	}
	if (!done)
		out += (out.empty() ? "" : "\n") + line;
	return cstring(out);
}

namespace {

// Finds the table's attribute object; with make, a missing one is created with an empty text and
// put into the model's property list. Readers pass false, so that asking for a slot never changes
// the table.
cdatalinkattr* table_record(ctablemodel* t, bool make)
{
	if (!t)
		return nullptr;
	auto* w = dynamic_cast<ctableattr*>(t->fProperties.find(IID_IDATALINKTABLETABLEATTR));
	if (!w && make) {
		w = new ctableattr(cstring());
		t->fProperties.insert(w);
	}
	return w ? w->get_value() : nullptr;
}

// Same scheme as table_record(), on the property list of one cell. With make it creates the
// record, but not the cell.
cdatalinkattr* cell_record(ctablemodel* t, int32 row, int32 col, bool make)
{
	ccell* cell = t ? t->GetCell(row, col) : nullptr;
	if (!cell)
		return nullptr;
	auto* w = dynamic_cast<ctablecellattr*>(cell->fProperties.find(IID_IDATALINKTABLEATTR));
	if (!w && make) {
		w = new ctablecellattr(cstring());
		cell->fProperties.insert(w);
	}
	return w ? w->get_value() : nullptr;
}

// A null record ends the test before rec->fText is touched.
int32 get_from(cdatalinkattr* rec, int32 which, slot& out) { return rec && read_slot(rec->fText, which, out) ? 0 : -1; }

int32 set_into(cdatalinkattr* rec, int32 which, const slot& in)
{
	if (!rec)
		return -1;
	rec->fText = write_slot(rec->fText, which, in);
	return 0;
}

}  // namespace

int32 get_table_slot(ctablemodel* t, int32 which, slot& out) { return get_from(table_record(t, false), which, out); }
int32 set_table_slot(ctablemodel* t, int32 which, const slot& in) { return set_into(table_record(t, true), which, in); }
int32 get_cell_slot(ctablemodel* t, int32 row, int32 col, int32 which, slot& out)
{
	return get_from(cell_record(t, row, col, false), which, out);
}
int32 set_cell_slot(ctablemodel* t, int32 row, int32 col, int32 which, const slot& in)
{
	return set_into(cell_record(t, row, col, true), which, in);
}

// On failure out is emptied, so a caller that ignores the result does not go on with an old text.
int32 get_cell_string(ctablemodel* t, int32 row, int32 col, int32 which, cstring& out)
{
	slot s;
	const int32 e = get_cell_slot(t, row, col, which, s);
	out = e == 0 ? s.text : cstring();
	return e;
}

// Any other ASCII character separates names, and several in a row give no empty names: "red,
// blue_2;x" yields red, blue_2 and x.
std::vector<cstring> group_tokens(const cstring& list)
{
	std::vector<cstring> names;
	std::string cur;
	for (char ch : static_cast<const std::string&>(list)) {
		// isalnum() is undefined for negative values, which a plain char can hold. Bytes from 0x80
		// up are accepted before it is asked, which keeps multi-byte characters whole.
		const unsigned char u = static_cast<unsigned char>(ch);
		if (u >= 0x80 || std::isalnum(u) || ch == '_') {
			cur += ch;
		} else if (!cur.empty()) {
			names.emplace_back(cur);
			cur.clear();
		}
	}
	if (!cur.empty())
		names.emplace_back(cur);
	return names;
}

// False also for a cell whose group slot cannot be read and for an empty list of names.
bool group_member(ctablemodel* t, int32 row, int32 col, const std::vector<cstring>& names)
{
	cstring groups;
	if (get_cell_string(t, row, col, kGroups, groups) != 0)
		return false;
	const std::vector<cstring> own = group_tokens(groups);
	return std::any_of(names.begin(), names.end(),
		[&](const cstring& n) { return std::find(own.begin(), own.end(), n) != own.end(); });
}

}  // namespace tableattrs

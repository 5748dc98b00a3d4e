// Script value types through script runs: integer, float, id and rectangle
// lists, each case a script body and the output it prints.

#include <gtest/gtest.h>

#include <string>

#include "script/interpreter/cscript.h"
#include "sdk/calert.h"

using namespace script;

namespace {

// Checks the script built-ins for lists, rectangles, ids and elements by running small programs
// and comparing what they print with an exact text. A test fills a local table of body and output
// pairs and hands it to run_cases, which passes one body at a time to run_body. There the body
// becomes main of a fresh interpreter, so handles and cursors never carry over from one row to the
// next. The alert switches and cinterpreter::stErrDescr are static and do outlive a row. A failed
// run adds an error suffix to its output, so a row checks success and text in one comparison.
struct listcase {
	// Statements only: run_body adds the braces and the final return. Neighbouring literals join
	// with nothing between them, so a statement split over two of them needs its own blank.
	const char* body;
	// Compared to the last character, so a trailing blank printed by the body must stand here too.
	const char* out;
};

// Runs body as main's, after prelude (functions the cases share).
std::string run_body(const std::string& body, const std::string& prelude)
{
	// Alerts that are shown go to the terminal, the stream captured below, and would mix with the
	// script's own output. The switch is process-wide and stays off after the return.
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	// The second and third arguments come back to the error handler as its name and id; the
	// handler here leaves both unused.
	cscript s(1 << 16, "", -2000);
	// Must be set before run. It keeps only the description, and a later message overwrites an
	// earlier one; the text is read back only when run reports failure.
	s.error_handler = [](const std::string&, int32_t, int, const std::string& d, int) { cinterpreter::stErrDescr = d; };
	// Googletest allows one stdout capture at a time, so this call and GetCapturedStdout must stay
	// paired, with no return between them.
	testing::internal::CaptureStdout();
	// The prelude comes before main so that the body can call its functions, such as p in the
	// rectangle and id tests. The result is kept rather than tested at once, because the capture
	// has to be ended on failure as well.
	const bool ok = s.run(prelude + "int main () { " + body + " return 0; }", false);
	std::string out = testing::internal::GetCapturedStdout();
	// Output printed before the failure is kept: a body that prints "1 " and then fails gives "1
	// [error ...]", which shows how far it came.
	return ok ? out : out + "[error " + cinterpreter::stErrDescr + "]";
}

// The array arrives as a plain pointer, so the caller has to pass its length; the tests take it
// from std::size, and a new row needs no other edit.
void run_cases(const listcase* cases, size_t n, const std::string& prelude = std::string())
{
	// EXPECT_EQ lets the loop go on after a mismatch, so one broken row does not hide the others.
	// The body is printed with the failure, as the rows have no names.
	for (size_t i = 0; i < n; ++i)
		EXPECT_EQ(run_body(cases[i].body, prelude), cases[i].out) << cases[i].body;
}

}  // namespace

// Many rows call several cursor functions inside one printf, so they rely on the script evaluating
// arguments from left to right. In the first row the list is 10, 20, 30 with the cursor past the
// end: next gives 0 and prev steps back to 30. Then first gives 10, next gives 20, 30, 0 and again
// 0, and prev still finds 30, so repeated steps past the end do not move the cursor further.
TEST(ScriptLists, Integers)
{
	// Positions outside the list append on insert: 1, then 7 at -5, 8 at 99 and 9 at 0 give 9, 1,
	// 7, 8. By default remove takes out all equal values, so 5, 1, 5 shrinks to length 1. A final
	// 1 makes add_all empty its source, and adding a list to itself doubles it once. After a
	// failed lookup with a final 1 the cursor stands on the first entry, so next gives 2; in the
	// 64-bit list a failed get leaves the cursor at 30, so prev gives 20.
	const listcase cases[] = {
		// the clist cursor: past the end at first
		{"List l = list::alloc (); list::append (l, 10); list::append (l, 20); list::append (l, 30);"
		 "printf (\"%d %d \", list::next (l), list::prev (l));"
		 "printf (\"%d %d %d %d %d %d\", list::first (l), list::next (l), list::next (l), list::next (l), list::next (l), "
		 "list::prev (l));",
			"0 30 10 20 30 0 0 30"},
		{"List l = list::alloc (); printf (\"%d %d %d %d\", list::first (l), list::last (l), list::first (0), list::get (0, 1));",
			"0 0 0 -1"},
		{"List l = list::alloc (); list::append (l, 1); list::append (l, 2); list::append (l, 3);"
		 "printf (\"%d %d \", list::get (l, 5), list::get (l, 5, 1)); printf (\"%d \", list::next (l));"
		 "printf (\"%d %d \", list::get_pos (l, 9, 1), list::next (l)); printf (\"%d\", list::get_pos (l, 3));",
			"0 0 2 -1 2 2"},
		{"List l = list::alloc (); list::append (l, 1); list::insert (l, 7, -5); list::insert (l, 8, 99); list::insert (l, 9, 0);"
		 "printf (\"%s\", list::to_xml (l, \"r\", \"t\"));",
			"<r xsi:type=\"t\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
			"xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><item>9</item><item>1</item><item>7</item><item>8</item></r>"},
		{"List l = list::alloc (); list::append (l, 5); list::append (l, 1); list::append (l, 5);"
		 "printf (\"%d %d %d \", list::remove (l, 5), list::length (l), list::remove (l, 9, 0));"
		 "printf (\"%d %d %d\", list::remove_pos (l, -1), list::remove_pos (l, 1), list::remove_pos (l, 0));",
			"1 1 0 0 0 1"},
		{"List l = list::alloc (); list::append (l, 3); list::append (l, -1); list::append (l, 2); list::sort (l, 1);"
		 "printf (\"%d %d %d \", list::first (l), list::next (l), list::next (l)); list::sort (l);"
		 "printf (\"%d %d %d\", list::prev (l), list::first (l), list::sort (0));",
			"3 2 -1 0 -1 -1"},
		{"List l = list::new (3, 7); printf (\"%d \", list::new (42));"
		 "printf (\"%d %d %d %d\", list::classid (l), list::index (l), list::complete (l), list::length (l));",
			"0 3 1 1 0"},
		{"List l = list::alloc (); char b[8]; list::append (l, 42);"
		 "printf (\"%d \", list::gettext (l, 0, \"\", b)); printf (\"%s %d %f %d\", list::gettext (l, 0, \"x\", b), "
		 "list::getint (l, 0, \"x\"), list::getfloat (l, 0, \"x\"), list::getint (l, 3, \"x\"));",
			"0 42 42 42.0000 0"},
		{"List a = list::alloc (); List b = list::alloc (); list::append (a, 1); list::append (b, 2);"
		 "printf (\"%d %d \", list::add_all (a, b, 1), list::add_all (a)); list::add_all (a, a);"
		 "printf (\"%d %d %d\", list::length (a), list::length (b), list::get (a, 3));",
			"0 1115 4 0 2"},
		{"List l = list::alloc (); list::release (l); printf (\"%d %d\", list::length (l), list::append (l, 1));", "0 0"},
		// the 64-bit list: a cursor position from 0
		{"List64 l = list64::alloc (); list64::append (l, 10); list64::append (l, 20); list64::append (l, 30);"
		 "printf (\"%d %d %d %d \", list64::next (l), list64::first (l), list64::last (l), list64::next (l));"
		 "printf (\"%d %d %d \", list64::prev (l), list64::get (l, 5, 1), list64::get_pos (l, 20)); printf (\"%d\", list64::prev (l));",
			"20 10 30 0 30 0 1 20"},
		{"List64 l = list64::alloc (); printf (\"%d %d %d \", list64::first (l), list64::last (l), list64::prev (l));"
		 "list64::append (l, 2); list64::append (l, 9); list64::append (l, 2); list64::sort (l, 1);"
		 "printf (\"%d %d %d %d\", list64::get (l, 0), list64::remove (l, 2), list64::length (l), list64::open_tree (3));",
			"0 0 0 9 1 1 1115"},
		// the panel reload of all three list kinds has no panel to fill and
		// answers 0, unlike the placeholder panel's own unsupported row
		{"List l = list::alloc (); list::append (l, 4);"
		 "printf (\"%d %d %d %d \", list::reload (), list::reload (3, 1), list64::reload (1), stringlist::reload (0, 1));"
		 "printf (\"%d %d\", list::length (l), placeholder::reload_panel ());",
			"0 0 0 0 1 -1199"},
	};
	run_cases(cases, std::size(cases));
}

// Float lists answer get on an empty list with a very large number, since 0 could be a real entry;
// the rows test it only as greater than 1000000. A position outside the list gives remove_pos a
// plain 0.0 instead. Here insert takes the position before the value, the reverse of the integer
// list, and returns the value it stored.
TEST(ScriptLists, Floats)
{
	// The script's %f prints four decimals while to_xml writes six, hence 4.0000 beside 3.000000.
	// An item that is no number, the x, is read as 0 and still counts as an entry. A root name of
	// 0 falls back to floats, and an integer appended to the list is widened, so 2 prints as
	// 2.0000.
	const listcase cases[] = {
		{"FloatList l = floatlist::alloc (); printf (\"%d %d\", floatlist::first (l) == floatlist::last (0), "
		 "floatlist::get (l, 0) > 1000000.0);",
			"1 1"},
		{"FloatList l = floatlist::alloc (); floatlist::append (l, 1.0); floatlist::append (l, 3.0); floatlist::append (l, 2.0);"
		 "printf (\"%f \", floatlist::insert (l, 0, 4.0)); printf (\"%f %f \", floatlist::remove_pos (l, 7), "
		 "floatlist::remove_pos (l, -1)); printf (\"%f \", floatlist::remove_pos (l, 0)); floatlist::sort (l, 1);"
		 "printf (\"%s\", floatlist::to_xml (l, \"v\"));",
			"4.0000 0.0000 0.0000 4.0000 <v xsi:type=\"cscript-floats\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
			"xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><item>3.000000</item><item>2.000000</item><item>1.000000</item></v>"},
		{"FloatList l = floatlist::from_xml (\"<f><item>0.1</item><item>x</item></f>\"); FloatList m = floatlist::alloc ();"
		 "printf (\"%d %d \", floatlist::add_all (m, l, 1), floatlist::add_all (m)); printf (\"%d %d \", floatlist::length (m), "
		 "floatlist::length (l)); printf (\"%s\", floatlist::to_xml (m, 0, \"x\"));",
			"0 -1 2 0 <floats xsi:type=\"x\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
			"xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><item>0.100000</item><item>0.000000</item></floats>"},
		{"FloatList l = floatlist::alloc (); floatlist::append (l, 2); printf (\"%f %d %d\", floatlist::get (l, 0), "
		 "floatlist::insert (l, 1) > 1000000.0, floatlist::clear (l) + floatlist::length (l));",
			"2.0000 1 1"},
	};
	run_cases(cases, std::size(cases));
}

// One number makes a square at the origin, two give width and height, four give the edges; three
// or five give no rectangle but 0. A negative inset grows the rectangle. Centring keeps the size:
// -5 -5 105 55 is 110 by 60, so around 200, 100 it becomes 145 70 255 130. The aspect ratio is
// height over width, 40 / 90 = 0.4444, and 0 for a zero width.
TEST(ScriptLists, Rects)
{
	// P prints a rectangle's edges.
	const std::string P = "int p (Rect r) { printf (\"%.0f %.0f %.0f %.0f|\", rect::left (r), rect::top (r), rect::right (r), "
	                      "rect::bottom (r)); return 0; } ";
	// Touching edges count as intersecting, yet their intersection has no area and leaves the
	// target all zero. An empty rectangle adds nothing to a union, and an inverted one nothing to
	// a bounding box. Distances fit the nearest corner even from inside: from 5, 5 it is the root
	// of 50, 7.0711. Area keeps its sign, and set_left leaves the right edge in place. In the list
	// b, r, r, zero, get_pos answers 2 although an equal entry stands at 1. A handle to an entry
	// reads as zeros once clear has freed it.
	const listcase cases[] = {
		{"p (rect::alloc (10.0)); p (rect::alloc (10.0, 20.0)); p (rect::alloc ()); printf (\"%d %d\", rect::alloc (1.0, 2.0, 3.0), "
		 "rect::alloc (1.0, 2.0, 3.0, 4.0, 5.0));",
			"0 0 10 10|0 0 10 20|0 0 0 0|0 0"},
		{"Rect r = rect::alloc (0.0, 0.0, 100.0, 50.0); Rect q = rect::clone (r); rect::inset (r, 5.0, 5.0); p (r);"
		 "rect::inset (q, -5.0, -5.0); p (q); rect::center_on (q, 200.0, 100.0); p (q); printf (\"%f %f\", "
		 "rect::aspect_ratio (r), rect::aspect_ratio (rect::alloc (0.0, 10.0)));",
			"5 5 95 45|-5 -5 105 55|145 70 255 130|0.4444 0.0000"},
		{"Rect a = rect::alloc (0.0, 0.0, 10.0, 10.0); Rect b = rect::alloc (10.0, 0.0, 20.0, 10.0); Rect d = rect::alloc (1.0);"
		 "printf (\"%d %d \", rect::intersect (a, b), rect::intersection (d, a, b)); p (d); rect::union_ (d, b, rect::clone ()); "
		 "p (d); printf (\"%d %d %d\", rect::intersection (d, a), rect::union_ (d, a, 0), rect::intersect (a, 0));",
			"1 0 0 0 0 0|10 0 20 10|1115 -1 0"},
		{"Rect a = rect::alloc (0.0, 0.0, 10.0, 10.0); printf (\"%f %f %f %d %d\", rect::distance_to (a, 5.0, 5.0), "
		 "rect::distance_to (a, 20.0, 0.0), rect::area (rect::alloc (-2.0, 3.0)), rect::contains_point (a, 10.0, 10.0), "
		 "rect::contains_point (a, 10.1, 0.0));",
			"7.0711 10.0000 -6.0000 1 0"},
		{"Rect a = rect::alloc (2.0); printf (\"%d %d %d \", rect::set_left (a, 1.0), rect::set_width (a), rect::set_top (0, 1.0)); "
		 "rect::set_height (a, 5.0); rect::move_rel (a, 1.0, 1.0); p (a); rect::move_to (a, 0, 0); p (a); "
		 "printf (\"%f %f %d\", rect::xcenter (a), rect::ycenter (a), rect::move_to (a, 1.0));",
			"0 1115 -1 2 1 3 6|0 0 1 5|0.5000 2.5000 1115"},
		// lists: search by value, removal to the run, bounding box
		{"RectList l = rectlist::alloc (); Rect r = rect::alloc (1.0); Rect b = rect::alloc (9.0);"
		 "rectlist::append (l, r); rectlist::insert (l, 0, b); rectlist::append (l, r); rectlist::insert_by_value (l, -3, 0.0, 0.0, 0.0, 0.0);"
		 "printf (\"%d %d %d \", rectlist::length (l), rectlist::get_pos (l, r), rectlist::get_pos_by_value (l, 0.0, 0.0, 9.0, 9.0));"
		 "printf (\"%d %d \", rectlist::next (l), rectlist::bbox (l, b)); p (b); p (rectlist::remove_pos (l, 1));"
		 "printf (\"%d %d %d\", rectlist::length (l), rectlist::remove_pos (l, 3), rectlist::remove_by_value (l, 0.0, 0.0, 9.0, 9.0) != 0);",
			"4 2 0 0 0 0 0 9 9|0 0 1 1|3 0 1"},
		{"RectList l = rectlist::alloc (); Rect b = rect::alloc (5.0); Rect e; printf (\"%d \", rectlist::bbox (l, b)); p (b); "
		 "rectlist::append_by_value (l, 0.0, 0.0, -1.0, -1.0); rectlist::append_by_value (l, 2.0, 2.0, 4.0, 4.0); "
		 "e = rectlist::first (l); rectlist::bbox (l, b); p (b); printf (\"%d \", rectlist::clear (l)); p (e); "
		 "printf (\"%d %d\", rectlist::length (l), rectlist::get (l, 0));",
			"-1 0 0 0 0|2 2 4 4|1 0 0 0 0|0 0"},
		// the run's end frees lists and entry handles in either order of their slots
		{"Rect d = rect::alloc (); RectList l = rectlist::alloc (); RectList m; rect::release (d); "
		 "printf (\"%d \", rectlist::append_by_value (l, 0.0, 0.0, 1.0, 1.0) != 0); m = rectlist::alloc (); "
		 "rectlist::append_by_value (m, 0.0, 0.0, 2.0, 2.0); p (rectlist::first (m));",
			"1 0 0 2 2|"},
	};
	run_cases(cases, std::size(cases), P);
}

// Two missing ids are equal, but an id and a missing one are not. The string id takes part in the
// comparison, so equal numbers alone are not enough. In a text split by #, record_id is the part
// before the first mark and group_id the part between the first and the second: "a#b#c" gives a
// and b, while "a##c" has an empty group and c as its entity id.
TEST(ScriptLists, Ids)
{
	// P prints an id's numbers and string id.
	const std::string P = "int p (IDType i) { printf (\"%d %d %d %d '%s'|\", idtype::id (i), idtype::id2 (i), idtype::id3 (i), "
	                      "idtype::id4 (i), idtype::stringid (i)); return 0; } ";
	// Lists store copies, which is why remove with the original handle finds nothing while
	// get_pos, comparing contents, answers 0. An append of three numbers without a string id is
	// refused and leaves the length at 4. Sorting keeps equal ids in their order: from c, b, a,
	// key 1 descending gives b, a, c, as b and a both have id 2. Reading XML skips foreign
	// elements such as x, and get_from_panel empties the list even when it has nothing to put in.
	const listcase cases[] = {
		{"p (idtype::alloc ()); p (idtype::alloc (1, 2, 3, \"s\")); p (idtype::alloc_4i (1, 2, 3, 4)); p (idtype::clone ());"
		 "printf (\"%d %d %d\", idtype::alloc (1, 2, 3, \"s\", 5), idtype::alloc_4i (1, 2, 3), idtype::id (0));",
			"0 0 0 0 ''|1 2 3 0 's'|1 2 3 4 ''|0 0 0 0 ''|0 0 0"},
		{"IDType a = idtype::alloc (1, 2, 3, \"s\"); IDType b = idtype::clone (a); IDType x = idtype::from_xml (idtype::to_xml (a));"
		 "printf (\"%d %d %d %d \", idtype::is_equal (a, b), idtype::is_equal (a, x), idtype::is_equal (0, 0), idtype::is_equal (a, 0));"
		 "idtype::set_id2 (b, 9); printf (\"%d %d %d \", idtype::is_equal (a, b), idtype::set_id (b), idtype::set_id (0, 1));"
		 "idtype::copy (b, x); idtype::set_stringid (b, \"t\"); p (b); printf (\"%d\", idtype::is_equal (b, idtype::alloc_4i (1, 2, 3, 0)));",
			"1 0 1 0 0 1115 406 1 2 3 0 't'|0"},
		{"printf (\"[%s|%s|%s] \", idtype::record_id (\"a#b#c\"), idtype::group_id (\"a#b#c\"), idtype::entity_class (\"a#b#c\"));"
		 "printf (\"[%s|%s] \", idtype::record_id (\"#g\"), idtype::group_id (\"#g\")); printf (\"[%s|%s] [%s]\", "
		 "idtype::group_id (\"a##c\"), idtype::entity_id (\"a##c\"), idtype::parent_entity_class (\"\"));",
			"[a|b|] [|g] [|c] []"},
		{"IDType x = idtype::from_xml (\"<r><id>0x10</id><stringId>&lt;q</stringId><groupName>g</groupName></r>\");"
		 "p (x); printf (\"%d %d \", idtype::from_xml (\"no\"), idtype::from_xml (0)); printf (\"%s\", idtype::to_xml (x, \"v\"));",
			"16 0 0 0 '<q'|0 0 <v xsi:type=\"cscript-idtype\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
			"xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><id>16</id><id2>0</id2><id3>0</id3><stringId>&lt;q</stringId>"
			"<groupName/></v>"},
		// lists: copies in, equality against identity, positions, sorting
		{"IDTypeList l = idtypelist::alloc (); IDType a = idtype::alloc (5, 0, 0, \"b\"); IDType e;"
		 "idtypelist::append (l, a); idtypelist::append (l, 3, 0, 0, \"c\"); idtypelist::insert (l, -5, 4, 0, 0, \"a\");"
		 "idtypelist::insert (l, 0, a); printf (\"%d %d \", idtypelist::append (l, 1, 2, 3), idtypelist::length (l));"
		 "printf (\"%d %d %d \", idtypelist::remove (l, a), idtypelist::get_pos (l, a), idtypelist::get_pos (l, a, 1));"
		 "p (idtypelist::next (l)); e = idtypelist::remove_pos (l, 1); p (e); p (idtypelist::get (l, 9, 1));"
		 "printf (\"%d\", idtypelist::length (l));",
			"0 4 0 0 0 5 0 0 0 'b'|5 0 0 0 'b'|0 0 0 0 ''|3"},
		{"IDTypeList l = idtypelist::alloc (); IDType i; idtypelist::append (l, 2, 0, 0, \"b\"); idtypelist::append (l, 1, 0, 0, \"c\");"
		 "idtypelist::append (l, 2, 0, 0, \"a\"); idtypelist::sort (l, 9); for (i = idtypelist::first (l); i; i = idtypelist::next (l)) "
		 "printf (\"%s\", idtype::stringid (i)); idtypelist::sort (l, 4, 1); for (i = idtypelist::first (l); i; "
		 "i = idtypelist::next (l)) printf (\"%s\", idtype::stringid (i)); idtypelist::sort (l, 1, 1); for (i = idtypelist::first (l); "
		 "i; i = idtypelist::next (l)) printf (\"%s\", idtype::stringid (i)); printf (\" %d\", idtypelist::sort (0));",
			"cbacbabac -1"},
		{"IDTypeList l = idtypelist::from_xml (\"<rs><recordid><id>1</id></recordid><x/><recordid><stringId>s</stringId></recordid></rs>\");"
		 "printf (\"%d %s %d \", idtypelist::length (l), idtypelist::to_xml (l, \"q\", \"t\"), idtypelist::length (idtypelist::from_xml (\"-\")));"
		 "printf (\"%d %d %d\", idtypelist::get_from_panel (l), idtypelist::length (l), idtypelist::clear (0));",
			"2 <q xsi:type=\"t\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
			"<recordid><id>1</id><id2>0</id2><id3>0</id3><stringId/><groupName/></recordid><recordid><id>0</id><id2>0</id2><id3>0</id3>"
			"<stringId>s</stringId><groupName/></recordid></q> 0 0 0 0"},
		// an id the list gives up without freeing stays valid; one it frees reads as missing
		{"IDTypeList l = idtypelist::alloc (); IDType k; IDType f; idtypelist::append (l, 7, 0, 0, \"k\"); "
		 "idtypelist::append (l, 8, 0, 0, \"f\"); k = idtypelist::first (l); idtypelist::clear (l, 0); idtypelist::append (l, 9, 0, 0, \"\"); "
		 "f = idtypelist::first (l); idtypelist::clear (l); idtype::release (k); printf (\"%d %d %d\", idtype::id (k), idtype::id (f), "
		 "idtypelist::add_all (l));",
			"0 0 1115"},
		// the string id is the id's own text: it lives as long as the id, and
		// shows the id's current string id
		{"IDType a = idtype::alloc (1, 0, 0, \"a\"); IDType b = idtype::alloc (2, 0, 0, \"b\"); IDType c = idtype::alloc (3, 0, 0, \"c\"); "
		 "char* t = idtype::stringid (a); printf (\"%s%s%s \", idtype::stringid (a), idtype::stringid (b), idtype::stringid (c)); "
		 "idtype::set_stringid (a, \"A\"); printf (\"%s [%s] \", t, idtype::stringid (0)); idtype::release (a); "
		 "printf (\"%s%s\", idtype::stringid (b), idtype::stringid (c));",
			"abc A [] bc"},
		// an element's string id and format string are its own texts as well
		{"Element a = element::alloc (1, 0, 0, \"sa\"); Element b = element::alloc (2, 0, 0, \"sb\"); "
		 "element::set_formatstring (a, \"fa\"); element::set_formatstring (b, \"fb\"); printf (\"%s%s %s%s %s%s [%s]\", "
		 "element::formatstring (a), element::formatstring (b), element::stringid (a), element::stringid (b), "
		 "element::stringid (a), element::formatstring (a), element::formatstring (0));",
			"fafb sasb safa []"},
		{"printf (\"%s %s\", idtype::record_id (\"a#b\"), idtype::group_id (\"a#b\"));", "a b"},
	};
	run_cases(cases, std::size(cases), P);
}

// Every typed list answers a call with too few arguments with its own value
// (the row's, checked before the call), and reads a float given for an
// integer argument by the one conversion rule (cut toward zero).
TEST(ScriptLists, TooFewArgumentsAndFloatArguments)
{
	// The answers differ by function and list kind, so they cannot be folded into one: add_all
	// gives 1115 for most kinds but -1 for float lists. In the sort rows, key 2.9 is read as 2 and
	// puts the entry with id2 5 first, so id 2 prints. The flag 0.5 becomes 0, which means
	// ascending; taken as true it would print 2 again instead of 1.
	const listcase cases[] = {
		{"List l = list::alloc (); printf (\"%d %d %d %d %d %d\", list::get (l), list::get_pos (l), list::append (l), "
		 "list::remove_pos (l), list::add_all (l), list::getint (l, 0));",
			"-1 -1 0 0 1115 0"},
		{"StringList l = stringlist::alloc (); printf (\"%d %d %d %d\", stringlist::get_pos (l), stringlist::insert (l), "
		 "stringlist::add_all (l), stringlist::remove_pos (l));",
			"-1 0 1115 0"},
		{"KeyValues k = keyvalues::alloc (); printf (\"%d %d %d %d\", keyvalues::put (k, \"a\"), keyvalues::contains (k), "
		 "keyvalues::clear (), keyvalues::add_all (k));",
			"1115 1115 1115 1115"},
		{"FloatList l = floatlist::alloc (); printf (\"%d %d %d %d\", floatlist::get (l) > 1000000.0, "
		 "floatlist::remove_pos (l) > 1000000.0, floatlist::get_pos (l), floatlist::add_all (l));",
			"1 1 -1 -1"},
		{"IDTypeList l = idtypelist::alloc (); RectList r = rectlist::alloc (); printf (\"%d %d %d %d\", "
		 "idtypelist::get (l), idtypelist::add_all (l), rectlist::remove_pos (r), rectlist::get_pos_by_value (r, 1.0));",
			"0 1115 0 -1"},
		// sort keys and flags given as floats
		{"IDTypeList l = idtypelist::alloc (); idtypelist::append (l, 1, 9, 0, \"\"); idtypelist::append (l, 2, 5, 0, \"\");"
		 "idtypelist::sort (l, 2.9); printf (\"%d \", idtype::id (idtypelist::first (l)));"
		 "idtypelist::sort (l, 1.0, 0.5); printf (\"%d\", idtype::id (idtypelist::first (l)));",
			"2 1"},
		{"List l = list::alloc (); list::append (l, 1); list::append (l, 2); list::sort (l, 1.5);"
		 "printf (\"%d \", list::first (l)); list::sort (l, 0.7); printf (\"%d\", list::first (l));",
			"2 1"},
	};
	run_cases(cases, std::size(cases));
}

// An index given as a float reads as every built-in reads an integer from a
// float: cut toward zero (1.9 is 1, -0.5 is 0), never as the float's bits.
TEST(ScriptLists, FloatIndexesCutTowardZero)
{
	// Inserts are followed by reads so that a wrong position shows up as a wrong order. In the
	// float list 1.5, 2.5, position 1.0 takes 9.5 and position 0.6 is cut to 0 for 0.5, giving
	// 0.5, 1.5, 9.5, 2.5; the values themselves are not cut. The last row passes the second
	// argument of gets once as 6 and once as 6.0 and expects the name both times.
	const listcase cases[] = {
		{"List l = list::alloc (); list::append (l, 10); list::append (l, 20); list::append (l, 30);"
		 "printf (\"%d %d %d %d\", list::get (l, 1.0), list::get (l, 1.9), list::get (l, -0.5), list::get (l, 2.5));",
			"20 20 10 30"},
		{"List l = list::alloc (); char b[8]; list::append (l, 7); list::append (l, 8);"
		 "printf (\"%d %s %d\", list::getint (l, 1.5, \"x\"), list::gettext (l, 1.0, \"x\", b), list::getint (l, 0.9, \"x\"));",
			"8 8 7"},
		{"FloatList l = floatlist::alloc (); floatlist::append (l, 1.5); floatlist::append (l, 2.5);"
		 "printf (\"%f %f\", floatlist::get (l, 1.0), floatlist::get (l, 0.7));",
			"2.5000 1.5000"},
		{"StringList l = stringlist::alloc (); char b[8]; stringlist::append (l, \"a\"); stringlist::append (l, \"12\");"
		 "printf (\"%d %s\", stringlist::getint (l, 1.2, \"x\"), stringlist::gettext (l, 0.0, \"x\", b));",
			"12 a"},
		{"FloatList l = floatlist::alloc (); floatlist::append (l, 1.5); floatlist::append (l, 2.5);"
		 "floatlist::insert (l, 1.0, 9.5); floatlist::insert (l, 0.6, 0.5);"
		 "printf (\"%f %f %f %f\", floatlist::get (l, 0), floatlist::get (l, 1), floatlist::get (l, 2), floatlist::get (l, 3));",
			"0.5000 1.5000 9.5000 2.5000"},
		{"StringList l = stringlist::alloc (); stringlist::append (l, \"a\"); stringlist::append (l, \"b\");"
		 "printf (\"%s %s\", stringlist::get (l, 1.0), stringlist::get (l, 0.8));",
			"b a"},
		{"IDTypeList l = idtypelist::alloc (); idtypelist::append (l, 1, 0, 0, \"a\"); idtypelist::append (l, 2, 0, 0, \"b\");"
		 "idtypelist::insert (l, 1.0, 3, 0, 0, \"c\");"
		 "printf (\"%d %d %d\", idtype::id (idtypelist::get (l, 1.0)), idtype::id (idtypelist::get (l, 2.9)), idtype::id (idtypelist::get (l, 0.4)));",
			"3 2 1"},
		{"RectList l = rectlist::alloc (); Rect a = rect::alloc (1.0); Rect b = rect::alloc (2.0);"
		 "rectlist::append (l, a); rectlist::append (l, a); rectlist::insert (l, 1.0, b); rectlist::insert_by_value (l, 0.7, 0.0, 0.0, 4.0, 4.0);"
		 "printf (\"%f %f %f\", rect::right (rectlist::get (l, 0.2)), rect::right (rectlist::get (l, 1.9)), rect::right (rectlist::get (l, 2.0)));",
			"4.0000 1.0000 2.0000"},
		{"ElementList l = elementlist::alloc (); elementlist::append (l, 1, 0, 0, \"a\"); elementlist::append (l, 2, 0, 0, \"b\");"
		 "elementlist::insert (l, 1.0, 3, 0, 0, \"c\");"
		 "printf (\"%d %d %d \", element::id (elementlist::get (l, 1.0)), element::id (elementlist::get (l, 2.9)), element::id (elementlist::get (l, 0.4)));"
		 "elementlist::remove_pos (l, 1.0); printf (\"%d %d\", elementlist::length (l), element::id (elementlist::get (l, 1)));",
			"3 2 1 2 2"},
		{"PublicationList l = publication::publicationlist::from_xml (\"<a><publication><name>a</name></publication>"
		 "<publication><name>b</name></publication></a>\"); "
		 "printf (\"%s \", publication::gets (publication::publicationlist::get (l, 1.0), 6));"
		 "printf (\"%s\", publication::gets (publication::publicationlist::get (l, 0.6), 6.0));",
			"b a"},
	};
	run_cases(cases, std::size(cases));
}

// Values, not only indexes, follow the one conversion rule: a float given
// where an integer is expected is cut toward zero, an integer given where a
// float is expected is widened, and an in-out variable is read and written
// as its own type.
TEST(ScriptLists, ValuesAndOutArgumentsConvert)
{
	// The first list becomes 5, 7, 5, and removing 5.5 takes out both fives, leaving 7. With the
	// flag 0.4, cut to 0, remove stops after the first match: 3, 4, 3 becomes 4, 3. The id made
	// from -3.5 shows cutting rather than rounding down, which would give -4. For memset both the
	// byte and the count are converted, so 65.9 and 2.0 write two A's and leave xx.
	const listcase cases[] = {
		{"List l = list::alloc (); list::append (l, 7.9); list::insert (l, 5.2, 0); list::append (l, 5.0);"
		 "printf (\"%d %d %d %d \", list::get (l, 0), list::get (l, 1), list::get (l, 2), list::get_pos (l, 7.0));"
		 "list::remove (l, 5.5); printf (\"%d %d\", list::get (l, 0), list::get_pos (l, 5));",
			"5 7 5 1 7 -1"},
		{"List l = list::alloc (); list::append (l, 3); list::append (l, 4); list::append (l, 3);"
		 "list::remove (l, 3.1, 0.4); printf (\"%d %d %d\", list::get (l, 0), list::get (l, 1), list::get_pos (l, -0.2));",
			"4 3 -1"},
		{"IDType i = idtype::alloc_4i (1.9, 2.0, -3.5, 4.2);"
		 "printf (\"%d %d %d %d \", idtype::id (i), idtype::id2 (i), idtype::id3 (i), idtype::id4 (i));"
		 "idtype::set_id (i, 6.7); idtype::set_id4 (i, 8); printf (\"%d %d\", idtype::id (i), idtype::id4 (i));",
			"1 2 -3 4 6 8"},
		{"printf (\"%d %d %s \", bit_and (6.9, 3), bit_or (4.2, 1), itoa (-3.7));"
		 "printf (\"%d %d\", strcmp (\"a\", \"A\", 0.5) == strcmp (\"a\", \"A\", 0), "
		 "strcmp (\"a\", \"A\", 1.0) == strcmp (\"a\", \"A\", 1));",
			"2 5 -3 1 1"},
		{"String s = string::from_float (2); printf (\"%s\", s);", "2.000000"},
		{"char b[8]; strcpy (b, \"xxxx\"); memset (b, 65.9, 2.0); printf (\"%s\", b);", "AAxx"},
	};
	run_cases(cases, std::size(cases));
}

// Ids and elements share their record-id rows; an element copy takes every
// field, and the rows answer for a missing value as each kind always did.
TEST(ScriptLists, IdsAndElementsShareTheirRecordIdRows)
{
	// A successful copy returns its target, so the first row compares handles; a missing target
	// gives 0, a missing source still gives the target. Setters answer 0 on success and 406 for a
	// missing id or element, while ordernumber answers -1 there.
	const listcase cases[] = {
		{"Element a = element::alloc (1, 2, 3, \"r#g\"); Element b = element::alloc (); element::set_templateid (a, 7);"
		 "element::set_classid (a, 8); element::set_formatstring (a, \"f\"); printf (\"%d \", element::copy (b, a) == b);"
		 "printf (\"%d %d %d %s %d %d %s %s \", element::id (b), element::id2 (b), element::id3 (b), element::stringid (b),"
		 "element::templateid (b), element::classid (b), element::formatstring (b), element::group_id (element::stringid (b)));"
		 "printf (\"%d %d %d %d\", element::copy (0, a), element::copy (b, 0) == b, element::release (b), element::release (0));",
			"1 1 2 3 r#g 7 8 f g 0 1 0 0"},
		{"Element e = element::alloc (); IDType i = idtype::alloc (); printf (\"%d %d %d %d \", element::set_id (0, 1),"
		 "element::set_id2 (e, 4), element::set_stringid (0, \"s\"), element::ordernumber (0));"
		 "printf (\"%d %d %d %d %d\", idtype::set_id4 (i, 9), idtype::id4 (i), idtype::set_id3 (i, 5), idtype::id3 (i),"
		 "idtype::set_id4 (0, 1));",
			"406 0 406 -1 0 9 0 5 406"},
	};
	run_cases(cases, std::size(cases));
}

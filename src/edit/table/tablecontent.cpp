// Table cell content: the range of a cell in its story, writing and reading
// cell texts, tagged text and images in cells, clearing cells and copying
// cell content; the data-driven attributes of tables and cells, anchors,
// spans and parents; and the calculations over cell values.

#include "edit/table/tablescript.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/cfile.h"
#include "base/corestate.h"
#include "document/idatabase.h"
#include "edit/table/tableattrs.h"
#include "edit/table/tableparents.h"
#include "items/chierarchy.h"
#include "tables/tablelists.h"
#include "text/cinline.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace table {

namespace {
// Null until set_shape_runner stores a runner. The getter hands the pointer back as it stands, so
// its caller has to allow for null; the reduce and copy runners below work the same way.
shape_runner stShapeRunner = nullptr;
}

void set_shape_runner(shape_runner runner) { stShapeRunner = runner; }
shape_runner get_shape_runner() { return stShapeRunner; }
reduce_runner stReduceRunner = nullptr;
void set_reduce_runner(reduce_runner runner) { stReduceRunner = runner; }
reduce_runner get_reduce_runner() { return stReduceRunner; }
copy_runner stCopyRunner = nullptr;
void set_copy_runner(copy_runner runner) { stCopyRunner = runner; }
copy_runner get_copy_runner() { return stCopyRunner; }

// Finds the range of a cell's text within the story that holds the table. The outputs are preset
// to a null story, start 0 and length -1, so they are defined on each early return.
long get_text_model(const UIDRef& table, long left, long top, ctextmodel*& story, long& start, long& len)
{
	story = nullptr;
	start = 0;
	len = -1;
	ctablemodel* t = model(table);
	if (!t)
		return tableRefErr;
	GridAddress a(static_cast<int32>(top), static_cast<int32>(left));
	if (!justify_cells(table, a))
		return tableIndexErr;
	// A cell covered by a merged neighbour has no range of its own. Start -1 with length 0 sets
	// this case apart from the preset 0 and -1 of the other failures.
	if (!t->IsAnchor(a)) {
		start = -1;
		len = 0;
		return tableTextContainerErr;
	}
	if (!t->GetParent())
		return -1;
	story = t->GetParent();
	int32 l = 0;
	start = story->id_index_of_cell(table, a.row, a.col, l);
	len = l;
	return 0;
}

namespace {

// The cell story at a normalised address; null (err set) when refused.
ctextmodel* cell_story(const UIDRef& table, long left, long top, long& err)
{
	// Rows come first in a grid address, so top goes before left. The error is set ahead of each
	// test: tableIndexErr stands for a missing table as well as a bad address, and -1 for a
	// missing cell or story.
	GridAddress a(static_cast<int32>(top), static_cast<int32>(left));
	err = tableIndexErr;
	ctablemodel* t = model(table);
	if (!t || !justify_cells(table, a))
		return nullptr;
	err = -1;
	ccell* cell = t->GetCell(a.row, a.col);
	// The cell's story, made for a cell that has none yet.
	ctextmodel* story = cell ? dynamic_cast<ctextmodel*>(cell->QueryInterface(IID_ITEXTMODEL)) : nullptr;
	if (story)
		err = 0;
	return story;
}

cstring with_mark(const cstring& txt)
{
	// A text shorter than four characters compares unequal and gets the mark too, so the empty
	// text becomes the bare mark.
	const std::string& s = txt;
	return s.compare(0, 4, "%!TT") == 0 ? txt : cstring("%!TT" + s);
}

}  // namespace

// Writes the new text first and then deletes what it replaces. Start 0 with length -1 replaces the
// whole text, length 0 only inserts, and other lengths delete that many characters behind the
// inserted text.
long set_text(const UIDRef& table, long left, long top, const cstring& txt, long start, long len)
{
	long err = 0;
	ctextmodel* story = cell_story(table, left, top, err);
	if (!story)
		return err;
	const cstring text = with_mark(txt);
	const int32 oldLen = story->GetPrimaryStoryThreadSpan();
	const int32 at = start == 0 && len == -1 ? 0 : static_cast<int32>(std::max(start, 0L));
	// The insertion comes before the deletion, so when it fails the function returns with none of
	// the old text deleted.
	if (const ErrorCode e = story->insert_text(text, at, false, nullptr, false, cstring(), ctextmodel::kLeft); e != 0)
		return e;
	// The inserted length is measured from the growth of the story, because the mark and the tags
	// in the text are not characters of the result. The old span counts as at least 1, for the
	// closing character of an empty story.
	const int32 added = story->GetPrimaryStoryThreadSpan() - std::max<int32>(oldLen, 1);
	// The old text now stands behind the new one, and its closing character has to stay. With
	// "abc" the span is 4; inserting "xy" makes it 6, so 2 were added and 3 characters are deleted
	// from position 2. An old span of 1 leaves nothing to delete.
	if (start == 0 && len == -1)
		return oldLen > 1 ? story->delete_text(std::max<int32>(added, 0), oldLen - 1) : 0;
	if (len == 0)
		return 0;
	return story->delete_text(at + std::max<int32>(added, 0), len < 0 ? -1 : static_cast<int32>(len));
}

// Reads through get_textmodel, not through the QueryInterface call of cell_story, so that reading
// does not make a story. The address is used as given, without being normalised.
long get_text(const UIDRef& table, long left, long top, cstring& txt, int fmt)
{
	txt = cstring();
	ctablemodel* t = model(table);
	ccell* cell = t ? t->GetCell(static_cast<int32>(top), static_cast<int32>(left)) : nullptr;
	if (!cell)
		return -1;
	// A cell whose story was never made holds the empty text.
	ctextmodel* story = cell->get_textmodel();
	if (!story)
		return 0;
	// The span includes the closing character, which is not part of the text: a span of 4 reads 3
	// characters.
	const int32 n = story->GetPrimaryStoryThreadSpan() - 1;
	if (n > 0)
		txt = story->get_text(0, n, fmt == 0 ? ctextmodel::kPlain : ctextmodel::kTaggedText);
	return 0;
}

// Replaces a range of the cell's text, with the range limited to the text that is there. A
// negative start appends at the end and ignores the length.
long insert_taggedtext(const UIDRef& table, long left, long top, const cstring& txt, long start, long len)
{
	long err = 0;
	ctextmodel* story = cell_story(table, left, top, err);
	if (!story)
		return err;
	const long l = std::max<long>(story->GetPrimaryStoryThreadSpan() - 1, 0);
	long s2 = l, l2 = 0;
	if (start >= 0) {
		s2 = std::min(start, l);
		// A negative length reaches to the end of the text. With 10 characters, start 4 gives 6
		// for a length of -1 and also for 20; start 12 is first drawn back to 10, which leaves 0
		// to replace.
		l2 = len < 0 ? l - s2 : len == 0 ? 0 : std::min(len, l - s2);
	}
	return story->replace_text(with_mark(txt), static_cast<int32>(s2), static_cast<int32>(l2), false, cstring(),
		ctextmodel::kRight);
}

long clear(const UIDRef& table, long left, long top, long right, long bottom)
{
	GridArea area(static_cast<int32>(top), static_cast<int32>(left), static_cast<int32>(bottom),
		static_cast<int32>(right));
	if (!justify_cells(table, area))
		return tableIndexErr;
	ctablemodel* t = model(table);
	// Widening comes before the loop because only anchors are cleared. An area that touches just
	// the covered part of a merged cell would otherwise miss its anchor and leave its text
	// standing.
	span(t, area);
	// Each anchor gets the empty text through set_text. The first error ends the walk, and the
	// cells cleared before it stay cleared.
	for (int32 c = area.leftCol; c < area.rightCol; ++c)
		for (int32 r = area.topRow; r < area.bottomRow; ++r)
			if (t->IsAnchor(GridAddress(r, c)))
				if (const long e = set_text(table, c, r, cstring(), 0, -1); e != 0)
					return e;
	return 0;
}

// Builds the tagged text for an inline image, the mark included, so with_mark adds nothing to it
// later. The tag is written only on success; a refused path leaves the caller's string as it was.
long image_tag(const cstring& path, double width, double height, long align, double size, long clipindex,
	long clipflags, bool cliptoframe, double tolerance, double minpath, double clipinset, cstring& tag)
{
	std::string p = path;
	for (char& ch : p)
		if (ch == '\\')
			ch = '/';
	// The tag reader takes a quoted value up to its closing quote and the
	// tag up to its closing bracket: a path with both quotes or a bracket
	// cannot be carried.
	const bool single = p.find('\'') != std::string::npos, dbl = p.find('"') != std::string::npos;
	if ((single && dbl) || p.find_first_of("<>") != std::string::npos) {
		wlog("# table::insertimage : the path '%s' cannot stand in an image tag (quotes or angle brackets)\n",
			p.c_str());
		return fileNotFoundErr;
	}
	// The path is quoted with the kind of quote it does not contain: a/b'c.png goes into double
	// quotes, any path without a single quote into single ones. It is appended outside the format
	// calls, so a percent sign in it stays literal.
	const char q = single ? '"' : '\'';
	std::string s = cstring(nullptr, "%%!TT<in: %lf, %lf, ", width, height);
	s += q + p + q;
	s += cstring(nullptr, ", %ld, %lf", align, size);
	// A negative clipindex leaves out the whole clipping part, and the frame flag, tolerance,
	// minimum path and inset then have no effect.
	if (clipindex >= 0) {
		s += cstring(nullptr, ", clipindex %ld, clipflags %ld", clipindex, clipflags);
		if (cliptoframe)
			s += ", cliptoframe";
		s += cstring(nullptr, ", cliptolerance %lf, clipminpath %lf, clipinset %lf", tolerance, minpath, clipinset);
	}
	s += "></in>";
	tag = cstring(s);
	return 0;
}

namespace {
// Gives the image tags of the cell story that name path and have no frame
// yet a frame of their size showing the image.
void place_tag_images(const UIDRef& t, long col, long row, const cstring& path, double w, double h)
{
	ctablemodel* m = model(t);
	GridAddress a(static_cast<int32>(row), static_cast<int32>(col));
	if (!m || !justify_cells(t, a))
		return;
	ccell* cell = m->GetCell(a.row, a.col);
	ctextmodel* story = cell ? cell->get_textmodel() : nullptr;
	IDataBase* db = story ? story->fUIDRef.fDB : nullptr;
	if (!db || !story->get_ctext())
		return;
	clist_iterator<ctext::style> it(&story->get_ctext()->fStyles);
	for (ctext::style* s = it.first(); s; s = it.next()) {
		auto* in = dynamic_cast<cinline*>(s->fProperty);
		// Inlines that already have a frame are passed over, so images placed earlier in the same
		// cell keep theirs.
		if (!in || in->get_frame() || in->mytag.value.find(path) == std::string::npos)
			continue;
		// The frame takes its id from the database of the story, since it is to live in the same
		// document as the inline that holds it.
		auto* frame = new chierarchy(UIDRef(db, db->get_next_uid()), story, PMRect_(0, 0, w, h));
		in->set_frame(frame, true);
		// The frame is attached before the image is loaded. An image that fails is only logged:
		// the empty frame stays and insert_image still returns 0.
		if (frame->set_image(path, PMPoint(0, 0), nullptr, 0, 0) != 0)
			wlog("# table::insertimage : cannot place '%s'\n", path.c_str());
	}
}
}  // namespace

long insert_image(const UIDRef& table, long left, long top, const cstring& path, double width, double height,
	long align, double size, long clipindex, long clipflags, bool cliptoframe, double tolerance, double minpath,
	double clipinset, long start, long len)
{
	if (!uid_test(table))
		return tableRefErr;
	const cfile file{path};
	if (path.empty() || !file.exists() || file.is_folder())
		return fileNotFoundErr;
	PMRect_ box;
	// Only a negative width or height is taken from the cell: -1 by 40 in a cell of 120 by 60
	// gives 120 by 40. If the cell size cannot be read, given sizes still hold and a negative one
	// is refused below.
	if (get_cellsize(table, left, top, true, box) == 0) {
		if (width < 0)
			width = ToDouble(box.Width());
		if (height < 0)
			height = ToDouble(box.Height());
	}
	if (width < 0 || height < 0)
		return noFrameGeometryErr;
	cstring tag;
	const cstring full = file.fullpath();
	if (const long e = image_tag(full, width, height, align, size, clipindex, clipflags, cliptoframe, tolerance,
			minpath, clipinset, tag);
		e != 0)
		return e;
	const long r = insert_taggedtext(table, left, top, tag, start, len);
	// The frames can be made only after the text is in, because the inlines they belong to come
	// from the inserted tag.
	if (r == 0)
		place_tag_images(table, left, top, full, width, height);
	return r;
}

// --- calculations ---

namespace {

// Whether one of names is one of the groups of the cell (row, col).
bool group_member(const UIDRef& table, int32 row, int32 col, const std::vector<cstring>& names)
{
	cstring groups;
	// A cell whose groups cannot be read, such as one without an attribute record, belongs to no
	// group.
	if (tableattrs::get_cell_string(table, row, col, kGroups, groups) != 0)
		return false;
	for (const cstring& n : names)
		if (tablelists::member(groups, n))
			return true;
	return false;
}

// The values the calculations take, in walk order; the walk ends at the
// first cell whose text cannot be read.
std::vector<double> selected_values(const UIDRef& table, const GridAddress& dest, const cstring& groups, long row,
	long col)
{
	std::vector<double> values;
	ctablemodel* t = model(table);
	if (!t)
		return values;
	const std::vector<cstring> names = tablelists::names(groups);
	for (auto it = t->begin(); it != t->end(); ++it) {
		const GridAddress a = *it;
		// Only anchors are taken, so a merged cell counts once. The destination is left out, or an
		// earlier result would enter its own calculation. A negative row or column sets no limit.
		if (!t->IsAnchor(a) || a == dest || (row >= 0 && a.row != row) || (col >= 0 && a.col != col))
			continue;
		if (!names.empty() && !group_member(table, a.row, a.col, names))
			continue;
		cstring text;
		if (get_text(table, a.col, a.row, text, 0) != 0)
			break;
		// A decimal comma is turned into a point before the conversion, so "1,5" gives 1.5. Each
		// cell that gets here adds one value, even with an empty text, and so counts in the number
		// of values.
		text.replace_all(",", ".");
		values.push_back(static_cast<double>(text));
	}
	return values;
}

}  // namespace

// An invalid reference gives the sum 0 and the count 0, the same as a table in which no cell is
// selected.
double sum(const UIDRef& table, const GridAddress& dest, const cstring& groups, long* pN, long row, long col)
{
	double s = 0;
	const std::vector<double> v = ref_test(table) ? selected_values(table, dest, groups, row, col) : std::vector<double>();
	for (double x : v)
		s += x;
	if (pN)
		*pN = static_cast<long>(v.size());
	return s;
}

double average(const UIDRef& table, const GridAddress& dest, const cstring& groups, long row, long col)
{
	long n = 0;
	const double s = sum(table, dest, groups, &n, row, col);
	return n > 0 ? s / static_cast<double>(n) : 0.0;
}

// Takes the deviation over the whole set, dividing by the number of values and not by one less.
// For 2, 4 and 6 the mean is 4, the squares add up to 8, and the root of 8/3 is about 1.63.
double std_deviation(const UIDRef& table, const GridAddress& dest, const cstring& groups, long* pN, long row,
	long col)
{
	const std::vector<double> v = ref_test(table) ? selected_values(table, dest, groups, row, col) : std::vector<double>();
	if (pN)
		*pN = static_cast<long>(v.size());
	if (v.empty())
		return 0.0;
	double s = 0;
	for (double x : v)
		s += x;
	const double avg = s / static_cast<double>(v.size());
	double sq = 0;
	for (double x : v)
		sq += (x - avg) * (x - avg);
	return std::sqrt(sq / static_cast<double>(v.size()));
}

double std_avg_deviation(const UIDRef& table, const GridAddress& dest, const cstring& groups, long row, long col)
{
	long n = 0;
	// The deviation is cut to a whole number before the division. For 2, 4 and 6, 1.63 becomes 1
	// and the result is 1 / sqrt(3), about 0.58; a deviation below 1 gives 0.
	const double whole = std::trunc(std_deviation(table, dest, groups, &n, row, col));
	return whole == 0 || n <= 0 ? 0.0 : whole / std::sqrt(static_cast<double>(n));
}

}  // namespace table

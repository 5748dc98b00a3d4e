// The insertion record's option text, position series and promises (see
// pageitem_data in pageitems.h).

#include "placeholders/pageitems.h"

#include <initializer_list>

#include "base/cscanner.h"

namespace {

// The words of the option text; -1 for a word not in the list.
int32 word_index(const cstring& word, std::initializer_list<const char*> words)
{
	int32 i = 0;
	for (const char* w : words) {
		if (word == w)
			return i;
		++i;
	}
	return -1;
}

// The index is cast straight to Pin by the callers, so the words must stay in the order of that
// enum: "rc" gives 5.
int32 pin_of(const cstring& word) { return word_index(word, {"lt", "ct", "rt", "lc", "cc", "rc", "lb", "cb", "rb"}); }
int32 fit_of(const cstring& word) { return word_index(word, {"ignore", "content", "frame", "frame_content"}); }

// Reads the value of one option statement token by token; each read answers
// whether the token was of the class asked for (reading stops at the first
// one that is not).
class option_reader {
public:
	explicit option_reader(cscanner& sc) : fScanner(sc) {}
	int next()
	{
		// Moves on even when the caller then rejects the token, and replaces what text() returns,
		// so a word needed later has to be copied first.
		fToken = fScanner.yylex(true, true);
		return fToken;
	}
	int token() const { return fToken; }
	const cstring& text() const { return fScanner.yytext; }
	bool is(int tok) const { return fToken == tok; }
	bool ident() const { return fToken == cscanner::ident_; }
	// The next token is c.
	bool punct(int c) { return next() == c; }
	bool real(double& v)
	{
		if (next() != cscanner::real_)
			return false;
		v = fScanner.yydouble;
		return true;
	}
	bool integer(int32& v)
	{
		if (next() != cscanner::integer_)
			return false;
		v = fScanner.yylong;
		return true;
	}
	// real [ "," real ] into x and y, as far as they are read.
	void xy(PMPoint& p)
	{
		double x = 0, y = 0;
		if (!real(x))
			return;
		// Stored before the comma is looked for: "(5.0)" changes x and leaves y at its earlier
		// value.
		p.x = x;
		if (punct(',') && real(y))
			p.y = y;
	}
	// "(" real "," real ")" (the closing one not needed).
	void pair(PMPoint& p)
	{
		if (punct('('))
			xy(p);
	}

private:
	cscanner& fScanner;
	int fToken = 0;
};

}  // namespace

void pageitem_data::init(const cstring& options)
{
	// An empty text does not set inited, so a later call can still choose type, pin and cell.
	if (options.empty())
		return;
	cscanner sc(options, nullptr, true, cscanner::cplus, true, true, false, false);
	option_reader in(sc);
	in.next();
	while (!in.is(cscanner::eof_)) {
		const cstring name = in.text();
		// Only peeks for the "=", so a statement without one falls through to the skip loop with
		// its tokens unread.
		if (in.ident() && sc.yylook(true, true) == '=') {
			in.next();
			in.next();
			const cstring word = in.ident() ? in.text() : cstring();
			// Type, base pin and cell are fixed by the first non-empty option text; later texts
			// can still change the other options.
			if (name == "type" && in.ident() && !inited) {
				// The empty word holds index 4 so that "area" becomes 5.
				const int32 t = word_index(word, {"table", "row", "column", "stagger", "", "area"});
				if (t >= 0)
					type = static_cast<Type>(t);
				// "table(3)" sets cols to 3; without an integer after the parenthesis cols keeps
				// its value.
				if (t == table && sc.yylook(true, true) == '(') {
					in.next();
					in.integer(cols);
				}
			} else if (name == "pin") {
				const int32 p = in.ident() ? pin_of(word) : -1;
				if (p >= 0 && !inited)
					pin = static_cast<Pin>(p);
				// Read even when the pin itself is already fixed, so a later text can still move
				// the offset.
				if (in.ident() && sc.yylook(true, true) == '+') {
					in.next();
					in.pair(pin_offset);
				}
			} else if (name == "offset" && in.is('(')) {
				in.xy(offset);
			} else if ((name == "scale" || name == "rotate") && in.is('(')) {
				const bool scaling = name == "scale";
				if (in.next() == cscanner::ident_ && pin_of(in.text()) >= 0) {
					(scaling ? scale_pin : rotate_pin) = static_cast<Pin>(pin_of(in.text()));
					double v = 0;
					if (in.punct(',') && in.real(v)) {
						if (scaling)
							scale.x = v;
						else
							rotate = v;
						bool more = true;
						// Scale takes two factors before its fit word, rotate one angle: "(cc,
						// 0.5, 0.5, frame)" against "(cc, 90.0, frame)". If the second factor
						// cannot be read, scale.x stays set and the fit is not looked for.
						if (scaling) {
							more = in.punct(',') && in.real(v);
							if (more)
								scale.y = v;
						}
						if (more && in.punct(',') && in.next() == cscanner::ident_ && fit_of(in.text()) >= 0)
							(scaling ? scale_fit : rotate_fit) = static_cast<Fit>(fit_of(in.text()));
					}
				}
			} else if (name == "cell" && in.is('(') && !inited) {
				in.xy(cell);
			} else if (name == "alignment" && in.is(cscanner::integer_)) {
				align = static_cast<int16>(sc.yylong);
			} else if (name == "layer" && in.is(cscanner::string_)) {
				layer = in.text();
			} else if (name == "fit" && in.ident() && fit_of(word) >= 0) {
				fit = static_cast<Fit>(fit_of(word));
			} else if (name == "checker" && in.ident()) {
				if (word == "reset") {
					checker = 0;
					ignore_pagesize = false;
				} else if (word == "if_not_exists") {
					// With this bit insert_pageitem settles for a frame of the page that already
					// has the same class and record, and places nothing.
					checker |= 0x1;
				} else if (word == "ignore_pagesize" || word == "check_pagesize") {
					ignore_pagesize = word == "ignore_pagesize";
				}
			} else if (name == "post") {
				// An integer sets postID and leaves the flags alone. Each word adds its bit, so
				// after a reset, "autoload" and "group" in two statements give 0x6.
				if (in.is(cscanner::integer_))
					postID = sc.yylong;
				else if (word == "reset")
					post = 0;
				else if (word == "delete_parent" || word == "delete_parent_always")
					post |= 0x1;
				else if (word == "autoload")
					post |= 0x2;
				else if (word == "group")
					post |= 0x4;
				else if (word == "autobuild")
					post |= 0x8;
			} else if (name == "link" && in.is('(')) {
				// A new list replaces the old one, and "()" leaves it empty.
				link_classes.clear();
				int32 v = 0;
				while (in.integer(v)) {
					link_classes.push_back(v);
					if (!in.punct(','))
						break;
				}
			}
		}
		// The rest of the statement, and its ";".
		while (!in.is(cscanner::eof_) && !in.is(';'))
			in.next();
		if (in.is(';'))
			in.next();
	}
	inited = true;
}

void pageitem_data::init(const PMRect_& r)
{
	if (frame_inited())
		return;
	last_col = 0;
	counter = 0;
	bbox = r;
	bbox_inited = true;
	// A zero cell makes update_frame take the size of the next placed item.
	cell = PMPoint(0, 0);
}

void pageitem_data::init_area(const UIDRef& layoutFrame) { fAreaData = AreaData(layoutFrame, this); }

// Asking for a position also advances the series, even if the caller then rejects it, so call this
// once per item, with update_frame after the placement.
PMPoint pageitem_data::next_lefttop()
{
	const double l = ToDouble(bbox.left), t = ToDouble(bbox.top), r = ToDouble(bbox.right), b = ToDouble(bbox.bottom);
	const double cx = (l + r) / 2, cy = (t + b) / 2;
	double x = l, y = t;
	switch (pin) {
	case ct: x = cx; break;
	case rt: x = r; break;
	case lc: y = cy; break;
	case cc: x = cx, y = cy; break;
	case rc: x = r, y = cy; break;
	case lb: y = b; break;
	case cb: x = cx, y = b; break;
	case rb: x = r, y = b; break;
	default: break;
	}
	x += ToDouble(pin_offset.x);
	y += ToDouble(pin_offset.y);
	switch (type) {
	case table:
		// With 2 columns, a cell of 100 by 50 and an offset of 10 by 5, the items start at (0, 0),
		// (110, 0) and (0, 55) from the pin. The first needs no cell size, as both factors are 0.
		x += static_cast<double>(last_col) * (ToDouble(cell.x) + ToDouble(offset.x));
		y += static_cast<double>(counter) * (ToDouble(cell.y) + ToDouble(offset.y));
		// A cols of 1 or less gives a single column.
		if (++last_col >= cols) {
			++counter;
			last_col = 0;
		}
		break;
	case row:
		// From the second item on, pin and pin_offset no longer count: bbox is now the item placed
		// last, so a right edge of 100 and an offset of 10 give x = 110.
		if (counter > 0)
			x = r + ToDouble(offset.x), y = t;
		++counter;
		break;
	case column:
		if (counter > 0)
			x = l, y = b + ToDouble(offset.y);
		++counter;
		break;
	case stagger:
		// Counted from the unchanged first rectangle: an offset of 10 puts the third item 20
		// further on.
		x += static_cast<double>(counter) * ToDouble(offset.x);
		y += static_cast<double>(counter) * ToDouble(offset.y);
		++counter;
		break;
	default: break;
	}
	return PMPoint(x, y);
}

void pageitem_data::update_frame(const PMRect_& placed)
{
	if (type == table) {
		// One zero side is enough to replace both, so a cell of (100, 0) does not keep its 100.
		if (ToDouble(cell.x) == 0 || ToDouble(cell.y) == 0)
			cell = PMPoint(placed.Width(), placed.Height());
	} else if (type == row || type == column) {
		bbox = placed;
	}
}

bool pageitem_data::has_promise(const cstring& label) const
{
	for (const cstring& p : promises)
		if (p == label)
			return true;
	return false;
}

PMRect_::ReferencePointPosition pageitem_data::pin_to_referencepoint(Pin p)
{
	// The cast relies on both enums listing the nine points in the same order; a value outside lt
	// to rb becomes top left.
	return p >= lt && p <= rb ? static_cast<PMRect_::ReferencePointPosition>(p) : PMRect_::kTopLeftReferencePoint;
}

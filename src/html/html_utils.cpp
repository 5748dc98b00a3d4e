/*
 * Turns table nodes into a grid of slots and supplies span, font, class name and entity helpers
 * for the node tree. The TableMatrix constructor collects the rows, fixes the grid's width from
 * the column spans and writes cell pointers into the slots they cover; its other methods only read
 * that grid. getColumnWidths records where cells start and resolves the columns from right to left
 * through resolveColumnWidth, the two sharing mutable members, so concurrent calls on one matrix
 * need a lock. Node pointers are borrowed, so the tree must outlive the matrix.
 */
#include "html/html_utils.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/texthelpers.h"

namespace HTML {

namespace {

const char stDovantPrefix[] = "dovant_";

bool is_hex(char c) { return hex_value(static_cast<unsigned char>(c)) >= 0; }

// Surrogate codes stand for no character of their own.
void append_utf8(std::string& out, unsigned long cp) { put_utf8(out, cp >= 0xD800 && cp <= 0xDFFF ? 0xFFFD : cp); }


std::vector<Node*> rows_of(const std::vector<Node*>& groups)
{
	std::vector<Node*> rows;
	for (Node* g : groups)
		for (Node* r : g->getChildrenOfType(Node::kNodeTypeTr, 1))
			rows.push_back(r);
	return rows;
}

// Adds up the column spans of the row's own cells: spans 2, 1 and 3 give 6. A cell reaching down
// from a row above is not counted, so the sum can be smaller than the table is wide, and the
// callers take the largest.
SInt64 row_span_sum(const Node* row)
{
	SInt64 sum = 0;
	for (const Node* cell : row->getChildrenOfType(Node::kNodeTypeTd, 1)) {
		SInt32 cs, rs;
		getSpanDimensions(cell, cs, rs);
		sum += cs;
	}
	return sum;
}

// Every write of a slot is counted; a table whose spans overlap so much that
// laying it out would write more than this is not laid out.
constexpr SInt64 kMaxSlotWrites = 8 * kMaxTableSlots;

}  // namespace

// --- the table matrix ---

TableMatrix::TableMatrix(Node* tableNode) : fGeneratedFrom(tableNode)
{
	if (!tableNode || tableNode->fType != Node::kNodeTypeTable)
		return;
	const auto bodies = tableNode->getChildrenOfType(Node::kNodeTypeTBody, 1);
	const auto heads = tableNode->getChildrenOfType(Node::kNodeTypeTHead, 1);
	const auto foots = tableNode->getChildrenOfType(Node::kNodeTypeTFoot, 1);
	std::vector<Node*> rows;
	if (bodies.empty() && heads.empty() && foots.empty()) {
		rows = tableNode->getChildrenOfType(Node::kNodeTypeTr, 1);
		fBodyRowCount = static_cast<SInt32>(rows.size());
	} else if (bodies.size() > 1 || heads.size() > 1 || foots.size() > 1) {
		// Two groups of the same kind are not merged: the matrix stays empty and invalid.
		return;
	} else {
		const auto head = rows_of(heads);
		// Without a tbody the rows standing in the table itself are the body.
		const auto body = bodies.empty() ? tableNode->getChildrenOfType(Node::kNodeTypeTr, 1) : rows_of(bodies);
		const auto foot = rows_of(foots);
		// The grid order is head, body, foot, wherever the groups stand in the source.
		rows = head;
		rows.insert(rows.end(), body.begin(), body.end());
		rows.insert(rows.end(), foot.begin(), foot.end());
		fHeadRowCount = static_cast<SInt32>(head.size());
		fBodyRowCount = static_cast<SInt32>(body.size());
		fFootRowCount = static_cast<SInt32>(foot.size());
	}
	SInt64 columns = 0;
	for (const Node* row : rows)
		columns = std::max(columns, row_span_sum(row));
	const auto nrows = static_cast<SInt64>(rows.size());
	// Dividing the limit tests rows times columns without forming the product: at 1000 columns
	// 1048576 / 1000 is 1048, so 1048 rows pass and 1049 do not. The first condition keeps spans
	// that sum to 0 from dividing by zero.
	if (columns > 0 && nrows > kMaxTableSlots / columns) {
		fHeadRowCount = fBodyRowCount = fFootRowCount = 0;
		return;
	}
	fColumnCount = static_cast<SInt32>(columns);
	fData.assign(rows.size(), std::vector<Node*>(static_cast<size_t>(columns), nullptr));
	SInt64 writes = 0;
	for (SInt64 r = 0; r < nrows; ++r) {
		SInt64 found = 0;
		// k is the cell's index in its row and found the column where the previous cell was
		// placed; the scan starts at the larger. If cell A spans two rows in column 0, the first
		// cell of the next row starts at 0, finds A there and goes to column 1.
		SInt64 k = 0;
		for (Node* cell : rows[r]->getChildrenOfType(Node::kNodeTypeTd, 1)) {
			SInt32 cs, rs;
			getSpanDimensions(cell, cs, rs);
			// Columns from the previous cell's start up to where it was
			// placed are taken, so the scan goes on from there.
			SInt64 c = std::max(k++, found);
			while (c < columns && fData[r][c])
				++c;
			found = c;
			// No free slot is left in the row: the cell is dropped, and since found now lies at
			// the right edge, the row's remaining cells are dropped too.
			if (c >= columns)
				continue;
			// Spans are cut at the grid's edges, so a row span of 65534 in the last row fills one
			// row. A slot already taken from above is overwritten, the later cell winning; a span
			// of 0 fills nothing.
			for (SInt64 i = 0; i < rs && r + i < nrows; ++i) {
				for (SInt64 j = 0; j < cs && c + j < columns; ++j) {
					fData[r + i][c + j] = cell;
					if (++writes > kMaxSlotWrites) {
						fData.clear();
						fColumnCount = fHeadRowCount = fBodyRowCount = fFootRowCount = 0;
						return;
					}
				}
			}
		}
	}
	// Valid means that no slot is free. A short row leaves a null slot and makes the matrix
	// invalid, yet its grid and counts stay readable; a table without rows has no slots and is
	// valid.
	fValid = true;
	for (const auto& row : fData)
		for (const Node* slot : row)
			if (!slot)
				fValid = false;
}

// The arguments are column first, while fData is indexed by row first. Null is returned both
// outside the grid and for a free slot.
Node* TableMatrix::getData(SInt32 column, SInt32 row) const
{
	if (row < 0 || column < 0 || row >= static_cast<SInt32>(fData.size()) || column >= fColumnCount)
		return nullptr;
	return fData[row][column];
}

// Tells whether a cell starts in this slot: the slots above and to the left must hold other nodes.
// Only pointers are compared, so a free slot can be an anchor too, and callers that need a cell
// must test the slot themselves.
bool TableMatrix::isAnchor(SInt32 column, SInt32 row) const
{
	if (row < 0 || column < 0 || row >= static_cast<SInt32>(fData.size()) || column >= fColumnCount)
		return false;
	if (row == 0 && column == 0)
		return true;
	Node* here = fData[row][column];
	if (row > 0 && fData[row - 1][column] == here)
		return false;
	if (column > 0 && fData[row][column - 1] == here)
		return false;
	return true;
}

Node* TableMatrix::getAnchor(SInt32 column, SInt32 row) const
{
	if (row < 0 || column < 0 || row >= static_cast<SInt32>(fData.size()) || column >= fColumnCount)
		return nullptr;
	Node* cell = fData[row][column];
	while (column > 0 && fData[row][column - 1] == cell)
		--column;
	while (row > 0 && fData[row - 1][column] == cell)
		--row;
	return fData[row][column];
}

// A null cell leaves the outputs as they were; a cell that is not in the grid gives -1 for both.
void TableMatrix::getIndex(Node* cellNode, SInt32& oColumn, SInt32& oRow) const
{
	if (!cellNode)
		return;
	oColumn = oRow = -1;
	for (SInt32 r = 0; r < static_cast<SInt32>(fData.size()); ++r) {
		for (SInt32 c = 0; c < fColumnCount; ++c) {
			if (fData[r][c] == cellNode && isAnchor(c, r)) {
				oColumn = c;
				oRow = r;
				// Ends the search of one row only. Should overlaps give a cell several anchors,
				// the lowest row wins and in it the leftmost, as in getColumnWidths.
				break;
			}
		}
	}
}

// The table's width comes from the lookup that also searches the ancestors; if there is none, -1
// is passed on and open columns stay open.
std::vector<double> TableMatrix::getColumnWidths() const
{
	double tableWidth = -1;
	if (fGeneratedFrom)
		if (const auto* w = dynamic_cast<const CSS::CAttributeWidth*>(fGeneratedFrom->getCSSAttribute(CSS::IAttribute::kTypeWidth)))
			tableWidth = CSS::CAtomicAttribute::asDouble(w->getValue());
	return getColumnWidths(tableWidth);
}

namespace {

// Reads the cell's own style, not an inherited one; otherwise the width of a surrounding element
// would be taken for that of the cell. -1 means none.
double own_width(const Node* cell)
{
	if (const auto* w = dynamic_cast<const CSS::CAttributeWidth*>(cell->ownCSSAttribute(CSS::IAttribute::kTypeWidth)))
		return CSS::CAtomicAttribute::asDouble(w->getValue());
	return -1;
}

}  // namespace

// Columns that no cell fixes share what the table's width leaves: at 100, with one column of 40
// and two open ones, each open one gets (100 - 40) / 2 = 30.
std::vector<double> TableMatrix::getColumnWidths(double tableWidth) const
{
	std::vector<double> widths(static_cast<size_t>(fColumnCount), -1);
	std::vector<std::set<Node*>> contributedBy(static_cast<size_t>(fColumnCount));
	for (const auto& row : fData)
		for (SInt32 c = 0; c < fColumnCount; ++c)
			if (row[c] && own_width(row[c]) >= 0)
				contributedBy[c].insert(row[c]);
	// A column's width depends on the columns to its right only: resolved
	// from the right, each once.
	fResolved.assign(static_cast<size_t>(fColumnCount), -1);
	fAnchors.clear();
	for (SInt32 r = static_cast<SInt32>(fData.size()) - 1; r >= 0; --r)
		for (SInt32 c = 0; c < fColumnCount; ++c)
			if (fData[r][c] && isAnchor(c, r) && !fAnchors.count(fData[r][c]))
				fAnchors[fData[r][c]] = {c, r};
	for (SInt32 c = fColumnCount - 1; c >= 0; --c)
		fResolved[c] = resolveColumnWidth(c, contributedBy);
	widths = fResolved;
	if (tableWidth > 0) {
		double sum = 0;
		int open = 0;
		for (double w : widths) {
			if (w >= 0)
				sum += w;
			else
				++open;
		}
		// Nothing is shared out when the fixed columns already fill the table; the open ones then
		// keep their negative value.
		if (tableWidth > sum && open > 0)
			for (double& w : widths)
				if (w < 0)
					w = (tableWidth - sum) / open;
	}
	return widths;
}

// Lets each cell that starts in this column propose its width less the resolved columns it spans
// to the right, and takes the largest: a cell of 100 over two columns, the right one resolved to
// 30, proposes 70. Needs fAnchors filled and the columns to the right resolved.
double TableMatrix::resolveColumnWidth(SInt32 column, const std::vector<std::set<Node*>>& contributedBy) const
{
	if (column < 0 || column >= static_cast<SInt32>(contributedBy.size()))
		return -1;
	double best = -1;
	bool any = false;
	for (Node* cell : contributedBy[column]) {
		const auto a = fAnchors.find(cell);
		if (a == fAnchors.end() || !isAnchor(column, a->second.second))
			continue;
		SInt32 cs, rs;
		getSpanDimensions(cell, cs, rs);
		double proposal = own_width(cell);
		for (SInt32 j = 1; j < cs && column + j < fColumnCount; ++j)
			if (fResolved[column + j] >= 0)
				proposal -= fResolved[column + j];
		// A proposal can be negative, when the columns to the right are wider than the cell, so
		// best alone cannot tell that none was made yet.
		if (!any || proposal > best)
			best = proposal;
		any = true;
	}
	return any ? best : -1;
}

// --- dimensions ---

void getTableDimensions(Node* node, SInt32& oTotalRowCount, SInt32& oHeadRowsCount, SInt32& oFootRowsCount,
	SInt32& oColumnCount)
{
	oTotalRowCount = oHeadRowsCount = oFootRowsCount = oColumnCount = 0;
	if (!node)
		return;
	Node* table = node->fType == Node::kNodeTypeTable ? node : node->findParent(Node::kNodeTypeTable);
	if (!table)
		return;
	const auto bodies = table->getChildrenOfType(Node::kNodeTypeTBody, 1);
	std::vector<Node*> rows;
	// Head and foot are looked at only when there is a tbody; otherwise the table's own rows alone
	// are counted.
	if (bodies.empty()) {
		rows = table->getChildrenOfType(Node::kNodeTypeTr, 1);
	} else {
		const auto heads = table->getChildrenOfType(Node::kNodeTypeTHead, 1);
		const auto foots = table->getChildrenOfType(Node::kNodeTypeTFoot, 1);
		if (bodies.size() > 1 || heads.size() > 1 || foots.size() > 1)
			return;
		const auto head = rows_of(heads);
		const auto foot = rows_of(foots);
		rows = head;
		for (Node* r : rows_of(bodies))
			rows.push_back(r);
		rows.insert(rows.end(), foot.begin(), foot.end());
		oHeadRowsCount = static_cast<SInt32>(head.size());
		oFootRowsCount = static_cast<SInt32>(foot.size());
	}
	oTotalRowCount = static_cast<SInt32>(rows.size());
	// No slot limit applies, so a table too large for TableMatrix still gets its dimensions.
	for (const Node* r : rows)
		oColumnCount = std::max<SInt32>(oColumnCount, row_span_sum(r));
}

void getSpanDimensions(const Node* node, SInt32& oColSpan, SInt32& oRowSpan)
{
	oColSpan = oRowSpan = 0;
	if (!node)
		return;
	const Node* cell = node->fType == Node::kNodeTypeTd ? node : node->findParent(Node::kNodeTypeTd);
	if (!cell)
		return;
	auto read = [&](const char* name, SInt32 cap) -> SInt32 {
		const cstring value = cell->getAttribute(cstring(name)).trim();
		if (value.empty())
			return 1;
		// A colspan of 5000 becomes 1000 and one of -3 becomes 0, so loops over a span need not
		// handle negative counts.
		const SInt32 v = static_cast<SInt32>(value);
		return std::clamp<SInt32>(v, 0, cap);
	};
	oColSpan = read("colspan", kMaxColSpan);
	oRowSpan = read("rowspan", kMaxRowSpan);
}

bool isMetaNode(Node::NodeType type)
{
	switch (type) {
	case Node::kNodeTypeComment:
	case Node::kNodeTypeDocType:
	case Node::kNodeTypeHead:
	case Node::kNodeTypeMeta:
	case Node::kNodeTypeTitle:
	case Node::kNodeTypeStyle: return true;
	default: return false;
	}
}

// --- font attributes ---

FontAttributes getFontAttributes(const Node* node)
{
	FontAttributes f;
	if (!node)
		return f;
	// Each CSS lookup searches the node and all its ancestors, so asking it
	// once at the start node answers it for every node of the walk.
	const auto* weight = dynamic_cast<const CSS::CAttributeFontWeight*>(node->getCSSAttribute(CSS::IAttribute::kTypeFontWeight));
	const auto* style = dynamic_cast<const CSS::CAttributeFontStyle*>(node->getCSSAttribute(CSS::IAttribute::kTypeFontStyle));
	const auto* family = dynamic_cast<const CSS::CAttributeFontFamily*>(node->getCSSAttribute(CSS::IAttribute::kTypeFontFamily));
	const auto* stretch = dynamic_cast<const CSS::CAttributeFontStretch*>(node->getCSSAttribute(CSS::IAttribute::kTypeFontStretch));
	// An open flag means that CSS gave no value. CSS wins over the elements even from farther out:
	// a b element inside a div with weight 400 yields 400.
	bool weightOpen = true, styleOpen = true;
	if (weight) {
		f.fFontWeight = weight->getValue();
		weightOpen = false;
	}
	if (style) {
		f.fFontStyle = style->getStyleType();
		styleOpen = false;
	}
	if (family)
		f.fFontFamily = family->getPrimaryValue();
	if (stretch)
		f.fFontStretch = stretch->getStretchType();
	for (const Node* n = node; n && (weightOpen || styleOpen); n = n->fParent) {
		if (weightOpen && (n->fType == Node::kNodeTypeB || n->fType == Node::kNodeTypeStrong)) {
			f.fFontWeight = 700;
			weightOpen = false;
		}
		if (styleOpen && (n->fType == Node::kNodeTypeI || n->fType == Node::kNodeTypeEm)) {
			f.fFontStyle = CSS::CAttributeFontStyle::kStyleTypeItalic;
			styleOpen = false;
		}
	}
	return f;
}

// --- class names ---

cstring decodeHexEscapes(const cstring& input)
{
	std::string out;
	// The result is never longer than the input, as the six bytes of an escape become at most
	// three of UTF-8.
	out.reserve(input.size());
	for (char ch : input) {
		out += ch;
		// The escape is six bytes long, so the leftmost match is the one that
		// ends first; a decoded character may end a new one.
		while (out.size() >= 6) {
			// Only the tail is examined after each byte. "0x0030x0041" first yields "0", which
			// with the following "x0041" forms "0x0041" and ends as "A".
			const size_t at = out.size() - 6;
			if (out[at] != '0' || out[at + 1] != 'x' || !is_hex(out[at + 2]) || !is_hex(out[at + 3]) ||
				!is_hex(out[at + 4]) || !is_hex(out[at + 5]))
				break;
			unsigned long cp = 0;
			for (size_t i = at + 2; i < at + 6; ++i)
				cp = cp * 16 + static_cast<unsigned long>(hex_value(static_cast<unsigned char>(out[i])));
			// Code 0 removes the escape and puts nothing in its place, so no escape can bring a
			// NUL byte into the result.
			out.resize(at);
			if (cp != 0)
				append_utf8(out, cp);
		}
	}
	return cstring(out);
}

cstring unescapeClassName(const cstring& input, const CSSUnescapeMode& mode)
{
	std::string s(input);
	s = replace_all(s, stDovantPrefix, "");
	if (mode == kCSSUnescapeModeAny || mode == kCSSUnescapeModeHexMode)
		s = decodeHexEscapes(cstring(s));
	// In the any mode this works on the decoded text, so "0x002520" becomes "%20" and then a
	// blank. "%20" is replaced before "%25", hence "%2520" ends as "%20" and is not decoded twice.
	if (mode == kCSSUnescapeModeAny || mode == kCSSUnescapeModeSlashMode) {
		static constexpr std::pair<std::string_view, std::string_view> kSlashEscapes[] = {
			{"%20", " "}, {"%25", "%"}, {"&gt;", ">"}, {"&lt;", "<"}, {"&quot;", "\""}};
		for (const auto& [from, to] : kSlashEscapes)
			s = replace_all(s, from, to);
	}
	// Done last and in every mode, so that "&amp;lt;" ends as "&lt;" and not as a less-than sign.
	s = replace_all(s, "&amp;", "&");
	s = replace_all(s, "&amp\\;", "&");
	return cstring(s);
}

// --- entities ---

namespace {

// Built once at first use. Some names differ in case alone ("Alpha" is 913, "alpha" 945). The map
// must not change afterwards, because escapeHTMLEntities keeps pointers to its keys.
const std::map<cstring, long>& entity_map()
{
	static const std::map<cstring, long> map = [] {
		static const struct {
			const char* name;
			long code;
		} entries[] = {
			{"AElig", 198}, {"Aacute", 193}, {"Acirc", 194}, {"Agrave", 192}, {"Alpha", 913}, {"Aring", 197},
			{"Atilde", 195}, {"Auml", 196}, {"Beta", 914}, {"Ccedil", 199}, {"Chi", 935}, {"Dagger", 8225},
			{"Delta", 916}, {"ETH", 208}, {"Eacute", 201}, {"Ecirc", 202}, {"Egrave", 200}, {"Epsilon", 917},
			{"Eta", 919}, {"Euml", 203}, {"Gamma", 915}, {"Iacute", 205}, {"Icirc", 206}, {"Igrave", 204},
			{"Iota", 921}, {"Iuml", 207}, {"Kappa", 922}, {"Lambda", 923}, {"Mu", 924}, {"Ntilde", 209}, {"Nu", 925},
			{"OElig", 338}, {"Oacute", 211}, {"Ocirc", 212}, {"Ograve", 210}, {"Omega", 937}, {"Omicron", 927},
			{"Oslash", 216}, {"Otilde", 213}, {"Ouml", 214}, {"Phi", 934}, {"Pi", 928}, {"Prime", 8243}, {"Psi", 936},
			{"Rho", 929}, {"Scaron", 352}, {"Sigma", 931}, {"THORN", 222}, {"Tau", 932}, {"Theta", 920},
			{"Uacute", 218}, {"Ucirc", 219}, {"Ugrave", 217}, {"Upsilon", 933}, {"Uuml", 220}, {"Xi", 926},
			{"Yacute", 221}, {"Yuml", 376}, {"Zeta", 918}, {"aacute", 225}, {"acirc", 226}, {"acute", 180},
			{"aelig", 230}, {"agrave", 224}, {"alefsym", 8501}, {"alpha", 945}, {"amp", 38}, {"and", 8743},
			{"ang", 8736}, {"aring", 229}, {"asymp", 8776}, {"atilde", 227}, {"auml", 228}, {"bdquo", 8222},
			{"beta", 946}, {"brvbar", 166}, {"bull", 8226}, {"cap", 8745}, {"ccedil", 231}, {"cedil", 184},
			{"cent", 162}, {"chi", 967}, {"circ", 710}, {"clubs", 9827}, {"cong", 8773}, {"copy", 169}, {"crarr", 8629},
			{"cup", 8746}, {"curren", 164}, {"dArr", 8659}, {"dagger", 8224}, {"darr", 8595}, {"deg", 176},
			{"delta", 948}, {"diams", 9830}, {"divide", 247}, {"eacute", 233}, {"ecirc", 234}, {"egrave", 232},
			{"empty", 8709}, {"emsp", 8195}, {"ensp", 8194}, {"epsilon", 949}, {"equiv", 8801}, {"eta", 951},
			{"eth", 240}, {"euml", 235}, {"euro", 8364}, {"exist", 8707}, {"fnof", 402}, {"forall", 8704},
			{"frac12", 189}, {"frac14", 188}, {"frac34", 190}, {"frasl", 8260}, {"gamma", 947}, {"ge", 8805},
			{"gt", 62}, {"hArr", 8660}, {"harr", 8596}, {"hearts", 9829}, {"hellip", 8230}, {"iacute", 237},
			{"icirc", 238}, {"iexcl", 161}, {"igrave", 236}, {"image", 8465}, {"infin", 8734}, {"int", 8747},
			{"iota", 953}, {"iquest", 191}, {"isin", 8712}, {"iuml", 239}, {"kappa", 954}, {"lArr", 8656},
			{"lambda", 955}, {"lang", 9001}, {"laquo", 171}, {"larr", 8592}, {"lceil", 8968}, {"ldquo", 8220},
			{"le", 8804}, {"lfloor", 8970}, {"lowast", 8727}, {"loz", 9674}, {"lrm", 8206}, {"lsaquo", 8249},
			{"lsquo", 8216}, {"lt", 60}, {"macr", 175}, {"mdash", 8212}, {"micro", 181}, {"middot", 183},
			{"minus", 8722}, {"mu", 956}, {"nabla", 8711}, {"nbsp", 160}, {"ndash", 8211}, {"ne", 8800}, {"ni", 8715},
			{"not", 172}, {"notin", 8713}, {"nsub", 8836}, {"ntilde", 241}, {"nu", 957}, {"oacute", 243},
			{"ocirc", 244}, {"oelig", 339}, {"ograve", 242}, {"oline", 8254}, {"omega", 969}, {"omicron", 959},
			{"oplus", 8853}, {"or", 8744}, {"ordf", 170}, {"ordm", 186}, {"oslash", 248}, {"otilde", 245},
			{"otimes", 8855}, {"ouml", 246}, {"para", 182}, {"part", 8706}, {"permil", 8240}, {"perp", 8869},
			{"phi", 966}, {"pi", 960}, {"piv", 982}, {"plusmn", 177}, {"pound", 163}, {"prime", 8242}, {"prod", 8719},
			{"prop", 8733}, {"psi", 968}, {"quot", 34}, {"rArr", 8658}, {"radic", 8730}, {"rang", 9002}, {"raquo", 187},
			{"rarr", 8594}, {"rceil", 8969}, {"rdquo", 8221}, {"real", 8476}, {"reg", 174}, {"rfloor", 8971},
			{"rho", 961}, {"rlm", 8207}, {"rsaquo", 8250}, {"rsquo", 8217}, {"sbquo", 8218}, {"scaron", 353},
			{"sdot", 8901}, {"sect", 167}, {"shy", 173}, {"sigma", 963}, {"sigmaf", 962}, {"sim", 8764},
			{"spades", 9824}, {"sub", 8834}, {"sube", 8838}, {"sum", 8721}, {"sup", 8835}, {"sup1", 185}, {"sup2", 178},
			{"sup3", 179}, {"supe", 8839}, {"szlig", 223}, {"tau", 964}, {"there4", 8756}, {"theta", 952},
			{"thetasym", 977}, {"thinsp", 8201}, {"thorn", 254}, {"tilde", 732}, {"times", 215}, {"trade", 8482},
			{"uArr", 8657}, {"uacute", 250}, {"uarr", 8593}, {"ucirc", 251}, {"ugrave", 249}, {"uml", 168},
			{"upsih", 978}, {"upsilon", 965}, {"uuml", 252}, {"weierp", 8472}, {"xi", 958}, {"yacute", 253},
			{"yen", 165}, {"yuml", 255}, {"zeta", 950}, {"zwj", 8205}, {"zwnj", 8204},
			{"apos", 39},
		};
		std::map<cstring, long> m;
		for (const auto& e : entries)
			m.emplace(cstring(e.name), e.code);
		return m;
	}();
	return map;
}

}  // namespace

const std::map<cstring, long>* getHTMLEntities() { return &entity_map(); }

void escapeHTMLEntities(cstring& ioString)
{
	static const std::unordered_map<unsigned long, const cstring*> byCode = [] {
		std::unordered_map<unsigned long, const cstring*> m;
		for (const auto& [name, code] : entity_map())
			m.emplace(static_cast<unsigned long>(code), &name);
		return m;
	}();
	std::string out;
	out.reserve(ioString.size());
	// Works on code points, not bytes. The ampersand has an entity too, so text already escaped is
	// escaped again: "&lt;" becomes "&amp;lt;".
	for (unsigned long cp : cstring::toUnicode(ioString)) {
		const auto e = byCode.find(cp);
		if (e != byCode.end())
			out.append("&").append(*e->second).append(";");
		else
			append_utf8(out, cp);
	}
	ioString = cstring(out);
}

}  // namespace HTML

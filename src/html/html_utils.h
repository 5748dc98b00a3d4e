#pragma once
// Utilities of the HTML import over the node tree: the table matrix (cells on
// a grid of slots with their spans), table and span dimensions, font
// attributes, the decoding of style class names, and the entity map.
//
// Bounds: a column span is read as at most kMaxColSpan and a row span as at
// most kMaxRowSpan (the limits browsers apply); a table whose grid would hold
// more than kMaxTableSlots slots is not laid out and is invalid.

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "html/html_node.h"

namespace HTML {

constexpr SInt32 kMaxColSpan = 1000;
constexpr SInt32 kMaxRowSpan = 65534;
constexpr SInt64 kMaxTableSlots = 1 << 20;

class TableMatrix {
public:
	explicit TableMatrix(Node* tableNode);
	bool isValid() const { return fValid; }
	SInt32 getTotalRowCount() const { return fHeadRowCount + fBodyRowCount + fFootRowCount; }
	SInt32 getHeadRowCount() const { return fHeadRowCount; }
	SInt32 getBodyRowCount() const { return fBodyRowCount; }
	SInt32 getFootRowCount() const { return fFootRowCount; }
	SInt32 getColumnCount() const { return fColumnCount; }
	Node* getData(SInt32 column, SInt32 row) const;
	bool isAnchor(SInt32 column, SInt32 row) const;
	Node* getAnchor(SInt32 column, SInt32 row) const;
	void getIndex(Node* cellNode, SInt32& oColumn, SInt32& oRow) const;
	// One width in points per column; -1 where a column has none. A cell's
	// width is its own CSS width; the table's width is found on the table or
	// around it.
	std::vector<double> getColumnWidths() const;
	// As above with the table's width given (-1 for none).
	std::vector<double> getColumnWidths(double tableWidth) const;

private:
	double resolveColumnWidth(SInt32 column, const std::vector<std::set<Node*>>& contributedBy) const;

	std::vector<std::vector<Node*>> fData;
	// Filled by getColumnWidths: the anchor (column, row) of every cell, the
	// lowest row winning, and the widths resolved so far.
	mutable std::unordered_map<Node*, std::pair<SInt32, SInt32>> fAnchors;
	mutable std::vector<double> fResolved;
	bool fValid = false;
	SInt32 fHeadRowCount = 0;
	SInt32 fBodyRowCount = 0;
	SInt32 fFootRowCount = 0;
	SInt32 fColumnCount = 0;
	Node* fGeneratedFrom = nullptr;
};

void getTableDimensions(Node* node, SInt32& oTotalRowCount, SInt32& oHeadRowsCount, SInt32& oFootRowsCount,
	SInt32& oColumnCount);
// The colspan and rowspan of the cell at or above node (1 when absent; 0 for
// a value that reads as 0; capped at kMaxColSpan and kMaxRowSpan; negative
// values read as 0).
void getSpanDimensions(const Node* node, SInt32& oColSpan, SInt32& oRowSpan);
bool isMetaNode(Node::NodeType type);

struct FontAttributes {
	SInt32 fFontWeight = -1;
	CSS::CAttributeFontStyle::StyleType fFontStyle = CSS::CAttributeFontStyle::kStyleTypeNormal;
	CSS::CAttributeFontStretch::StretchType fFontStretch = CSS::CAttributeFontStretch::kStretchTypeNormal;
	cstring fFontFamily;
	bool isDefault() const
	{
		return fFontWeight == -1 && fFontStyle == CSS::CAttributeFontStyle::kStyleTypeNormal &&
			fFontStretch == CSS::CAttributeFontStretch::kStretchTypeNormal && fFontFamily.empty();
	}
};
FontAttributes getFontAttributes(const Node* node);

enum CSSUnescapeMode { kCSSUnescapeModeAny = -1, kCSSUnescapeModeHexMode = 0, kCSSUnescapeModeSlashMode = 1 };
// Decodes a class name of the HTML export back into the style name.
cstring unescapeClassName(const cstring& input, const CSSUnescapeMode& mode);
// Replaces every "0x" + four hexadecimal digits by the UTF-8 character of
// that code, left to right; a decoded character that forms a new escape with
// the text behind it is decoded again (one pass, no rescans from the start).
cstring decodeHexEscapes(const cstring& input);

// Entity name to code point: the 252 of HTML 4.01 and "apos".
const std::map<cstring, long>* getHTMLEntities();
// Every code point that has an entity becomes "&name;".
void escapeHTMLEntities(cstring& ioString);

}  // namespace HTML

/*
 * Converts HTML into tagged text. toTagged parses the input, and a Converter walks the node tree,
 * appends to one result string and finally replaces the character references in it. On the way
 * down derive works out a Context for a node, openNode and closeNode write the tags around it, and
 * text nodes write just those character attributes that differ from the ones last written. That
 * record of active tags is shared by the whole walk, so whatever writes or resets a tag has to
 * keep it in step. Tables go through handleTable, which calls traverseNodes again for the content
 * of its cells.
 */
#include "html/html2tagged.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <string_view>

#include "base/corestate.h"
#include "base/textconv.h"
#include "edit/fontdb.h"
#include "html/html_parser.h"

namespace HTML2TT {

using HTML::Node;

namespace {

// Has to stay equal to the CharStyle entry of stEmptyForms: closeNode compares the active tag with
// this text to see whether a style is open.
const char stCharStyleEmpty[] = "<CharStyle:>";
const char stBasicParaStyle[] = "<ParaStyle:NormalParagraphStyle>";
const char stBasicTableStyle[] = "<TableStyle:\\[Basic Table\\]>";
const char stBasicCellStyle[] = "<CellStyle:\\[None\\]>";
const char stPTextAlignmentEnd[] = "<pTextAlignment:>";
// The characters that unescapeClassName puts behind a backslash in style names; the backslash is
// one of them.
const char stTTPrefixMap[] = "\\,;:_+*~#'!\"$%&/()=`<>|^{}[]@?";

// The character attributes of text, in the order they are compared and
// written, with their empty forms.
enum Attr { kCharStyle, kTypeface, kUnderline, kStrikeThru, kPosition, kSize, kFont, kColor, kAttrCount };
// Indexed by Attr, so its order has to follow the enum.
const char* const stEmptyForms[kAttrCount] = {"<CharStyle:>", "<cTypeface:>", "<cUnderline:>", "<cStrikethru:>",
	"<cPosition:>", "<cSize:>", "<cFont:>", "<cColor:>"};

void log_callback(const cstring& message) { wlog(message); }

// Passes three values whatever the format uses; printf ignores surplus arguments. The buffer holds
// even the largest doubles, which have 309 digits before the point: three of them with eight
// decimals stay below 1000 characters. fmt may hold conversions for double only.
cstring format(const char* fmt, double a, double b, double c)
{
	char buf[1200];
	std::snprintf(buf, sizeof buf, fmt, a, b, c);
	return cstring(buf);
}

// Refuses NaN and infinity, and the limit of 1e12 keeps a length printed with %.6f below 21
// characters, which the small buffers of the callers rely on.
bool finite_length(double v) { return std::isfinite(v) && std::fabs(v) < 1e12; }

// The tags of the character attributes that hold below a node. A tag is
// shared with the ancestor that made it and carries a serial that changes only
// when the text changes, so text nodes compare and keep long tags (class
// names, font names) without reading or copying them.
using Tag = std::shared_ptr<const cstring>;
// Serial 0 marks the tags the converter starts with, whose texts differ from one another. Equal
// serials above 0 stand for the same text, because derive draws a new number for each text it
// makes.
struct Tags {
	Tag tag[kAttrCount];
	unsigned long serial[kAttrCount] = {};
};

// Copied from parent to child, so a change made for one node holds for what lies below it and
// vanishes with the copy. The pointers are borrowed: tags points to a Tags object owned by a
// Frame, by a local of handleTable or by the converter, and that owner has to outlive the copies.
struct Context {
	const Node* span = nullptr;
	const Node* list = nullptr;
	const CSS::CAttributeFontSize* size = nullptr;
	const CSS::CAttributeColor* color = nullptr;
	const CSS::CAttributeFontFamily* font = nullptr;
	const CSS::CAttributeTextAlign* align = nullptr;
	const CSS::CAttributeWidth* width = nullptr;
	bool underline = false, strike = false, sub = false, sup = false;
	bool weightFound = false, bold = false, weightNumber = false;
	SInt32 weight = 400;
	bool italicFound = false, italic = false;
	bool stretchFound = false;
	int stretch = 0;
	const Tags* tags = nullptr;
};

class Converter {
public:
	Converter(Node* root, const Options& options) : fOptions(options), fSourceRoot(root)
	{
		// The active tags begin as the same objects as the root's, so text without formatting
		// writes nothing. CharStyle is the exception: its root tag is an empty string, which
		// writeCharacterAttributes skips, so text outside a span writes no character style.
		for (int i = 0; i < kAttrCount; ++i) {
			fEmpty[i] = std::make_shared<const cstring>(stEmptyForms[i]);
			fRootTags.tag[i] = i == kCharStyle ? std::make_shared<const cstring>() : fEmpty[i];
			fActive[i] = fEmpty[i];
		}
		fRootContext.tags = &fRootTags;
	}
	int convert();
	const std::string& getResult() const { return fResult; }

private:
	// ctx.tags may point into tags. The Tags object lives on the heap, so its address survives
	// moving the Frame onto the stack, and it goes when the Frame is popped.
	struct Frame {
		Node* node;
		size_t next;
		Context ctx;
		std::unique_ptr<Tags> tags;
	};

	int traverseNodes(Node* start, const Context& parent, int tableDepth);
	int handleTable(Node* table, const Context& ctx, int tableDepth);
	Context derive(const Context& parent, const Node* node, std::unique_ptr<Tags>& own);
	void openNode(Node* node, const Context& ctx);
	void closeNode(Node* node);
	void writeCharacterAttributes(const Context& ctx);
	cstring typefaceTag(const Context& ctx) const;
	cstring styleTag(const Node* node, const char* kind, const char* emptyClass) const;
	cstring unescapeClassName(const cstring& name) const;
	void replaceHTMLEntities();

	Options fOptions;
	Node* fSourceRoot;
	std::string fResult;
	Tags fRootTags;
	Context fRootContext;
	Tag fEmpty[kAttrCount];
	Tag fActive[kAttrCount];
	unsigned long fActiveSerial[kAttrCount] = {};
	cstring fActivePTextAlignment = stPTextAlignmentEnd;
	unsigned long fSerials = 0;
};

// Decodes the name, puts backslashes before special characters, converts the text and then
// restores ampersands. In a mode such as 2, "dovant_a+b" is cut to "a+b" and reaches the
// conversion as "a\+b".
cstring Converter::unescapeClassName(const cstring& name) const
{
	const int mode = fOptions.fCSSUnescapeMode;
	std::string s(name);
	// Modes other than -1, 0 and 1 decode neither form; the prefix and the
	// ampersand go in every mode.
	if (mode >= -1 && mode <= 1) {
		s = HTML::unescapeClassName(cstring(s), static_cast<HTML::CSSUnescapeMode>(mode));
	} else {
		s = html::replace_all(s, "dovant_", "");
	}
	std::string escaped;
	for (char ch : s) {
		// A colon takes three backslashes and the other characters one, so "a:b" becomes "a\\\:b"
		// before the conversion.
		if (std::string_view(stTTPrefixMap).find(ch) != std::string_view::npos && ch != '\0')
			escaped += ch == ':' ? "\\\\\\" : "\\";
		escaped += ch;
	}
	char* tagged = s_UTF8Str2TaggedText(escaped.c_str());
	std::string out = html::replace_all(tagged ? tagged : "", "&amp;", "&");
	// The loop above also escapes semicolons, so an ampersand reference in the name can carry a
	// backslash before its semicolon. Both spellings have to be replaced.
	return cstring(html::replace_all(out, "&amp\\;", "&"));
}

// "<" + kind + ":" + the decoded class names joined by "\:" + ">"; an empty
// class gives emptyClass.
cstring Converter::styleTag(const Node* node, const char* kind, const char* emptyClass) const
{
	if (!node)
		return cstring();
	const cstring cls = node->getAttribute("class");
	if (cls.empty())
		return cstring(emptyClass);
	std::string out = std::string("<") + kind + ":";
	bool first = true;
	size_t from = 0;
	// Empty pieces are skipped, so runs of spaces add no separators: "a  b" gives two names and
	// one "\:". A class of spaces alone leaves the name empty.
	while (from <= cls.size()) {
		size_t to = cls.find(' ', from);
		if (to == std::string::npos)
			to = cls.size();
		if (to > from) {
			if (!first)
				out += "\\:";
			out += unescapeClassName(cstring(cls.substr(from, to - from)));
			first = false;
		}
		from = to + 1;
	}
	out += ">";
	return cstring(out);
}

cstring Converter::typefaceTag(const Context& ctx) const
{
	// Two ways to name a face: upright text without a stretch asks the font database for a real
	// name, while bold, italic or stretched text gets a symbolic name beginning with "@" and needs
	// no family.
	if (!ctx.bold && !ctx.italic && !ctx.stretchFound) {
		// An upright face of a family: its name in the font database (the
		// regular face has none).
		const cstring family = ctx.font ? cstring(ctx.font->getPrimaryValue()) : cstring();
		if (family.empty())
			return cstring("<cTypeface:>");
		bool found = false;
		cstring face;
		text::find_styled_font(family, cstring(), text::kStyleNormal, ctx.weightNumber ? ctx.weight : 400,
			ctx.stretch, found, face);
		return found ? cstring("<cTypeface:" + face + ">") : cstring("<cTypeface:>");
	}
	std::string face;
	char num[32];
	std::snprintf(num, sizeof num, "%ld", static_cast<long>(ctx.weight));
	if (ctx.bold && ctx.italic)
		face = std::string("@Weight") + num + "Italic";
	else if (ctx.bold)
		face = std::string("@Weight") + num;
	else if (ctx.italic)
		face = "@Italic";
	else
		face = "@";
	// Adds a numeric weight that did not count as bold. Italic with weight 300 gives
	// "@ItalicWeight300", while weight 700 already stands in "@Weight700Italic" and is not added
	// twice.
	if (ctx.weightNumber && face.find("Weight") == std::string::npos)
		face += std::string("Weight") + num;
	if (ctx.stretchFound)
		face += "Stretch" + std::to_string(ctx.stretch);
	return cstring("<cTypeface:" + face + ">");
}

// Returns the parent's context with the node's own changes applied. own is filled when the node
// may change a character tag and stays null otherwise, the context then sharing the ancestor's
// tags. The caller has to keep own alive as long as the returned context or a copy of it is in
// use.
Context Converter::derive(const Context& parent, const Node* node, std::unique_ptr<Tags>& own)
{
	Context c = parent;
	const Node::NodeType t = node->fType;
	if (t == Node::kNodeTypeRawText)
		return c;
	bool changed = false;
	if (t == Node::kNodeTypeSpan) {
		c.span = node;
		changed = true;
	}
	if (t == Node::kNodeTypeUl || t == Node::kNodeTypeOl)
		c.list = node;
	using A = CSS::IAttribute;
	// Goes through the whole attribute list because a node may carry several decorations, such as
	// underline and line-through. The flags are set but never cleared, so a decoration holds for
	// everything below.
	for (const CSS::IAttribute* a : node->fCSSAttributes) {
		if (const auto* d = dynamic_cast<const CSS::CAttributeTextDecoration*>(a)) {
			if (d->getDecorationType() == CSS::CAttributeTextDecoration::kDecorationTypeUnderline)
				c.underline = true;
			if (d->getDecorationType() == CSS::CAttributeTextDecoration::kDecorationTypeLinethrough)
				c.strike = true;
		}
	}
	if (t == Node::kNodeTypeU)
		c.underline = true;
	if (t == Node::kNodeTypeS || t == Node::kNodeTypeDel || t == Node::kNodeTypeStrike)
		c.strike = true;
	if (t == Node::kNodeTypeSub)
		c.sub = true;
	if (t == Node::kNodeTypeSup)
		c.sup = true;
	// The cast of a null pointer gives null, so a node without the attribute keeps the inherited
	// value. The same pattern serves the properties below.
	if (const auto* a = dynamic_cast<const CSS::CAttributeFontSize*>(node->ownCSSAttribute(A::kTypeFontSize)))
		c.size = a;
	if (const auto* a = dynamic_cast<const CSS::CAttributeColor*>(node->ownCSSAttribute(A::kTypeColor)))
		c.color = a;
	if (const auto* a = dynamic_cast<const CSS::CAttributeFontFamily*>(node->ownCSSAttribute(A::kTypeFontFamily)))
		c.font = a;
	if (const auto* a = dynamic_cast<const CSS::CAttributeTextAlign*>(node->ownCSSAttribute(A::kTypeTextAlign)))
		c.align = a;
	// A weight in the style wins over the element: a bold element with weight 400 is not bold.
	// Without one, the element also clears weightNumber, so a number inherited from an ancestor no
	// longer shows in the face name.
	if (const auto* a = dynamic_cast<const CSS::CAttributeFontWeight*>(node->ownCSSAttribute(A::kTypeFontWeight))) {
		c.weightFound = c.weightNumber = true;
		c.weight = a->getValue();
		c.bold = c.weight >= 700;
	} else if (t == Node::kNodeTypeB || t == Node::kNodeTypeStrong) {
		c.weightFound = c.bold = true;
		c.weightNumber = false;
		c.weight = 700;
	}
	// Here too the style goes first: an em element with the style normal is upright.
	if (const auto* a = dynamic_cast<const CSS::CAttributeFontStyle*>(node->ownCSSAttribute(A::kTypeFontStyle))) {
		c.italicFound = true;
		c.italic = a->getStyleType() != CSS::CAttributeFontStyle::kStyleTypeNormal;
	} else if (t == Node::kNodeTypeI || t == Node::kNodeTypeEm) {
		c.italicFound = c.italic = true;
	}
	if (const auto* a = dynamic_cast<const CSS::CAttributeFontStretch*>(node->ownCSSAttribute(A::kTypeFontStretch))) {
		c.stretchFound = true;
		c.stretch = a->getStretchType();
	}
	if (const auto* a = dynamic_cast<const CSS::CAttributeWidth*>(node->ownCSSAttribute(A::kTypeWidth)))
		c.width = a;
	const bool face = t == Node::kNodeTypeB || t == Node::kNodeTypeStrong || t == Node::kNodeTypeI ||
		t == Node::kNodeTypeEm || node->ownCSSAttribute(A::kTypeFontWeight) ||
		node->ownCSSAttribute(A::kTypeFontStyle) || node->ownCSSAttribute(A::kTypeFontStretch);
	const bool decoration = t == Node::kNodeTypeU || t == Node::kNodeTypeS || t == Node::kNodeTypeDel ||
		t == Node::kNodeTypeStrike || t == Node::kNodeTypeSub || t == Node::kNodeTypeSup ||
		node->ownCSSAttribute(A::kTypeTextDecoration);
	const bool size = node->ownCSSAttribute(A::kTypeFontSize);
	const bool font = node->ownCSSAttribute(A::kTypeFontFamily);
	const bool color = node->ownCSSAttribute(A::kTypeColor);
	// List, alignment and width are absent from this test because they are not character
	// attributes; c already carries them, and no new Tags are needed.
	if (!changed && !face && !decoration && !size && !font && !color)
		return c;
	own = std::make_unique<Tags>();
	Tags& tags = *own;
	// Copies shared pointers and serials, not texts, so the cost does not depend on the length of
	// names.
	for (int i = 0; i < kAttrCount; ++i) {
		tags.tag[i] = parent.tags->tag[i];
		tags.serial[i] = parent.tags->serial[i];
	}
	// Only the tags this node changes are made anew.
	auto set = [&](int i, cstring text) {
		// An equal text keeps its old object and serial, so that writeCharacterAttributes can
		// recognise it without comparing characters. Otherwise the counter is raised before use,
		// which leaves 0 to the starting tags.
		if (text == *tags.tag[i])
			return;
		tags.tag[i] = std::make_shared<const cstring>(std::move(text));
		tags.serial[i] = ++fSerials;
	};
	if (changed)
		set(kCharStyle, styleTag(c.span, "CharStyle", ""));
	// A family of its own may name another upright face.
	if (face || font)
		set(kTypeface, typefaceTag(c));
	// The three tags are built from the inherited flags as well, so an underline inside struck
	// text keeps both. Where sub and sup both hold, Subscript is written, whichever is the inner
	// one.
	if (decoration) {
		set(kUnderline, c.underline ? "<cUnderline:1>" : "<cUnderline:>");
		set(kStrikeThru, c.strike ? "<cStrikethru:1>" : "<cStrikethru:>");
		set(kPosition, c.sub ? "<cPosition:Subscript>" : c.sup ? "<cPosition:Superscript>" : "<cPosition:>");
	}
	if (size) {
		// A size without a conversion to points (em) is no size.
		const double pt = CSS::valueToPt(c.size->getValue(), c.size->getUnit());
		set(kSize, pt > 0 && finite_length(pt) ? format("<cSize:%.6f>", pt, 0, 0) : cstring("<cSize:>"));
	}
	if (font)
		set(kFont, cstring("<cFont:" + c.font->getPrimaryValue() + ">"));
	// Components are clamped to 0 to 255 and scaled to 0 to 1: 300, 128, 0 is written as
	// 1.00000000, 0.50196078, 0.00000000.
	if (color) {
		SInt32 rgb[3];
		c.color->getValues(rgb[0], rgb[1], rgb[2]);
		double v[3];
		for (int i = 0; i < 3; ++i)
			v[i] = static_cast<double>(std::clamp<SInt32>(rgb[i], 0, 255)) / 255.0;
		set(kColor, format("<cColor:COLOR\\:RGB\\:Process\\:%.8f\\,%.8f\\,%.8f>", v[0], v[1], v[2]));
	}
	c.tags = own.get();
	return c;
}

// Brings the output in line with the attributes the next text needs. Called for text nodes only,
// so formatting around no text leaves no character tags.
void Converter::writeCharacterAttributes(const Context& ctx)
{
	const Tags& tags = *ctx.tags;
	for (int i = 0; i < kAttrCount; ++i) {
		// The cheap tests go first: same object, then same serial. Serial 0 proves nothing,
		// because the empty root CharStyle and the active empty form both carry it with different
		// texts.
		if (tags.tag[i] == fActive[i] || (tags.serial[i] != 0 && tags.serial[i] == fActiveSerial[i]))
			continue;
		// Same text under another serial: nothing is written, but the record takes over the new
		// object so that the next comparison ends at the cheap test.
		if (*tags.tag[i] == *fActive[i]) {
			fActive[i] = tags.tag[i];
			fActiveSerial[i] = tags.serial[i];
			continue;
		}
		// An empty CharStyle means no class to apply. The active style is left as it is, in the
		// output and in the record.
		if (i == kCharStyle && tags.tag[i]->empty())
			continue;
		fResult += *tags.tag[i];
		fActive[i] = tags.tag[i];
		fActiveSerial[i] = tags.serial[i];
	}
}

// Runs once per entered node, after derive and before its children. traverseNodes keeps meta nodes
// and tables away from here.
void Converter::openNode(Node* node, const Context& ctx)
{
	switch (node->fType) {
	case Node::kNodeTypeRawText: {
		writeCharacterAttributes(ctx);
		char* tagged = s_UTF8Str2TaggedText(node->fNodeText.c_str());
		// A ">" outside a tag is text; it is written as its character code.
		fResult += html::replace_all(tagged ? tagged : "", ">", "<0x003E>");
		break;
	}
	case Node::kNodeTypeP: {
		fResult += styleTag(node, "ParaStyle", stBasicParaStyle);
		cstring align = stPTextAlignmentEnd;
		// The alignment may come from an ancestor. A type without a case here keeps the closing
		// form, and the tag is written only when it differs from the one in force.
		if (ctx.align) {
			switch (ctx.align->getAlignType()) {
			case CSS::CAttributeTextAlign::kAlignTypeRight: align = "<pTextAlignment:Right>"; break;
			case CSS::CAttributeTextAlign::kAlignTypeCenter: align = "<pTextAlignment:Center>"; break;
			case CSS::CAttributeTextAlign::kAlignTypeJustify: align = "<pTextAlignment:JustifyFull>"; break;
			default: break;
			}
		}
		if (align != fActivePTextAlignment) {
			fResult += align;
			fActivePTextAlignment = align;
		}
		break;
	}
	case Node::kNodeTypeLi:
		fResult += styleTag(node, "ParaStyle", stBasicParaStyle);
		// ctx.list is the nearest list around the item, so an item of a numbered list inside a
		// bulleted one is Numbered.
		if (ctx.list)
			fResult += ctx.list->fType == Node::kNodeTypeUl ? "<bnListType:Bullet>" : "<bnListType:Numbered>";
		break;
	case Node::kNodeTypeBr: fResult += "\n"; break;
	case Node::kNodeTypeImg: {
		const cstring src = node->getAttribute("src");
		if (src.empty()) {
			wlog(cstring("# HTML to Tagged Text Warning: Missing attribute 'src' on node '") + node->fNodeText +
				cstring("' - skipping node\n"));
			wlog(cstring("# HTML to Tagged Text Warning: Node path: ") + node->dumpPath() + cstring("\n"));
			break;
		}
		const double w = CSS::valueToPt(node->getAttribute("width"));
		const double h = CSS::valueToPt(node->getAttribute("height"));
		std::string tail = "\"" + src + "\"";
		// Both sides must be usable and at least 4 points. A width of 3 with a height of 50 takes
		// the fallback, a 10 by 10 frame with fitframe, as does NaN, which fails the comparison.
		if (w >= 4.0 && h >= 4.0 && finite_length(w) && finite_length(h)) {
			fResult += std::string(format("<qzinline: %.6f, %.6f, ", w, h, 0)) + tail + ">dovant_Image<qzinline:>";
		} else {
			wlog("# HTML to Tagged Text Warning: Attributes 'height' and 'width' both have to be set on <img> tags. "
				 "Using original image size...\n");
			wlog(cstring("# HTML to Tagged Text Warning: Node path: ") + node->dumpPath() + cstring("\n"));
			fResult += std::string(format("<qzinline: %.6f, %.6f, ", 10.0, 10.0, 0)) + tail +
				", 10, fitframe>dovant_Image<qzinline:>";
		}
		break;
	}
	case Node::kNodeTypeACE: {
		// "<?ACE" white space, hexadecimal digits, optional white space, "?>";
		// the digits are read as a decimal number and written as the four
		// digits of a character escape.
		const std::string& t = node->fNodeText;
		// Skips the five bytes of "<?ACE". If digits is still 5 after the loop, no white space
		// followed, and the node is refused below.
		size_t i = 5;
		while (i < t.size() && html::white_space_length(t.data() + i, t.data() + t.size()))
			i += html::white_space_length(t.data() + i, t.data() + t.size());
		const size_t digits = i;
		while (i < t.size() && std::isxdigit(static_cast<unsigned char>(t[i])))
			++i;
		size_t j = i;
		while (j < t.size() && html::white_space_length(t.data() + j, t.data() + t.size()))
			j += html::white_space_length(t.data() + j, t.data() + t.size());
		// "<?ACE 8?>" passes and gives the escape 0x0008. Testing digits > 5 first also shields
		// compare, which throws when its start lies past the end of a text shorter than five
		// bytes.
		if (digits > 5 && i > digits && t.compare(j, std::string::npos, "?>") == 0) {
			// The decimal reading of the digits stands as the four digits of
			// the escape; a number of more digits would make no escape.
			const long v = static_cast<long>(static_cast<SInt32>(cstring(t.substr(digits, i - digits))));
			if (v >= 0 && v <= 9999) {
				char buf[16];
				std::snprintf(buf, sizeof buf, "<0x%04ld>", v);
				fResult += buf;
			}
		}
		break;
	}
	case Node::kNodeTypeIDTT: {
		const std::string& t = node->fNodeText;
		// Six bytes are cut from the front and two from the back. Below eight the unsigned
		// subtraction would wrap round to a huge length.
		if (t.size() < 8)
			break;
		std::string body = html::replace_all(std::string_view(t).substr(6, t.size() - 8), "\\<", "<");
		// The body goes out without s_UTF8Str2TaggedText, and its escaped angle brackets become
		// plain ones, so it can carry tags of its own.
		fResult += cstring(html::replace_all(body, "\\>", ">")).trim();
		break;
	}
	default: break;
	}
}

void Converter::closeNode(Node* node)
{
	switch (node->fType) {
	case Node::kNodeTypeB:
	case Node::kNodeTypeI:
		// The reset is recorded as well as written, so following text inside an enclosing italic
		// finds a difference and writes its typeface again. Strong and em have no case here: the
		// change after them is written by the next text.
		fResult += "<cTypeface:>";
		fActive[kTypeface] = fEmpty[kTypeface];
		fActiveSerial[kTypeface] = 0;
		break;
	case Node::kNodeTypeP:
		// Only the record is set back; no tags are written for these attributes, and the next
		// formatted text writes its own again. CharStyle is left out and stays as recorded.
		for (int i : {kTypeface, kUnderline, kStrikeThru, kPosition, kSize, kFont, kColor}) {
			fActive[i] = fEmpty[i];
			fActiveSerial[i] = 0;
		}
		if (fActivePTextAlignment != stPTextAlignmentEnd) {
			fResult += stPTextAlignmentEnd;
			fActivePTextAlignment = stPTextAlignmentEnd;
		}
		break;
	case Node::kNodeTypeSpan:
		// Closes a style only if one is open. After an inner span the record is empty, so further
		// text of the outer span writes the outer style anew.
		if (*fActive[kCharStyle] != stCharStyleEmpty)
			fResult += stCharStyleEmpty;
		fActive[kCharStyle] = fEmpty[kCharStyle];
		fActiveSerial[kCharStyle] = 0;
		break;
	case Node::kNodeTypeLi: fResult += "<bnListType:>"; break;
	default: break;
	}
}

// Walks one subtree in document order. A null start gives -1 and a meta node 0. If start itself is
// a table, its result is returned, so a failing table directly inside a cell fails the outer table
// too, while one deeper in the subtree does not.
int Converter::traverseNodes(Node* start, const Context& parent, int tableDepth)
{
	if (!start)
		return -1;
	if (HTML::isMetaNode(start->fType))
		return 0;
	if (start->fType == Node::kNodeTypeTable)
		return handleTable(start, parent, tableDepth);
	// An explicit stack: the depth of the tree never reaches the call stack.
	std::deque<Frame> stack;
	// The context is read back from the stack because f has been moved from. A child may borrow
	// its tags from a frame below it, which is sound because frames leave in reverse order.
	auto enter = [&](Node* n, const Context& ctx) {
		Frame f{n, 0, Context(), nullptr};
		f.ctx = derive(ctx, n, f.tags);
		stack.push_back(std::move(f));
		openNode(n, stack.back().ctx);
	};
	enter(start, parent);
	while (!stack.empty()) {
		// A deque keeps references to its elements valid when others are added at the end, so
		// top.ctx can be handed to enter, which pushes.
		Frame& top = stack.back();
		if (top.next >= top.node->fChildren.size()) {
			closeNode(top.node);
			stack.pop_back();
			continue;
		}
		// The index moves on before the child is entered, so the walk resumes with the next
		// sibling when this frame is on top again.
		Node* child = top.node->fChildren[top.next++];
		if (HTML::isMetaNode(child->fType))
			continue;
		if (child->fType == Node::kNodeTypeTable) {
			(void)handleTable(child, top.ctx, tableDepth);  // a failing table here does not fail the walk
			continue;
		}
		enter(child, top.ctx);
	}
	return 0;
}

// Writes a table row by row from its matrix. Returns 0 on success, -1 for nesting too deep, an
// invalid matrix or a matrix without cells, or the code of cell content that failed; TableEnd is
// written on success only.
int Converter::handleTable(Node* table, const Context& outer, int tableDepth)
{
	std::unique_ptr<Tags> tableTags;
	const Context ctx = derive(outer, table, tableTags);
	fResult += styleTag(table, "TableStyle", stBasicTableStyle);
	// Cell content recurses through traverseNodes on the call stack, and this limit bounds that
	// recursion. The outermost table has depth 0.
	if (tableDepth >= kMaxTableNesting) {
		wlog("# HTML to Tagged Text Error: Tables are nested too deep!\n");
		wlog(cstring("# HTML to Tagged Text: Node path: ") + table->dumpPath() + cstring("\n"));
		return -1;
	}
	HTML::TableMatrix matrix(table);
	if (!matrix.isValid()) {
		wlog("# HTML to Tagged Text Error: Critical failure! Could not validate table matrix!\n");
		wlog(cstring("# HTML to Tagged Text: Node path: ") + table->dumpPath() + cstring("\n"));
		return -1;
	}
	char buf[200];
	std::snprintf(buf, sizeof buf, "<TableStart:%ld,%ld:%ld:%ld<tCellDefaultCellType:Text>>",
		static_cast<long>(matrix.getTotalRowCount()), static_cast<long>(matrix.getColumnCount()),
		static_cast<long>(matrix.getHeadRowCount()), static_cast<long>(matrix.getFootRowCount()));
	fResult += buf;
	// The table's width: the nearest width on the table or around it.
	const double tableWidth = ctx.width ? CSS::CAtomicAttribute::asDouble(ctx.width->getValue()) : -1;
	for (double w : matrix.getColumnWidths(tableWidth)) {
		// A column without a usable width is still announced, just without the width attribute, so
		// there is one ColStart for each width the matrix returns.
		if (w <= 0 || !finite_length(w)) {
			fResult += "<ColStart:>";
		} else {
			std::snprintf(buf, sizeof buf, "<ColStart:<tColAttrWidth:%.6f>>", w);
			fResult += buf;
		}
	}
	// Turns 0 at the first anchor cell. With no rows or no columns the loops do not run and -1 is
	// returned.
	int result = -1;
	for (SInt32 r = 0; r < matrix.getTotalRowCount(); ++r) {
		fResult += "<RowStart:>";
		for (SInt32 c = 0; c < matrix.getColumnCount(); ++c) {
			Node* cell = matrix.getData(c, r);
			// A position that is not the anchor of a cell still gets an empty 1,1 cell, so each
			// row holds as many cells as there are columns. result is still -1 here only at the
			// very first position, and the table is then given up.
			if (!matrix.isAnchor(c, r)) {
				fResult += stBasicCellStyle;
				fResult += "<CellStart:1,1><ParaStyle:><CellEnd:>";
				if (result == -1)
					return result;
				continue;
			}
			// The cell's context: down from the table through its row group
			// and row.
			std::unique_ptr<Tags> own[3];
			Context cellCtx = ctx;
			const Node* chain[3] = {nullptr, nullptr, cell};
			// chain holds row group, row and cell, outermost first, so the inner one wins in
			// derive. A row directly under the table leaves chain[0] null. own keeps the tags of
			// each step alive until the cell is written.
			if (cell->fParent && cell->fParent != table) {
				chain[1] = cell->fParent;
				if (cell->fParent->fParent && cell->fParent->fParent != table)
					chain[0] = cell->fParent->fParent;
			}
			for (int i = 0; i < 3; ++i)
				if (chain[i])
					cellCtx = derive(cellCtx, chain[i], own[i]);
			fResult += styleTag(cell, "CellStyle", "");
			SInt32 cs, rs;
			HTML::getSpanDimensions(cell, cs, rs);
			// Rows come before columns: a cell spanning two columns is written as 1,2.
			std::snprintf(buf, sizeof buf, "<CellStart:%ld,%ld>", static_cast<long>(rs), static_cast<long>(cs));
			fResult += buf;
			result = 0;
			// A paragraph at the start writes its own ParaStyle; other content gets the empty one
			// here.
			if (!cell->fChildren.empty() && cell->fChildren.front()->fType != Node::kNodeTypeP)
				fResult += "<ParaStyle:>";
			for (Node* child : cell->fChildren) {
				const int rc = traverseNodes(child, cellCtx, tableDepth + 1);
				if (rc != 0)
					return rc;
			}
			fResult += "<CellEnd:>";
		}
		fResult += "<RowEnd:>";
	}
	if (result == 0)
		fResult += "<TableEnd:>";
	return result;
}

// Appends "<0x%04X>" of a code point; past the Basic Multilingual Plane as
// its two surrogate escapes, which is how tagged text holds such characters.
void put_code(std::string& out, unsigned long cp)
{
	char buf[48];
	if (cp > 0xFFFF) {
		// Worked example: U+1F600 leaves F600, whose upper bits are 3D and lower ten bits 200,
		// giving 0xD83D and 0xDE00.
		cp -= 0x10000;
		std::snprintf(buf, sizeof buf, "<0x%04lX><0x%04lX>", 0xD800 + (cp >> 10), 0xDC00 + (cp & 0x3FF));
	} else {
		std::snprintf(buf, sizeof buf, "<0x%04lX>", cp);
	}
	out += buf;
}

void Converter::replaceHTMLEntities()
{
	// One pass over the result. Every reference begins with "&" and the
	// replacements hold none, so a reference found here could not have been
	// made by another replacement. References of 0, of values past U+10FFFF
	// or of too many digits are stepped past unchanged.
	const auto* entities = HTML::getHTMLEntities();
	const std::string& in = fResult;
	std::string out;
	out.reserve(in.size());
	size_t i = 0;
	while (i < in.size()) {
		const size_t amp = in.find('&', i);
		if (amp == std::string::npos) {
			out.append(in, i, std::string::npos);
			break;
		}
		out.append(in, i, amp - i);
		// Set before the reference is judged: a refused one puts out the bare ampersand and the
		// scan goes on right behind it, so the rest is copied as it stands.
		i = amp + 1;
		size_t p = amp + 1;
		if (p < in.size() && in[p] == '#') {
			++p;
			const bool hex = p < in.size() && in[p] == 'x';
			if (hex)
				++p;
			const size_t digits = p;
			unsigned long v = 0;
			bool overflow = false;
			while (p < in.size() &&
				(hex ? ((in[p] >= '0' && in[p] <= '9') || (in[p] >= 'A' && in[p] <= 'F')) : (in[p] >= '0' && in[p] <= '9'))) {
				const int d = in[p] <= '9' ? in[p] - '0' : in[p] - 'A' + 10;
				// Tested before multiplying, so v stays below 0x11000000 and cannot wrap even with
				// 32 bits, however many digits follow.
				if (v > 0x10FFFF)
					overflow = true;
				else
					v = v * (hex ? 16 : 10) + static_cast<unsigned long>(d);
				++p;
			}
			// overflow is raised only by a digit after v has passed the limit, so the last value
			// needs its own range test: 1114112 is 0x110000 with overflow still false.
			if (p > digits && p < in.size() && in[p] == ';' && !overflow && v > 0 && v <= 0x10FFFF) {
				put_code(out, v);
				i = p + 1;
				continue;
			}
			out += '&';
			continue;
		}
		size_t semi = p;
		// Reads at most nine letters or digits, so a long run of text behind an ampersand is not
		// searched to its end for a semicolon.
		while (semi < in.size() && semi - p <= 8 && std::isalnum(static_cast<unsigned char>(in[semi])))
			++semi;
		if (semi > p && semi < in.size() && in[semi] == ';') {
			const auto e = entities->find(cstring(in.substr(p, semi - p)));
			if (e != entities->end()) {
				put_code(out, static_cast<unsigned long>(e->second));
				i = semi + 1;
				continue;
			}
		}
		out += '&';
	}
	// in refers to fResult, so the exchange has to wait until reading is over.
	fResult.swap(out);
}

// The prefix goes in first and passes through the replacement of references like the rest. If the
// walk fails, the result stays half written, and toTagged does not hand it out.
int Converter::convert()
{
	fResult = fOptions.fPrefix;
	const int rc = traverseNodes(fSourceRoot, fRootContext, 0);
	if (rc != 0)
		return rc;
	replaceHTMLEntities();
	return 0;
}

}  // namespace

cstring Options::toString() const
{
	return cstring(nullptr, "CSSUnescapeMode: %d\nPrefix: %s", static_cast<int>(fCSSUnescapeMode), fPrefix.c_str());
}

// Returns 0, the parser's own error code, or the code of the conversion; a successful parse
// without a root gives -1. The output is cleared first and filled last, so it is empty after a
// failure.
int toTagged(const cstring& input, cstring& oOutput, const Options& options)
{
	oOutput.clear();
	HTML::Parser::setLogCallBack(log_callback);
	HTML::Parser parser(input);
	const int parsed = parser.parse();
	if (parsed != HTML::Parser::kParseErrorSuccess) {
		wlog("# HTML to Tagged Text Error: Parsing of input (Stage 1/2) failed!\n");
		return parsed;
	}
	Node* root = parser.getResult();
	if (!root)
		return -1;
	Converter converter(root, options);
	const int rc = converter.convert();
	if (rc != 0) {
		wlog("# HTML to Tagged Text Error: Conversion of parsed data (Stage 2/2) failed!\n");
		return rc;
	}
	oOutput = cstring(converter.getResult());
	return 0;
}

}  // namespace HTML2TT

namespace html {

int to_tagged(const cstring& input, cstring& output, const HTML2TT::Options& options)
{
	output.clear();
	return HTML2TT::toTagged(input, output, options);
}

}  // namespace html

/*
 * Holds the one shared parser object and answers its style queries, partly by forwarding to the
 * html functions. Queries that need the style itself resolve its UID through any_style, and
 * styleToCSS then joins the style's selector with those of the styles based on it. The Change
 * ordering and the option checks stand apart from the document.
 */
#include "html/texttohtml.h"

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "html/htmlstyles.h"
#include "sdk/iids.h"

namespace {

// The style of uid in any of the four style lists; null.
cstyle* any_style(cdocument& doc, const UID& uid)
{
	// UID 0 stands for no style, so no list is searched.
	if (uid.uid == 0)
		return nullptr;
	// The order of the lists matters if a UID is found in more than one: a paragraph style wins
	// over a character style, then table, then cell.
	for (PMIID iid : { IID_IPARASTYLE, IID_ICHARSTYLE, IID_ITABLESTYLE, IID_ICELLSTYLE })
		if (cstyle* st = doc.find_style(uid, iid))
			return st;
	return nullptr;
}

// Lower ranks sort first at one position. Kinds other than tables and paragraphs share rank 2, so
// rank alone does not order them among themselves.
int rank(TextToHTMLParser::Change::typeClass t)
{
	switch (t) {
	case TextToHTMLParser::Change::kTable: return 0;
	case TextToHTMLParser::Change::kParagraph: return 1;
	default: return 2;
	}
}

// For the kinds left out, such as inline and graphic, two ranges of one kind at the same position
// compare as neither less, whatever their lengths.
bool ordered_by_length(TextToHTMLParser::Change::typeClass t)
{
	return t == TextToHTMLParser::Change::kTable || t == TextToHTMLParser::Change::kParagraph ||
		t == TextToHTMLParser::Change::kHyperlink || t == TextToHTMLParser::Change::kCharacter;
}

}  // namespace

bool TextToHTMLParser::Options::isValid() const
{
	return (!fOutputName.empty() && !fOutputFolder.empty()) || fOutputBuffer != nullptr;
}

cstring TextToHTMLParser::Options::toString() const
{
	// The arguments must keep the order of the labels, and the casts give each %d the int it
	// expects. fInputCSS is not part of the text.
	return cstring(nullptr,
		"OutputFolder: %s\nOutputName: %s\nOutputBuffer: %d\nStartPosition: %d\nLength: %d\nDocumentTitle: %s\n"
		"CopyImages: %d\nExportUnsupportedAsPNG: %d\nExportNonExistingAsPNG: %d\nWriteCSS: %d\nCSSEscapeMode: %d\n"
		"BodyOnly: %d\nEscapeBrackets: %d\nHexColors: %d\n",
		fOutputFolder.c_str(), fOutputName.c_str(), fOutputBuffer ? 1 : 0, static_cast<int>(fStartPosition),
		static_cast<int>(fLength), fDocumentTitle.c_str(), fCopyImages ? 1 : 0, fExportUnsupportedImagesAsPNG ? 1 : 0,
		fExportNonExistingImagesFromPreviews ? 1 : 0, fWriteCSS ? 1 : 0, static_cast<int>(fCSSEscapeMode),
		fBodyOnly ? 1 : 0, fEscapeBrackets ? 1 : 0, fHexColors ? 1 : 0);
}

bool TextToHTMLParser::Change::operator<(const Change& o) const
{
	if (position != o.position)
		return position < o.position;
	if (type != o.type) {
		// Tables before everything else, paragraphs before the rest; the
		// other kinds are never less than another kind.
		const int a = rank(type), b = rank(o.type);
		return a < 2 && a < b;
	}
	// Two paragraphs at position 10 with lengths 5 and 8 sort as 5, then 8; equal lengths give
	// false both ways, as a less-than must.
	return ordered_by_length(type) && length < o.length;
}

TextToHTMLParser::TextToHTMLParser()
{
	// Both ends are included, which makes 37 ids; with the three single ones below the set holds
	// 40.
	for (int64_t id = 10073; id <= 10109; ++id)
		supportedTextToCSSAttributeClasses.insert(id);
	supportedTextToCSSAttributeClasses.insert(10114);
	supportedTextToCSSAttributeClasses.insert(10115);
	supportedTextToCSSAttributeClasses.insert(1);
}

TextToHTMLParser& TextToHTMLParser::getInstance()
{
	// Built on the first call; later calls return the same object, so a change to its fOptions
	// affects each user after that.
	static TextToHTMLParser instance;
	return instance;
}

// The argument is overwritten, so a second call on the same string escapes it again and adds a
// second "dovant_" prefix. The colon and dot handling of style_class_name is not applied here.
void TextToHTMLParser::escapeStyleName(cstring& inStyleName, bool forCSSDefinition) const
{
	inStyleName = html::escape_style_name(inStyleName, forCSSDefinition, fOptions.fCSSEscapeMode);
}

UIDList TextToHTMLParser::getAllStyles(cdocument& document, cstyle::StyleType type) const
{
	return html::get_all_styles(document, type);
}

UIDList TextToHTMLParser::getStylesBasedOnStyle(cdocument& document, const UID& styleUID) const
{
	return html::get_styles_based_on(document, styleUID);
}

// False also covers a null database, a database without a document and a UID found in no list, so
// it does not prove that a non-root style exists.
bool TextToHTMLParser::isRootStyle(const UIDRef& styleRef) const
{
	cdocument* doc = styleRef.fDB ? styleRef.fDB->get_document() : nullptr;
	cstyle* st = doc ? any_style(*doc, styleRef.fUID) : nullptr;
	return st && st->get_is_root();
}

std::vector<TextToHTMLParser::StyleDef> TextToHTMLParser::styleToCSSPath(cdocument& document, const UID& styleUID,
	bool) const
{
	any_style(document, styleUID);
	return {};
}

cstring TextToHTMLParser::styleToCSS(cdocument& document, const UID& styleUID) const
{
	cstyle* st = any_style(document, styleUID);
	if (!st)
		return cstring();
	// any_style can also find table and cell styles; they give the same empty text as an unknown
	// UID.
	const cstyle::StyleType type = st->GetStyleType();
	if (type != cstyle::kParagraphStyle && type != cstyle::kCharacterStyle)
		return cstring();
	const bool para = type == cstyle::kParagraphStyle;
	const cstring tag = para ? "p" : "span";
	// The names of a path joined by "."; the paths are empty, so each
	// joined text is too.
	auto joined = [&](const UID& uid) {
		// The dot goes between names only: "a" and "b" give "a.b", which behind the tag would
		// select elements carrying both classes.
		cstring out;
		for (const StyleDef& d : styleToCSSPath(document, uid, true))
			out += (out.empty() ? "" : ".") + d.fName;
		return out;
	};
	cstring css = tag;
	// A root style is selected by the bare element: with no styles based on it, a paragraph root
	// gives "p, li { }" and a character root "span { }".
	if (st->get_is_root()) {
		if (para)
			css += ", li";
	} else {
		const cstring path = joined(styleUID);
		css += "." + path;
		if (para)
			css += ", li." + path;
	}
	// Styles based on this one, directly or not, add their selectors to the same rule, so they
	// share its declaration block.
	const UIDList based = getStylesBasedOnStyle(document, styleUID);
	for (int32 i = 0; i < based.Length(); ++i) {
		const cstring path = joined(based[i]);
		css += ", " + tag + "." + path;
		if (para)
			css += ", li." + path;
	}
	return css + " { }";
}

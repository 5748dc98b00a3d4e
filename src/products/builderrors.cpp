/*
 * Turns the error numbers of a product build into readable text, on two separate paths. write_err
 * logs a detailed block for one failure: the phase it happened in, the message with its values and
 * the state taken from the report context. show_errors builds the shorter text for the user, adds
 * it to what the caller has collected so far and logs the result. Both fill their texts through
 * format, a printf-like expander that takes a list of typed values and cuts the result with
 * cut_utf8. Only constant tables live here; the error counter and the collected text belong to the
 * caller.
 */
#include "products/builderrors.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/corestate.h"
#include "base/optquote.h"
#include "script/host/execscript.h"

namespace builderrors {

namespace {

// The position in this table is the message number that write_err receives, so entries must keep
// their places; the empty strings hold the numbers from 97 on. Each text is a format string for
// format: its conversions take the caller's values from left to right, and changing their order or
// number means changing the callers that pass this number. A literal percent sign has to be
// doubled.
const char* const kMessages[kMessageCount] = {
	"No destinatio document given. That means : Use the front document. But there is no front document.",  // 0
	"Try to start building/reorganizing at page element of a given frame, but the frame is not defined.",  // 1
	"Try to use front layout (current page) to start building/reorganization, but the front documents page list is empty.",  // 2
	"Try to use front layout (current page) to start building/reorganization, but couldn't find a front layout. Please select ata page or a frame and try again.",  // 3
	"Cannot find a page to start building/reorganizing.",  // 4
	"No layer name given. In this case I try to use the current front layer. But I couldn't find a front layer.",  // 5
	"Page template ids must not <= 0.",  // 6
	"Error while getting the page type of the page template.",  // 7
	"Oposite page template not found or empty.",  // 8
	"Error while getting the page type of the page template. This is the oposite of %d.",  // 9
	"Page types of template %d and its oposite %d are wrong. Please check page template defintions.",  // 10
	"No elements found in page template.",  // 11
	"New page number %d wrong. (Page numbers must be greater 0.)",  // 12
	"Cannot get page template of page %d.",  // 13
	"Page template %d is empty or all elements filled already by existing frames.",  // 14
	"Cannot get the uid of the page.",  // 15
	"Cannot get page reference of page.",  // 16
	"Error while fixing page template according to the current page type %d.",  // 17
	"Page template ids must > 0, but found page template %d.",  // 18
	"Page template %d is empty (or I cannot found its elements).",  // 19
	"Cannot translate definition of background layers to current document layers.",  // 20
	"Page reference for page %d is empty.",  // 21
	"Did not found any free page element at page %d with page template %d but going to the next page failed.",  // 22
	"Missing description of page element %d of page template %d.",  // 23
	"Error while determining the next free page element. (Checking elements against existing frames : %s, new page created : %s)\n",  // 24
	"Product is empty. Check your list of products.",  // 25
	"Cannot translate background layers ('behind', 'except') into existing document layers.",  // 26
	"Current entry of the product list is the page template %d. Solving this page template against the current page %d failed.",  // 27
	"Current entry of the product list is the page template %d. Setting this page template into the current page %d failed.",  // 28
	"The given page item %d is not defined or of wrong page type.",  // 29
	"No page element found behind element %d of page template %d.",  // 30
	"Cannot find a sub template matching new page %d for template %d.",  // 31
	"CheckElementSize before inserting : Searching for a page element big enough for the page template. Last element reached.",  // 32
	"CheckElementSize before inserting : Searching for a page element big enough for the page template. Template %d does not matching the new page type %d.",  // 33
	"Error while executing pre rules. Check the frames of the product using panels 'Frame rules' and 'Template behavior' and see table/xml-file 'framerules'.",  // 34
	"Error %d while importing product into text.",  // 35
	"Error %d while importing product into document.",  // 36
	"Checking size of inserted frames. But no page element at this and the next page is big enough to hold the frames. Enlarge at least one element or turn off its size checking.",  // 37
	"Inserted product text is too big but deleting inserted text or text frame %d failed.",  // 38
	"If we reach here, an element (N:1) was full. But behind this element, I cannot find any more elements.",  // 39
	"To match imported frames, I walked through the current page elements. I found one element at the current page. But now it fails to move the inserted frames to the new elements position (%f x %f) at page %d.",  // 40
	"To match imported frames, I walked through the current page elements. I did not found a place at the current page and want to try the next page. But before I had to remove inserted frames (Fosk said so!) - and this failed.",  // 41
	"Error while eliminating oversets.",  // 42
	"Error while executing post rules. Check the frames of the product using panels 'Frame rules' and 'Template behavior' and see table/xml-file 'framerules'.",  // 43
	"The frist step of the fuction is to check whether there are some unplaced frames from  the last product and move them to their right positions at element %d of page template %d (position %f x %f). Unfortunally this failed.",  // 44
	"Reorganizing frames of ProductsProduct : Cannot move existing product frames to page %d.",  // 45
	"Reorganizing frames of ProductsProduct : Cannot move existing product frames to element %d of page template %d (position %f x %f).",  // 46
	"Reorganizing frames of ProductsProduct : Cannot move existing product frames to element %d of page template %d to layer '%s'.",  // 47
	"Reorganizing frames of ProductsProduct : Cannot reset frame %d to its original height (%f points). The original height of the frame is taken from the template that imported this frame to the document (Select the frame in the document, and the panel 'Templates' selects this template for you.)",  // 48
	"Reorganizing frames of ProductsProduct : Cannot eleminate oversets in continuing frames. Select this frames in the document and check the panel 'Template behavior'. In most cases you have to fix the used template.",  // 49
	"Error while frame justification.",  // 50
	"Cannot insert and load template %d completely.",  // 51
	"Cannot reset frames to their original heights. The original heights of the frames are taken from the template %d.",  // 52
	"Rules and/or actions of the imported frames may create new pages. We have to take care to continue building products just at the last of this pages. But jumping to this page failed.",  // 53
	"Moving imported frames to element %d of page template %d (position %f x %f) failed.",  // 54
	"Error while eliminating oversets.",  // 55
	"Before importing frames I made some promisses about already loaded frames (see frame labels at panel 'Template behavior'). But fulfilling this promisses failed. Sorry.",  // 56
	"Load scripts or rules of one of the inserted frames moving parts of the Vomra group. I tried to move all inserted frames to the elements position again (elment %d of page template %d with position %f x %f). But this failed.",  // 57
	"Error while frame justification.",  // 58
	"Cannot create text frame for element %d of page template %d.",  // 59
	"Connot open template %d in an (unvisible) temporary document.",  // 60
	"To insert a templates as text, all InDesign groups must be resolved. I want do this in the temporary document, but resoving group %d failed.",  // 61
	"Cannot copy text content from frame '%s' of template %d to frame %d.",  // 62
	"Cannot paste text content from frame '%s' of template %d to frame %d.",  // 63
	"Cannot link inserted text starting at position %d in text frame %d with the current product.",  // 64
	"Error while loading placeholders in text starting at position %d in text frame %d.",  // 65
	"To check for oversets, inserting text needs recomposition of text frame. This failed in frame %d.",  // 66
	"Inserting frame with label '%s' at position %d into text frame %d failed.",  // 67
	"To check for oversets, inserting inlines needs recomposition of text frame. This failed in frame %d.",  // 68
	"Linking inserted inline (taken from frame '%s' of template %d) at text position %d of frame %d with the current product failed.",  // 69
	"Loading text place holders of inserted inline (taken from frame '%s' of template %d) at text position %d of frame %d failed.",  // 70
	"Loading frame place holder of inserted inline (taken from frame '%s' of template %d) at text position %d of frame %d failed.",  // 71
	"Cannot apply minimum gap for text element %d of page template %d.",  // 72
	"If the current text has an overflow and the page element and is set to 'Link to next' in 'Page elements' panel, I'm looking for the next text element, create a text frame from it and link both frames together. This action failed for frame %d of page elment %d of page templates %d.",  // 73
	"Error while deleting content of new imported frame %d, cannot fullfil promise '%s' for frame %d.",  // 74
	"Error while copying content of old frame %d with label '%s'.",  // 75
	"Error while pasting content of old frame %d with label '%s' into new frame %d.",  // 76
	"Error while copying image from old frame %d to new frame %d.",  // 77
	"Error while executing %s rules for inserted frames.",  // 78
	"%s-rules created new pages. Solving the new page num %d for further actions failed.",  // 79
	"%s-rules changed page template. Solving page template %d to according to the current page type %d failed. ",  // 80
	"%s-rules wants to 'step back' into page elements to element %d. In this case we have to create a new page, but this failed.",  // 81
	"%s-rules wants to 'step back' into page elements to element %d. We created a new page but cannot fix the the page element according to the new page type %d.",  // 82
	"Cannot move frames by (%f x %f) to  element %d of page template %d.",  // 83
	"No page element found. The current and the next page template do not contain a text element to link with the current.",  // 84
	"Cannot create new text frame for element %d of page template %d.",  // 85
	"Cannot link text frame %d to text frame %d.",  // 86
	"No page element defined.",  // 87
	"Cannot open page template %d. I use the data field of the page template defintion of the data pool in this case . Can you open the template by double clicking it in panel 'Page templates'?",  // 88
	"Cannot copy frame %d from the original page template %d into the current document. Please check whether the page template contains frame %d.",  // 89
	"Cannot convert frame %d to text frame.",  // 90
	"Textmodel of frame %d not found.",  // 91
	"Cannot apply minimum paragraph settings of styles '%s' to %f in frame %d.",  // 92
	"Cannot apply paragraph justifications '%s' in frame %d.",  // 93
	"It seems that the inserted text is too wide. Adding and linking new text frames does not resolve the text overset.\nGiving up after 20 tries.\nThe inserted (and wrong frames) are marked with red back ground.\nEnlarging the first red frame will show you the complete text.",  // 94
	"It seems that the inserted text is too wide. Adding and linking new text frames does not resolve the text overset.\nGiving up after 300 tries.\nThe inserted (and wrong frames) are marked with red back ground.\nEnlarging the first red frame will show you the complete text.",  // 95
	"Cannot insert snippet %d (%s).",  // 96
	"", "", "", "", "", "", "", "", "", "", "",  // 97 .. 107
	"", "", "", "", "", "", "", "", "", "", ""  // 108 .. 118
};

// The user messages of error numbers 1 .. 24 (0 is the product header).
const char* const kEstablishErrors[25] = {
	"%d. product, ID = [%d, %d, %d, '%s']\r\r",
	"Cannot find page item.",
	"Cannot find a page element to import.",
	"After checking all page elements, a new page was created. But now I cannot find a page item for the page type "
	"of newly created page.",
	"Page item is too big for the current page element, but now I cannot find a next page element to use for the "
	"products placement.",
	"Page item is too big for the current page element, I found a new page element on the next page. But now I "
	"cannot find a page item matching this page type.",
	"Error while executing imports pre rule.",
	"Error while importing the products text.",
	"Error while importing the product.",
	"Text import leads to text overset on the current page element. Cannot delete inserted text.",
	"The imported product is too big for the current page element. But I cannot find a next page element.",
	"The imported product is too big for the current page element. But I cannot move inserted items to the next "
	"page elements place.",
	"The imported product is too big for the current page element. But I cannot remove inserted items from the "
	"document.",
	"Error while executing imports post rule.",
	"Error while collecting import data.",
	"Error while executing import pre script.",
	"Cannot change to the requested page.",
	"No page element found big enough for the product.",
	"Error while trying to avoid text overset in a page item with 'New page' continuing.",
	"Error situation 19",
	"Error situation 20",
	"Error situation 21",
	"Error situation 22",
	"Error situation 23",
	"Error situation 24"
};
// Used by show_errors as the header when where is 1, in place of the product header.
const char* const kPrepareError = "Checking import paramenters and prepare import\r\r";
// The fallback of show_errors for numbers outside 1 .. 24, which have no text of their own in
// kEstablishErrors.
const char* const kError1000 = "Error %d while importing product.";

// The intention lines shared by several phases start with this indent.
#define INDENT "#\t\t\t  \t  "

// These are the printf flags. format keeps them as part of the conversion it hands to put_value,
// so "%05d" and "%+d" work as usual.
bool is_flag(char c)
{
	return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

// Length letters are recognised only to be skipped. The values carry their own type, so "%d",
// "%ld" and "%lld" all give the same result.
bool is_length(char c)
{
	return c == 'h' || c == 'l' || c == 'L' || c == 'q' || c == 'j' || c == 'z' || c == 't';
}

// The value of an integer conversion: a real cut, 0 for a text or none.
long long integer_of(const value* v)
{
	if (!v)
		return 0;
	// The conversion to long long cuts toward zero, so 2.9 gives 2 and -2.9 gives -2.
	return v->kind == value::kInt ? v->i : v->kind == value::kReal ? static_cast<long long>(v->d) : 0;
}

// One conversion (flags, width and precision, no length) with v.
void put_value(std::string& out, std::string conversion, char conv, const value* v)
{
	char buf[512];
	int n = 0;
	switch (conv) {
	case 'd':
	case 'i':
	case 'u':
	case 'x':
	case 'X':
	case 'o':
	case 'c': {
		const long long i = integer_of(v);
		// The argument passed to snprintf is a long long, so "ll" has to stand in front of the
		// letter whatever length the format gave. "%5" with 'd' becomes "%5lld". A 'c' takes an
		// int instead and gets no length.
		conversion += conv == 'c' ? "" : "ll";
		conversion += conv;
		n = conv == 'c' ? std::snprintf(buf, sizeof buf, conversion.c_str(), static_cast<int>(i))
						: std::snprintf(buf, sizeof buf, conversion.c_str(), i);
		break;
	}
	case 'f':
	case 'F':
	case 'e':
	case 'E':
	case 'g':
	case 'G': {
		double d = 0.0;
		// An integer is widened, so 3 under "%.1f" gives "3.0". A text or a missing value counts
		// as 0.
		if (v)
			d = v->kind == value::kReal ? v->d : v->kind == value::kInt ? static_cast<double>(v->i) : 0.0;
		conversion += conv;
		n = std::snprintf(buf, sizeof buf, conversion.c_str(), d);
		break;
	}
	default: {  // 's' and anything unknown: the value as text
		// Flags, width and precision have no effect here: "%-10s" writes the text unpadded and
		// "%.3s" writes it whole. A real under "%s" goes through std::to_string and shows six
		// decimals, so 1.5 becomes "1.500000". A missing value writes nothing.
		if (v && v->kind == value::kText)
			out += v->s.c_str();
		else if (v && v->kind == value::kInt)
			out += std::to_string(v->i);
		else if (v)
			out += std::to_string(v->d);
		return;
	}
	}
	// snprintf answers the length the full result would have had, not what fits into buf. A result
	// of 600 characters, possible with a large width or precision, is therefore taken as the 511
	// characters really written. A negative answer, its sign of failure, appends nothing.
	if (n > 0)
		out.append(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
}

}  // namespace

// A number outside the table gives the empty string, not null, so the result can go straight into
// format. The caller cannot tell such a number from one whose entry is empty.
const char* message(int32 msgID)
{
	return msgID >= 0 && msgID < kMessageCount ? kMessages[msgID] : "";
}

// limit counts bytes, not characters, and the result may be shorter than limit because no
// character is split.
cstring cut_utf8(const cstring& text, std::size_t limit)
{
	if (text.size() <= limit)
		return text;
	std::size_t pos = limit;
	while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
		--pos;
	return cstring(std::string(text.c_str(), pos));
}

// Values are used up in the order of the conversions. Surplus values are ignored; missing ones
// count as 0 for number conversions and as nothing for "%s". A null fmt gives an empty text. The
// limit is counted like a buffer size with its closing zero, so at most limit - 1 bytes come back,
// and none for a limit of 0. The whole text is built first and cut at the end.
cstring format(const char* fmt, values vals, std::size_t limit)
{
	cstring out;
	const value* next = vals.begin();
	for (const char* p = fmt ? fmt : ""; *p; ++p) {
		if (*p != '%') {
			// The text up to the next conversion in one piece.
			const char* end = std::strchr(p, '%');
			const std::size_t n = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
			out.append(p, n);
			// n is at least 1, since the character at p is neither the end nor a percent sign. The
			// loop's own ++p then lands on the next percent sign or on the end.
			p += n - 1;
			continue;
		}
		// Two percent signs write one and use up no value. A single one in running text would be
		// read as a conversion: in "100% of" the blank is taken as a flag and the "o" as an octal
		// number, which also shifts the values for the conversions behind it.
		if (p[1] == '%') {
			out += '%';
			++p;
			continue;
		}
		const char* q = p + 1;
		while (is_flag(*q))
			++q;
		// Width and precision have to be written as digits. A "*" is not read from the values; it
		// would be taken as the conversion letter and write the next value as plain text.
		while (*q >= '0' && *q <= '9')
			++q;
		if (*q == '.') {
			++q;
			while (*q >= '0' && *q <= '9')
				++q;
		}
		// Marks the end of the flags, width and precision, before the length letters. In "%-8ld"
		// the part handed to put_value is "%-8", the "l" is skipped and q stops at "d".
		const char* conversionEnd = q;
		while (is_length(*q))
			++q;
		// A format that ends in the middle of a conversion loses that unfinished piece: "50%"
		// gives "50".
		if (!*q)
			break;
		const value* v = next != vals.end() ? next : nullptr;
		// A plain %d or %i (no flags, width or precision) as put_value writes it.
		if (conversionEnd == p + 1 && (*q == 'd' || *q == 'i'))
			append_decimal(out, integer_of(v));
		else
			put_value(out, std::string(p, static_cast<std::size_t>(conversionEnd - p)), *q, v);
		// One value is used per conversion, even for an unknown letter. At the end of the list
		// next stays where it is, so the remaining conversions get null.
		if (next != vals.end())
			++next;
		// p is left on the conversion letter, and the loop's ++p steps over it.
		p = q;
	}
	return cut_utf8(out, limit > 0 ? limit - 1 : 0);
}

cstring error_text(int32 code)
{
	return cstring(script::serror(code));
}

// Describes for the log what the phase funcID was doing. Phases that mention the page, its
// template or the element fill those numbers in through format and are cut at kMessageLimit; the
// others are fixed texts in which no percent sign is interpreted. INDENT has to remain a string
// literal, as it is joined with its neighbours at compile time.
cstring phase_lines(int32 funcID, int32 pageNum, int32 pageTemplate, int32 seq)
{
	switch (funcID) {
	case kConstructor:
		return "#\tInitializing process:"
			   "#\tInternal\t\t: ImportFocus::ImportFocus\n"
			   "#\tIntention\t: Determine start page and destination layer.\n" INDENT
			   "Translate background layer definitions ('except', 'behind', ...) into existing document layers.\n" INDENT
			   "Loading background data and opens progress bar if needed.\n";
	case kFixPageTemplate:
		// The template number appears twice in the text, so it is also passed twice, before and
		// behind the page number.
		return format("#\tChecking page template %d\n"
					  "#\tInternal\t\t: FixPageTemplate\n"
					  "#\tIntention\t: Check whether the page template is well defined and has elements.\n" INDENT
					  "Function may set the page template of page %d to %d.\n",
			{pageTemplate, pageNum, pageTemplate}, kMessageLimit);
	case kChangePageNum:
		// pageNum is reported as the old page, so the line reads correctly only while the context
		// still holds the page being left.
		return format("#\tChanging page number from old page %d\n"
					  "#\tInternal\t\t: ChangePageNum\n"
					  "#\tIntention\t: Determine page template for new page and check, whether it contains at least "
					  "on free element.\n",
			{pageNum}, kMessageLimit);
	case kGetPageInfos:
		return format("#\tGet page template of page %d and and translate its background layers to current document "
					  "layers.\n",
			{pageNum}, kMessageLimit);
	case kFixPageElement:
		return format("#\tSelect page element. Current element is %d.\n"
					  "#\tInternal\t\t: FixPageElement\n"
					  "#\tIntention\t: Imported frames are checked against existing document frames not laying on "
					  "background layers.\n" INDENT
					  "On any intersection, try next element until the last element is reached.\n" INDENT
					  "If the last element is reached, turn (or create new) page for ONE time.\n",
			{seq}, kMessageLimit);
	case kNextPageElement:
		return format("#\tGoto next page element (simply add 1 to the elements sequence number). Current element is "
					  "%d.\n"
					  "#\tInternal\t\t: NextPageElement\n"
					  "#\tIntention\t: Increase element number and check the new element.\n" INDENT
					  "If the end of template is reached, turn to next (possible new) page and look for the first free "
					  "element at this page.\n",
			{seq}, kMessageLimit);
	case kImport:
		return "#\tImporting/Reorganizing product.\n"
			   "#\tInternal\t\t: Import\n"
			   "#\tIntention\t: Main function to handle one object of product list. The function controls the "
			   "workflow for one product and ensures that the product is placed well.\n" INDENT
			   "If the object is a page template, set this template. If the obejct is a product, insert it or find a "
			   "good place inside the current page template.\n" INDENT
			   "Recursive calls to the function are made on 'continuing' templates.\n";
	case kImportFrames:
		return "#\tImporting/Reorganizing frames of product.\n"
			   "#\tInternal\t\t: ImportFrames\n"
			   "#\tIntention\t: Import, load and current product. Placing the created frames to the current page "
			   "element.\n" INDENT
			   "In case of reorganizings, the function moves the existing frames of the product to the page "
			   "element.\n";
	case kImportTextflow:
		return "#\tImporting products into text.\n"
			   "#\tInternal\t\t: ImportTextflow\n"
			   "#\tIntention\t: If a page element is set be a text frame in the 'Page elements' panel, products are "
			   "inserted as text. The elements frame is used as template for the text frame in this case.\n" INDENT
			   "The frames of the used template are either inserted as inlines or their text content is inserted "
			   "into the text element. Set this behavior using the panel 'Template behavior'.\n" INDENT
			   "If the element is set to 'autolink' (panel 'Page Elements') and the products text is too long for "
			   "the text frame (overset), then the next text element is searched, created and linked to the text "
			   "frame.\n";
	case kFulfillPromises:
		return "#\tTake care of manuell document chahnges while reorganizing.\n"
			   "#\tInternal\t\t: FulfillPromises\n"
			   "#\tIntention\t: If templates have to change from one page to another page with a different page "
			   "type, we must reimport the template and throw away the old frames.\n" INDENT
			   "Normally this would remove manuell changes on the frames. But if the old and the new frame having "
			   "same frame labels (use panel 'Template behavior' to set frame labels).\n" INDENT
			   "I copy the content from the old frame to the new frame and no loadings are done on the new frame. "
			   "To support this. I make some promisses before inserting the new template.\n" INDENT
			   "Now is the time to fulfill this promisses.\n"
			   "#\tAttention\t\t: No promisses are made on 'continuing templates'. 'Continues' are replaced every "
			   "time.\n";
	case kExecRule:
		return "#\tExecuting frame rules (NOT layout rules)\n"
			   "#\tInternal\t\t: ExecRule\n"
			   "#\tIntention\t: Frame rules are used to realize and control page breaks in most cases.\n";
	case kDoJustification:
		return "#\tJustify imported frames according to the settings of the page element.\n"
			   "#\tInternal\t\t: DoJustification\n"
			   "#\tIntention\t: Get postion and justification of the current page element and move imported "
			   "frames.\n";
	case kDoAutoLink:
		return "#\tLink together text frames of a text flow import.\n"
			   "#\tInternal\t\t: DoAutoLink\n"
			   "#\tIntention\t: If a page element is set to 'autolink' (panel 'Page Elements') and the inserted text "
			   "is too int32 for the text frame (overset), then the next text element is searched, created and "
			   "linked to the text frame.\n";
	case kCreateTextFrame:
		return "#\tCreate a text frame from a page element\n"
			   "#\tInternal\t\t: CreateTextFrame\n"
			   "#\tIntention\t: Page elements of type 'text' are used as template for the text frames inserted "
			   "into the document.\n" INDENT
			   "If this frame is not a text frame, it is converted automatically.\n";
	case kApplyMinGap:
		return "#\tApply minimum distances before paragraphs according to the page element settings.\n"
			   "#\tInternal\t\t: ApplyMinGap\n";
	case kDoTextJustification:
		return "#\tJustify text according to the page element settings.\n"
			   "#\tInternal\t\t: DoTextJustification\n";
	case kPlaceSnippet:
		return "#\tPlace snippet\n";
	// An unknown phase adds nothing to the log block, and the rest of the block is written as
	// usual.
	default:
		return "";
	}
}

#undef INDENT

namespace {

// Builds one log line from head and the uids, for example head followed by "12, 15, 19" and a line
// end. An empty list would leave just the head, so write_err tests its lists before it calls this.
cstring uid_line(const char* head, const UIDList& list)
{
	std::string line(head);
	for (std::size_t i = 0; i < list.fUIDs.size(); ++i) {
		if (i)
			line += ", ";
		line += std::to_string(list.fUIDs[i]);
	}
	line += "\n";
	return cstring(line);
}

}  // namespace

// Writes one error block in a fixed order: the error code, the phase, names belonging to certain
// messages, the message itself and then the state of the build from ctx. vals are the values for
// the conversions of message msgID and have to match that text in number and order. ret is the
// code that is logged; it does not choose the message. Nothing is thrown or returned here, the
// caller goes on with its own code.
void write_err(const report_context& ctx, int32& errCounter, int32 msgID, int32 ret, int32 funcID, values vals)
{
	// Giving up on oversets is logged as a plain notice. The return comes before the counter is
	// raised, so it does not count as an error, and msgID and vals are not looked at.
	if (ret == kGivingUpOversets) {
		wlog("\n# ============================\n#\n# Giving up solving oversets for this product\n#\n"
			 "# ============================\n");
		return;
	}
	++errCounter;
	wlog(format("\n# ============== ERROR %d (%s) while building/reorganizing products ==============\n",
		{ret, error_text(ret)}, kMessageLimit));
	wlog(phase_lines(funcID, ctx.pageNum, ctx.pageTemplate, ctx.seq));
	// Message 20 speaks of background layers without naming them, so the names are listed above
	// it. An entry without a string is passed over. This depends on the message's number, as does
	// the case of message 26 below.
	if (msgID == 20 && ctx.errLayers) {
		for (long i = 0; i < ctx.errLayers->length(); ++i)
			if (const cstring* s = ctx.errLayers->get_object(i))
				wlog(format("#\t\t\t\t  - '%s'\n", {*s}, kMessageLimit));
	}
	if (msgID == 26 && ctx.errText)
		wlog(format("#\t\t\t\t  - '%s'\n", {*ctx.errText}, kMessageLimit));
	// Expanded before it is logged, with the caller's values. An unknown msgID gives an empty text
	// here, while the line above it still shows the number.
	const cstring text = format(message(msgID), vals, kMessageLimit);
	wlog(format("#\tMessageNr \t: %d\n", {msgID}, kMessageLimit));
	// Joined rather than formatted: the text may already be as long as kMessageLimit allows, and
	// another pass through format could then cut off its end and the line break.
	wlog(cstring("#\tMessage \t\t: ") + text + "\n");
	// An error can occur before there is a current product. The line is written all the same, with
	// zeros and an empty string, so the block keeps its shape.
	const IProductsServiceUtils::product* p = ctx.product;
	if (p)
		wlog(format("#\tProduct\t\t: [%d, %d, %d, '%s']\n", {p->id.l1, p->id.l2, p->id.l3, p->id.s1}, kMessageLimit));
	else
		wlog("#\tProduct\t\t: [0, 0, 0, '']\n");
	wlog(format("#\tCounter\t\t: %d/%d\n", {ctx.counter, ctx.productCount}, kMessageLimit));
	wlog(format("#\tPage \t\t: %d with uid %d\n", {ctx.pageNum, ctx.pageUID.Get()}, kMessageLimit));
	// Any page type other than left or right is reported as "uni".
	const char* side = ctx.pageType == kLeftPage ? "left" : ctx.pageType == kRightPage ? "right" : "uni";
	wlog(format("#\tPagetype\t\t: %s\n", {side}, kMessageLimit));
	wlog(cstring("#\tLayer\t\t: '") + ctx.layer + "'\n");
	wlog(format("#\tPage templ\t: %d (%s)\n", {ctx.pageTemplate, ctx.pageTemplateName}, kMessageLimit));
	// The element number alone does not tell whether an element has been resolved, so the line
	// says that as well.
	wlog(format("#\tElement\t\t: %d (%s)\n", {ctx.seq, ctx.elementDefined ? "defined" : "not defined now"},
		kMessageLimit));
	wlog(format("#\tTemplate\t\t: %d\n", {ctx.pageItem}, kMessageLimit));
	// The line is left out when nothing was inserted, whether the list is missing or empty.
	if (ctx.inserted && !ctx.inserted->fUIDs.empty())
		wlog(uid_line("#\tInserted frames\t: ", *ctx.inserted));
	// The list is dereferenced without a test of its own, so has_originals() must answer true only
	// for a product that has one.
	if (p && p->has_originals())
		wlog(uid_line("#\tProduct frames\t: ", *p->inserted));
}

// errmess is both input and output: it holds the text collected so far and gets the new message
// added. where picks the header: 1 for the preparation, 2 for the product being placed, and no
// header for other values. With an empty errmess, where 2, counter 3, a product with the ID 7, 0,
// 0, 'x' and errnum 2, the result is "3. product, ID = [7, 0, 0, 'x']", two carriage returns and
// "Cannot find a page element to import."
void show_errors(cstring& errmess, int32 flags, int32 counter, const IProductsServiceUtils::product* product,
	int32 errnum, int32 where)
{
	// With this flag set neither the collected text nor the log changes.
	if (flags & 0x20000)
		return;
	cstring header;
	if (where == 1)
		header = kPrepareError;
	else if (where == 2) {
		// Without a product the header still carries the counter, so the entry of the list can be
		// found.
		if (product)
			header = format(kEstablishErrors[0],
				{counter, product->id.l1, product->id.l2, product->id.l3, product->id.s1}, kErrStringLimit);
		else
			header = format(kEstablishErrors[0], {counter, 0, 0, 0, ""}, kErrStringLimit);
	}
	// The range test keeps number 0 out as well, since entry 0 is the product header and not a
	// message. Table texts are taken as they stand, without a pass through format; the fallback
	// puts the number into its text, so 1219 gives "Error 1219 while importing product."
	cstring detail = errnum >= 1 && errnum <= 24 ? cstring(kEstablishErrors[errnum])
												 : format(kError1000, {errnum}, kErrStringLimit);
	if (!detail.empty() && !errmess.empty())
		detail += "\r\r";
	// The earlier text is copied behind the new message here, before errmess receives its own
	// separator and the new message below.
	if (!errmess.empty())
		detail += errmess;
	header += detail;
	if (!errmess.empty())
		errmess += "\n\n";
	// The collected text has no limit of its own; kErrStringLimit applies to the formatted pieces
	// only.
	errmess += header;
	// The log receives the whole collected text, not just the part added by this call.
	wlog(errmess + "\n");
}

}  // namespace builderrors

// Replaces the content of res instead of adding to it. The text is complete before it is assigned,
// so fmt may point into res. The result has at most kErrStringLimit - 1 bytes.
void GetErrString(cstring& res, const char* fmt, builderrors::values vals)
{
	res = builderrors::format(fmt, vals, builderrors::kErrStringLimit);
}

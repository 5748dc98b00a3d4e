/*
 * Supplies the fixed text of an exported HTML page and builds the CSS for its border types. The
 * opening, the capture script and the body start are constants with dollar placeholders, which the
 * caller fills before writing them. The border style sheet is joined from two constant parts and
 * the classes generated from two tables, one for multi-line borders and one for dotted and dashed
 * ones. Output order matters: the opening text leaves the head element open, the border text adds
 * a style and a script to it, and the body start closes it.
 */
#include "html/htmlhead.h"

#include <string>
#include <vector>

namespace html {

// There is no doctype, so browsers lay the page out in quirks mode, where a bare number assigned
// to style.left or style.height counts as pixels. The scripts below rely on that wherever they add
// no "pt". The jQuery script must stay ahead of the last script, which calls $ while loading. A
// placeholder is found by comparing the text after each dollar sign with the caller's name list,
// so a renamed one must change there too. The dollar signs of the jQuery calls match no name and
// are copied unchanged.
const char* const kHtmlOpen = R"HTML(<html>
<meta http-equiv="content-type" content="text/html;charset=utf-8">
<title>$TITLE$</title>
<meta name="description" content="$DESCR$">
<meta name="author" content="$AUTHOR$">
<meta name="keywords" content="$KEYS$">
<meta name="generator" content="$GENERATOR$">
<meta name="generator" content="$COPYRIGHT$">
<meta name="revised" content="$REVISED$">
<meta name="designer" content="$DESIGNER$">
<head>
	<script src="$JQUERY$"></script>

	<!-- Basic style settings -->
	<style>
		body
		{
			margin : 0;
			padding : 0;
			width : 2pt;
		}
		p
		{
			margin : 0;
			padding-top : 2pt;
		}
		.product
		{
			position : absolute;
			margin : 0;
			padding : 0;
		}
		.internal-hyphened
		{
			-webkit-hyphens: auto;
			-moz-hyphens: auto;
			-ms-hyphens: auto;
			-o-hyphens: auto;
			hyphens: auto;
			word-break:break-word;
		}
		.internal-small
		{
			text-align: justify;
			font-size:12pt;
		}
		.internal-uid p
		{
			background-color:rgba(137,19,110, 0.5);
			color:white;
			opacity:1.0;
			border-radius:150pt;
			font-family:Verdana;
			padding-left:8pt;
			padding-right:8pt;
			padding-top:2pt;
			padding-bottom:2pt;
			margin:0 0;
			font-size:12pt;
		}
	</style>

	<script>
		function place_frame (frameID, parentID, x, y)
		{
			var f = document.getElementById (frameID);
			f.style.position = "absolute";
			f.style.left = x + "pt";
			f.style.top = y + "pt";
		}

		function adjust_frame (frameID, parentID, x, y, start_page)
		{
			// Move frame frameID below frame parentID
			var f = document.getElementById (frameID);
			var p = document.getElementById (parentID);
			f.style.position = "absolute";
			f.style.left = x + "pt";
			if (!start_page) f.style.top = p.offsetTop + p.getBoundingClientRect ().height + y;
			// A group is placed inside its page; a page goes below the previous
			// page, whose top counts from the top of the document.
			else if (p.contains (f)) f.style.top = p.clientHeight + y*1.33;
			else f.style.top = p.offsetTop + p.clientHeight + y*1.33;
		}

		function fit_parent (frameID, parentID)
		{
			// If necessary, increase parentID so that it contains frameID.
			var f = document.getElementById (frameID).getBoundingClientRect ();
			var p = document.getElementById (parentID);
			var pb = p.getBoundingClientRect ();
			if (f.right > pb.right) p.style.width = f.right - pb.left;
			if (f.bottom > pb.bottom) p.style.height = f.bottom - pb.top;
		}

		function enlarge_parent (parentID, frameID, x, y, page_height)
		{
			// Set the size of parentID exactly to the end of frameID plus an extension of (x, y)
			var p = document.getElementById (parentID);
			var f = document.getElementById (frameID);
			var fb = f.getBoundingClientRect ();
			p.style.width = fb.right + x;
			p.style.height = f.offsetTop + fb.height + y;
			if (page_height === undefined) return;
			// A page is at least as tall as its page box (page_height, in pt) and
			// holds all of its groups, so that the next page, placed below it,
			// cannot start inside it.
			var pb = p.getBoundingClientRect ();
			var h = pb.height;
			for (var c = p.firstElementChild; c; c = c.nextElementSibling)
				h = Math.max (h, c.getBoundingClientRect ().bottom - pb.top);
			p.style.height = h;
			p.style.minHeight = page_height + "pt";
		}

		function adjust_frame_bottom (frameID, parentID, x, y)
		{
			// Move frame frameID to the lower left corner (+offset (x, y)) of parentID
			var f = document.getElementById (frameID);
			var p = document.getElementById (parentID);
			var pb = p.getBoundingClientRect ();
			f.style.position = "absolute";
			f.style.left = pb.left + x;
			f.style.top = p.offsetTop + pb.height - f.getBoundingClientRect ().height + y;
		}

		function adjust_frame_left (frameID, parentID, x, y)
		{
			// Move frame frameID to the lower left corner (+offset (x, y)) of parentID
			var f = document.getElementById (frameID);
			var p = document.getElementById (parentID);
			f.style.position = "absolute";
			f.style.left = Number (p.offsetLeft) + x*1.33;
			f.style.top = Number (p.clientHeight) + Number (p.offsetTop) + y;
		}

		function adjust_frame_lefttop (frameID, parentID, x, y)
		{
			// Move frame frameID to the upper left corner (+offset (x, y)) of parentID
			var f = document.getElementById (frameID);
			var p = document.getElementById (parentID);
			f.style.position = "absolute";
			f.style.left = p.offsetLeft + x*1.33;
			f.style.top = p.offsetTop + y*1.33;
		}

		function adjust_border (frameID, parentID, x, y)
		{
			// Enlarge frame frameID by the weight of the border
			var f = document.getElementById (frameID);
			var pb = document.getElementById (parentID).getBoundingClientRect ();
			f.style.width = pb.width - (2.0 * x)*1.33;
			f.style.height = pb.height - (2.0 * y)*1.33;
			f.style.left = Number (f.style.left) + x*1.33;
		}

		// Insert local defined css and javascript into iframes
		$(document).ready (function ()
		{
			$(".fosks-iframe").on ("load", function ()
			{
				$(this).contents ().find ("head").html ($("head").first ().html ());
			});
		});
	</script>
$HTML2CANVAS
)HTML";

// Goes in place of $HTML2CANVAS when the capture option is set, otherwise that placeholder becomes
// empty. $WIDTH has to be filled before this text is inserted, because inserted values are not
// searched again. The width is in pixels: a page 600 points wide gives 600 * 1.3333 = 799.98. The
// picture is named after the page, so "/out/list.html" is saved as "list.png"; the test dot > 0
// keeps a name that merely starts with a dot.
const char* const kHtml2Canvas = R"HTML(
	<!-- Used for text suite only -->
	<script src="./html2canvas.js"></script>
	<script src="./jquery-1.9.1.js"></script>
	<script>
		function saveAs (uri, filename)
		{
			var link = document.createElement ('a');
			if (typeof link.download === 'string')
			{
				link.href = uri;
				link.download = filename;
				document.body.appendChild (link);
				link.click ();
				document.body.removeChild (link);
			}
			else
			{
				window.open (uri);
			}
		}

		$(document).ready (function ()
		{
			html2canvas (document.body, { allowTaint : false, useCORS : false, width : $WIDTH }).then (function (canvas)
			{
				var name = window.location.pathname.substring (window.location.pathname.lastIndexOf ('/') + 1);
				var dot = name.lastIndexOf ('.');
				if (dot > 0) name = name.substring (0, dot);
				saveAs (canvas.toDataURL (), name + ".png");
			});
		});
	</script>
)HTML";

namespace {

// The border classes around those written from kLineTypes and
// kStrokeFamilies.
const char* const kBordersBeforeLineTypes = R"HTML(
	<style>
		/* Border alignments */
		.outer-border
		{
			position : absolute;
			left : 0; top : 0;
			width : 100%; height : 100%;
			--inner_eraser : white;
			--outer_eraser : white;
		}
		.centered-border
		{
			position : absolute;
			left : calc(var(--bw) / 2.0); top : calc(var(--bw) / 2.0);
			width : calc(100% - var(--bw)); height : calc(100% - var(--bw));
			--inner_eraser : var(--fcol);
			--outer_eraser : white;
		}
		.inner-border
		{
			position : absolute;
			left : calc(var(--bw)); top : calc(var(--bw));
			width : calc(100% - var(--bw) * 2.0); height : calc(100% - var(--bw) * 2.0);
			--inner_eraser : var(--fcol);
			--outer_eraser : var(--fcol);
		}

		/* Border types */
		.solid
		{
			border-radius : var(--radius);
			background-color : transparent;
			background-blend-mode : var(--bkblend);
			mix-blend-mode : var(--mixblend);
			opacity : var(--opacity);
			box-shadow :
				0pt 0pt 0 calc(var(--bw)) var(--bcol), 0pt 0pt 0 calc(var(--bw)) var(--inner_eraser), 0pt 0pt 0 calc(var(--bw)) white,
				0pt 0pt 0 calc(var(--bw)) var(--bcol), 0pt 0pt 0 calc(var(--bw)) var(--outer_eraser), 0pt 0pt 0 calc(var(--bw)) white;
		}
)HTML";

// Closes the style element opened in kBordersBeforeLineTypes, so the generated classes must stand
// between the two. The shared :before rule supplies the content and position that the generated
// :before rules leave out; without content a browser creates no pseudo-element and the rings
// vanish. A new line type therefore needs its name in this selector list as well as in its table.
// A fix_border in the customer data replaces the empty one here because it is declared later in
// the page.
const char* const kBordersAfterLineTypes = R"HTML(		.wavy, .straigth-hash, .right-slant, .left-slant, .diamond
		{
			border-radius : var(--radius);
			background-blend-mode : var(--bkblend);
			mix-blend-mode : var(--mixblend);
			opacity : var(--opacity);
			opacity : 1.0;
			background-blend-mode : normal;
			mix-blend-mode : normal;
			box-shadow : 0pt 0pt 0 var(--bw) #FF4488; /* red */
		}
		.thick-thick:before, .thick-thin:before, .thick-thin-thick:before, .thin-thick:before,
		.thin-thick-thin:before, .thin-thin:before, .thin-thin-thin:before,
		.dot:before, .japanese-dots:before, .dashed:before, .dash4x4:before, .dash3x3:before
		{
			position : absolute;
			content : ' ';
			top : 0; right : 0; left : 0; bottom : 0;
			background-color : transparent;
			background-blend-mode : var(--bkblend);
			mix-blend-mode : var(--mixblend);
			opacity : var(--opacity);
		}
	</style>

	<script>
		// If you want to use your own borders, plz override this function in your custom data
		// Use option --htmlhead of vomra_pdf to import your customized styles, scripts, ...
		function fix_border (
			id,               // id of the element
			linetpye,         // solid; thick-thick, thick-thin, thick-thin-thick, thin-thick, thin-thick-thin, thin-thin, thin-thin-thin; dashed, dash4x4, dash3x3, dot, wavy, straigth-hash, right-slant, left-slant, diamond, japanese-dots
			align,            // 0 : centered, 1 : inner, 2 : outer
			weight,           // in pt
			fcol,             // background-color of element including tint
			color,            // border color including tint
			gapcolor,         // color of border gaps including tint,
			blendmode,        // none/normal, multiply, screen, overlay, soft-light, hard-light, color-dodge, color-burn, darken, lighten, difference, exclusion, hue, saturation, color, luminosity
			corner_lt_type,   // none, rounded, inverse, inset, bevel, fency
			corner_lt_radius, // radius in pt
			corner_rt_type,   // none, rounded, inverse, inset, bevel, fency
			corner_rt_radius, // radius in pt
			corner_rb_type,   // none, rounded, inverse, inset, bevel, fency
			corner_rb_radius, // radius in pt
			corner_lb_type,   // none, rounded, inverse, inset, bevel, fency
			corner_lb_radius) // radius in pt
		{
		}
	</script>
)HTML";

// One ring of a multi-line border, from the outside of the frame inwards: the
// width of its outer edge as a factor of the border width (written into
// calc() after var(--bw)), and its two colours, drawn inside that edge before
// the white that closes the ring. Every line type ends in the full border
// width in the border colour and the outer eraser.
struct ring {
	// Pasted directly behind var(--bw), so it must begin with the operator: "*.35" becomes
	// calc(var(--bw)*.35). Blanks around the asterisk are optional in CSS.
	const char* factor;
	// A CSS variable name without its dashes; ring_shadow wraps it, so "bcol" becomes var(--bcol).
	const char* colour;
	const char* eraser;
};

// The name becomes the class selector, and the rings become shadows in list order.
struct line_type {
	const char* name;
	// Factors must rise through the list. CSS paints the first shadow on top, so a wider ring
	// placed earlier would cover the narrower ones after it.
	std::vector<ring> rings;
};

// Names read from the outside in, while rings run from the element's box outwards. With --bw at
// 10pt, thick-thin paints the border colour up to 2pt, the gap colour from 2pt to 5pt, and the
// closing full-width ring shows the border colour from 5pt to 10pt. A step at half the width, as
// in thick-thick, can keep the same colour and change only the eraser, since the inner and outer
// halves of the border may lie over different backgrounds.
const line_type kLineTypes[] = {
	{"thick-thick", {{"*.35", "bcol", "inner_eraser"}, {"*.50", "bgapcol", "inner_eraser"}, {"*.65", "bgapcol", "outer_eraser"}}},
	{"thick-thin", {{" * 0.2", "bcol", "inner_eraser"}, {" * 0.5", "bgapcol", "inner_eraser"}}},
	{"thick-thin-thick", {{" * 0.28", "bcol", "fcol"}, {" * 0.43", "bgapcol", "inner_eraser"}, {" * 0.50", "bcol", "inner_eraser"}, {" * 0.57", "bcol", "outer_eraser"}, {" * 0.72", "bgapcol", "outer_eraser"}}},
	{"thin-thick", {{" * 0.5", "bcol", "inner_eraser"}, {" * 0.7", "bgapcol", "outer_eraser"}}},
	{"thin-thick-thin", {{" * 0.14", "bcol", "inner_eraser"}, {" * 0.36", "inner_eraser", "fcol"}, {" * 0.50", "bcol", "inner_eraser"}, {" * 0.64", "bcol", "outer_eraser"}, {" * 0.86", "bgapcol", "outer_eraser"}}},
	{"thin-thin", {{" * 0.18", "bcol", "inner_eraser"}, {" * 0.36", "bgapcol", "inner_eraser"}, {" * 0.50", "bgapcol", "inner_eraser"}, {" * 0.64", "bgapcol", "outer_eraser"}, {" * 0.86", "bgapcol", "outer_eraser"}}},
	{"thin-thin-thin", {{" * 0.14", "bcol", "inner_eraser"}, {" * 0.43", "bgapcol", "inner_eraser"}, {" * 0.50", "bcol", "inner_eraser"}, {" * 0.57", "bcol", "outer_eraser"}, {" * 0.86", "bgapcol", "outer_eraser"}}},
};

// Returns three shadows with no trailing separator; the caller adds a comma or the final
// semicolon. The width is inserted unchanged, so it must already be a complete CSS length.
std::string ring_shadow(const std::string& width, const char* colour, const char* eraser)
{
	// Zero offsets and zero blur leave only the spread, which gives a sharp edge at the same
	// distance on all sides.
	const std::string edge = "0pt 0pt 0 " + width + " ";
	// The colour lies on top, the eraser under it and white at the bottom. A translucent border
	// tint thus mixes with the eraser colour, and the white keeps wider rings from showing
	// through.
	return edge + "var(--" + colour + "), " + edge + "var(--" + eraser + "), " + edge + "white";
}

// Writes one :before rule per table entry, with all its rings in a single box-shadow value.
std::string line_type_classes()
{
	std::string out;
	for (const line_type& t : kLineTypes) {
		out += std::string("\t\t.") + t.name + ":before\n\t\t{\n\t\t\tborder-radius : var(--radius);\n\t\t\tbox-shadow :\n";
		for (const ring& r : t.rings)
			out += "\t\t\t\t" + ring_shadow(std::string("calc(var(--bw)") + r.factor + ")", r.colour, r.eraser) + ",\n";
		// The full-width ring comes last because it is the widest and would hide the others if
		// listed earlier. It also ends the declaration, which is why the rings before it can all
		// end in a comma.
		out += "\t\t\t\t" + ring_shadow("var(--bw)", "bcol", "outer_eraser") + ";\n\t\t}\n";
	}
	return out;
}

// The dotted and dashed borders: a family of classes drawn with one CSS
// border style, of which the marked ones show in red at full opacity.
struct stroke_family {
	// Each name is used twice: with :before for the gap colour and plain for the stroke itself.
	std::vector<const char*> classes;
	// A CSS border-style keyword, placed between width and colour in the border shorthand.
	const char* style;
	// Names taken from classes; their extra rule overrides only colour, opacity and blending, and
	// relies on the family rule for the rest.
	std::vector<const char*> marked;
};

const stroke_family kStrokeFamilies[] = {
	{{"dot", "japanese-dots"}, "dotted", {"japanese-dots"}},
	{{"dashed", "dash4x4", "dash3x3"}, "dashed", {"dash4x4", "dash3x3"}},
};

// Builds one selector line. The suffix is repeated for each name because a pseudo-element belongs
// only to its own selector: dot and japanese-dots with ":before" give ".dot:before,
// .japanese-dots:before". An empty list would leave a rule without a selector.
std::string class_list(const std::vector<const char*>& classes, const char* suffix)
{
	std::string out = "\t\t";
	for (size_t i = 0; i < classes.size(); ++i)
		out += std::string(i ? ", ." : ".") + classes[i] + suffix;
	return out + "\n";
}

std::string stroke_family_classes()
{
	std::string out;
	for (const stroke_family& f : kStrokeFamilies) {
		// A solid ring of the full border width in the gap colour, which shows between the dots or
		// dashes.
		out += class_list(f.classes, ":before") +
			   "\t\t{\n\t\t\tborder-radius : var(--radius);\n\t\t\tbox-shadow : 0pt 0pt 0 var(--bw) "
			   "var(--bgapcol);\n\t\t}\n";
		// When an element also carries an alignment class, the position and size here win, as both
		// selectors weigh the same and this one comes later. The variables --lt and --sz must be
		// set on the element or inherited. With --sz at 3pt, a parent 100pt wide gives a width of
		// 94pt.
		out += class_list(f.classes, "") +
			   "\t\t{\n\t\t\tposition : absolute;\n\t\t\tleft : calc(-1.0 * var(--lt)); top : calc(-1.0 * "
			   "var(--lt));\n\t\t\twidth : calc(100% - var(--sz) - var(--sz)); height : calc(100% - var(--sz) - "
			   "var(--sz));\n\t\t\tborder : var(--bw) " +
			   f.style +
			   " var(--bcol);\n\t\t\tborder-radius : var(--radius);\n\t\t\tbackground-blend-mode : "
			   "var(--bkblend);\n\t\t\tmix-blend-mode : var(--mixblend);\n\t\t\topacity : var(--opacity);\n\t\t}\n";
		// Must follow the family rule: at equal weight the later rule wins, and the border
		// shorthand would otherwise set the colour back to --bcol.
		for (const char* m : f.marked)
			out += std::string("\t\t.") + m +
				   "\n\t\t{\n\t\t\tborder-color : #FF4488; /* red */\n\t\t\topacity : 1.0;\n\t\t\t"
				   "background-blend-mode : normal;\n\t\t\tmix-blend-mode : normal;\n\t\t}\n";
	}
	return out;
}

}  // namespace

// The text is the same for every document, so callers share one string by reference, valid until
// the program ends.
const std::string& border_definitions()
{
	// Built on the first call. That call must come after this file's tables are initialised, so it
	// must not be made from the initialiser of a global elsewhere.
	static const std::string text = kBordersBeforeLineTypes + line_type_classes() + stroke_family_classes() + kBordersAfterLineTypes;
	return text;
}

// The customer data lands at the end of the head, after the generated styles and scripts, so its
// rules win at equal weight and its functions replace earlier ones of the same name. Empty data
// leaves just a blank line.
const char* const kHtmlBodyStart = "\n\t<!-- customer data -->\n$CUSTOMERDATA\n</head>\n<body>\n";

// Written even when the page walk stops early, so the elements opened above are closed in that
// case too.
const char* const kHtmlClose = "\n</body>\n</html>";

}  // namespace html

#pragma once
// Generated vezi documents for the benchmarks: pages of one size, the same
// text frames on every page, all frames one chain in page order.
#include <cstdio>
#include <string>
#include <vector>

// A frame's box on its page, in points.
struct bench_box {
	double x, y, w, h;
};

// A number as the document writes it: integers without a fraction.
inline std::string bench_number(double v)
{
	char buf[32];
	std::snprintf(buf, sizeof buf, "%.10g", v);
	return buf;
}

// Text with "<", ">" and "&" escaped for an XML element's content.
inline std::string bench_escape(const std::string& s)
{
	std::string out;
	for (char c : s)
		out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
	return out;
}

// The root paragraph style's font of the documents that name none.
inline const std::string kBenchFont = "font=\"Arial\" style=\"Regular\" size=\"10\"";

// The document up to and including the opening <elements> tag: settings
// with lastUid, one layer (uid 120), the root paragraph style (font, style
// and size given as font, then rootProperties), swatches (a list of <swatch>
// elements, none when empty) and `pages` pages of pageW x pageH points (uids
// from 1000).
inline std::string vezi_document_head(int pages, const std::string& lastUid, const std::string& rootProperties,
	const std::string& swatches = "", double pageW = 400, double pageH = 600, const std::string& font = kBenchFont)
{
	std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vkt:elementlist "
		"xmlns:vkt=\"http://www.vomra.org/vkt/elements/1.0\" version=\"4.1.6\" pluginRevision=\"24810\" documentName=\"bench.vezi\">\n"
		"<settings last_used_uid=\"" + lastUid + "\" facing_pages=\"false\" startpage=\"1\"/>\n"
		"<layers><layer name=\"L\" uid=\"120\" visible=\"1\" printable=\"1\"/></layers>\n";
	if (!swatches.empty())
		d += "<swatches>" + swatches + "</swatches>\n";
	d += "<styles><parastyles><parastyle uid=\"140\" name=\"[No paragraph style]\" is_root=\"1\"><properties " +
		font + rootProperties +
		"/></parastyle></parastyles></styles>\n"
		"<sections><section index=\"0\" uid=\"150\" type=\"arabic\" start_num=\"1\"/></sections>\n<pages>\n";
	for (int i = 0; i < pages; ++i)
		d += "<page uid=\"" + std::to_string(1000 + i) + "\" num=\"" + std::to_string(i) + "\" width=\"" +
			bench_number(pageW) + "\" height=\"" + bench_number(pageH) + "\" pagetemplate=\"0\" section_index=\"" +
			(i ? "-1" : "0") + "\"/>\n";
	return d + "</pages>\n<elements>\n";
}

// `pages` pages of pageW x pageH points with the frames boxes on each, all
// of them one chain. The first frame holds firstText as its <textcontent>
// (none when empty); rootProperties are further attributes of the root
// paragraph style (after font, style and size, given as font); lastUid is
// the settings' last used uid; visible false hides every frame.
inline std::string chained_frames_document(int pages, double pageW, double pageH, const std::vector<bench_box>& boxes,
	const std::string& lastUid, const std::string& font, const std::string& rootProperties,
	const std::string& firstText, bool visible = true)
{
	std::string d = vezi_document_head(pages, lastUid, rootProperties, "", pageW, pageH, font);
	const int frames = pages * static_cast<int>(boxes.size());
	for (int i = 0; i < frames; ++i) {
		const int id = 200000 + i;
		const bench_box& b = boxes[i % boxes.size()];
		d += "<element id=\"" + std::to_string(id) + "\" textmodel=\"" + (i == 0 ? "300000" : "0") +
			"\" chainParentID=\"" + (i == 0 ? "0" : "200000") + "\" seq=\"" + std::to_string(i) +
			(visible ? "\"" : "\" visible=\"false\"") + "><parents idgroup=\"0\" pageID=\"" +
			std::to_string(i / boxes.size()) + "\" textmodel=\"0\"/><properties><bbox x=\"" + bench_number(b.x) +
			"\" y=\"" + bench_number(b.y) + "\" w=\"" + bench_number(b.w) + "\" h=\"" + bench_number(b.h) +
			"\" type=\"TextFrame\" layer=\"120\" shape=\"Rectangle\" origin=\"lt\"/></properties>";
		if (i == 0 && !firstText.empty())
			d += "<textcontent>" + firstText + "</textcontent>";
		d += "</element>\n";
	}
	return d + "</elements>\n</vkt:elementlist>\n";
}

// 400 x 600 point pages, one text frame a page at 50,50, 300 points wide and
// frameHeight high; the root style in Arial Regular 10.
inline std::string linked_frames_document(int pages, const std::string& lastUid, const std::string& rootProperties,
	int frameHeight, const std::string& firstText, bool visible = true)
{
	return chained_frames_document(pages, 400, 600, { { 50, 50, 300, static_cast<double>(frameHeight) } }, lastUid,
		kBenchFont, rootProperties, firstText, visible);
}

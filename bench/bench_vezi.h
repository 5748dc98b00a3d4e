#pragma once
// Generated vezi documents for the benchmarks.
#include <string>

// The document up to and including the opening <elements> tag: settings
// with lastUid, one layer (uid 120), the root paragraph style (font Arial
// Regular 10 and rootProperties), swatches (a list of <swatch> elements, none
// when empty) and `pages` pages of 400 x 600 points (uids from 1000).
inline std::string vezi_document_head(int pages, const std::string& lastUid, const std::string& rootProperties,
	const std::string& swatches = "")
{
	std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vkt:elementlist "
		"xmlns:vkt=\"http://www.vomra.org/vkt/elements/1.0\" version=\"4.1.6\" pluginRevision=\"24810\" documentName=\"bench.vezi\">\n"
		"<settings last_used_uid=\"" + lastUid + "\" facing_pages=\"false\" startpage=\"1\"/>\n"
		"<layers><layer name=\"L\" uid=\"120\" visible=\"1\" printable=\"1\"/></layers>\n";
	if (!swatches.empty())
		d += "<swatches>" + swatches + "</swatches>\n";
	d += "<styles><parastyles><parastyle uid=\"140\" name=\"[No paragraph style]\" is_root=\"1\"><properties "
		"font=\"Arial\" style=\"Regular\" size=\"10\"" + rootProperties +
		"/></parastyle></parastyles></styles>\n"
		"<sections><section index=\"0\" uid=\"150\" type=\"arabic\" start_num=\"1\"/></sections>\n<pages>\n";
	for (int i = 0; i < pages; ++i)
		d += "<page uid=\"" + std::to_string(1000 + i) + "\" num=\"" + std::to_string(i) +
			"\" width=\"400\" height=\"600\" pagetemplate=\"0\" section_index=\"" + (i ? "-1" : "0") + "\"/>\n";
	return d + "</pages>\n<elements>\n";
}

// A document: `pages` pages of 400 x 600
// points, one text frame a page (at 50,50, 300 points wide, frameHeight high)
// and all frames one chain. The first frame holds firstText as its
// <textcontent> (none when empty); rootProperties are further attributes of
// the root paragraph style (after font Arial Regular 10); lastUid is the
// settings' last used uid; visible false hides every frame.
inline std::string linked_frames_document(int pages, const std::string& lastUid, const std::string& rootProperties,
	int frameHeight, const std::string& firstText, bool visible = true)
{
	std::string d = vezi_document_head(pages, lastUid, rootProperties);
	for (int i = 0; i < pages; ++i) {
		const int id = 200000 + i;
		d += "<element id=\"" + std::to_string(id) + "\" textmodel=\"" + (i == 0 ? "300000" : "0") +
			"\" chainParentID=\"" + (i == 0 ? "0" : "200000") + "\" seq=\"" + std::to_string(i) +
			(visible ? "\"" : "\" visible=\"false\"") + "><parents idgroup=\"0\" pageID=\"" + std::to_string(i) +
			"\" textmodel=\"0\"/><properties><bbox x=\"50\" y=\"50\" w=\"300\" h=\"" + std::to_string(frameHeight) +
			"\" type=\"TextFrame\" layer=\"120\" shape=\"Rectangle\" origin=\"lt\"/></properties>";
		if (i == 0 && !firstText.empty())
			d += "<textcontent>" + firstText + "</textcontent>";
		d += "</element>\n";
	}
	return d + "</elements>\n</vkt:elementlist>\n";
}

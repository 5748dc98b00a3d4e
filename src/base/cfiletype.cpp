// cfiletype: the table of extensions and Mac OS type and creator codes.

#include "base/cfiletype.h"

#include <cstring>

// Searched from the first row; the first match wins, so the second psd and gif
// rows are reached only by their type codes.
const type_mapping cfiletype::type_mappings[] = {
	{ "indd", code("InDn"), code("IDd3") },
	{ "psd", code("8BIM"), code("8BIM") },
	{ "psd", code("8BIM"), code("8BPS") },
	{ "pict", code("8BIM"), code("PICT") },
	{ "tiff", code("8BIM"), code("TIFF") },
	{ "gif", code("8BIM"), code("GIFf") },
	{ "eps", code("8BIM"), code("EPSF") },
	{ "gif", code("8BIM"), code("GIFf") },
	{ "targa", code("8BIM"), code("TPIC") },
	{ "jpg", code("8BIM"), code("JPEG") },
	{ "png", code("8BIM"), code("PNGF") },
	{ "pdf", code("CARO"), code("PDF ") },
	{ "txt", code("TEXT"), code("text") },
	{ "rtf", code("TEXT"), code("text") },
	{ "xml", code("CWIE"), code("TEXT") },
	{ "html", code("CWIE"), code("TEXT") },
	{ "css", code("CWIE"), code("TEXT") },
	{ "sgml", code("CWIE"), code("TEXT") },
	{ "", 0, 0 },
};

void cfiletype::mactypes(cstring ext, OSType& creator, OSType& typ)
{
	creator = kUnknownCode;
	typ = kUnknownCode;
	cstring lowExt = ext.tolower();
	for (const type_mapping* m = type_mappings; m->type != 0; ++m) {
		if (lowExt == cstring(m->extenter).tolower()) {
			creator = m->creator;
			typ = m->type;
			return;
		}
	}
}

cstring cfiletype::extenter(OSType type)
{
	for (const type_mapping* m = type_mappings; m->type != 0; ++m)
		if (m->type == type)
			return cstring(m->extenter);
	return cstring("txt");
}

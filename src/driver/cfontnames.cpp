#include "driver/cfontnames.h"

#include "base/cfile.h"
#include "services/coreservices.h"
#include "xml/cxml.h"

cfontnames::Fontmappings cfontnames::fMappings;
cstring cfontnames::fMissingFont("Arial");
cstring cfontnames::fMissingFontColor("cmyk 0 1 0 0");

namespace {

bool value_of(XMLNode* node, const char* name, cstring& out)
{
	if (!node->fChildren)
		return false;
	for (SInt32 i = 0; i < node->fChildren->length(); ++i) {
		XMLNode* c = node->fChildren->get_object(i);
		if (c && c->name() == name) {
			out = c->content;
			return true;
		}
	}
	return false;
}

// The fontname and missing_font children of the document element fontnames.
void read_file(const cstring& path)
{
	cxml doc(nullptr, true);
	if (!doc.parse(path, nullptr, order(), order(), cxml::kParserOld) || !doc.root || !doc.root->fChildren)
		return;
	for (SInt32 t = 0; t < doc.root->fChildren->length(); ++t) {
		XMLNode* top = doc.root->fChildren->get_object(t);
		if (!top || top->name() != "fontnames" || !top->fChildren)
			continue;
		// As the registry's statements do: all "ps" values first, then all
		// "linux" values, so "linux" wins within one file.
		for (const char* key : { "ps", "linux" }) {
			for (SInt32 i = 0; i < top->fChildren->length(); ++i) {
				XMLNode* n = top->fChildren->get_object(i);
				cstring id, value;
				if (!n || n->write_as_attribute || !value_of(n, key, value))
					continue;
				if (n->name() == "fontname" && value_of(n, "id", id))
					cfontnames::fMappings[id] = value;
				else if (n->name() == "missing_font")
					cfontnames::fMissingFont = value;
			}
		}
		for (SInt32 i = 0; i < top->fChildren->length(); ++i) {
			XMLNode* n = top->fChildren->get_object(i);
			cstring color;
			if (n && !n->write_as_attribute && n->name() == "missing_font" && value_of(n, "color", color))
				cfontnames::fMissingFontColor = color;
		}
	}
}

} // namespace

ErrorCode cfontnames::register_(const cstring& path)
{
	fMappings.clear();
	cfile defaults(ICoreServiceUtils::get_apppath(1, cstring()) + "/fontnames_default.xml");
	if (defaults.is_file())
		read_file(defaults.fullpath());
	if (path.empty())
		return 0;
	cfile extra(path);
	if (!extra.is_file())
		return kFileNotFound;
	read_file(extra.fullpath());
	return 0;
}

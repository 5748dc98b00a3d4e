#include "driver/chyphenator.h"

#include <cstdlib>
#include <string>

#include "base/cfile.h"
#include "xml/cxml.h"

chyphenator::Languages chyphenator::fLanguages;

namespace {

// The text of the child or attribute node of that name; "" when missing.
cstring value_of(XMLNode* node, const char* name)
{
	if (!node->fChildren)
		return cstring();
	for (SInt32 i = 0; i < node->fChildren->length(); ++i) {
		XMLNode* c = node->fChildren->get_object(i);
		if (c && c->name() == name)
			return c->content;
	}
	return cstring();
}

void read_languages(XMLNode* node, bool inLanguages)
{
	if (!node || !node->fChildren)
		return;
	for (SInt32 i = 0; i < node->fChildren->length(); ++i) {
		XMLNode* c = node->fChildren->get_object(i);
		if (!c || c->write_as_attribute || c->write_as_comment || c->write_as_cdata)
			continue;
		if (inLanguages && c->name() == "language") {
			cstring primary = value_of(c, "primary");
			cstring sub = value_of(c, "sub");
			cstring hyphens = value_of(c, "hyphens");
			if (sub.empty()) {
				chyphenator::fLanguages[primary] = hyphens;
			} else {
				chyphenator::fLanguages[primary + ": " + sub] = hyphens;
				chyphenator::fLanguages[primary + "\\: " + sub] = hyphens;
			}
			continue;
		}
		read_languages(c, c->name() == "languages");
	}
}

} // namespace

ErrorCode chyphenator::register_(const cstring& path)
{
	cfile folder(path);
	cfile languages(path + "/languages.xml");
	if (!folder.is_folder() || !languages.is_file())
		return kFileNotFound;
	fLanguages.clear();
	::setenv("LIBHYPHENATE_PATH", folder.fullpath().c_str(), 1);
	cxml doc(nullptr, true);
	if (doc.parse(languages.fullpath(), nullptr, order(), order(), cxml::kParserOld))
		read_languages(doc.root, false);
	return 0;
}

#pragma once
// Helpers of the XML tests: a one-line dump of a node tree, temporary folders
// and whole-file reads.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace xmltest {

// name, then ":C" (kContent), ":P[instruction]" or ":M" (comment); "@" before
// an attribute child, "#" for a text child, "!" for CDATA; "='content'";
// children in parentheses, separated by blanks.
inline std::string dump(const XMLNode* n)
{
	if (!n)
		return "null";
	std::string s;
	if (n->write_as_attribute)
		s += "@";
	s += n->write_as_cdata ? std::string("#") : std::string(n->fName);
	if (n->type == XMLNode::kContent)
		s += ":C";
	else if (n->type == XMLNode::kProcessingInstruction)
		s += ":P[" + std::string(n->pitarget()) + "]";
	else if (n->type == XMLNode::kComment)
		s += ":M";
	if (n->isCDATA)
		s += "!";
	if (!n->content.empty())
		s += "='" + std::string(n->content) + "'";
	if (n->fChildren && n->fChildren->length() > 0) {
		s += "(";
		clist_iterator<XMLNode> it(n->fChildren);
		bool firstChild = true;
		for (XMLNode* c = it.first(); c; c = it.next()) {
			if (!firstChild)
				s += " ";
			firstChild = false;
			s += dump(c);
		}
		s += ")";
	}
	return s;
}

// A fresh folder below the system's temporary folder, removed with the object.
class tempdir {
public:
	tempdir()
	{
		std::string tmpl = (std::filesystem::temp_directory_path() / "vomra_xml_XXXXXX").string();
		char* made = mkdtemp(tmpl.data());
		fPath = made ? made : "";
	}
	~tempdir()
	{
		std::error_code ec;
		if (!fPath.empty())
			std::filesystem::remove_all(fPath, ec);
	}
	std::string file(const std::string& name) const { return fPath + "/" + name; }
	const std::string& path() const { return fPath; }

private:
	std::string fPath;
};

inline std::string read_file(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary);
	out << bytes;
}

}  // namespace xmltest

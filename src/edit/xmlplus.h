#pragma once
// xmlplus: reference paths and attributes of a document's XML structure for
// the script XML functions, built on the stack for one call on a start
// element and the object database of its document.
//
// The structure's elements are the "elem" nodes below the document's
// structure root; an element's tag name is its attribute "name" (compared
// exactly). A path is read step by step:
//   ""/"self"          the start element ("#" in front is dropped);
//   "/a/b"             from the structure root; "../x" from the start
//                      element's parent (".." only in front);
//   "first" "next" "prev" "last", with "+n"/"-n" or "<tag>"
//                      a sibling by position or the nearest one with a tag;
//   "parent"           the parent;
//   "tag", "tag[n]"    the n-th child with the tag (from 1; none, 0 or less:
//                      the first); the step is cut at the first "[", "+",
//                      "-" or "<".
// The walk ends at the first empty step (end, a trailing "/", "//").
//
// Creation (createPath: missing children; allowMultis: the last step makes
// a new element, or with an index as many as it names) is bounded: one call
// makes at most kMaxXMLStepElements elements; a step that would need more,
// nesting beyond kMaxXMLDepth or an index that does not read as a number
// creates nothing and the step gives null.
//
// Ownership: the object owns nothing; elements made belong to the
// document's structure. Failure: null, empty texts or false.
// Threads: main thread only.

#include "base/cstring.h"
#include "base/order.h"
#include "sdk/pmstring.h"

class IDataBase;
class XMLNode;

// The most elements one path may make.
constexpr long kMaxXMLStepElements = 10000;

class xmlplus : public service {
public:
	xmlplus(XMLNode* theElement, IDataBase* db) : xmlElement(theElement), fDB(db) {}

	IDataBase* GetDataBase() { return fDB; }
	// The element the path leads to, or null.
	XMLNode* get_ref(const cstring& path, bool createPath, bool allowMultis);

	// The start element's attribute of that name; "" for none.
	PMString get_xml_attribute(const PMString& name);
	// The start element's attribute at index (from 0) and its name; "" and
	// an empty name for none.
	PMString get_xml_attribute(long index, PMString& name);
	bool get_xml_has_attribute(const PMString& name);

	// A sibling of elem by position word ("first", "last", "next", "prev")
	// and offset; null outside the parent's children.
	XMLNode* xml_find_sibling(XMLNode* elem, const cstring& tag, long index);
	// The nearest sibling with the tag in the direction of the word.
	XMLNode* xml_find_sibling(XMLNode* elem, const cstring& descr, const cstring& tag);
	// The index-th child (from 0) with that tag, the first for -1; null.
	XMLNode* xml_find_child(XMLNode* parent, const cstring& name, long index);

	// „ and “ become ", ‚ and ‘ become ' (UTF-8); other marks stay.
	static void replace_quotas(cstring& str);

	XMLNode* xmlElement = nullptr;  // not owned
	IDataBase* fDB = nullptr;       // not owned
};

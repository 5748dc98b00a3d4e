#pragma once
// Record ids (idtype::) and id lists (idtypelist::) of scripts. An id is an
// idtype (three numbers, an optional fourth, a string id, and `compares`, the
// count of leading numbers equality looks at); ids made by scripts compare
// 3 numbers (alloc_4i: 4), ids read from XML 0. Ids are registered with the
// run as kIdType, lists as kIdTypeList. A list owns its ids: it answers them
// as handles of its own entries and takes copies when ids are added (also by
// add_all); an id taken out of a list, or left by delete or clear without
// freeing, belongs to the run from then on when the script holds it, and is
// freed at once otherwise (see valueargs.h).
//
// Other modules reading a kIdType or kIdTypeList argument get an scid_t (an
// idtype, its only base) or an scidlist_t; a kRect object is likewise an
// screct_t (rects.h), a PMRect_.
//
// A string id has up to eight parts separated by "#": record id, group id,
// entity id, entity class, and the same four of the parent.
//
// XML form of an id: the root (default "recordid", type "cscript-idtype")
// holding id, id2, id3, stringId and groupName (always empty); of a list:
// "recordids"/"cscript-recordids" holding one "recordid" per id.

#include "base/idtype.h"
#include "script/interpreter/intrinsic.h"
#include "script/runtime/valueargs.h"
#include "sdk/uid.h"

// An element: a record id with what the area building of layout rules knows
// of an element it placed. Elements (element::) are registered as kElement,
// element lists (elementlist::) as kElementList; a list owns its elements as
// id lists own their ids (copies when added, taken-out elements go to the
// run). XML form: the root (default "element", type "cscript-element")
// holding id, id2, id3, stringId, templateId, classId, formatString; of a
// list: "elements"/"cscript-elements" holding one "element" per entry. The
// master frame, the frames and the order number are not written.
class element : public idtype {
public:
	SInt64 templateid = 0;
	SInt64 classid = 0;
	cstring formatstring;
	UIDRef fMasterFrame;
	UIDList fFrames;
	SInt64 fOrderNumber = -1;

	element() = default;
	element(SInt32 l1, SInt32 l2, SInt32 l3, const cstring& s1) : idtype(l1, l2, l3, s1) {}
	explicit element(const idtype& id) : idtype(id) {}
};

typedef scvalues::held<idtype> scid_t;
typedef scvalues::heldlist<idtype> scidlist_t;
typedef scvalues::held<element> scelement_t;
typedef scvalues::heldlist<element> scelementlist_t;

class XMLNode;

namespace scidtype {

// Part n (0 to 7) of a string id; empty for an empty text or a missing part.
cstring string_id_part(const cstring& stringid, UInt32 n);
// The id's children (id, id2, id3, stringId, groupName) appended to node.
void add_id_elements(XMLNode* node, const idtype& id);
// The id read from the first id, id2, id3 and stringId elements at or below
// node (depth first); compares 0.
idtype id_from_node(XMLNode* node);
cstring idtype_to_xml(const idtype& id, const cstring& rootElementName);
cstring idtypelist_to_xml(scidlist_t& list, const cstring& rootElementName, const cstring& typeName);

// The element's children (the id's without groupName, then templateId,
// classId, formatString) appended to node.
void add_element_elements(XMLNode* node, const element& e);
// The element read from the first id, id2, id3, stringId, templateId,
// classId and formatString elements at or below node; compares 0.
element element_from_node(XMLNode* node);
cstring element_to_xml(const element& e, const cstring& rootElementName);
cstring elementlist_to_xml(scelementlist_t& list, const cstring& rootElementName, const cstring& typeName);

}  // namespace scidtype

namespace script {
extern const rowtable kIdTypeRows;
extern const rowtable kElementRows;
}

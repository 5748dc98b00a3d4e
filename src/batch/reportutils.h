#pragma once
// The helpers every XML report of the batch document API is built from:
// attributes of five value kinds with the two flags that decide when a zero
// or empty value is left out, elements with a text, integer, real or list
// body, reading element values back, the record elements of a data record,
// the size flags of area calculations, path helpers and frame geometry.
//
// Every element made here is a plain element of unicode level 1 appended as
// the last child of its parent; a text body is a CDATA child. Attributes
// keep the order of the calls.
//
// Ownership: new elements belong to their parent. Nothing here keeps state.
//
// Failure: none; null targets are ignored (null is returned for a new
// element), lookups that find nothing answer -1 with an empty or zero value.

#include <string>
#include <vector>

#include "base/cstring.h"
#include "base/idtype.h"
#include "batch/cmdcontext.h"
#include "sdk/pmreal.h"
#include "sdk/uid.h"

class XMLNode;
class StringList;

namespace server {
namespace utils {

// Text: nothing with omitIfEmpty and an empty value, else the value.
void add_attribute(XMLNode* target, const cstring& name, const cstring& value, bool omitIfEmpty);
// Numbers: a zero value writes nothing with omitIfNull, an empty text with
// nullMeansEmpty (omitIfNull is tested first); else "%d" or "%f".
void add_attribute(XMLNode* target, const cstring& name, long value, bool nullMeansEmpty, bool omitIfNull);
void add_attribute(XMLNode* target, const cstring& name, int value, bool nullMeansEmpty, bool omitIfNull);
void add_attribute(XMLNode* target, const cstring& name, const UID& value, bool nullMeansEmpty, bool omitIfNull);
void add_attribute(XMLNode* target, const cstring& name, double value, bool nullMeansEmpty, bool omitIfNull);
// "true" or "false"; nothing for false with omitIfNull.
void add_attribute(XMLNode* target, const cstring& name, bool16 value, bool omitIfNull);

// A new detached element of unicode level 1; the caller owns it.
XMLNode* new_node(const cstring& name);

// A new element under target: the text as CDATA body (none for an empty
// text), an integer body "%ld", a real body "%lf", or one child childName
// per string of values (may be null). Null for a null target.
XMLNode* add_element(XMLNode* target, const cstring& name, const cstring& cdata);
XMLNode* add_element(XMLNode* target, const cstring& name, long value);
XMLNode* add_element(XMLNode* target, const cstring& name, int value);
XMLNode* add_element(XMLNode* target, const cstring& name, double value);
XMLNode* add_element(XMLNode* target, const cstring& name, const cstring& childName, const StringList* values);

// The text of an element: its content, or the text of its CDATA children.
cstring element_text(XMLNode* element);
// The first element name below within (depth first): 0 with its value;
// -1 with an empty text or 0 when there is none.
ErrorCode get_element_value(XMLNode* within, const cstring& name, cstring& out);
ErrorCode get_element_value(XMLNode* within, const cstring& name, long& out);
ErrorCode get_element_value(XMLNode* within, const cstring& name, double& out);
// The texts of the direct children childName of the first element rootName
// below within, appended to out as new copies (out owns them): 0; -1 with
// out untouched when there is no such element or it has no children.
ErrorCode get_element_values(XMLNode* within, const cstring& rootName, const cstring& childName, StringList* out);

// "record" with "id", "id2", "id3" and "sid" of recordID; "ext" with an
// empty "id". Only target and recordID are used.
XMLNode* add_record_element(XMLNode* target, const CmdContext& cmdContext, CmdContext::Scope scope,
	const UIDRef& item, const idtype& recordID);
XMLNode* add_externalid_element(XMLNode* target, const CmdContext& cmdContext, CmdContext::Scope scope,
	const UIDRef& item, const idtype& recordID);

// The flags word of the area calculations: 0x01 clips, 0x02 holes, 0x04
// transparency check (each default on), 0x08 margins, 0x10 ignore overlaps
// (default off), 0x20 for any scope but kPage.
int32 get_size_flags(const CmdContext& cmdContext);

// The non-empty pieces of s between delimiters, in order.
std::vector<cstring>& split(const std::string& s, char delim, std::vector<cstring>& elems);
std::vector<cstring> split(const cstring& s, char delim);
// The destination relative to the start folder ("../d/e.png" for /a/b/c and
// /a/b/d/e.png); the destination unchanged when the first pieces differ.
cstring get_rel_path(const cstring& p_fullDestinationPath, const cstring& p_startPath);

// Rotation and skew angle of a page item; 0 for anything else.
PMReal frame_get_rotate(const UIDRef& frameRef);
PMReal frame_get_skew(const UIDRef& frameRef);
// For a rotated or skewed page item: w and h become the size of its path
// box and l, t move inwards by the stroke that lies outside the path.
void note_rotation(const UIDRef& frameRef, PMReal& l, PMReal& t, PMReal& w, PMReal& h);

}  // namespace utils
}  // namespace server

#pragma once
// The two name vocabularies of text, paragraph, list, cell and table
// attributes. Every attribute is a property class named by its interface ID;
// tagged text names it by a tag name ("cFont", the name of a style run) and
// attribute reports by an attribute name ("font"). ctext holds the two tables
// (ctext::fTagMapping, ctext::fAttributeMapping) and the four lookups
// (ctext::get_tag_name, get_tag_interface, get_attribute_name,
// get_attribute_interface); ctext::init fills them, see text/ctext.h.
//
// Both tables hold the ID 0 (IID_IUNDEF) with the empty name. Tag names are
// unique; a few attribute names serve two IDs (paragraph and table spacing
// "space_before"/"space_after", "text_vjust"): a lookup by name answers the
// lowest of them.
//
// Threads: the tables are filled once (ctext::init, or the first lookup,
// whichever comes first) and never change afterwards, so any thread may read
// them. They are not ready during static initialisation.

#include <map>

#include "base/cstring.h"
#include "sdk/iids.h"

// Interface ID to name, ascending ID.
typedef std::map<PMIID, cstring> TextAttrNameMap;

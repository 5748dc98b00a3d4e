// The placeholder tag's values by slot number and its statement
// translations and text macros. Until the slot table is in place every slot
// reads 0 and the empty text and changes nothing.

#include "items/placeholdertag.h"

void DataLinkDataTagTextAttr::GetValue(int, long& value, cstring& svalue) const
{
	value = 0;
	svalue.clear();
}

void DataLinkDataTagTextAttr::ChangeValue(int, long, const cstring&, const PMRect_&) {}

void DataLinkDataTagTextAttr::AddTrans(statement*) const {}

void DataLinkDataTagTextAttr::ReplaceValues(cstring&) const {}

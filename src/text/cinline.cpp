#include "text/cinline.h"

#include "items/chierarchy.h"

cinline::~cinline()
{
	if (fOwnsFrame)
		delete fFrame;
	fFrame = nullptr;
}

void cinline::set_frame(chierarchy* item, bool owner)
{
	if (fOwnsFrame && fFrame && fFrame != item)
		delete fFrame;
	fFrame = item;
	fOwnsFrame = item && owner;
}

cstring cinline::write(info_type tp) const
{
	if (tp == kName)
		return mytag.fName;
	if (tp == kContent)
		return mytag.value;
	return cstring();
}

#include "services/frameimageservice.h"

#include "script/frame/frameimage_place.h"
#include "services/importfile.h"

namespace frameimageservice {

namespace {

ErrorCode place_content(const UIDRef& frameRef, int32 align, float size, float maxScale)
{
	ImportFile import;
	return import.place_content(frameRef, align, PMReal(size), PMReal(maxScale));
}

}  // namespace

void install() { frame::set_content_placer(&place_content); }

}  // namespace frameimageservice

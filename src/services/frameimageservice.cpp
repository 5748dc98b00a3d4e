/*
 * Passes each placement to an ImportFile of its own, converting size and maxScale to PMReal.
 */
#include "services/frameimageservice.h"

#include "services/importfile.h"

namespace frameimageservice {

ErrorCode place_content(const UIDRef& frameRef, int32 align, float size, float maxScale)
{
	ImportFile import;
	return import.place_content(frameRef, align, PMReal(size), PMReal(maxScale));
}

}  // namespace frameimageservice

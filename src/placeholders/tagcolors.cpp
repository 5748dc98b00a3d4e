#include "placeholders/taglinkservice.h"

color ITagLinkServiceUtils::get_color(int32)
{
	return color(0, 204, 255, 204, cstring());
}

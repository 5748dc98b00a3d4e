#pragma once
// ITagLinkServiceUtils: the tag colours of the current data pool, by id.
//
// Until the data pool's tag-colour palette is read here, every id answers
// the default colour: id 0, an empty name, RGB 204, 255, 204.
//
// Threads: main thread; no state.

#include "base/color.h"

class ITagLinkServiceUtils {
public:
	// The tag colour with that id; the default colour when there is none.
	static color get_color(int32 id);
};

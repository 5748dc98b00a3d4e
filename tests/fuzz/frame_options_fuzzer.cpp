// Fuzz target of the two option texts of frame placeholders: the image
// infos of a frame tag and the insertion format of a build record. Any text
// ends without a crash, leak or hang; the image infos give a clip record
// only together with the rectangle; the format marks the options as read
// exactly when the text is not empty.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "items/cimg.h"
#include "placeholders/frameload.h"
#include "placeholders/pageitems.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring text(std::string(reinterpret_cast<const char*>(data), size));
	long position = 5;
	float scale = 0.0f;
	PMRect_ rect(0, 0, 0, 0);
	std::unique_ptr<clipinfo> clip;
	const bool rectRead = placeholders::read_image_infos(text, position, scale, rect, clip);
	if (clip && !rectRead) {
		std::fprintf(stderr, "a clip record without the rectangle\n");
		abort();
	}
	pageitem_data options(true);
	options.init(text);
	if (options.inited != !text.empty()) {
		std::fprintf(stderr, "inited %d for a text of %zu bytes\n", options.inited ? 1 : 0, size);
		abort();
	}
	return 0;
}

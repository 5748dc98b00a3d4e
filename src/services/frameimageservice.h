#pragma once
// The file import's fitting handed down to the frame functions of scripts:
// install() lets frame::place_content (script/frame/frameimage_place.h)
// apply placement codes through ImportFile::place_content, with its image
// scale cap. The program calls it once at start-up.
//
// Threads: main thread only.

namespace frameimageservice {

void install();

}  // namespace frameimageservice

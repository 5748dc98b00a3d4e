#pragma once
// Helpers of the frame placeholder loads and builds (frameload.cpp,
// framebuild.cpp); the operations themselves are members of
// ITagLinkServiceUtils and IFrameLinkServiceUtils.
//
// Threads: main thread only.

#include <memory>

#include "base/cstring.h"
#include "placeholders/datalinkutils.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class clipinfo;
class PlaceholderDefinitions_;
class IDataLinkDataTagTextAttr;
class statement;

namespace placeholders {

// Reads the image infos string of a frame tag (blank-separated: position
// code, scale, the four sides of the rectangle for table cells, then path
// name, path index, flags, clip to frame, tolerance, minimum path size,
// inset, alpha name, alpha index and the optional alpha threshold, 300
// when missing). Reading stops at the first token of the wrong kind; the
// rectangle changes only when all four sides were read, clip is made only
// when the clip tokens up to the alpha index were read. True when the
// rectangle was read.
bool read_image_infos(const cstring& infos, long& position, float& size, PMRect_& rect,
	std::unique_ptr<clipinfo>& clip);

// The frames of a load or build: inFrames and the frames below them, else
// the frames of the designation (document, current page or the layers),
// else none (null). taggedOnly: only frames with a placeholder and a
// record.
UIDList* frames_of(UIDList* inFrames, IDesignate::State designated, bool taggedOnly);

// The statement values of a frame store: the record ids and parts, the
// image's path ("&path") and its path relative to the document's folder
// ("&relpath"), the placeholder id, the dates and the tag's own values.
void add_store_trans(statement* stmt, IDataLinkDataTagTextAttr* tag, const cstring& path, const cstring& relpath);

// Whether defs holds a definition of that placeholder id.
bool has_definition(PlaceholderDefinitions_* defs, long placeholderID);

}  // namespace placeholders

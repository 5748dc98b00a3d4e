#pragma once
// Preview images of a page, a spread or the area of a list of frames,
// rendered by the image renderer the driver installs (the chosen pages
// exported and converted into the image format).
//
// Ownership: created_files receives new strings its owner frees.
//
// Failure: 201 without a reachable document; 1219 for a spread without
// pages; -1 for a target that is neither page nor spread, a page without
// spread or position in spread mode, or a frames' page that does not exist;
// -1 without renderer; otherwise the renderer's answer. Nothing is added to
// created_files after a failure.
//
// Threads: main thread only.

#include "base/cstring.h"
#include "base/typedlists.h"
#include "batch/cmdcontext.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class cdocument;

namespace server {

// Renders numPages pages from the 0-based page pageNum (or one spread in
// spread mode) into outfile, clipped to a non-empty rectangle.
typedef long (*image_renderer)(cdocument* doc, long pageNum, long numPages, const PMRect_& clipping,
	const cstring& outfile, const cstring& format, const PMReal& resolution, bool addAlpha);
void set_image_renderer(image_renderer renderer);
image_renderer get_image_renderer();

// The preview of the context's page or spread target, or of the area of
// frames, at path; clippingBounds is not used.
long create_preview(CmdContext& cmdContext, double resolution, const cstring& path, const PMRect_* clippingBounds,
	UIDList* frames, StringList* created_files);

}  // namespace server

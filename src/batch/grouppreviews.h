#pragma once
// Preview images and snippets of product groups and of lists of page
// items: one image per spread of a group (name_1.ext, name_2.ext ... in
// member order), one image of the area of listed items or of the members
// of listed groups on the target spread, and snippets of the same lists.
// Snippets are stored by the template service, which this system does not
// have ("Do NOT use store_macro in vomra_pdf.", -1).
//
// Images are rendered into a temporary file beside the target and renamed
// onto it when complete: a failed rendering leaves an older image as it
// was and no partial one.
//
// Ownership: generatedFiles receives new strings its owner frees.
//
// Failure: 538638 for an element list naming an item that is no page item
// or lies on another spread, or a group member that is missing or no page
// item; 538644 for a group member that is no page item in the per-spread
// walk; otherwise the member search's, the preview's or the store's code.
//
// Threads: main thread only.

#include "base/cstring.h"
#include "base/typedlists.h"
#include "batch/cmdcontext.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

namespace server {

// One image per spread of the group targetID (visible members only),
// always as page images; the names written go to generatedFiles.
ErrorCode get_grouppreviews(CmdContext& cmdContext, double resolution, const cstring& tmpPath,
	StringList& generatedFiles);
// One image of the area of frames.
ErrorCode create_grouppreview(CmdContext& cmdContext, double resolution, const cstring& tmpPath,
	const UIDList& frames);
ErrorCode create_elements_preview(CmdContext& cmdContext, double resolution, const cstring& path, long* elementIDs,
	long elementCount);
ErrorCode create_groups_preview(CmdContext& cmdContext, double resolution, const cstring& path, long* groupIDs,
	long groupCount);
ErrorCode create_elements_snippet(CmdContext& cmdContext, const cstring& path, long* elementIDs, long elementCount);
ErrorCode create_groups_snippet(CmdContext& cmdContext, const cstring& path, long* groupIDs, long groupCount);
ErrorCode create_snippet(CmdContext& cmdContext, const cstring& path, const UIDList& items);

namespace utils {

// create_preview into a temporary file of path's folder, renamed onto path
// after a successful rendering (removed otherwise); the preview's answer,
// -1 when the rename fails. created_files gets path on success.
long write_preview(CmdContext& cmdContext, double resolution, const cstring& path, const PMRect_* clippingBounds,
	UIDList* frames, StringList* created_files);
// The name of image number of a per-spread series: folder/name_number.ext
// (no extension when path has none).
cstring numbered_name(const cstring& path, int32 number);

}  // namespace utils

}  // namespace server

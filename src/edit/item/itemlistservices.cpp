// The frames of a group by the kind of their frame-info records, which the
// frame-info store of the services layer keeps (edit::hooks frameinfo;
// without it the kind filters 1 and 2 pass no frame).

#include <memory>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/typedlists.h"
#include "edit/document/doclinks.h"
#include "edit/document/docscript.h"
#include "edit/edithooks.h"
#include "edit/item/itemscript.h"
#include "items/urllink_tags.h"
#include "sdk/resultcodes.h"
#include "sdk/uid.h"

namespace itemlist {

ErrorCode get_frames(const UIDRef& docRef, UIDList& frames, int32 groupID, int32 frameType)
{
	UIDList members(docRef.fDB);
	LongintList dones;
	if (get_vomragroup_members(groupID, members, true, dones) != 0)
		return -1;
	const auto record = edit::get_hooks().frameinfo.frame_record;
	for (int32 i = 0; i < members.Length(); ++i) {
		const UIDRef member = members.GetRef(i);
		cstring kind;
		idtype id;
		if (record && frameType != 0)
			record(docRef, member, kind, id);
		if ((frameType == 1 && kind != "text") || (frameType == 2 && kind != "graphic"))
			continue;
		frames.Append(member.fUID);
	}
	return 0;
}

}  // namespace itemlist

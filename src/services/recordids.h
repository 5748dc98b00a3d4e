#pragma once
// record_ids: the data record that a frame or a snippet shows, by its three
// number ids and its string id, and the object ids the string id splits
// into (the record's own and its parent's). A plain value; numbers 0 and
// texts empty until set.

#include "base/cstring.h"
#include "sdk/sdktypes.h"

struct record_ids {
	// Fills the object ids from the string id.
	void split_string_id()
	{
		recordStringId.get_pubid_tokens(objectId, objectGroupId, objectEntityId, objectEntityClass, parentObjectId,
			parentObjectGroupId, parentObjectEntityId, parentObjectEntityClass);
	}

	int32 recordId = 0;
	int32 recordId2 = 0;
	int32 recordId3 = 0;
	cstring recordStringId;
	cstring objectEntityClass;
	cstring objectEntityId;
	cstring objectGroupId;
	cstring objectId;
	cstring parentObjectEntityClass;
	cstring parentObjectEntityId;
	cstring parentObjectGroupId;
	cstring parentObjectId;
};

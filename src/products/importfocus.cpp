// The building engine: construction, state, announcements and the empty
// facilities of a build (progress bar, trace point, delete clean-up state);
// see importfocus.h.

#include "products/importfocus.h"

namespace {

bool16 gDeleteCleanupState = true;

}  // namespace

TaskProgressBar::TaskProgressBar(const cstring&, int32, bool) {}

void TaskProgressBar::DoTask(const cstring&, int32) {}

int32 preview_page(const UIDRef&, const cstring&)
{
	return -1;
}

bool16 IToDoListModelServiceUtils::SetDeleteCleanupState(int32 newState)
{
	bool16 old = gDeleteCleanupState;
	if (newState == 0)
		gDeleteCleanupState = false;
	else if (newState > 0)
		gDeleteCleanupState = true;
	return old;
}

ErrorCode IToDoListModelServiceUtils::RelinkVomraGroupRef(const UIDRef&, int32, int32)
{
	return 0;
}

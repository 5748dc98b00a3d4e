// Applying frame infos to frames: lists of different lengths change nothing,
// the group corner leaves continuation frames out (all of them: (0, 0)),
// property flags 0 write only the begin line, invalid records are skipped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "edit/frame/frameref.h"
#include "edit/frame/frametemplate.h"
#include "services/datapanelservice.h"
#include "services/frameinfohandler.h"

namespace {

// Three frames of 50 x 50 with their corners at (100, 100), (300, 100) and (200, 300), joined in
// one group. The left top corner of the whole group is therefore (100, 100), the base of the
// relative positions in the tests below.
struct GroupDoc : itemtest::Doc {
	GroupDoc()
	{
		frame(10, 100, 100);
		frame(11, 300, 100);
		frame(12, 200, 300);
		IDataPanelServiceUtils::create_vomragroup(list({10, 11, 12}), false, false, 10);
	}
	void frame(long uid, double left, double top)
	{
		new chierarchy(ref(uid), page, PMRect_(left, top, left + 50, top + 50));
	}
	UIDRef ref(long uid) { return UIDRef(&d->fDB, UID(uid)); }
	UIDList list(std::initializer_list<long> uids)
	{
		UIDList l(&d->fDB);
		for (long u : uids)
			l.Append(UID(u));
		return l;
	}
	PMPoint left_top(long uid)
	{
		const PMRect_ r = frame::get_bbox(ref(uid), 2);
		return PMPoint(r.Left(), r.Top());
	}
	void continued(long uid) { frame::change_tag(ref(uid), 57, 1, cstring()); }
};

// The absolute x of 1 matches no frame of the group, so a kApplyXPosAbs that went through would
// show as a move.
FrameInfos at(float xRel, float yRel)
{
	FrameInfos r;
	r.xPositionRelative = xRel;
	r.yPositionRelative = yRel;
	r.xPositionAbsolute = 1.0f;
	return r;
}

TEST(FrameInfoApply, DifferentCountsChangeNothing)
{
	GroupDoc doc;
	std::vector<FrameInfos> one = {at(5, 7)};
	EXPECT_EQ(FrameInfoHandler::applyFrameInfo(doc.ref(1), doc.list({10, 11}), one, FrameInfos::kApplyXPosAbs), -1);
	std::vector<FrameInfos> none;
	// An empty record list counts as a different length too, not as nothing to do.
	EXPECT_EQ(FrameInfoHandler::applyFrameInfo(doc.ref(1), doc.list({10}), none, FrameInfos::kApplyXPosAbs), -1);
	EXPECT_EQ(doc.left_top(10).x, PMReal(100));
	EXPECT_EQ(doc.left_top(11).x, PMReal(300));
}

TEST(FrameInfoApply, GroupCornerLeavesContinuationFramesOut)
{
	// Each row expects the group corner plus (5, 7). With 10 and 12 continued only frame 11
	// counts, which gives 300 + 5 and 100 + 7.
	const struct {
		std::vector<long> continued;
		double x, y;
	} kRows[] = {
		{{}, 105, 107},
		{{11, 12}, 105, 107},
		{{10, 12}, 305, 107},
		{{10, 11, 12}, 5, 7},
	};
	for (const auto& row : kRows) {
		GroupDoc doc;
		for (long uid : row.continued)
			doc.continued(uid);
		std::vector<FrameInfos> records = {at(5, 7)};
		// Only frame 12 is in the list, yet the corner comes from the other frames of its group as
		// well. Being a continuation itself does not keep frame 12 from moving.
		EXPECT_EQ(FrameInfoHandler::applyFrameInfo(doc.ref(1), doc.list({12}), records,
					  FrameInfos::kApplyXPosRel | FrameInfos::kApplyYPosRel),
			0);
		EXPECT_EQ(doc.left_top(12), PMPoint(row.x, row.y)) << row.continued.size();
	}
}

TEST(FrameInfoApply, CornerMeasuredOnceForTheGroup)
{
	GroupDoc doc;
	// Frame 10 moves first; frame 11 still uses the corner measured before.
	std::vector<FrameInfos> records = {at(50, 0), at(200, 0)};
	// The corner's x is 100, so the frames go to 100 + 50 and 100 + 200. Measured again after the
	// first move it would be 150 and send frame 11 to 350.
	EXPECT_EQ(FrameInfoHandler::applyFrameInfo(doc.ref(1), doc.list({10, 11}), records, FrameInfos::kApplyXPosRel), 0);
	EXPECT_EQ(doc.left_top(10), PMPoint(150, 100));
	EXPECT_EQ(doc.left_top(11), PMPoint(300, 100));
}

TEST(FrameInfoApply, NoFlagsWriteOnlyTheBeginLine)
{
	GroupDoc doc;
	MainLog log;
	std::vector<FrameInfos> records = {at(5, 7), at(5, 7)};
	// An invalid record costs only its own frame the turn; the call still returns 0.
	records[1].valid = false;
	EXPECT_EQ(FrameInfoHandler::applyFrameInfo(doc.ref(1), doc.list({10, 11}), records, 0), 0);
	EXPECT_EQ(log.take(),
		"\n# applyFrameInfo Frame 10: Begin applying frame infos\n"
		"# applyFrameInfo Error: Invalid frame infos provided for frame with UID 11\n");
	EXPECT_EQ(doc.left_top(10), PMPoint(100, 100));
}

}  // namespace

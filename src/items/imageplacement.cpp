// The image of a graphic frame: placing a file, fitting frame and image to
// each other and positioning the image inside the frame.

#include "base/cfile.h"
#include "base/watchedstat.h"
#include "document/idatabase.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/framehandles.h"
#include "items/frameimage.h"
#include "sdk/pmmatrix.h"
#include "text/ctextmodel.h"

// An empty path takes the image away and leaves the frame's other content alone. The folder and
// database checks come before the deletes, so those two failures leave the frame as it was; a
// failure in set_path comes after the group and text data are gone.
ErrorCode chierarchy::set_image(const cstring& path, const PMPoint&, clipinfo* clipping, int32 pdf_page,
	int32 pdf_cropTo)
{
	if (path.empty()) {
		if (fImageData)
			fImageData->rmv_image();
		return 0;
	}
	if (watched_is_folder(cfile(path).fullpath_ref()))
		return -48;
	IDataBase* db = fUIDRef.fDB;
	if (!db)
		return -1;
	delete fGroupData;
	fGroupData = nullptr;
	delete fTextData;
	fTextData = nullptr;
	// The new object isn't stored here: its constructor receives this item and has to enter itself
	// in fImageData, which the next statement dereferences. clipping is used only when a cimg is
	// made, not when one exists already.
	if (!fImageData)
		new cimg(UIDRef(db, db->get_next_uid()), this, clipping ? *clipping : clipinfo());
	return fImageData->set_path(path, pdf_page, pdf_cropTo);
}

ErrorCode chierarchy::cliptoimage()
{
	fClipToImage = true;
	return 0;
}

ErrorCode chierarchy::fitframe()
{
	if (!fImageData)
		return noImageErr;
	return fitframe_to_image(fUIDRef, PMRect_::kTopLeftReferencePoint, false);
}

ErrorCode fitframe_to_image(const UIDRef& frameRef, PMRect_::ReferencePointPosition refPoint, bool)
{
	if (frameRef == UIDRef::gNull)
		return -1;
	chierarchy* item = frame_of(frameRef);
	if (!item)
		return -1;
	const cdocobject* parent = item->get_parent();
	// Under a text model the requested reference point gives way to bottom right, except for
	// bottom centre and right centre, which pass through.
	if (parent && parent->fInterfaceID == IID_ITEXTMODEL && refPoint != PMRect_::kBottomCenterReferencePoint &&
		refPoint != PMRect_::kRightCenterReferencePoint)
		refPoint = PMRect_::kBottomRightReferencePoint;
	float angle = 0.0f, skew = 0.0f;
	if (ErrorCode e = frame::image_getrotation(frameRef, &angle, nullptr, true))
		return e;
	frame::image_getskew(frameRef, &skew, nullptr);
	float x = 0.0f, y = 0.0f;
	if (ErrorCode e = frame::image_getsize(frameRef, &x, &y, angle == 0.0f))
		return e;
	if (ErrorCode e = frame::resize(frameRef, PMPoint(x, y), 0, frame::refpoint_data(refPoint), false,
			Geometry::RealSizeBounds()))
		return e;
	// Centring has to follow the resize, because align_image works from the frame's new box.
	return align_image(frameRef, PMRect_::kCenterReferencePoint, 0.0);
}

ErrorCode chierarchy::fitcontent(bool proportional, const PMReal& inset)
{
	if (!fImageData)
		return noImageErr;
	const PMPoint cur = fImageData->get_size(cimg::kCurrentSize);
	const double wi = ToDouble(cur.x), hi = ToDouble(cur.y);
	const PMRect_ box = get_bbox(kStrokePath, nullptr);
	const double w = ToDouble(box.Width()) - 2 * ToDouble(inset);
	const double h = ToDouble(box.Height()) - 2 * ToDouble(inset);
	if (wi == 0.0 || hi == 0.0)
		return noImageErr;
	PMPoint size(w, h);
	if (proportional) {
		// The width decides first, then the height if the result is too tall. In a 100 x 100 box
		// an image of 200 x 100 gets s = 0.5 and becomes 100 x 50; one of 100 x 200 starts with s
		// = 1, is too tall and ends at 50 x 100.
		double s = w / wi;
		if (hi * s > h)
			s = h / hi;
		size = PMPoint(wi * s, hi * s);
	}
	fImageData->set_pos(PMPoint(0.0, 0.0));
	fImageData->fSize = size;
	return 0;
}

ErrorCode chierarchy::align_image(PMRect_::ReferencePointPosition refPoint, const PMReal& inset)
{
	if (!fImageData)
		return noImageErr;
	const PMRect_ box = get_bbox(kStrokePath, nullptr);
	const double w = ToDouble(box.Width()), h = ToDouble(box.Height());
	const PMPoint cur = fImageData->get_size(cimg::kCurrentSize);
	double wi = ToDouble(cur.x), hi = ToDouble(cur.y);
	double dx = 0.0, dy = 0.0;
	const double r = normalized_angle(ToDouble(fImageData->fRotation));
	// From here on wi and hi are the extent of the rotated image, so the alignment below places
	// that extent; dx and dy are added afterwards to get from its corner to the image's own.
	if (r != 0.0) {
		const rotated_extent e = rotated_box(wi, hi, r);
		wi = e.width();
		hi = e.height();
		// Where the rotated image's own top left corner lies in its box.
		if (r >= 0.0 && r <= 90.0) {
			dy = e.b1;
		} else if (r > 90.0) {
			dx = e.a1;
			dy = e.a2 + e.b1;
		} else if (r <= -90.0) {
			dx = e.a1 + e.b2;
			dy = e.a2;
		} else {
			dx = e.b2;
		}
	}
	const double in = ToDouble(inset);
	PMPoint p = fImageData->get_pos();
	if (refPoint >= PMRect_::kTopLeftReferencePoint && refPoint <= PMRect_::kBottomRightReferencePoint) {
		const int col = refPoint % 3, row = refPoint / 3;
		// This needs the nine points numbered row by row from 0. With w = 100, wi = 40 and an
		// inset of 5 the three columns give x = 5, 30 and 55; centred positions ignore the inset.
		const double x = col == 0 ? in : col == 1 ? (w - wi) / 2 : w - wi - in;
		const double y = row == 0 ? in : row == 1 ? (h - hi) / 2 : h - hi - in;
		p = PMPoint(x, y);
	}
	p = PMPoint(p.x + dx, p.y + dy);
	if (fRotation != PMReal(0.0) || fSkew != PMReal(0.0)) {
		// In a rotated or skewed frame the point goes through the frame's matrix and is then
		// measured from the top left of the box around the transformed corners.
		PMMatrix m;
		m.Rotate(fRotation);
		m.SkewHorizontal(fSkew);
		m.Transform(&p);
		PMPoint corners[4] = { PMPoint(0.0, 0.0), PMPoint(w, 0.0), PMPoint(w, h), PMPoint(0.0, h) };
		PMReal minx, miny;
		for (int i = 0; i < 4; ++i) {
			m.Transform(&corners[i]);
			if (i == 0 || corners[i].x < minx)
				minx = corners[i].x;
			if (i == 0 || corners[i].y < miny)
				miny = corners[i].y;
		}
		p = PMPoint(p.x - minx, p.y - miny);
	}
	fImageData->set_pos(p);
	return 0;
}

ErrorCode chierarchy::set_imagepos(const PMPoint& pos, bool isAbsolutePos)
{
	if (!fImageData)
		return noImageErr;
	const PMPoint cur = fImageData->get_pos();
	fImageData->set_pos(isAbsolutePos ? pos : PMPoint(cur.x + pos.x, cur.y + pos.y));
	return 0;
}

ErrorCode chierarchy::set_imagesize(const PMPoint& sz)
{
	if (!fImageData)
		return noImageErr;
	fImageData->fSize = sz;
	return 0;
}

PMRect_ chierarchy::get_imagerect()
{
	if (!fImageData)
		return PMRect_();
	const PMPoint p = fImageData->get_pos();
	const PMPoint s = fImageData->get_size(cimg::kCurrentSize);
	return PMRect_(p.x, p.y, p.x + s.x, p.y + s.y);
}

#include "items/cimg.h"

#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "text/ctextmodel.h"

cimg::cimg(const UIDRef& ref, chierarchy* parent, const clipinfo& clip)
	: cdocobject(ref, IID_IIMAGE, false), fParent(parent), fClipinfo(clip)
{
	if (!parent)
		return;
	// The image becomes the item's one content.
	delete parent->fGroupData;
	parent->fGroupData = nullptr;
	delete parent->fTextData;
	parent->fTextData = nullptr;
	if (parent->fImageData != this)
		delete parent->fImageData;
	parent->fImageData = this;
}

cimg::cimg(const cimg* org, chierarchy* parent)
	: cdocobject(GetNewUIDRef(parent), IID_IIMAGE, false),
	  fParent(parent),
	  fPath(org->fPath),
	  fPDFPage(org->fPDFPage),
	  fCropMode(org->fCropMode),
	  fSize(org->fSize),
	  fPos(org->fPos),
	  fRotation(org->fRotation),
	  fRotationFP(org->fRotationFP),
	  fSkew(org->fSkew),
	  fSkewFP(org->fSkewFP),
	  fOpacity(org->fOpacity),
	  fClipinfo(org->fClipinfo)
{
}

cdocobject* cimg::get_parent() const { return fParent; }

void cimg::set_path(const cstring& path, int32 pdfPage, int32 cropMode)
{
	fPath = path;
	fPDFPage = pdfPage;
	fCropMode = cropMode;
}

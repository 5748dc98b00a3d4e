#pragma once
// Test helper: a document with one page for page-item tests, with alerts
// switched off for its lifetime, and page items made on that page (or under a
// given parent). The document owns the items made by item().

#include "document/cdocument.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"

#include <string>

namespace itemtest {

struct Doc {
	bool16 oldShow = CAlert::GetShowAlerts();
	cdocument* d;
	cpage* page;
	explicit Doc(double width = 500, double height = 700)
	{
		CAlert::SetShowAlerts(false);
		d = new cdocument(cstring(), PMPoint(width, height), kZeroRect, kZeroRect, 1, false);
		page = d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	}
	~Doc()
	{
		delete d;
		CAlert::SetShowAlerts(oldShow);
	}
	Doc(const Doc&) = delete;
	Doc& operator=(const Doc&) = delete;
	chierarchy* item(long uid, const PMRect_& r = PMRect_(10, 20, 110, 70), cdocobject* parent = nullptr)
	{
		return new chierarchy(UIDRef(&d->fDB, UID(uid)), parent ? parent : page, r);
	}
	IDataBase* db() { return &d->fDB; }
	// The recorded export problems' messages, each followed by "|".
	std::string messages()
	{
		std::string out;
		for (idtype* rec = d->fExportErrors.first(); rec; rec = d->fExportErrors.next())
			out += std::string(rec->s1) + "|";
		return out;
	}
};

}  // namespace itemtest

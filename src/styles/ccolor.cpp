#include "styles/ccolor.h"

#include <cmath>
#include <cstring>

#include "base/cscanner.h"
#include "document/cdocument.h"
#include "document/idatabase.h"

namespace {

cdocument* doc_of(IDataBase* db) { return db ? db->get_document() : nullptr; }

bool iequals(const cstring& a, const char* b) { return static_cast<const std::string&>(a.tolower()) == b; }

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

ccolor::ccolor(const UIDRef& iuidref, const cstring& iname, const cstring& icolspace, bool is_process, double ic1,
	double ic2, double ic3, double ic4, PMIID iinterfaceID)
	: cproperty(iuidref, iinterfaceID),
	  fSwatchUID(iuidref.fUID),
	  fName(iname),
	  colspace(icolspace),
	  isProcess(is_process),
	  c1(ic1),
	  c2(ic2),
	  c3(ic3),
	  c4(ic4)
{
}

ccolor::ccolor(const cstring& name, const cstring& icolspace, double ic1, double ic2, double ic3, double ic4,
	PMIID iinterfaceID)
	: cproperty(iinterfaceID), fName(name), colspace(icolspace), c1(ic1), c2(ic2), c3(ic3), c4(ic4)
{
}

ccolor::ccolor(IDataBase* db, const cstring& name, const cstring& icolspace, bool is_process, double ic1, double ic2,
	double ic3, double ic4, PMIID interfaceID)
	: cproperty(interfaceID), fName(name), colspace(icolspace), isProcess(is_process), c1(ic1), c2(ic2), c3(ic3), c4(ic4)
{
	define_swatch(db);
}

ccolor::ccolor(const UIDRef& uidref, PMIID interfaceID) : cproperty(interfaceID) { set_value(uidref); }

ccolor::ccolor(IDataBase* db, const cstring& taggedtext, PMIID interfaceID) : cproperty(interfaceID)
{
	set_value(taggedtext, UIDRef::gNull, -1);
	define_swatch(db);
}

bool16 ccolor::is_valid_color() const
{
	if (!fName.empty())
		return fName != "##undef##" && fName != "undef";
	auto in = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
	if (colspace == "rgb")
		return in(c1, 0, 1.000015) && in(c2, 0, 1.000015) && in(c3, 0, 1.000015);
	if (colspace == "cmyk")
		return in(c1, 0, 1.000015) && in(c2, 0, 1.000015) && in(c3, 0, 1.000015) && in(c4, 0, 1.000015);
	if (colspace == "lab")
		return in(c1, 0, 100.00015) && in(c2, -128, 127) && in(c3, -128, 127);
	return false;
}

bool ccolor::operator==(const ccolor& cc) const
{
	return fName == cc.fName && colspace == cc.colspace && c1 == cc.c1 && c2 == cc.c2 && c3 == cc.c3 && c4 == cc.c4;
}

void ccolor::define_swatch(IDataBase* db)
{
	cdocument* doc = doc_of(db);
	if (!doc || fName.empty() || fName == "undef")
		return;
	if (starts_with(fName, "TINT:")) {
		cstring rest(fName, 5, static_cast<UInt32>(-1));
		const size_t semi = rest.rfind(';');
		if (semi != std::string::npos) {
			mytint = static_cast<SInt32>(cstring(rest, static_cast<UInt32>(semi + 1), static_cast<UInt32>(-1))) / 100.0;
			rest.erase(semi);
		} else {
			mytint = 1.0;
		}
		fName = rest + cstring(nullptr, "__TINT:%f", 100.0 * mytint);
	}
	const size_t tintAt = fName.find("__TINT:");
	if (tintAt != std::string::npos)
		mytint = static_cast<double>(cstring(fName, static_cast<UInt32>(tintAt + 7), static_cast<UInt32>(-1))) / 100.0;

	ccolor* swatch = doc->find_swatch(fName, colspace, c1, c2, c3, c4, false, false);
	if (!swatch)
		return;
	swatch->mytint = mytint;
	fSwatchUID = swatch->fUIDRef.fUID;
	colspace = swatch->colspace;
	isProcess = swatch->isProcess;
	c1 = swatch->c1;
	c2 = swatch->c2;
	c3 = swatch->c3;
	c4 = swatch->c4;
}

void ccolor::set_value(const cstring& in_coldef, const UIDRef&, int32)
{
	if (in_coldef.empty())
		return;
	if (in_coldef == "##undef##") {
		fName = cstring();
		colspace = cstring();
		fSwatchUID = UID();
		isProcess = false;
		c1 = c2 = c3 = c4 = 0.0;
		mytint = -1.0;
		return;
	}
	cstring def(in_coldef);
	def.replace_all("\\", "");
	struct Prefix {
		const char* text;
		const char* space;
		int count;
		bool process;
	};
	static const Prefix kPrefixes[] = {{"COLOR:RGB:Process:", "rgb", 3, true}, {"COLOR:RGB:Spot:", "rgb", 3, false},
		{"COLOR:CMYK:Process:", "cmyk", 4, true}, {"COLOR:CMYK:Spot:", "cmyk", 4, false},
		{"COLOR:LAB:Process:", "lab", 3, true}, {"COLOR:LAB:Spot:", "lab", 3, false}};
	for (const Prefix& p : kPrefixes) {
		if (!starts_with(def, p.text))
			continue;
		colspace = p.space;
		isProcess = p.process;
		c1 = c2 = c3 = c4 = 0.0;
		fName = cstring();
		mytint = -1.0;
		const cstring values(def, static_cast<UInt32>(std::strlen(p.text)), static_cast<UInt32>(-1));
		cscanner sc(values, nullptr, true, cscanner::cplus, true, false, false, false);
		double* comps[4] = {&c1, &c2, &c3, &c4};
		for (int i = 0; i < p.count; ++i) {
			if (i > 0)
				sc.yylex(true, false);  // the separating comma
			const int tk = sc.yylex(true, false);
			if (tk == cscanner::integer_)
				*comps[i] = static_cast<double>(sc.yylong);
			else if (tk == cscanner::real_)
				*comps[i] = sc.yydouble;
		}
		if (!p.process) {
			fName = def;
			fSwatchUID = UID();
		}
		return;
	}
	fName = def;
	fSwatchUID = UID();
}

void ccolor::set_value(const UIDRef& colRef, const UIDRef&, int32)
{
	cdocument* doc = doc_of(colRef.fDB);
	ccolor* swatch = doc ? doc->find_swatch(colRef.fUID) : nullptr;
	if (!swatch)
		return;
	fName = swatch->fName;
	colspace = swatch->colspace;
	isProcess = swatch->isProcess;
	c1 = swatch->c1;
	c2 = swatch->c2;
	c3 = swatch->c3;
	c4 = swatch->c4;
	fSwatchUID = colRef.fUID;
}

cproperty* ccolor::duplicate(IDataBase* from, IDataBase* into)
{
	ccolor* copy = nullptr;
	if (!into) {
		copy = new ccolor(fName, colspace, c1, c2, c3, c4, fInterfaceID);
	} else if (fUIDRef) {
		copy = new ccolor(UIDRef(into, into->get_next_uid()), fName, colspace, isProcess, c1, c2, c3, c4, fInterfaceID);
	} else {
		cdocument* source = doc_of(from);
		cdocument* target = doc_of(into);
		const ccolor* src = this;
		if (source && !fName.empty())
			src = source->find_swatch(fName, colspace, c1, c2, c3, c4, false, false);
		if (!src)
			return nullptr;
		const ccolor* use = src;
		ccolor* existing = target ? target->find_swatch(fName, colspace, c1, c2, c3, c4, false, false) : nullptr;
		if (src != this && existing && *existing != *src) {
			long n = 1;
			const size_t len = fName.size();
			clist_iterator<ccolor> it(&target->fColors);
			for (ccolor* c = it.first(); c; c = it.next()) {
				if (!c->swatchIsVisible || c->fName.compare(0, len, fName) != 0)
					continue;
				const long k = static_cast<SInt32>(cstring(c->fName, static_cast<UInt32>(len), static_cast<UInt32>(-1)).trim());
				if (k >= n)
					n = k + 1;
			}
			use = target->find_swatch(cstring(nullptr, "%s %ld", fName.c_str(), n), colspace, c1, c2, c3, c4, true,
				false);
			if (!use)
				return nullptr;
		}
		copy = new ccolor(into, use->fName, use->colspace, use->isProcess, use->c1, use->c2, use->c3, use->c4,
			fInterfaceID);
	}
	copy->mytint = mytint;
	copy->swatchIsVisible = swatchIsVisible;
	copy->isUIColor = isUIColor;
	return copy;
}

cstring ccolor::write(info_type tp) const
{
	if (tp == kName)
		return fName;
	if (tp != kContent)
		return cstring();
	if (!fName.empty())
		return fName;
	return cstring(nullptr, "COLOR\\:%s\\:%s\\:%.4lf\\,%.4lf\\,%.4lf\\,%.4lf", colspace.toupper().c_str(),
		isProcess ? "Process" : "Spot", c1, c2, c3, c4);
}

bool ccolor::is_visible()
{
	if (!is_valid_color() || iequals(fName, "none"))
		return false;
	if (colspace == "rgb" && c1 > 0.98 && c2 > 0.98 && c3 > 0.98)
		return false;
	if (colspace == "cmyk" && c1 < 0.02 && c2 < 0.02 && c3 < 0.02 && c4 < 0.02)
		return false;
	if (colspace == "lab" && c1 > 97 && c2 < 3 && c3 < 3)
		return false;
	return true;
}

int32 ccolor::GetColorSpace() const
{
	if (colspace == "rgb")
		return 4;
	if (colspace == "cmyk")
		return 5;
	if (colspace == "lab")
		return 6;
	return 0;
}

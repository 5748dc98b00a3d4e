// ctextvariable: the key texts of the setters and the computed value of a
// variable for a story (VariableToString).
//
// The document of a variable is the document of the story's object
// database. Page numbers come from the document's page index; the frames of
// a page and the frames over a text frame come from the page and spread
// item lists (textvariables_items.cpp).
//
// Cost: a last page number of a section is looked up once per section start
// and numbering stamp; a running header visits the pages from its own page
// backwards until one of them has a match.

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cwchar>

#include "base/cfile.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/textconv.h"
#include "base/texthelpers.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/csection.h"
#include "document/idatabase.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/imgmeta.h"
#include "styles/cstyle.h"
#include "styles/local_style.h"
#include "text/ctextmodel.h"
#include "text/ctextvariable.h"
#include "text/texthooks.h"
#include "text/textvariables_items.h"

namespace {

struct key_id {
	const char* key;
	ClassID id;
};

// In the order in which the keys are compared.
const key_id kBaseTypes[] = {
	{ "xref_page_number", ctextvariable::kXRefPageNumber },
	{ "xref_chpater_number", ctextvariable::kXRefChapterNumber },
	{ "metadata", ctextvariable::kMetadata },
	{ "datetime", ctextvariable::kDateTime },
	{ "text", ctextvariable::kCustom },
	{ "filename", ctextvariable::kFileName },
	{ "last_page", ctextvariable::kLastPage },
	{ "chapter_number", ctextvariable::kChapterNumber },
	{ "column_title (parastyle)", ctextvariable::kRunningPara },
	{ "olumn_title (parastyle)", ctextvariable::kRunningPara },
	{ "modified", ctextvariable::kModified },
	{ "created", ctextvariable::kCreated },
	{ "column_title (charstyle)", ctextvariable::kRunningChar },
	{ "olumn_title (charstyle)", ctextvariable::kRunningChar },
	{ "copied_range", ctextvariable::kCopiedRange },
};

// The case formatters; the page number styles (37 to 44) are
// format_page_number's.
enum : ClassID {
	kUpperCase = 51,
	kLowerCase = 52,
	kTitleCase = 53,
	kSentenceCase = 54,
};

const key_id kFormatters[] = {
	{ "", 47 }, { "strip_end_punct", 48 }, { "strip_punct", 49 }, { "strip_ws", 50 }, { "upper_case", 51 },
	{ "lower_case", 52 }, { "title_case", 53 }, { "sentence_case", 54 }, { "datetime", 55 }, { "arabic", 37 },
	{ "roman_upper", 41 }, { "roman_lower", 42 }, { "single_zero", 38 }, { "double_zero", 39 },
	{ "triple_zero", 40 }, { "letters_upper", 43 }, { "letters_lower", 44 }, { "dimensions", 56 },
	{ "layeroverride", 57 }, { "notescount", 58 }, { "sublinkscount", 59 }, { "task", 60 }, { "capturedate", 61 },
	{ "author", 62 }, { "changedby", 63 }, { "description", 64 }, { "rating", 65 }, { "aperture", 66 },
	{ "focallength", 67 }, { "state", 68 }, { "copyright", 69 }, { "rotation", 70 }, { "layer", 71 },
	{ "creator", 72 }, { "creationdate", 73 }, { "colorspace", 74 }, { "format", 75 }, { "changeddate", 76 },
	{ "size", 77 }, { "iccprofile", 78 }, { "isospeed", 79 }, { "camera", 80 }, { "country", 81 },
	{ "volume", 82 }, { "linkname", 83 }, { "skew", 84 }, { "lens", 85 }, { "folder0", 86 }, { "folder1", 87 },
	{ "folder2", 88 }, { "folder3", 89 }, { "folder4", 90 }, { "folder5", 91 }, { "folder6", 92 },
	{ "folder7", 93 }, { "folder8", 94 }, { "originalppi", 95 }, { "location", 96 }, { "path", 97 },
	{ "placedate", 98 }, { "effectiveppi", 99 }, { "page", 100 }, { "scale", 101 }, { "city", 102 },
	{ "status", 103 }, { "keywords", 104 }, { "textlabel", 105 }, { "textstatus", 106 }, { "title", 107 },
	{ "transparency", 108 }, { "credit", 109 }, { "linktype", 110 }, { "shutter", 111 }, { "managedstatus", 112 },
	{ "usedswatches", 113 }, { "assigned", 114 }, { "trackchanges", 115 }, { "headline", 116 },
};

template <size_t N> void set_from(const key_id (&table)[N], const cstring& v, ClassID& member)
{
	for (const key_id& k : table) {
		if (v == k.key) {
			member = k.id;
			return;
		}
	}
}

// The name of id; an id without name as four lower-case hexadecimal digits.
template <size_t N> cstring key_of(const key_id (&table)[N], ClassID id)
{
	for (const key_id& k : table) {
		if (k.id == id)
			return k.key;
	}
	return cstring(nullptr, "%04lx", static_cast<unsigned long>(id));
}

// The story of a reference, with its document and the frame that shows its
// first character (for a cell story, the frame of the story holding the
// table).
struct story_place {
	ctextmodel* story = nullptr;
	cdocument* doc = nullptr;
	chierarchy* frame = nullptr;
};

story_place place_of(const UIDRef& target)
{
	story_place pl;
	if (!target.fDB)
		return pl;
	pl.doc = target.fDB->get_document();
	pl.story = dynamic_cast<ctextmodel*>(target.fDB->get_object(target.fUID));
	if (pl.story) {
		ctextmodel* outer = pl.story->get_story();
		pl.frame = outer ? outer->fParent : nullptr;
	}
	return pl;
}

// 0-based document position of the page the frame is drawn on (its own
// page when it is not being drawn: a master item takes the page drawn); -1.
int32 page_index_of(cdocument* doc, chierarchy* frame)
{
	if (!doc || !frame)
		return -1;
	cpage* page = frame->get_drawing_page();
	if (!page)
		page = frame->get_page();
	return page ? doc->get_page_index(page->fUIDRef.fUID) : -1;
}

cstring language_text(cstring (*fn)(const cstring&), const cstring& language, const char* fallback)
{
	return fn ? fn(language) : cstring(fallback);
}

// A strftime field of t in the current LC_TIME locale, as UTF-8.
std::string time_name(const wchar_t* format, const std::tm& t)
{
	wchar_t buf[512];
	const size_t n = std::wcsftime(buf, 511, format, &t);
	buf[n] = 0;
	const char* utf8 = s_WCharStr2UTF8Str(buf);
	return utf8 ? utf8 : "";
}

std::string two(int v) { return cstring(nullptr, "%02d", v); }
std::string one(int v) { return cstring(nullptr, "%d", v); }

// Whole number of x, rounded half up.
int rounded(double x) { return static_cast<int>(x + 0.5); }

}  // namespace

void ctextvariable::SetScope(const cstring& v)
{
	if (v == "section")
		fScope = kSection;
	else if (v == "document")
		fScope = kDocument;
}

void ctextvariable::SetUse(const cstring& v)
{
	if (v == "first_in_page")
		fUse = kFirstInPage;
	else if (v == "last_in_page")
		fUse = kLastInPage;
}

void ctextvariable::SetBaseTypeID(const cstring& v) { set_from(kBaseTypes, v, fBaseTypeID); }
void ctextvariable::SetFormatterID(const cstring& v) { set_from(kFormatters, v, fFormatterID); }
cstring ctextvariable::base_type_key(ClassID id) { return key_of(kBaseTypes, id); }
// Formatter 0 (none) has the empty name, as 47 has.
cstring ctextvariable::formatter_key(ClassID id) { return id == 0 ? cstring() : key_of(kFormatters, id); }

void ctextvariable::VariableToString(const UIDRef& target, cstring& s, bool16 uniformApproximateWidth,
	const cstring& language)
{
	if (uniformApproximateWidth || !target.fDB || !target.fUID.uid) {
		s = fExample;
		return;
	}
	cstring value;
	switch (fBaseTypeID) {
	case kMetadata: value = get_metadata(target, language); break;
	case kDateTime:
	case kModified:
	case kCreated: value = get_time(target, language); break;
	case kCustom: value = fContents; break;
	case kFileName: value = get_filename(target); break;
	case kLastPage: value = get_total_pages(target); break;
	case kChapterNumber: value = fExample; break;
	case kRunningPara: value = get_running_style(target, true); break;
	case kRunningChar: value = get_running_style(target, false); break;
	default: break;
	}
	s = fTextBefore + value + fTextAfter;
}

cstring ctextvariable::get_total_pages(const UIDRef& target) const
{
	const story_place pl = place_of(target);
	if (!pl.doc || !pl.doc->fDocPages || !pl.story || !pl.frame)
		return cstring();
	cdocument* doc = pl.doc;
	const int32 count = doc->count_pages();
	int32 pnum = count;
	if (fScope == kSection) {
		const int32 index = page_index_of(doc, pl.frame);
		pnum = textvariables_items::last_page_of_section(doc, index < 0 ? 0 : index) + 1;
	}
	if (pnum < 0)
		pnum = count;
	if (pnum < 1 || pnum > count)
		return cstring();
	const UID pageUID = doc->GetNthPageUID(pnum - 1);
	const long number = doc->fDocPages->GetPageNum(pageUID);
	cstring formatted;
	if (format_page_number(fFormatterID, number, formatted))
		return formatted;
	PMString str;
	doc->fDocPages->GetPageString(pageUID, &str, false, false, kActualType, false, false);
	const char* utf8 = s_TaggedText2UTF8Str(str.c_str());
	return cstring(utf8 ? utf8 : "");
}

cstring ctextvariable::get_running_style(const UIDRef& target, bool isPara) const
{
	cstring value;
	const story_place pl = place_of(target);
	cstyle* style = fStyleUID.uid != 0 && pl.doc ? pl.doc->find_style(fStyleUID, isPara ? IID_IPARASTYLE : IID_ICHARSTYLE)
												 : nullptr;
	const int32 own = page_index_of(pl.doc, pl.frame);
	if (style && pl.story && own >= 0) {
		const cstring styleName = style->get_name(false);
		const bool first = fUse == kFirstInPage;
		// The match of one page: its frames in position order (from the
		// last one on earlier pages and with kLastInPage), the first story
		// with a match decides.
		auto page_match = [&](int32 p) {
			const std::vector<chierarchy*> frames =
				textvariables_items::frames_by_position(pl.doc->get_page(static_cast<uint32>(p)), !first || p < own);
			for (chierarchy* f : frames) {
				if (f == pl.frame || !f->fTextData || !f->fTextData->is_first_frame())
					continue;
				ctextmodel* story = f->fTextData->get_story();
				if (!story || story == pl.story)
					continue;
				const cstring v = isPara ? textvariables_items::para_match(story, styleName, first)
										 : textvariables_items::char_match(story, styleName, first);
				if (!v.empty())
					return v;
			}
			return cstring();
		};
		value = page_match(own);
		// The pages before: while the document is exported, what a page and
		// the pages before it give is kept, so the walk back is made once.
		std::vector<int32> walked;
		for (int32 p = own - 1; p >= 0 && value.empty(); --p) {
			if (fRunningMemo.active) {
				auto it = fRunningMemo.below.find({pl.story, p});
				if (it != fRunningMemo.below.end()) {
					value = it->second;
					break;
				}
			}
			walked.push_back(p);
			value = page_match(p);
		}
		if (fRunningMemo.active) {
			for (int32 p : walked)
				fRunningMemo.below[{pl.story, p}] = value;
		}
	}
	if (fDeleteEndPunctuation) {
		while (!value.empty() && std::ispunct(static_cast<unsigned char>(value.back())))
			value.pop_back();
	}
	switch (fFormatterID) {
	case kUpperCase: return value.toupper();
	case kLowerCase: return value.tolower();
	case kTitleCase: return value.word_upper();
	case kSentenceCase: return value.sentence_upper();
	default: return value;
	}
}

cstring ctextvariable::get_filename(const UIDRef& target) const
{
	cdocument* doc = target.fDB ? target.fDB->get_document() : nullptr;
	if (!doc)
		return cstring();
	const cfile file(cfile(doc->fPath).fullpath());
	cstring value = file.shortname('.');
	if (fIncludeExtension) {
		const cstring ext = file.extender('.');
		if (!ext.empty())
			value = value + "." + ext;
	}
	if (fIncludePath)
		value = file.path('/') + "/" + value;
	return value;
}

cstring ctextvariable::get_time(const UIDRef& target, const cstring& language) const
{
	datetime moment = datetime::now();
	cdocument* doc = target.fDB ? target.fDB->get_document() : nullptr;
	if (doc && fBaseTypeID != kDateTime)
		moment = cfile(cfile(doc->fPath).fullpath()).get_date(fBaseTypeID == kCreated ? cfile::created : cfile::modified);
	std::tm t{};
	t.tm_year = moment.year() - 1900;
	t.tm_mon = moment.month() - 1;
	t.tm_mday = moment.day();
	t.tm_hour = moment.hour();
	t.tm_min = moment.minute();
	t.tm_sec = moment.second();
	t.tm_wday = moment.dayOfWeek();
	t.tm_yday = moment.dayOfYear() - 1;
	t.tm_isdst = -1;
	return format_date(fContents, t, language);
}

cstring ctextvariable::format_date(const cstring& pattern, const std::tm& t, const cstring& language)
{
	std::string s = pattern;
	// Letters first become place-holders, so that a value put in is never
	// read as a pattern again.
	static const char* const kHolders[][2] = {
		{ "dd", "_D01_" }, { "d", "_D02_" }, { "EEEE", "_D03_" }, { "E", "_D04_" }, { "hh", "_B01_" },
		{ "h", "_B02_" }, { "HH", "_B03_" }, { "H", "_B04_" }, { "mm", "_B05_" }, { "m", "_B06_" },
		{ "ss", "_B07_" }, { "s", "_B08_" }, { "a", "_B09_" }, { "zzzzz", "_B0A_" }, { "z", "_B0B_" },
		{ "MMMM", "_N01_" }, { "MMM", "_N02_" },
	};
	for (const auto& h : kHolders)
		s = replace_all(s, h[0], h[1]);
	const int year = t.tm_year + 1900;
	s = replace_all(s, "yyyy", one(year));
	s = replace_all(s, "yy", two(((year % 100) + 100) % 100));
	s = replace_all(s, "G", "");
	s = replace_all(s, "MM", two(t.tm_mon + 1));
	s = replace_all(s, "M", one(t.tm_mon + 1));

	std::string month, monthShort, weekday, weekdayShort;
	{
		csystem::save_locale keep(LC_ALL);
		const cstring loc = imgmeta::locale_name(language);
		if (!loc.empty() && !std::setlocale(LC_TIME, loc.c_str()))
			std::setlocale(LC_TIME, (loc + ".UTF-8").c_str());
		month = time_name(L"%B", t);
		monthShort = time_name(L"%b", t);
		weekday = time_name(L"%A", t);
		weekdayShort = time_name(L"%a", t);
	}
	const auto am_pm = text::get_hooks().am_pm;
	const cstring ampm = am_pm ? am_pm(language, t.tm_hour) : cstring(t.tm_hour > 11 ? "PM" : "AM");
	const std::string values[][2] = {
		{ "_N01_", month }, { "_N02_", monthShort }, { "_D03_", weekday }, { "_D04_", weekdayShort },
		{ "_D01_", two(t.tm_mday) }, { "_D02_", one(t.tm_mday) }, { "_B01_", two(t.tm_hour % 12) },
		{ "_B02_", one(t.tm_hour % 12) }, { "_B03_", two(t.tm_hour) }, { "_B04_", one(t.tm_hour) },
		{ "_B05_", two(t.tm_min) }, { "_B06_", one(t.tm_min) }, { "_B07_", two(t.tm_sec) }, { "_B08_", one(t.tm_sec) },
		{ "_B09_", ampm }, { "_B0A_", "" }, { "_B0B_", "" },
	};
	for (const auto& v : values)
		s = replace_all(s, v[0], v[1]);
	return s;
}

cstring ctextvariable::get_metadata(const UIDRef& target, const cstring& language) const
{
	const story_place pl = place_of(target);
	if (!pl.story || !pl.frame)
		return cstring();
	const std::vector<chierarchy*> over = textvariables_items::intersections(pl.frame);
	chierarchy* kept = nullptr;
	cstring keptPath;
	bool ambiguous = false;
	for (chierarchy* f : over) {
		if (f == pl.frame || !f->fImageData)
			continue;
		if (!keptPath.empty())
			ambiguous = true;
		keptPath = f->fImageData->get_path();
		kept = f;
	}
	if (ambiguous)
		return "<" + language_text(text::get_hooks().multiple_images, language, "multiple images") + ">";
	if (keptPath.empty())
		return "<" + language_text(text::get_hooks().no_image, language, "no image") + ">";

	cstring value = imgmeta::unknown_text(language);
	cimg* img = kept->fImageData;
	img->read_exif_data(cimg::kEXIFTool, "de");
	typedef cstring (cimg::*reader)(cstring const&);
	static const struct {
		ClassID id;
		reader fn;
	} kReaders[] = {
		{ 61, &cimg::get_exif_capturedate }, { 62, &cimg::get_exif_artist }, { 64, &cimg::get_exif_image_description },
		{ 65, &cimg::get_exif_rating }, { 66, &cimg::get_exif_aperture }, { 67, &cimg::get_exif_focal_length },
		{ 72, &cimg::get_exif_software }, { 74, &cimg::get_exif_color_space }, { 75, &cimg::get_exif_filetype },
		{ 78, &cimg::get_exif_icc_profile }, { 79, &cimg::get_exif_iso }, { 80, &cimg::get_exif_camera },
		{ 81, &cimg::get_exif_country }, { 85, &cimg::get_exif_lens }, { 96, &cimg::get_exif_location },
		{ 102, &cimg::get_exif_city }, { 104, &cimg::get_exif_keywords }, { 107, &cimg::get_exif_title },
		{ 109, &cimg::get_exif_credit }, { 111, &cimg::get_exif_shutter }, { 116, &cimg::get_exif_headline },
	};
	for (const auto& r : kReaders) {
		if (r.id == fFormatterID)
			return (img->*r.fn)(language);
	}
	const cfile file(keptPath);
	switch (fFormatterID) {
	case 56: {  // dimensions
		const PMPoint sz = img->get_size(cimg::kImageSize);
		return cstring(nullptr, "%d x %d", static_cast<int>(ToInt32(sz.x)), static_cast<int>(ToInt32(sz.y)));
	}
	case 70:    // rotation
	case 84: {  // skew
		double angle = fFormatterID == 70 ? ToDouble(img->fRotation) + ToDouble(kept->fRotation) : ToDouble(img->fSkew);
		if (angle < 0)
			angle += 360;
		return cstring(nullptr, "%.1f\xC2\xB0", angle);
	}
	case 71: {  // layer
		clayer* layer = pl.doc ? pl.doc->find_layer(kept->fLayerUID, nullptr) : nullptr;
		return layer ? layer->fName : cstring();
	}
	case 73:  // creationdate
	case 76:  // changeddate
		return file.get_date(fFormatterID == 73 ? cfile::created : cfile::modified).write(0);
	case 77: {  // size
		const double bytes = static_cast<double>(file.size());
		if (bytes >= 1073741824.0)
			return cstring(nullptr, "%.1f GB", bytes / 1073741824.0);
		if (bytes >= 1048576.0)
			return cstring(nullptr, "%.1f MB", bytes / 1048576.0);
		if (bytes >= 1024.0)
			return cstring(nullptr, "%.1f KB", bytes / 1024.0);
		if (bytes >= 2)
			return cstring(nullptr, "%d Bytes", static_cast<int>(bytes));
		return bytes == 1 ? cstring("1 Byte") : cstring("0 Bytes");
	}
	case 82: return file.volume('/');
	case 83: return file.name('/');
	case 95: {  // originalppi
		const PMPoint r = img->get_size(cimg::kResolution);
		const int x = static_cast<int>(ToDouble(r.x)), y = static_cast<int>(ToDouble(r.y));
		return x == y ? cstring(nullptr, "%d", x) : cstring(nullptr, "%d x %d", x, y);
	}
	case 97: return keptPath;
	case 99: {  // effectiveppi
		const PMPoint r = img->get_size(cimg::kResolution), i = img->get_size(cimg::kImageSize),
					  c = img->get_size(cimg::kCurrentSize);
		if (ToDouble(c.x) == 0 || ToDouble(c.y) == 0)
			return value;
		const double x = ToDouble(r.x) * ToDouble(i.x) / ToDouble(c.x), y = ToDouble(r.y) * ToDouble(i.y) / ToDouble(c.y);
		return std::fabs(x - y) < 0.001 ? cstring(nullptr, "%d", rounded(x))
										: cstring(nullptr, "%d x %d", rounded(x), rounded(y));
	}
	case 101: {  // scale
		const PMPoint sc = img->get_scale();
		const double x = ToDouble(sc.x) * 100, y = ToDouble(sc.y) * 100;
		cstring s = std::fabs(x - y) < 0.001 ? cstring(nullptr, "%.1f%%", x) : cstring(nullptr, "%.1f%% x %.1f%%", x, y);
		s.replace_all(".0", "");
		return s;
	}
	case 103: return "OK";
	default: return value;
	}
}

cstring ctextmodel::get_value_of_textvar(ctext::style* st, const cstring& language)
{
	if (!st || !fText)
		return cstring();
	clist_iterator<ctext::style> at(&fText->fStyles);
	if (at.get_pos(st, true) == kNoPosition)
		return cstring();
	return get_value_of_textvar(st, at, language);
}

cstring ctextmodel::get_value_of_textvar(ctext::style* st, clist_iterator<ctext::style> at, const cstring& language)
{
	cdocument* doc = fDB ? fDB->get_document() : nullptr;
	if (!st || !doc || !doc->fTextVariables)
		return cstring();
	cstring out;
	for (ctext::style* n = at.next(); n && n->get_pos() == st->get_pos(); n = at.next()) {
		const cstring name = n->get_name();
		if (name == "cPageNumType" && n->is_end())
			break;
		if (name != "TextVarName" || n->get_content().empty())
			continue;
		if (ctextvariable* v = doc->fTextVariables->QueryVariable(n->get_content())) {
			cstring s;
			v->VariableToString(fUIDRef, s, false, language);
			out += s;
		}
	}
	return out;
}

cstring ctextmodel::take_textvar_values(textvar_starts& starts, local_style& sty)
{
	auto* lang = sty.get_property<cstringval>(IID_ILANGUAGE);
	cstring values;
	for (const auto& v : starts)
		values << get_value_of_textvar(v.first, v.second, lang ? lang->fValue : cstring());
	starts.clear();
	return values;
}

/*
 * Turns the "@" requests among a story's cTypeface runs into real face names in one walk. A bare
 * "@" takes the outer face; other requests are split into weight, italic and stretch, looked up
 * with the font at their position, and written back into the same run. The latest plain face met
 * is carried along as the outer face, so the order of the runs matters. When the family is
 * unknown, the run gets the fallback face, an alert is raised, and mark tags chosen by the globals
 * below may be put around the text.
 */
#include "edit/facerequests.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "edit/fontdb.h"
#include "sdk/calert.h"
#include "styles/cproperty.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace text {

int gMarkMissingStyle = 0;
double gMarkMissingStyleTint = 50.0;
int gMarkMissingStyleRed = 255;
int gMarkMissingStyleGreen = 68;
int gMarkMissingStyleBlue = 156;

namespace {

// The number behind word in s; false when word is not there.
bool number_after(const std::string& s, const char* word, int& n)
{
	const size_t at = s.find(word);
	if (at == std::string::npos)
		return false;
	// strtol skips blanks and takes a sign, so "Stretch -2" gives -2. A word without digits behind
	// it gives 0 and still counts as found.
	n = static_cast<int>(std::strtol(s.c_str() + at + std::string(word).size(), nullptr, 10));
	return true;
}

// The unique_ptr releases what get_property returns; it can be null, so callers test it. The
// reported range is dropped.
template <class T>
std::unique_ptr<T> value_at(ctextmodel* story, PMIID iid, int32 pos)
{
	int32 start = 0, len = 0;
	return std::unique_ptr<T>(story->get_property<T>(iid, pos, false, start, len));
}

double real_at(ctextmodel* story, PMIID iid, int32 pos, double none)
{
	std::unique_ptr<crealval> v = value_at<crealval>(story, iid, pos);
	// A stored -9999.0 counts as no value, just like a missing or invalid property.
	return v && v->is_valid() && v->get_value() != -9999.0 ? v->get_value() : none;
}

// Gives a face run a new value.
void set_face(ctext::style* st, const cstring& face)
{
	if (auto* v = dynamic_cast<ctaggedval*>(st->fProperty))
		v->set_value(face);
	else
		st->fProperty->set_str_value(face);
}

// The tags of a mark of the given mode: at the start and at the end.
void marks(ctextmodel* story, int32 pos, std::vector<cstring>& start, std::vector<cstring>& end)
{
	// A mode outside 1 to 3 leaves both lists empty, and insert_marks then adds nothing.
	switch (gMarkMissingStyle) {
	case 1:
	case 2:
		start.push_back(cstring(nullptr, "<cColorTint:%f>", gMarkMissingStyleTint));
		if (gMarkMissingStyle == 2) {
			// Components go from 0..255 to 0..1: the defaults 255, 68, 156 become 1.000000,
			// 0.266667, 0.611765.
			start.push_back(cstring(nullptr, "<cColor:COLOR\\:RGB\\:Process\\:%f\\,%f\\,%f>",
				gMarkMissingStyleRed / 255.0, gMarkMissingStyleGreen / 255.0, gMarkMissingStyleBlue / 255.0));
			end.push_back(cstring("<cColor:>"));
		}
		end.push_back(cstring("<cColorTint:>"));
		break;
	case 3: {
		start = {cstring("<cUnderline:1>"), cstring("<cUnderlineColor:COLOR\\:RGB\\:Process\\:1.0\\,1.0\\,0.0>"),
			cstring("<cUnderlineOffset:-4.000000>"), cstring("<cUnderlineTint:50.000000>"),
			cstring("<cUnderlineWeightOffset:10.000000>")};
		// The end tags put back the underline the text had, so its values are read here, before
		// the start tags enter the story.
		std::unique_ptr<cstringval> u = value_at<cstringval>(story, IID_IUNDERLINE, pos);
		end.push_back(cstring(nullptr, "<cUnderline:%s>", u ? u->get_value().c_str() : "0"));
		end.push_back(cstring("<cUnderlineColor:>"));
		end.push_back(cstring(nullptr, "<cUnderlineOffset:%f>", real_at(story, IID_IUNDERLINE_OFFSET, pos, -1001.0)));
		end.push_back(cstring(nullptr, "<cUnderlineTint:%f>", real_at(story, IID_IUNDERLINE_TINT, pos, 100.0)));
		end.push_back(
			cstring(nullptr, "<cUnderlineWeightOffset:%f>", real_at(story, IID_IUNDERLINE_WEIGHT, pos, -1001.0)));
		break;
	}
	default: break;
	}
}

void insert_marks(ctextmodel* story, const std::vector<cstring>& tags, int32 pos, ctextmodel::Edge edge)
{
	int32 index = story->find_pos_in_styles(pos, edge);
	// index advances only after an insert, so the tags keep their list order and a tag that yields
	// no style leaves no gap.
	for (const cstring& tag : tags)
		if (ctext::style* st = ctext::style::new_style(story->fUIDRef, tag, pos, nullptr))
			story->fText->fStyles.insert(st, static_cast<SInt32>(index++));
}

}  // namespace

void parse_face_request(const cstring& request, int& weight, int& italic, int& stretch)
{
	// 1000 and 5 lie outside the valid ranges on purpose: they tell find_styled_font to take
	// weight or stretch from the outer face instead.
	weight = 1000, italic = 0, stretch = 5;
	int n = 0;
	if (number_after(request, "Weight", n)) {
		// Rounds to the nearest hundred before clamping: 349 gives 300, 350 gives 400, 1200 gives
		// 900.
		weight = (n + 50) / 100 * 100;
		weight = weight < 100 ? 100 : weight > 900 ? 900 : weight;
	}
	if (request.find("Italic") != std::string::npos)
		italic = 1;
	if (number_after(request, "Stretch", n))
		stretch = n < -4 ? -4 : n > 4 ? 4 : n;
}

void resolve_face_requests(ctextmodel* story, const cstring& outerFace)
{
	if (!story || !story->fText || story->fText->fText.empty())
		return;
	// The names of the tags are fixed: the face tag's is looked up once.
	static const cstring& faceTag = ctext::get_tag_name(IID_IFONTFACE);
	cstring outer = outerFace;
	// The runs as they are now: the marks added on the way are not visited.
	const std::vector<ctext::style*> runs = story->runs_named(faceTag);
	for (size_t k = 0; k < runs.size(); ++k) {
		ctext::style* st = runs[k];
		const cstring value = st->get_content();
		if (value.empty())
			continue;
		if (value[0] != '@') {
			// Only plain names move the outer face; resolved requests and empty entries leave it
			// as it was.
			outer = value;
			continue;
		}
		if (value == "@") {
			if (!outer.empty())
				set_face(st, outer);
			continue;
		}
		const int32 pos = st->get_pos();
		std::unique_ptr<cstringval> font = value_at<cstringval>(story, IID_IFONTNAME, pos);
		if (!font || !font->is_valid() || font->get_value().empty())
			continue;
		int weight = 0, italic = 0, stretch = 0;
		parse_face_request(value, weight, italic, stretch);
		// Besides being the face of last resort, this is the style name from which the lookup
		// fills in a weight or stretch that was not requested.
		const cstring fallback = outer.empty() ? cstring("Regular") : outer;
		bool found = false;
		cstring face;
		find_styled_font(font->get_value(), fallback, italic, weight, stretch, found, face);
		if (found) {
			// The regular face answers as "", which would end the run.
			set_face(st, face.empty() ? cstring("Regular") : face);
			continue;
		}
		// The run's end: the next face entry without value.
		ctext::style* endRun = nullptr;
		// Plain faces and further requests in between do not end the run; only an entry with empty
		// content does.
		for (size_t e = k + 1; e < runs.size() && !endRun; ++e)
			if (runs[e]->get_content().empty())
				endRun = runs[e];
		// -1 shows in the alert that the run has no end; such a run gets no marks.
		const int32 endPos = endRun ? endRun->get_pos() : -1;
		set_face(st, fallback);
		CAlert::WarningAlert(cstring(nullptr,
			"No font face found for '%s' with weihgt %d and stretch %d at text pos [%d, %d], using outer face '%s'.",
			font->get_value().c_str(), weight, stretch, static_cast<int>(pos), static_cast<int>(endPos),
			fallback.c_str()));
		if (!endRun)
			continue;
		std::vector<cstring> startTags, endTags;
		marks(story, pos, startTags, endTags);
		// The end marks go in first. Each call looks up its own index, so the entries added here
		// do not upset the place of the start marks.
		insert_marks(story, endTags, endPos, ctextmodel::kLeft);
		insert_marks(story, startTags, pos, ctextmodel::kRight);
	}
}

}  // namespace text

// The word mappings and read-only accessors of a document note
// (document/vezi_annotation.h): they answer from the note's stored values.

#include "base/cfile.h"
#include "base/datetime.h"
#include "base/idtype.h"
#include "base/wordvalues.h"

#include <string>
#include <utility>
#include <vector>
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/vezi_annotation.h"

// Turns a note's stored words, numbers and date texts into the values callers ask for, without
// changing the note. The class functions map words to numbers from 1, with 0 for an unknown word,
// and the getters subtract one, so unknown becomes -1. The image getters share one helper that
// reads just the first comment. Page and layer answers come from the ids stored in the note, not
// from the frame passed in.
int32 cannotation::getTypeClass(const cstring& t)
{
	static constexpr word_row<int32> kTypes[] = {{"todo", 1}, {"hint", 2}};
	return word_value(t, kTypes, 0);
}

int32 cannotation::getStatusClass(const cstring& s)
{
	static constexpr word_row<int32> kStates[] = {{"okay", 1}, {"request", 2}, {"todo", 3}};
	return word_value(s, kStates, 0);
}

int32 cannotation::GetType() const
{
	return getTypeClass(type) - 1;
}

int32 cannotation::GetState() const
{
	return getStatusClass(state) - 1;
}

// createdRole is stored one higher than the role returned, so a stored 0 comes out as -1.
int32 cannotation::GetRole() const
{
	return createdRole - 1;
}

datetime cannotation::GetCreated() const
{
	return datetime(createdOn, yyyymmddhhmmss);
}

datetime cannotation::GetModified() const
{
	return datetime(changedOn, yyyymmddhhmmss);
}

datetime cannotation::GetAssigned() const
{
	return datetime(responsibleOn, yyyymmddhhmmss);
}

// The first comment alone decides: one with an image path makes the note an image note, while one
// with neither image nor text still counts as text.
bool cannotation::has_text() const
{
	return !comments.empty() && comments.front().imagePath.empty();
}

namespace {

// Writes the two values get gives of the first comment into the outputs
// that are not null; nothing without comments.
template <typename A, typename B, typename Get>
void from_first_comment(const std::vector<cannotation::comment>& comments, A* a, B* b, Get get)
{
	// The outputs keep their old contents here, so callers should set them before the call.
	if (comments.empty())
		return;
	const auto values = get(comments.front());
	if (a)
		*a = values.first;
	if (b)
		*b = values.second;
}

}  // namespace

void cannotation::image_getpos(float* x, float* y) const
{
	// The casts make both halves of the pair float, matching the output pointers.
	from_first_comment(comments, x, y, [](const comment& c) { return std::pair(float(c.imageX), float(c.imageY)); });
}

void cannotation::image_getscale(float* x, float* y) const
{
	from_first_comment(
		comments, x, y, [](const comment& c) { return std::pair(float(c.imageScaleX), float(c.imageScaleY)); });
}

void cannotation::image_getrotation(float* a, PMPoint* origin) const
{
	from_first_comment(comments, a, origin, [](const comment& c) {
		return std::pair(float(c.imageAngle), PMPoint(c.imageAngleRefX, c.imageAngleRefY));
	});
}

void cannotation::image_getskew(float* a, PMPoint* origin) const
{
	from_first_comment(comments, a, origin,
		[](const comment& c) { return std::pair(float(c.imageSkew), PMPoint(c.imageSkewRefX, c.imageSkewRefY)); });
}

// Gives an empty string for a null database, one without a document, or a document that has no
// path yet.
cstring cannotation::doc_path(IDataBase* db)
{
	cdocument* doc = db ? db->get_document() : nullptr;
	if (!doc || doc->fPath.empty())
		return cstring();
	return cfile(doc->fPath).fullpath();
}

// The frame reference supplies just the database. Page numbers count from 1, so index 0 is
// reported as 1, and without a document the number is -1. pgNum may be null.
UIDRef cannotation::get_page_ref(const UIDRef& frameRef, long* pgNum) const
{
	IDataBase* db = frameRef.GetDataBase();
	if (pgNum) {
		cdocument* doc = db ? db->get_document() : nullptr;
		*pgNum = doc ? doc->get_page_index(UID(parentUIDsPage)) + 1 : -1;
	}
	return UIDRef(db, UID(parentUIDsPage));
}

// Returns the layer's UID as decimal text; its name comes from frame_get_layer_name.
cstring cannotation::frame_get_layer(const UIDRef&) const
{
	return cstring(std::to_string(static_cast<int32_t>(parentUIDsLayer)).c_str());
}

cstring cannotation::frame_get_layer_name(const UIDRef&) const
{
	return parentUIDsLayerName;
}

idtype cannotation::GetID() const
{
	return idtype(id);
}

idtype cannotation::GetCustomerID() const
{
	return idtype(customerID, customerID2, customerID3, customerStringID);
}

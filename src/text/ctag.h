#pragma once
// ctag: the property of a placeholder run ("qz") of a story. The start run of
// a placeholder range holds a ctag with the placeholder tag, its end run a
// ctag without tag. In tagged text the run is written "<qz:" + the tag's
// tagged-text value + ">".
//
// DataLinkAttrImportExport converts a placeholder tag to and from that
// tagged-text value: " " placeholder id, ", " the three numbers of the record
// id, ", " the quoted string id, then the keys definition (ten numbers),
// infos1, infos2, prefix, prefixifempty, postfix, postfixifempty, created,
// modified (fourteen digits each), rules, functionvariables and valuehashes.
// Quoted texts double their single quotes and their backslashes (the reader
// takes a backslash as an escape); all but the function variables carry
// their characters outside ASCII as "<0x....>". A value read without a
// complete definition takes the definition of the data pool (text::hooks
// define_tag) and logs that; unknown keys are passed over with their value,
// a date that is not fourteen digits of a possible date is not read.
//
// Ownership: a ctag owns its tag object and deletes it with itself; a copy
// (duplicate_tag, set_value with a tag) never shares the tag object.
//
// Failure: nothing throws; a value that does not read gives a tag with the
// attributes read so far.

#include <memory>
#include <optional>
#include <string_view>

#include "styles/cproperty.h"

class IDataBase;
class IDataLinkDataTagTextAttr;

class DataLinkAttrImportExport {
public:
	enum { kNoError = 0, kInvalidValue = 1 };

	explicit DataLinkAttrImportExport(IDataLinkDataTagTextAttr* tag) : fTag(tag) {}
	virtual ~DataLinkAttrImportExport() = default;

	// The tag's tagged-text value; empty without a tag. With a null db the
	// string id's "<", ">", ":" and "_" get a backslash in front.
	virtual void GetTagValue(cstring* value, IDataBase* db) const;
	// GetTagValue's text of tag (not null) appended to out.
	static void append_tag_value(cstring& out, IDataLinkDataTagTextAttr* tag, IDataBase* db);
	// Reads the value into the tag. kInvalidValue without a tag or when the
	// value does not begin with the placeholder id, a comma and a number.
	virtual int SetTagValue(const cstring& value, IDataBase* db);

	// The readers SetTagValue tries in turn: one of the layout GetTagValue
	// writes, one of any spacing and key order without comments or escapes,
	// the scanner (any text).
	enum class reader { written, quick, scanner };
	// SetTagValue through one reader alone, so that the readers can be
	// compared: kInvalidValue, with nothing but the table name set, where the
	// reader does not take the text.
	int read_by(const cstring& value, reader r);

	IDataLinkDataTagTextAttr* fTag = nullptr;  // not owned
};

// Whether two placeholder tags differ: false when both are null, true when
// one is; otherwise true when the placeholder ids or the record ids differ.
bool qz_tag_changed(IDataLinkDataTagTextAttr* a, IDataLinkDataTagTextAttr* b);

class ctag final : public cproperty {
public:
	IDataLinkDataTagTextAttr* fData = nullptr;  // owned; null for an end run
	// The text the value was last set from; null (the empty text) when set
	// from a tag object, as the copies of the runs are.
	std::unique_ptr<cstring> fDataAsString;

	// With doCopyData a copy of org as reading its text form gives it (made
	// directly, without fDataAsString, when every text of org is printable
	// ASCII without "<" and backslash, so that it reads back as it is);
	// without, org itself is adopted (the ctag deletes it).
	ctag(IDataLinkDataTagTextAttr* org, bool doCopyData);
	explicit ctag(const cstring& str);
	ctag(const ctag&) = delete;
	ctag& operator=(const ctag&) = delete;
	~ctag() override;

	// The tag object for IID_IDataLinkDATATAGTEXTATTR; null for every other ID.
	cdocobject* QueryInterface(PMIID id) override;
	// Null: a ctag is copied with duplicate_tag only.
	cproperty* duplicate(IDataBase* from, IDataBase* into) override;
	// kName: "qz"; kContent: the tag's text form; kAll: "<qz:" + text + ">";
	// any other value "<qz:>".
	cstring write(info_type tp) const override;
	// "qz", held for every tag.
	const cstring* held_name() const override;
	// Whether write(kAll) starts with prefix, told without writing the text
	// form from its head ("<qz: ", the placeholder id and its comma; all of
	// "<qz:>" for an end run); nullopt for a prefix that holds the whole head
	// and more.
	std::optional<bool> written_starts_with(std::string_view prefix) const;
	// A start run holds a tag, an end run none (the text form is written only
	// for a tag).
	bool has_content() const override { return fData != nullptr; }
	// A new independent ctag, a copy of the tag as the constructor makes it.
	virtual ctag* duplicate_tag(IDataBase* db);

	void set_value(IDataLinkDataTagTextAttr* v);
	// Replaces the tag by one read from val (the empty text: no tag). The same
	// text as the last one set changes nothing.
	void set_value(const cstring& val);
};

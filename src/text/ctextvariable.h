#pragma once
// Text variables of a document: ctextvariable (one variable: its name, kind,
// formatter, style, texts around the value, scope and use, flags) and
// ctextvariabletable (the document's table, IID_ITEXTVARIABLETABLE).
//
// A variable is a registered document object (IID_ITEXTVARIABLE) owned by
// the table; the document owns the table. The reader fills a variable
// through the setters, which take the stored key texts; VariableToString
// computes its text for a story when the story is written out
// (textvariables.cpp): last page number, running header, file name, dates,
// a value of the image beside the text, or a fixed text.
//
// Failure: nothing throws; a key text that matches nothing leaves its member
// unchanged; a value that cannot be computed is the empty text (or the fixed
// no-image texts of an image value).
// Threads: main thread only.

#include <ctime>
#include <map>
#include <utility>
#include <vector>

#include "document/cdocobject.h"

class ctextvariable : public cdocobject {
public:
	enum Scope : int32 { kSection = 0, kDocument = 1 };
	enum Use : int32 { kFirstInPage = 0, kLastInPage = 1 };
	static constexpr ClassID kNone = 0xFFFFFF;
	// Base types.
	enum : ClassID {
		kXRefPageNumber = 117,
		kXRefChapterNumber = 118,
		kMetadata = 119,
		kDateTime = 120,
		kCustom = 121,
		kFileName = 122,
		kLastPage = 123,
		kChapterNumber = 124,
		kRunningPara = 125,
		kModified = 126,
		kCreated = 127,
		kRunningChar = 128,
		kCopiedRange = 129
	};

	cstring fName;
	cstring fVariableTypeName;
	UID fStyleUID;
	// The fixed text, or the date pattern of a date.
	cstring fContents;
	cstring fTextBefore;
	cstring fTextAfter;
	Scope fScope = kDocument;
	Use fUse = kFirstInPage;
	bool16 fDeleteEndPunctuation = true;
	bool16 fIncludeExtension = true;
	bool16 fIncludePath = true;
	bool16 fEmperorDate = true;
	ClassID fBaseTypeID = kNone;
	ClassID fFormatterID = kNone;
	// The sample value, given where no real value can be computed.
	cstring fExample;

	explicit ctextvariable(const UIDRef& ref) : cdocobject(ref, IID_ITEXTVARIABLE, false) {}

	// fTextBefore + the value for the story target + fTextAfter; fExample
	// alone with uniformApproximateWidth or for the null reference.
	// language: the language of the text there (month and weekday names,
	// AM and PM, the texts of image values).
	virtual void VariableToString(const UIDRef& target, cstring& s, bool16 uniformApproximateWidth,
		const cstring& language);

	virtual void SetName(const cstring& v) { fName = v; }
	virtual void SetVariableTypeName(const cstring& v) { fVariableTypeName = v; }
	virtual void SetStyleUID(const UID& v) { fStyleUID = v; }
	virtual void SetContents(const cstring& v) { fContents = v; }
	virtual void SetTextBefore(const cstring& v) { fTextBefore = v; }
	virtual void SetTextAfter(const cstring& v) { fTextAfter = v; }
	// "section" or "document"; other texts leave the scope.
	virtual void SetScope(const cstring& v);
	// "first_in_page" or "last_in_page"; other texts leave the use.
	virtual void SetUse(const cstring& v);
	virtual void SetDeleteEndPunctuation(bool16 v) { fDeleteEndPunctuation = v; }
	virtual void SetIncludeExtension(bool16 v) { fIncludeExtension = v; }
	virtual void SetIncludePath(bool16 v) { fIncludePath = v; }
	virtual void SetEmperorDate(bool16 v) { fEmperorDate = v; }
	// The stored key texts ("last_page", "modified", ...; "arabic",
	// "aperture", ...), compared exactly; other texts leave the member.
	virtual void SetBaseTypeID(const cstring& v);
	virtual void SetFormatterID(const cstring& v);
	virtual void SetExample(const cstring& v) { fExample = v; }

	const cstring& GetName() const { return fName; }
	const cstring& GetVariableTypeName() const { return fVariableTypeName; }
	UID GetStyleUID() const { return fStyleUID; }
	const cstring& GetContents() const { return fContents; }
	const cstring& GetTextBefore() const { return fTextBefore; }
	const cstring& GetTextAfter() const { return fTextAfter; }
	Scope GetScope() const { return fScope; }
	Use GetUse() const { return fUse; }
	bool16 GetDeleteEndPunctuation() const { return fDeleteEndPunctuation; }
	bool16 GetIncludeExtension() const { return fIncludeExtension; }
	bool16 GetIncludePath() const { return fIncludePath; }
	bool16 GetEmperorDate() const { return fEmperorDate; }
	ClassID GetBaseTypeID() const { return fBaseTypeID; }
	ClassID GetFormatterID() const { return fFormatterID; }
	const cstring& GetExample() const { return fExample; }

	// The stored key texts of a base type and a formatter (the first key
	// for the running headers); values without one as four lower-case
	// hexadecimal digits ("0082"), formatter 0 (none) as "".
	static cstring base_type_key(ClassID id);
	static cstring formatter_key(ClassID id);

	// The texts of a language that the values need (AM and PM, the image
	// notes) come from the language registry through text::hooks
	// (text/texthooks.h).

	// The date pattern with the moment t put in: dd d (day), EEEE E
	// (weekday), hh h (hour 0..11), HH H (hour 0..23), mm m, ss s, a (AM or
	// PM), yyyy, yy (the year modulo 100), MMMM MMM (month names), MM M;
	// G, zzzzz and z give nothing. Names in the locale of language. The
	// patterns are found anywhere in the text and have no quoting.
	static cstring format_date(const cstring& pattern, const std::tm& t, const cstring& language);

	// While on, a running header keeps what each page and the pages before
	// it give (the text does not change while a document is exported);
	// switching clears what was kept.
	void keep_running_values(bool on)
	{
		fRunningMemo.below.clear();
		fRunningMemo.active = on;
	}

private:
	struct running_memo {
		bool active = false;
		std::map<std::pair<const void*, int32>, cstring> below;
	};
	mutable running_memo fRunningMemo;

	cstring get_total_pages(const UIDRef& target) const;
	cstring get_running_style(const UIDRef& target, bool isPara) const;
	cstring get_filename(const UIDRef& target) const;
	cstring get_time(const UIDRef& target, const cstring& language) const;
	cstring get_metadata(const UIDRef& target, const cstring& language) const;
};

class ctextvariabletable : public cdocobject {
public:
	UIDRef fDocRef;
	std::vector<ctextvariable*> fVariables;  // owned

	// Not registered: the null reference; the document is fDocRef.
	explicit ctextvariabletable(const UIDRef& docRef) : cdocobject(UIDRef::gNull, IID_IUNDEF, false), fDocRef(docRef) {}
	ctextvariabletable(const ctextvariabletable&) = delete;
	ctextvariabletable& operator=(const ctextvariabletable&) = delete;
	~ctextvariabletable() override { Clear(); }

	virtual int32 GetNumVariables() const { return static_cast<int32>(fVariables.size()); }
	// The variable at n; null outside. The table keeps it.
	virtual ctextvariable* QueryNthVariable(int32 n) const
	{
		return n >= 0 && n < GetNumVariables() ? fVariables[static_cast<size_t>(n)] : nullptr;
	}
	// The first variable of exactly that name; null.
	virtual ctextvariable* QueryVariable(const cstring& name) const
	{
		for (ctextvariable* v : fVariables) {
			if (v->fName == name)
				return v;
		}
		return nullptr;
	}
	// Takes ownership; null is ignored.
	virtual void AddVariable(ctextvariable* v)
	{
		if (v)
			fVariables.push_back(v);
	}
	// The document is being exported (or no longer): see
	// ctextvariable::keep_running_values.
	void set_exporting(bool on)
	{
		for (ctextvariable* v : fVariables)
			v->keep_running_values(on);
	}
	void Clear()
	{
		for (ctextvariable* v : fVariables)
			delete v;
		fVariables.clear();
	}
};

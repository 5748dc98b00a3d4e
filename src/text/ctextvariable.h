#pragma once
// Text variables of a document: ctextvariable (one variable: its name, type,
// style, texts around the value, scope and use, flags and formatter) and
// ctextvariabletable (the document's table, IID_ITEXTVARIABLETABLE).
//
// A variable is a registered document object (IID_ITEXTVARIABLE) owned by
// the table; the document owns the table. Computing a variable's value
// belongs to the text output.

#include <vector>

#include "document/cdocobject.h"

class ctextvariable : public cdocobject {
public:
	cstring fName;
	cstring fTypeName;
	UID fStyleUID;
	cstring fContents;
	cstring fTextBefore;
	cstring fTextAfter;
	cstring fScope;
	cstring fUse;
	bool16 fDeleteEndPunctuation = false;
	bool16 fIncludeExtension = false;
	bool16 fIncludePath = false;
	bool16 fEmperorDate = false;
	cstring fBaseTypeID;
	cstring fFormatterID;
	cstring fExample;

	explicit ctextvariable(const UIDRef& ref) : cdocobject(ref, IID_ITEXTVARIABLE, false) {}

	virtual void SetName(const cstring& v) { fName = v; }
	virtual void SetVariableTypeName(const cstring& v) { fTypeName = v; }
	virtual void SetStyleUID(const UID& v) { fStyleUID = v; }
	virtual void SetContents(const cstring& v) { fContents = v; }
	virtual void SetTextBefore(const cstring& v) { fTextBefore = v; }
	virtual void SetTextAfter(const cstring& v) { fTextAfter = v; }
	virtual void SetScope(const cstring& v) { fScope = v; }
	virtual void SetUse(const cstring& v) { fUse = v; }
	virtual void SetDeleteEndPunctuation(bool16 v) { fDeleteEndPunctuation = v; }
	virtual void SetIncludeExtension(bool16 v) { fIncludeExtension = v; }
	virtual void SetIncludePath(bool16 v) { fIncludePath = v; }
	virtual void SetEmperorDate(bool16 v) { fEmperorDate = v; }
	virtual void SetBaseTypeID(const cstring& v) { fBaseTypeID = v; }
	virtual void SetFormatterID(const cstring& v) { fFormatterID = v; }
	virtual void SetExample(const cstring& v) { fExample = v; }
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

	// Takes ownership; null is ignored.
	virtual void AddVariable(ctextvariable* v)
	{
		if (v)
			fVariables.push_back(v);
	}
	virtual int32 GetNumVariables() const { return static_cast<int32>(fVariables.size()); }
	// The variable at n; null outside.
	virtual ctextvariable* GetNthVariable(int32 n) const
	{
		return n >= 0 && n < GetNumVariables() ? fVariables[static_cast<size_t>(n)] : nullptr;
	}
	virtual ctextvariable* FindVariable(const cstring& name) const
	{
		for (ctextvariable* v : fVariables) {
			if (v->fName == name)
				return v;
		}
		return nullptr;
	}
	void Clear()
	{
		for (ctextvariable* v : fVariables)
			delete v;
		fVariables.clear();
	}
};

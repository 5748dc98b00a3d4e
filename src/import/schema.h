#pragma once
// The import schema model: complex types (cxmltree2::type) as sequences of
// elements (cxmltree2::element) with their simple types, flags, bounds,
// references to other types and restrictions (facets); the built-in simple
// types with their validation and conversion; value units (where one
// element's value comes from) and type templates (a type with the units that
// fill one record of it).
//
// Ownership: a type owns its elements, an element its references and
// restrictions, a template its units. Post-processing (once, after all
// types exist) is the only step that resolves type and reference names;
// afterwards the model does not change.

#include <memory>
#include <vector>

#include "base/cscanner.h"
#include "base/cstring.h"
#include "import/cxmltree2.h"

class cregex;
class XMLNode;

class cxmltree2::XSD_SimpleType {
public:
	enum type { kUnknown = 0, kString = 1, kInteger = 2, kDouble = 3, kBoolean = 4 };
	static type getType(const cstring& typeName);
	static bool validate(type t, const cstring& value);
	static cstring convert(type t, const cstring& value);
};

class cxmltree2::reference {
public:
	cxmltree2::element* source = nullptr;
	cxmltree2::element* target = nullptr;
	cstring sourceStr;
	cstring targetStr;
	reference(const cstring& s, const cstring& t) : sourceStr(s), targetStr(t) {}
	void set_source(cxmltree2::element* e) { source = e; }
	cxmltree2::element* get_source() const { return source; }
	void set_target(cxmltree2::element* e) { target = e; }
	cxmltree2::element* get_target() const { return target; }
};

class cxmltree2::restriction {
public:
	enum type {
		kMinInclusive = 0,
		kMaxInclusive = 1,
		kMinExclusive = 2,
		kMaxExclusive = 3,
		kLength = 4,
		kMinLength = 5,
		kMaxLength = 6,
		kPattern = 7
	};
	cstring sv;
	SInt32 lv = 0;
	type t = kMinInclusive;
	std::unique_ptr<cregex> regex;

	restriction();
	~restriction();
	bool match(const cstring& value) const;
	cstring debug() const;
	// A facet from a facet element, or null (no value, unknown name).
	static restriction* factory(XMLNode* defs);
};

class cxmltree2::element {
public:
	enum processInstruction { kLax = 0, kStrict = 1 };

	cstring name;
	cstring typeName;
	bool isComplexType = false;
	bool isID = false;
	bool processOnly = false;
	processInstruction pi = kLax;
	XSD_SimpleType::type xsdType = XSD_SimpleType::kUnknown;
	cxmltree2::type* elementType = nullptr;
	cxmltree2::type* type = nullptr;
	SInt32 minOccurs = -1;
	SInt32 maxOccurs = -1;
	std::unique_ptr<std::vector<std::unique_ptr<reference>>> references;
	std::unique_ptr<std::vector<std::unique_ptr<restriction>>> restrictions;

	element(cxmltree2::type* owner, const cstring& name, const cstring& typeName, SInt32 minOccurs,
		SInt32 maxOccurs, bool complex, bool id, bool processOnly, processInstruction pi,
		std::unique_ptr<std::vector<std::unique_ptr<reference>>> refs,
		std::unique_ptr<std::vector<std::unique_ptr<restriction>>> restr);

	const cstring& get_name() const { return name; }
	bool is_complextype() const { return isComplexType; }
	bool is_id() const { return isID; }
	bool do_output() const { return !processOnly; }
	bool has_references() const { return references && !references->empty(); }
	bool validate(const cstring& value) const;
	bool validate(XMLNode* node) const;
	// A new node for this element (the caller owns it).
	XMLNode* create_node() const;
	bool postproc(definition* def);
	cstring debug() const;

	static element* factory(definition* def, cxmltree2::type* type, XMLNode* defs);
};

class cxmltree2::type {
public:
	cstring name;
	std::vector<std::unique_ptr<element>> elements;
	std::vector<element*> identifier;
	std::vector<element*> references;
	definition* def = nullptr;

	explicit type(const cstring& theName) : name(theName) {}
	bool add_element(element* e);
	element* get_element(const cstring& name) const;
	bool postproc(definition* def);
	const cstring& get_name() const { return name; }
	cstring debug() const;

	static type* factory(definition* def, const cstring& name, XMLNode* defs);
};

class cxmltree2::unit {
public:
	enum environment_value {
		unknown = 0,
		row = 1,
		serial = 2,
		mtime = 3,
		source = 4,
		targetelement = 5,
		targettype = 6,
		kNoValue = 99  // a word that names none of these
	};
	enum type { kStatic = 0, kCscript = 1, kProcessed = 2, kEnv = 3 };
	enum environment { kNone = 0, kMinimal = 1, kAll = 2 };
	static keymap env_commands[];

	element* target = nullptr;
	cstring command;
	environment_value ev = unknown;
	type t = kStatic;
	environment env = kMinimal;

	unit(definition* def, XMLNode* declaration, element* target);
	virtual ~unit() = default;
	const cstring& get_command() const { return command; }
	type get_type() const { return t; }
	element* get_target() const { return target; }
	environment get_env() const { return env; }
};

// The keyword table of value texts: "$" only.
constexpr int kProcessedPrefix = 2000;
extern keymap gImportKeymap[];

// A type with the units that fill one record of it.
class TypeTemplate {
public:
	cxmltree2::type* type;
	std::vector<std::unique_ptr<cxmltree2::unit>> units;
	explicit TypeTemplate(cxmltree2::type* t) : type(t) {}
};
typedef std::vector<std::unique_ptr<TypeTemplate>> TypeTemplates;

// Indents a text: every line break followed by three spaces.
cstring import_indent(const cstring& text);

/*
 * Builds the import schema model from XML declarations and applies its simple types and facets to
 * values. type::factory reads the sequence of a complexType and calls element::factory for each
 * declaration, which in turn collects references and facets. Complex type names stay plain text
 * until type::postproc looks them up in the definition; before that, elementType and both ends of
 * a reference are null. Records later convert their values by an element's xsdType and check them
 * through element::validate. Units are built separately, each from the declaration that says where
 * one element's value comes from.
 */
#include "import/schema.h"

#include "base/corestate.h"
#include "base/cregex.h"
#include "base/wordvalues.h"
#include "import/definition.h"
#include "xml/xmlnode.h"

using namespace importxml;

// The null row ends the table, here and in env_commands: the scanner is given no length.
keymap gImportKeymap[] = {{"$", kProcessedPrefix}, {nullptr, 0}};

// The codes are the environment_value enumerators themselves, so the unit constructor can cast a
// token from 1 up to targettype straight into ev. A new word needs an enumerator inside that
// range, or the bound there has to move with it.
keymap cxmltree2::unit::env_commands[] = {{"unknown", unknown}, {"row", row}, {"serial", serial},
	{"mtime", mtime}, {"source", source}, {"element", targetelement}, {"type", targettype}, {nullptr, 0}};

cstring import_indent(const cstring& text)
{
	cstring out;
	for (char c : text) {
		out += c;
		if (c == '\n')
			out += "   ";
	}
	return out;
}

namespace {

// The first token of a value, read as the simple types read it.
int first_token(const cstring& value, cscanner& sc)
{
	sc = cscanner(value, gImportKeymap, true, cscanner::cplus, true, false, true, false);
	return sc.yylex(true, true);
}

}  // namespace

// --- simple types ---

cxmltree2::XSD_SimpleType::type cxmltree2::XSD_SimpleType::getType(const cstring& typeName)
{
	// Only the local part of the name counts, so "xs:integer" and "integer" give the same type. A
	// name outside the table, such as that of a complex type, gives kUnknown, and its values are
	// neither checked nor converted.
	const cstring n = local_name(typeName);
	static constexpr word_row<type> kTypes[] = {
		{"integer", kInteger}, {"string", kString}, {"double", kDouble}, {"boolean", kBoolean}};
	return word_value(n, kTypes, kUnknown);
}

bool cxmltree2::XSD_SimpleType::validate(type t, const cstring& value)
{
	cscanner sc;
	switch (t) {
	case kInteger:
		return !value.empty() && first_token(value, sc) == cscanner::integer_;
	case kDouble:
		return !value.empty() && first_token(value, sc) == cscanner::real_;
	case kBoolean: {
		cstring up(value);
		up.to_upper(-1);
		return up == "1" || up == "0" || up == "TRUE" || up == "FALSE";
	}
	default:
		return true;
	}
}

cstring cxmltree2::XSD_SimpleType::convert(type t, const cstring& value)
{
	switch (t) {
	case kInteger:
		return cstring(nullptr, "%ld", static_cast<long>(static_cast<SInt64>(value)));
	case kDouble:
		// Writes six decimals, so "2.5" becomes "2.500000". Records store this text, and
		// identifiers and join keys are compared as text in this form.
		return cstring(nullptr, "%lf", static_cast<double>(value));
	case kBoolean: {
		cstring low(value);
		for (char& c : low)
			c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
		// Empty, "0" and "false" in any letter case give "0"; every other text gives "1", even
		// "no".
		return (value.empty() || value == "0" || low == "false") ? cstring("0") : cstring("1");
	}
	default:
		return value;
	}
}

// --- restrictions ---

cxmltree2::restriction::restriction() = default;
cxmltree2::restriction::~restriction() = default;

bool cxmltree2::restriction::match(const cstring& value) const
{
	// Both numbers are computed up front, but each facet uses one of them: the bounds compare the
	// value read as an integer, the length facets compare its size().
	const SInt64 n = static_cast<SInt64>(value);
	const SInt64 len = static_cast<SInt64>(value.size());
	switch (t) {
	case kMinInclusive:
		return n >= lv;
	case kMaxInclusive:
		return n <= lv;
	case kMinExclusive:
		return n > lv;
	case kMaxExclusive:
		return n < lv;
	case kLength:
		return len == lv;
	case kMinLength:
		return len >= lv;
	case kMaxLength:
		return len <= lv;
	case kPattern:
		// An empty value fails every pattern, even one that could match empty text.
		return regex && !value.empty() && regex->match(value, 0) >= 0;
	}
	return false;
}

cstring cxmltree2::restriction::debug() const
{
	// Indexed by t, so the names must stay in the order of the enum. Pattern has no entry here and
	// is handled before the lookup.
	static const char* const kNames[] = {"minInclusive", "maxInclusive", "minExclusive", "maxExclusive", "length",
		"minLength", "maxLength"};
	if (t == kPattern)
		return cstring(nullptr, "pattern = %s", sv.c_str());
	return cstring(nullptr, "%s = %ld", kNames[t], static_cast<long>(lv));
}

cxmltree2::restriction* cxmltree2::restriction::factory(XMLNode* defs)
{
	// The position of a name in this table is cast to restriction::type below, so the order must
	// follow the enum: "maxLength" is entry 6 and becomes kMaxLength.
	static const char* const kFacets[] = {"minInclusive", "maxInclusive", "minExclusive", "maxExclusive", "length",
		"minLength", "maxLength", "pattern"};
	if (!defs)
		return nullptr;
	const cstring n = local_name(defs->fName);
	int kind = -1;
	for (int i = 0; i < 8; ++i)
		if (n == kFacets[i])
			kind = i;
	cstring value;
	if (kind < 0 || !setting(defs, "value", value))
		return nullptr;
	auto* r = new restriction;
	r->t = static_cast<type>(kind);
	r->sv = value;
	// A pattern is compiled once here and lv stays 0; the other facets keep their number in lv.
	// The text stays in sv in both cases, where debug() reads it for patterns.
	if (r->t == kPattern)
		r->regex = std::make_unique<cregex>(value.c_str());
	else
		r->lv = static_cast<SInt64>(value);
	return r;
}

// --- elements ---

cxmltree2::element::element(cxmltree2::type* owner, const cstring& theName, const cstring& theTypeName,
	SInt32 theMin, SInt32 theMax, bool complex, bool id, bool onlyProcess, processInstruction thePi,
	std::unique_ptr<std::vector<std::unique_ptr<reference>>> refs,
	std::unique_ptr<std::vector<std::unique_ptr<restriction>>> restr)
	: name(theName), typeName(theTypeName), isComplexType(complex), isID(id), processOnly(onlyProcess), pi(thePi),
	  xsdType(XSD_SimpleType::getType(theTypeName)), type(owner), minOccurs(theMin), maxOccurs(theMax),
	  references(std::move(refs)), restrictions(std::move(restr))
{
}

bool cxmltree2::element::validate(const cstring& value) const
{
	// The simple type is checked in strict mode only, while restrictions apply in lax mode too.
	// All of them must hold; the first that fails decides.
	if (pi == kStrict && xsdType != XSD_SimpleType::kUnknown && !XSD_SimpleType::validate(xsdType, value))
		return false;
	if (restrictions)
		for (const auto& r : *restrictions)
			if (!r->match(value))
				return false;
	return true;
}

bool cxmltree2::element::validate(XMLNode* node) const { return node && validate(node->content); }

XMLNode* cxmltree2::element::create_node() const
{
	auto* n = new XMLNode(name, XMLNode::kNormal);
	n->set_unicode_level(unicode_utf8);
	// A process-only element still gets a node, so its value can serve as an identifier or a join
	// key; it is just marked as not writable.
	n->writable = do_output();
	return n;
}

// Resolves the type name of a complex element and the names in its references; a simple element
// has nothing to resolve. It stops at the first reference that fails, so after false the later
// references still have null ends.
bool cxmltree2::element::postproc(definition* def)
{
	if (!isComplexType)
		return true;
	const cstring local = local_name(typeName);
	elementType = def->get_type(local);
	if (!elementType) {
		wlog("> Error! Cant resolve type \"%s\" in element \"%s\", type \"%s\"\n", typeName.c_str(), name.c_str(),
			type->get_name().c_str());
		return false;
	}
	if (references)
		for (const auto& r : *references) {
			// The source is an element of the type that owns this element, the target one of the
			// type it points to. A source "custId" with the target "id" links records whose "id"
			// equals this record's "custId".
			element* s = type->get_element(r->sourceStr);
			element* t = elementType->get_element(r->targetStr);
			if (!s || !t) {
				wlog("> Error! Cant resolve reference source in element \"%s\"\n", name.c_str());
				return false;
			}
			r->set_source(s);
			r->set_target(t);
		}
	return true;
}

cstring cxmltree2::element::debug() const
{
	auto bound = [](SInt32 b) { return b == -1 ? cstring("unbounded") : cstring(nullptr, "%ld", static_cast<long>(b)); };
	// The type reference is the pointer modulo 100000, a short tag rather than an address.
	// tmpobject::debug prints the same number for a record's type, so the two outputs can be
	// matched.
	cstring d(nullptr, "%sName: %s\nType Name: %s\nType Ref: %ld\nConstraints: min %s, max %s\nArray? probably %s",
		isID ? "* " : "", name.c_str(), typeName.c_str(),
		static_cast<long>(elementType ? reinterpret_cast<uintptr_t>(elementType) % 100000 : 0),
		bound(minOccurs).c_str(), bound(maxOccurs).c_str(), (minOccurs == -1 && maxOccurs == -1) ? "no" : "yes");
	if (references)
		for (const auto& r : *references)
			d += cstring(nullptr, "\nReference: %s:%s => %s:%s", type->get_name().c_str(), r->sourceStr.c_str(),
				elementType ? elementType->get_name().c_str() : "", r->targetStr.c_str());
	if (restrictions)
		for (const auto& r : *restrictions)
			d += "\nRestriction: " + r->debug();
	return d;
}

cxmltree2::element* cxmltree2::element::factory(definition* def, cxmltree2::type* owner, XMLNode* defs)
{
	cstring theName;
	if (!text_attr(defs, "name", theName)) {
		wlog("> Error! Missing attribute \"name\" in element definition\n");
		return nullptr;
	}
	// A missing bound and "unbounded" both give -1.
	auto occurs = [defs](const char* which) -> SInt32 {
		cstring v;
		if (!setting(defs, which, v) || v == "unbounded")
			return -1;
		return static_cast<SInt64>(v);
	};
	const SInt32 minO = occurs("minOccurs"), maxO = occurs("maxOccurs");
	cstring typeName;
	// The default is built with the definition's own schema prefix, so that the prefix test below
	// classes it as a simple type.
	if (!setting(defs, "type", typeName))
		typeName = def->xsd_prefix() + ":string";
	// The prefix alone decides: if the schema prefix is "xs", then "xs:integer" is simple and
	// "my:address" is complex, whether or not a type of that name exists. postproc finds out
	// later.
	const bool complex = prefix(typeName) != def->xsd_prefix();
	cstring v;
	const bool id = setting(defs, "idPart", v) && flag(v);
	const bool only = setting(defs, "processOnly", v) && flag(v);
	processInstruction pi = kLax;
	cstring pc;
	if (text_attr(defs, "processContents", pc)) {
		if (pc == "strict")
			pi = kStrict;
		else if (pc != "lax")
			wlog("> WARNING! Unknown instruction \"%s\" for attribute processContents\n", pc.c_str());
	}
	std::unique_ptr<std::vector<std::unique_ptr<reference>>> refs;
	std::unique_ptr<std::vector<std::unique_ptr<restriction>>> restr;
	// A restriction whose base is "reference" holds join references, any other holds facets.
	// Several restriction children add to the same two lists, and a list stays null until a
	// restriction of its kind turns up, so users must test for null first.
	for (XMLNode* r : children(defs, "restriction")) {
		cstring base;
		const bool isRef = text_attr(r, "base", base) && local_name(base) == "reference";
		if (isRef && !refs)
			refs = std::make_unique<std::vector<std::unique_ptr<reference>>>();
		if (!isRef && !restr)
			restr = std::make_unique<std::vector<std::unique_ptr<restriction>>>();
		clist_iterator<XMLNode> it(r->fChildren);
		for (XMLNode* c = it.first(); c; c = it.next()) {
			if (c->write_as_attribute || (c->type != XMLNode::kNormal && c->type != XMLNode::kContent))
				continue;
			const cstring ln = local_name(c->fName);
			if (isRef) {
				cstring s, t;
				// A reference without a source or a target is dropped without a message.
				if (ln == "reference" && text_attr(c, "source", s) && text_attr(c, "target", t))
					refs->push_back(std::make_unique<reference>(s, t));
			} else if (ln != "reference") {
				if (restriction* f = restriction::factory(c))
					restr->emplace_back(f);
			}
		}
	}
	// Without references there is no key to join on, and tindexlist then offers every indexed
	// record of the target type as a match.
	if (complex && !(refs && !refs->empty()) && def->loglevel(kLogSummary))
		wlog("> WARNING! No references defined for element \"%s\" (complexType \"%s\")\n", theName.c_str(),
			typeName.c_str());
	return new element(owner, theName, typeName, minO, maxO, complex, id, only, pi, std::move(refs),
		std::move(restr));
}

// --- types ---

bool cxmltree2::type::add_element(element* e)
{
	// Takes ownership of e only when it returns true; after a duplicate name the caller still has
	// to free it. identifier and references point into elements and own nothing.
	for (const auto& have : elements)
		if (have->name == e->name) {
			wlog("> Error! Duplicate element name \"%s\" in type \"%s\"\n", e->name.c_str(), name.c_str());
			return false;
		}
	elements.emplace_back(e);
	if (e->isID)
		identifier.push_back(e);
	if (e->isComplexType)
		references.push_back(e);
	return true;
}

cxmltree2::element* cxmltree2::type::get_element(const cstring& n) const
{
	for (const auto& e : elements)
		if (e->name == n)
			return e.get();
	return nullptr;
}

bool cxmltree2::type::postproc(definition* d)
{
	bool ok = true;
	// postproc is called before ok is tested, so the remaining elements are still resolved and
	// their errors logged after one has failed.
	for (const auto& e : elements)
		ok = e->postproc(d) && ok;
	return ok;
}

cstring cxmltree2::type::debug() const
{
	cstring d(nullptr, "Name: %s", name.c_str());
	// import_indent indents only what follows a line break, so one is put in front to move the
	// element's first line in as well.
	for (const auto& e : elements)
		d += "\n<ELEMENT>" + import_indent("\n" + e->debug());
	return d;
}

cxmltree2::type* cxmltree2::type::factory(definition* def, const cstring& name, XMLNode* defs)
{
	XMLNode* seq = child(defs, "sequence");
	if (!seq) {
		wlog("> Error! Missing element \"sequence\" in complexType \"%s\"\n", name.c_str());
		return nullptr;
	}
	const std::vector<XMLNode*> decls = children(seq, "element");
	if (decls.empty()) {
		wlog("> Error! No elements defined in complexType \"%s\"\n", name.c_str());
		return nullptr;
	}
	auto t = std::make_unique<type>(name);
	t->def = def;
	for (XMLNode* n : decls) {
		// A declaration that yields no element is skipped, and the type is built without it. A
		// duplicate name, in contrast, discards the whole type.
		std::unique_ptr<element> e(element::factory(def, t.get(), n));
		if (!e)
			continue;
		if (!t->add_element(e.get()))
			return nullptr;
		// The type owns the element from here on; releasing it any earlier would leak it when
		// add_element refuses.
		e.release();
	}
	return t.release();
}

// --- units ---

cxmltree2::unit::unit(definition*, XMLNode* declaration, element* theTarget) : target(theTarget)
{
	// A null declaration leaves a static unit with an empty command and the minimal environment.
	if (!declaration)
		return;
	// A script or environment unit is a processing instruction: the node
	// itself or the first one inside it.
	XMLNode* pi = declaration->type == XMLNode::kProcessingInstruction ? declaration : nullptr;
	clist_iterator<XMLNode> it(pi ? nullptr : declaration->fChildren);
	for (XMLNode* c = it.first(); c && !pi; c = it.next())
		if (c->type == XMLNode::kProcessingInstruction)
			pi = c;
	if (pi) {
		// The tree keeps the target as the node's name and the rest as its
		// instruction text.
		const cstring& pit = pi->fName;
		// An instruction with any other target sets neither kind nor command, so the unit stays
		// static with an empty command, whatever text the declaration holds.
		if (pit == "cscript") {
			t = kCscript;
			command = pi->pitarget();
		} else if (pit == "env") {
			t = kEnv;
			const cstring text = pi->pitarget();
			cscanner sc(text, env_commands, true, cscanner::cplus, true, false, true, false);
			const int tok = sc.yylex(true, true);
			// The table's codes double as tokens: "mtime" scans as 3 and becomes ev = mtime.
			if (tok > 0 && tok <= targettype)
				ev = static_cast<environment_value>(tok);
			else
				ev = (tok == 0 && sc.yytext != "unknown") ? unknown : kNoValue;
		}
	} else if (!declaration->content.empty() && declaration->content[0] == '$') {
		// The "$" is cut off: "$total" gives a processed unit with the command "total".
		t = kProcessed;
		command = declaration->content.substr(1);
	} else
		command = declaration->content;
	// Read for every kind of unit. A missing attribute or an invalid word leaves kMinimal.
	cstring e;
	if (text_attr(declaration, "env", e)) {
		if (e == "none")
			env = kNone;
		else if (e == "minimal")
			env = kMinimal;
		else if (e == "all")
			env = kAll;
		else
			wlog("> WARNING! Invalid environment value. Valid options are: \"none\", \"minimal\" (default) or "
				 "\"all\"\n");
	}
}

#pragma once
// soap_xml: the XML reader of SOAP answers.
//
// A small reader of its own rather than the system's XML tree: the runtime
// must see the text of string elements as it came (numeric references become
// tagged-text escapes or UTF-8 by the context's switches, bytes are converted
// by convertutf8 when a field is read) and must say where an input ended
// early. It reads one document into a flat list of element nodes with their
// namespace URIs resolved, attributes decoded and text kept raw.
//
// Bounded: one pass over the input, no quadratic scan (namespace scopes are a
// map of stacks); nesting, attributes per element and name lengths are
// limited (soap_runtime.h); a document type declaration is refused.
//
// Failure: kSoapEOF with an end-of-file reason when the input ends inside
// markup or with elements open; kSoapSyntaxError for malformed input or a
// bound exceeded; kSoapDuplicateId for an id given twice.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/soap_runtime.h"

struct soap_attr {
	std::string name;   // as written
	std::string ns;     // URI of its prefix; empty when unprefixed
	std::string value;  // decoded
	std::string value_ns;  // URI of the prefix of a value "prefix:local" (xsi:type), when bound
};

struct soap_node {
	std::string name;  // as written ("prefix:local" or "local")
	std::string ns;    // URI of its prefix (or of the default namespace)
	std::vector<soap_attr> attrs;
	std::string raw;  // text content, entities and CDATA sections still in it
	int parent = -1;
	int first = -1;  // first child element
	int last = -1;
	int next = -1;  // next sibling element
};

struct soap_doc {
	std::vector<soap_node> nodes;
	int root = -1;
	int body = -1;  // the SOAP Body, once checked
	std::unordered_map<std::string, int> ids;  // value of "id" -> node
};

// Reads text into doc (emptied first). 0 or a code.
int soap_xml_parse(soap* ctx, std::string_view text, soap_doc& doc);

// The part of a qualified name after its colon.
std::string_view soap_local_name(std::string_view qname);
// The attribute with that local name (and namespace when ns is not null).
const soap_attr* soap_find_attr(const soap_node& node, std::string_view local, const char* ns = nullptr);

#pragma once
// soap_envelope: SOAP 1.1/1.2 envelopes, written and read.
//
// Writing: `soap_writer` builds one request: the XML prolog, the envelope
// declaring every prefix of the namespace table, the body (with the SOAP
// encoding style for encoded messages: on the body with SOAP 1.1, on the
// operation element with SOAP 1.2), the operation element and its fields.
// A null string or record leaves its field out; an empty one is written as
// an empty element. Times are written "%Y-%m-%dT%H:%M:%SZ" in UTC.
//
// Reading: soap_read_answer splits and parses a received body into the
// context's document and checks the envelope and body; soap_body_element
// finds the answer element (tolerant name comparison) or reads a SOAP Fault;
// the field readers take a field by its unqualified name in any order,
// follow multi-reference "href"/"ref" links, check "xsi:type" against the
// expected type (another type: kSoapType) and convert the text by the
// context's switches.
//
// Failure: integer codes, 0 on success; also left in ctx->error by
// soap_read_answer and soap_body_element.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/soap_runtime.h"

class soap_writer {
public:
	// encoded: SOAP encoding (RPC/encoded) rather than literal.
	soap_writer(soap* ctx, bool encoded);

	// The operation element: "<qname>" (with the encoding style for an
	// encoded SOAP 1.2 message, and xsiType as "xsi:type" when given).
	void begin_operation(std::string_view qname, std::string_view xsiType = std::string_view());
	void begin(std::string_view name, std::string_view attributes = std::string_view());
	void end(std::string_view name);
	void string(std::string_view name, const std::string* value);
	// A text field; a null one is left out.
	void text(std::string_view name, const char* value);
	void integer(std::string_view name, int32_t value);
	void boolean(std::string_view name, bool value);
	void time(std::string_view name, int64_t seconds);
	// An encoded array of count entries of the entry type; false when it is
	// empty (then written as a plain empty element and nothing more is due).
	bool begin_array(std::string_view name, size_t count, std::string_view entryType);
	// The finished envelope.
	std::string finish();

private:
	soap* fCtx;
	std::string fOut;
	std::vector<std::string> fOpen;
	bool fEncoded;
};

// "%Y-%m-%dT%H:%M:%SZ" in UTC; "1969-12-31T23:59:59Z" when the time has no
// calendar date.
std::string soap_datetime_text(int64_t seconds);

// Starts a call: copies the namespace table into the context (with the
// envelope and encoding namespaces of the context's SOAP version), clears
// the error and what the last call received.
void soap_begin_call(soap* ctx);

// Splits and parses a received body; checks the Envelope (else
// kSoapVersionMismatch) and the Body (else kSoapTagMismatch).
int soap_read_answer(soap* ctx, std::string_view contentType, std::string_view body);

// The first element of the body when its name matches expected ("prefix:local");
// a SOAP Fault there gives its code (server, client, must-understand, version
// mismatch, encoding unknown or plain fault) and is kept in ctx->fault_*;
// another element kSoapTagMismatch, none kSoapNoTag.
int soap_body_element(soap* ctx, std::string_view expected, int& node);

// The first child element of node whose unqualified name matches name
// (tolerantly), links followed; -1 when there is none. 0 or kSoapMissingId
// (a link to no element) or kSoapHref (links in a ring or too long a chain).
int soap_field(soap* ctx, int node, std::string_view name, int& field);
// Every child element of node, links followed (for arrays and repeated fields).
int soap_children(soap* ctx, int node, std::string_view name, std::vector<int>& out);
// The node a link leads to (the node itself when it has no link).
int soap_follow(soap* ctx, int node, int& target);

// kSoapType when the node's "xsi:type" names another type than expected.
int soap_check_type(soap* ctx, int node, std::string_view expected);
// True when the node carries xsi:nil="true".
bool soap_is_nil(soap* ctx, int node);

// Field readers: an absent field (-1) keeps the default; 0 or a code.
int soap_in_string(soap* ctx, int node, std::string& value, bool& present);
int soap_in_int(soap* ctx, int node, int32_t& value);
int soap_in_bool(soap* ctx, int node, bool& value);
int soap_in_time(soap* ctx, int node, int64_t& value);
// The entries of an encoded array (-1 for a nil or missing entry), sized by
// its arrayType/arraySize when given (never beyond its children), else by
// its children.
int soap_in_array(soap* ctx, int node, std::vector<int>& entries);
// The bytes a "content" field stands for: Base64 text, an "xop:Include"
// child or an "href" to a received attachment ("cid:" id). present false
// when the field carries nothing; part (when given) receives the attachment
// the bytes came from, null for inline text.
int soap_in_content(soap* ctx, int node, std::string& bytes, bool& present, const soap_multipart** part = nullptr);

// Reads the fields of one record node by name; the first failure stays in
// err and makes every later read a no-op (then 0, false or null). Texts live
// in the context until soap_end.
class soap_record_reader {
public:
	soap_record_reader(soap* ctx, int node) : fCtx(ctx), fNode(node) {}
	int err = kSoapOK;

	int node() const { return fNode; }

	// The field's node (links followed), -1 when absent.
	int field(std::string_view name);
	char* text(std::string_view name);
	int number(std::string_view name);
	bool flag(std::string_view name);
	// present (when given) tells whether the field was there.
	int64_t time(std::string_view name, bool* present = nullptr);
	// A record field: its node after the type check, -1 when absent or nil.
	int record(std::string_view name, std::string_view type);

private:
	soap* fCtx;
	int fNode;
};

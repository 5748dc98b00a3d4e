#include "server/soap_envelope.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "base/base64.h"
#include "base/wordvalues.h"
#include "server/soap_attach.h"
#include "server/soap_xml.h"

namespace {

soap_node& node_at(soap* ctx, int index)
{
	return ctx->doc->nodes[static_cast<size_t>(index)];
}

bool is_soap_env(soap* ctx, const soap_node& n, std::string_view local)
{
	return soap_local_name(n.name) == local && soap_match_namespace(ctx->namespaces, "SOAP-ENV", n.ns);
}

// The text of an element's first child of that local name, or of the
// element itself.
std::string child_text(soap* ctx, int node, std::string_view local)
{
	for (int c = node_at(ctx, node).first; c >= 0; c = node_at(ctx, c).next) {
		if (soap_local_name(node_at(ctx, c).name) == local) {
			std::string out;
			soap_string_in(ctx, node_at(ctx, c).raw, out, false);
			return out;
		}
	}
	return std::string();
}

int read_fault(soap* ctx, int fault)
{
	std::string code;
	if (ctx->version == 2 || node_at(ctx, fault).ns == kSoap12EnvNs) {
		for (int c = node_at(ctx, fault).first; c >= 0; c = node_at(ctx, c).next) {
			const std::string_view local = soap_local_name(node_at(ctx, c).name);
			if (local == "Code") {
				code = child_text(ctx, c, "Value");
				for (int s = node_at(ctx, c).first; s >= 0; s = node_at(ctx, s).next) {
					if (soap_local_name(node_at(ctx, s).name) == "Subcode")
						ctx->fault_subcode = child_text(ctx, s, "Value");
				}
			} else if (local == "Reason") {
				ctx->fault_string = child_text(ctx, c, "Text");
			} else if (local == "Detail") {
				ctx->fault_detail = node_at(ctx, c).raw;
			}
		}
	}
	if (code.empty()) {
		code = child_text(ctx, fault, "faultcode");
		if (ctx->fault_string.empty())
			ctx->fault_string = child_text(ctx, fault, "faultstring");
		for (int c = node_at(ctx, fault).first; c >= 0; c = node_at(ctx, c).next) {
			if (soap_local_name(node_at(ctx, c).name) == "detail")
				ctx->fault_detail = node_at(ctx, c).raw;
		}
	}
	ctx->fault_code = code;
	soap_log_test(ctx, "SOAP Fault '%s': %s\n", code.c_str(), ctx->fault_string.c_str());
	const std::string_view local = soap_local_name(code);
	static constexpr word_row<int> kFaults[] = {{"Server", kSoapSvrFault}, {"Receiver", kSoapSvrFault},
		{"Client", kSoapCliFault}, {"Sender", kSoapCliFault}, {"MustUnderstand", kSoapMustUnderstand},
		{"VersionMismatch", kSoapVersionMismatch}, {"DataEncodingUnknown", 41}};
	return word_value(local, kFaults, kSoapFault);
}

const soap_attr* xsi_attr(soap* ctx, const soap_node& n, std::string_view local)
{
	for (const soap_attr& a : n.attrs) {
		if (soap_local_name(a.name) == local && soap_match_namespace(ctx->namespaces, "xsi", a.ns))
			return &a;
	}
	return nullptr;
}

// The text of a simple value, spaces around it removed.
std::string simple_text(soap* ctx, int node)
{
	std::string text;
	soap_string_in(ctx, node_at(ctx, node).raw, text, false);
	const size_t b = text.find_first_not_of(" \t\r\n");
	if (b == std::string::npos)
		return std::string();
	const size_t e = text.find_last_not_of(" \t\r\n");
	return text.substr(b, e - b + 1);
}

int days_from_civil(int y, unsigned m, unsigned d)
{
	y -= m <= 2;
	const int era = (y >= 0 ? y : y - 399) / 400;
	const unsigned yoe = static_cast<unsigned>(y - era * 400);
	const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
	const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
	return era * 146097 + static_cast<int>(doe) - 719468;
}

}  // namespace

// --- Writing -------------------------------------------------------------

soap_writer::soap_writer(soap* ctx, bool encoded) : fCtx(ctx), fEncoded(encoded)
{
	if (ctx->namespaces.empty())
		soap_begin_call(ctx);
	fOut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope";
	for (const soap_namespace& row : ctx->namespaces) {
		fOut += " xmlns:" + row.id + "=\"";
		soap_string_out(ctx, fOut, row.out.empty() ? row.ns : row.out, true);
		fOut += "\"";
	}
	fOut += "><SOAP-ENV:Body";
	if (encoded && ctx->version != 2) {
		fOut += " SOAP-ENV:encodingStyle=\"";
		fOut += ctx->namespaces.size() > 1 ? ctx->namespaces[1].ns : kSoap11EncNs;
		fOut += "\"";
	}
	fOut += ">";
}

void soap_writer::begin_operation(std::string_view qname, std::string_view xsiType)
{
	std::string attributes;
	if (fEncoded && fCtx->version == 2)
		attributes = " SOAP-ENV:encodingStyle=\"" + std::string(kSoap12EncNs) + "\"";
	if (!xsiType.empty())
		attributes += " xsi:type=\"" + std::string(xsiType) + "\"";
	begin(qname, attributes);
}

void soap_writer::begin(std::string_view name, std::string_view attributes)
{
	fOut += "<";
	fOut += name;
	fOut += attributes;
	fOut += ">";
	fOpen.emplace_back(name);
}

void soap_writer::end(std::string_view name)
{
	fOut += "</";
	fOut += name;
	fOut += ">";
	if (!fOpen.empty())
		fOpen.pop_back();
}

void soap_writer::string(std::string_view name, const std::string* value)
{
	if (!value)
		return;
	fOut += "<";
	fOut += name;
	fOut += ">";
	soap_string_out(fCtx, fOut, *value);
	fOut += "</";
	fOut += name;
	fOut += ">";
}

void soap_writer::text(std::string_view name, const char* value)
{
	if (!value)
		return;
	const std::string text(value);
	string(name, &text);
}

void soap_writer::integer(std::string_view name, int32_t value)
{
	const std::string text = std::to_string(value);
	string(name, &text);
}

void soap_writer::boolean(std::string_view name, bool value)
{
	const std::string text = value ? "true" : "false";
	string(name, &text);
}

void soap_writer::time(std::string_view name, int64_t seconds)
{
	const std::string text = soap_datetime_text(seconds);
	string(name, &text);
}

bool soap_writer::begin_array(std::string_view name, size_t count, std::string_view entryType)
{
	if (count == 0) {
		fOut += "<";
		fOut += name;
		fOut += "></";
		fOut += name;
		fOut += ">";
		return false;
	}
	std::string attributes = " xsi:type=\"SOAP-ENC:Array\"";
	if (fCtx->version == 2)
		attributes += " SOAP-ENC:itemType=\"" + std::string(entryType) + "\" SOAP-ENC:arraySize=\"" +
			std::to_string(count) + "\"";
	else
		attributes += " SOAP-ENC:arrayType=\"" + std::string(entryType) + "[" + std::to_string(count) + "]\"";
	begin(name, attributes);
	return true;
}

std::string soap_writer::finish()
{
	while (!fOpen.empty())
		end(std::string(fOpen.back()));
	fOut += "</SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";
	return std::move(fOut);
}

std::string soap_datetime_text(int64_t seconds)
{
	const time_t t = static_cast<time_t>(seconds);
	struct tm tmv;
	char text[64];
	if (static_cast<int64_t>(t) != seconds || !gmtime_r(&t, &tmv) ||
		!strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tmv))
		return "1969-12-31T23:59:59Z";
	return text;
}

// --- Reading -------------------------------------------------------------

void soap_begin_call(soap* ctx)
{
	ctx->namespaces = soap_namespaces();
	if (ctx->namespaces.size() > 1) {
		ctx->namespaces[0].ns = ctx->version == 2 ? kSoap12EnvNs : kSoap11EnvNs;
		ctx->namespaces[1].ns = ctx->version == 2 ? kSoap12EncNs : kSoap11EncNs;
	}
	ctx->error = kSoapOK;
	ctx->doc.reset();
	ctx->in_parts.clear();
	ctx->fault_code.clear();
	ctx->fault_subcode.clear();
	ctx->fault_string.clear();
	ctx->fault_detail.clear();
}

int soap_read_answer(soap* ctx, std::string_view contentType, std::string_view body)
{
	if (ctx->namespaces.empty())
		soap_begin_call(ctx);
	ctx->in_parts.clear();
	ctx->doc = std::make_unique<soap_doc>();
	std::string storage;
	std::string_view root;
	int err = soap_split_message(ctx, contentType, body, storage, root);
	if (!err)
		err = soap_xml_parse(ctx, root, *ctx->doc);
	if (!err) {
		const soap_node& env = node_at(ctx, ctx->doc->root);
		if (!is_soap_env(ctx, env, "Envelope")) {
			soap_log_test(ctx, "No SOAP envelope: '%s' in '%s'\n", env.name.c_str(), env.ns.c_str());
			err = kSoapVersionMismatch;
		}
	}
	if (!err) {
		int c = node_at(ctx, ctx->doc->root).first;
		while (c >= 0 && is_soap_env(ctx, node_at(ctx, c), "Header"))
			c = node_at(ctx, c).next;
		if (c < 0 || !is_soap_env(ctx, node_at(ctx, c), "Body"))
			err = kSoapTagMismatch;
		else
			ctx->doc->body = c;
	}
	ctx->error = err;
	return err;
}

int soap_body_element(soap* ctx, std::string_view expected, int& node)
{
	node = -1;
	if (!ctx->doc || ctx->doc->body < 0)
		return ctx->error = kSoapNoTag;
	const int first = node_at(ctx, ctx->doc->body).first;
	if (first < 0)
		return ctx->error = kSoapNoTag;
	const soap_node& n = node_at(ctx, first);
	if (soap_match_tag(ctx, n.name, n.ns, expected, ctx->namespaces)) {
		node = first;
		return ctx->error = kSoapOK;
	}
	if (is_soap_env(ctx, n, "Fault"))
		return ctx->error = read_fault(ctx, first);
	soap_log_test(ctx, "Tag mismatch: '%s' where '%.*s' was expected\n", n.name.c_str(), static_cast<int>(expected.size()),
		expected.data());
	return ctx->error = kSoapTagMismatch;
}

int soap_follow(soap* ctx, int node, int& target)
{
	target = node;
	for (int hop = 0; hop <= kSoapMaxHrefHops; hop++) {
		const soap_node& n = node_at(ctx, target);
		const soap_attr* link = nullptr;
		for (const soap_attr& a : n.attrs) {
			const std::string_view local = soap_local_name(a.name);
			if ((local == "href" && a.ns.empty() && !a.value.empty() && a.value[0] == '#') ||
				(local == "ref" && soap_match_namespace(ctx->namespaces, "SOAP-ENC", a.ns)))
				link = &a;
		}
		if (!link)
			return kSoapOK;
		const std::string id = link->value[0] == '#' ? link->value.substr(1) : link->value;
		const auto it = ctx->doc->ids.find(id);
		if (it == ctx->doc->ids.end()) {
			soap_log_test(ctx, "No element with the id '%s'\n", id.c_str());
			return kSoapMissingId;
		}
		target = it->second;
	}
	soap_log_test(ctx, "Links of more than %d hops\n", kSoapMaxHrefHops);
	return kSoapHref;
}

int soap_field(soap* ctx, int node, std::string_view name, int& field)
{
	field = -1;
	if (node < 0 || !ctx->doc)
		return kSoapOK;
	const std::string wanted(name);
	for (int c = node_at(ctx, node).first; c >= 0; c = node_at(ctx, c).next) {
		const std::string local(soap_local_name(node_at(ctx, c).name));
		if (local == wanted || strcmp2(ctx, local.c_str(), wanted.c_str()) == 0)
			return soap_follow(ctx, c, field);
	}
	return kSoapOK;
}

int soap_children(soap* ctx, int node, std::string_view name, std::vector<int>& out)
{
	out.clear();
	if (node < 0 || !ctx->doc)
		return kSoapOK;
	const std::string wanted(name);
	for (int c = node_at(ctx, node).first; c >= 0; c = node_at(ctx, c).next) {
		const std::string local(soap_local_name(node_at(ctx, c).name));
		if (!wanted.empty() && local != wanted && strcmp2(ctx, local.c_str(), wanted.c_str()) != 0)
			continue;
		int target = -1;
		if (const int err = soap_follow(ctx, c, target))
			return err;
		out.push_back(soap_is_nil(ctx, target) ? -1 : target);
	}
	return kSoapOK;
}

int soap_check_type(soap* ctx, int node, std::string_view expected)
{
	const soap_attr* type = xsi_attr(ctx, node_at(ctx, node), "type");
	if (!type)
		return kSoapOK;
	if (soap_match_tag(ctx, type->value, type->value_ns, expected, ctx->namespaces))
		return kSoapOK;
	soap_log_test(ctx, "Type mismatch: '%s' where '%.*s' was expected\n", type->value.c_str(),
		static_cast<int>(expected.size()), expected.data());
	return kSoapType;
}

bool soap_is_nil(soap* ctx, int node)
{
	const soap_attr* nil = xsi_attr(ctx, node_at(ctx, node), "nil");
	return nil && (nil->value == "true" || nil->value == "1");
}

int soap_in_string(soap* ctx, int node, std::string& value, bool& present)
{
	present = false;
	if (node < 0)
		return kSoapOK;
	if (const int err = soap_check_type(ctx, node, "xsd:string"))
		return err;
	if (soap_is_nil(ctx, node))
		return kSoapOK;
	value.clear();
	soap_string_in(ctx, node_at(ctx, node).raw, value, true);
	present = true;
	return kSoapOK;
}

int soap_in_int(soap* ctx, int node, int32_t& value)
{
	if (node < 0 || soap_is_nil(ctx, node))
		return kSoapOK;
	if (const int err = soap_check_type(ctx, node, "xsd:int"))
		return err;
	const std::string text = simple_text(ctx, node);
	errno = 0;
	char* end = nullptr;
	const long long v = strtoll(text.c_str(), &end, 10);
	if (text.empty() || *end || errno || v < INT32_MIN || v > INT32_MAX) {
		soap_log_test(ctx, "Not an int: '%s'\n", text.c_str());
		return kSoapType;
	}
	value = static_cast<int32_t>(v);
	return kSoapOK;
}

int soap_in_bool(soap* ctx, int node, bool& value)
{
	if (node < 0 || soap_is_nil(ctx, node))
		return kSoapOK;
	if (const int err = soap_check_type(ctx, node, "xsd:boolean"))
		return err;
	const std::string text = simple_text(ctx, node);
	if (text == "true" || text == "1")
		value = true;
	else if (text == "false" || text == "0")
		value = false;
	else
		return kSoapType;
	return kSoapOK;
}

int soap_in_time(soap* ctx, int node, int64_t& value)
{
	if (node < 0 || soap_is_nil(ctx, node))
		return kSoapOK;
	if (const int err = soap_check_type(ctx, node, "xsd:dateTime"))
		return err;
	const std::string text = simple_text(ctx, node);
	int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
	if (sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 || mo < 1 || mo > 12 ||
		d < 1 || d > 31 || h < 0 || h > 24 || mi < 0 || mi > 59 || s < 0 || s > 60 || y < -100000 || y > 100000)
		return kSoapType;
	const char* p = text.c_str() + used;
	if (*p == '.') {
		p++;
		while (*p >= '0' && *p <= '9')
			p++;
	}
	int64_t offset = 0;
	if (*p == '+' || *p == '-') {
		// hh:mm, one or two digits each, at most 14 hours and 59 minutes
		// (a longer run of digits is no offset, and no count overflows).
		const auto two_digits = [](const char*& at, int& n) {
			if (*at < '0' || *at > '9')
				return false;
			n = *at++ - '0';
			if (*at >= '0' && *at <= '9')
				n = n * 10 + (*at++ - '0');
			return *at < '0' || *at > '9';
		};
		const char* at = p + 1;
		int oh = 0, om = 0;
		if (!two_digits(at, oh) || *at++ != ':' || !two_digits(at, om) || oh > 14 || om > 59)
			return kSoapType;
		offset = (*p == '+' ? 1 : -1) * (oh * 3600 + om * 60);
	} else if (*p && strcmp(p, "Z") != 0) {
		return kSoapType;
	}
	value = static_cast<int64_t>(days_from_civil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d))) * 86400 +
		h * 3600 + mi * 60 + s - offset;
	return kSoapOK;
}

int soap_in_array(soap* ctx, int node, std::vector<int>& entries)
{
	entries.clear();
	if (node < 0 || soap_is_nil(ctx, node))
		return kSoapOK;
	const soap_attr* type = xsi_attr(ctx, node_at(ctx, node), "type");
	if (type && !soap_match_tag(ctx, type->value, type->value_ns, "SOAP-ENC:Array", ctx->namespaces) &&
		soap_local_name(type->value).substr(0, 7) != "ArrayOf") {
		soap_log_test(ctx, "Not an array: '%s'\n", type->value.c_str());
		return kSoapType;
	}
	if (const int err = soap_children(ctx, node, std::string_view(), entries))
		return err;
	long long declared = -1;
	for (const soap_attr& a : node_at(ctx, node).attrs) {
		const std::string_view local = soap_local_name(a.name);
		if (local == "arrayType") {
			const size_t open = a.value.rfind('[');
			if (open != std::string::npos)
				declared = atoll(a.value.c_str() + open + 1);
		} else if (local == "arraySize") {
			declared = atoll(a.value.c_str());
		}
	}
	if (declared >= 0 && static_cast<size_t>(declared) < entries.size())
		entries.resize(static_cast<size_t>(declared));
	return kSoapOK;
}

int soap_in_content(soap* ctx, int node, std::string& bytes, bool& present, const soap_multipart** part)
{
	present = false;
	if (part)
		*part = nullptr;
	bytes.clear();
	if (node < 0 || soap_is_nil(ctx, node))
		return kSoapOK;
	std::string href;
	const soap_attr* a = soap_find_attr(node_at(ctx, node), "href");
	if (a)
		href = a->value;
	for (int c = node_at(ctx, node).first; c >= 0 && href.empty(); c = node_at(ctx, c).next) {
		if (soap_local_name(node_at(ctx, c).name) == "Include") {
			const soap_attr* h = soap_find_attr(node_at(ctx, c), "href");
			if (h)
				href = h->value;
		}
	}
	if (href.empty()) {
		std::string text;
		soap_string_in(ctx, node_at(ctx, node).raw, text, false);
		std::string clean;
		for (const char ch : text) {
			if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n')
				clean += ch;
		}
		if (clean.empty())
			return kSoapOK;
		unsigned int len = static_cast<unsigned int>(clean.size());
		std::unique_ptr<unsigned char[]> decoded(Base64Decode(reinterpret_cast<const unsigned char*>(clean.data()), len));
		bytes.assign(reinterpret_cast<const char*>(decoded.get()), len);
		present = true;
		return kSoapOK;
	}
	std::string id = href;
	if (id.compare(0, 4, "cid:") == 0)
		id.erase(0, 4);
	for (soap_multipart* p = soap_get_multipart(ctx); p; p = p->next) {
		if (p->id == id || p->id == href) {
			bytes = p->bytes;
			present = true;
			if (part)
				*part = p;
			return kSoapOK;
		}
	}
	soap_log_test(ctx, "No attachment '%s'\n", href.c_str());
	return kSoapMimeHref;
}

// --- Records -------------------------------------------------------------

int soap_record_reader::field(std::string_view name)
{
	int f = -1;
	if (!err)
		err = soap_field(fCtx, fNode, name, f);
	return err ? -1 : f;
}

char* soap_record_reader::text(std::string_view name)
{
	const int f = field(name);
	if (f < 0)
		return nullptr;
	std::string value;
	bool present = false;
	err = soap_in_string(fCtx, f, value, present);
	return !err && present ? soap_strdup(fCtx, value) : nullptr;
}

int soap_record_reader::number(std::string_view name)
{
	int32_t v = 0;
	const int f = field(name);
	if (f >= 0)
		err = soap_in_int(fCtx, f, v);
	return err ? 0 : v;
}

bool soap_record_reader::flag(std::string_view name)
{
	bool v = false;
	const int f = field(name);
	if (f >= 0)
		err = soap_in_bool(fCtx, f, v);
	return err ? false : v;
}

int64_t soap_record_reader::time(std::string_view name, bool* present)
{
	int64_t v = 0;
	const int f = field(name);
	if (f >= 0 && !soap_is_nil(fCtx, f))
		err = soap_in_time(fCtx, f, v);
	if (present)
		*present = f >= 0 && !err && !soap_is_nil(fCtx, f);
	return err ? 0 : v;
}

int soap_record_reader::record(std::string_view name, std::string_view type)
{
	const int f = field(name);
	if (f < 0 || soap_is_nil(fCtx, f))
		return -1;
	err = soap_check_type(fCtx, f, type);
	return err ? -1 : f;
}

#include "server/soap_xml.h"

#include <algorithm>
#include <cstring>

namespace {

bool is_space(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool is_name_char(char c)
{
	return !is_space(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\'';
}

class reader {
public:
	reader(soap* ctx, std::string_view text, soap_doc& doc) : fCtx(ctx), fText(text), fDoc(doc) {}

	int run();

private:
	int eof(const char* format, const std::string& arg)
	{
		soap_add_eof_reason(fCtx, format, arg.c_str());
		return kSoapEOF;
	}
	int syntax(const char* what)
	{
		soap_log_test(fCtx, "XML syntax error at byte %zu: %s\n", fPos, what);
		return kSoapSyntaxError;
	}
	std::string current_tag() const
	{
		return fStack.empty() ? std::string() : fDoc.nodes[fStack.back()].name;
	}
	// Reads a name at fPos; false when the input ends first.
	bool read_name(std::string& name)
	{
		const size_t start = fPos;
		while (fPos < fText.size() && is_name_char(fText[fPos]))
			fPos++;
		name.assign(fText.substr(start, fPos - start));
		return fPos < fText.size();
	}
	void skip_space()
	{
		while (fPos < fText.size() && is_space(fText[fPos]))
			fPos++;
	}
	std::string resolve(std::string_view qname, bool element) const
	{
		const size_t colon = qname.find(':');
		std::string prefix;
		if (colon != std::string_view::npos)
			prefix.assign(qname.substr(0, colon));
		else if (!element)
			return std::string();
		if (prefix == "xml")
			return "http://www.w3.org/XML/1998/namespace";
		const auto it = fScopes.find(prefix);
		if (it == fScopes.end() || it->second.empty())
			return std::string();
		return it->second.back();
	}
	int start_tag();
	int end_tag();
	int skip_to(std::string_view marker, const char* reason);

	soap* fCtx;
	std::string_view fText;
	soap_doc& fDoc;
	size_t fPos = 0;
	std::vector<int> fStack;
	// Prefix -> URIs in scope, innermost last; per open element the prefixes
	// it declared.
	std::unordered_map<std::string, std::vector<std::string>> fScopes;
	std::vector<std::vector<std::string>> fDeclared;
};

int reader::skip_to(std::string_view marker, const char* reason)
{
	const size_t at = fText.find(marker, fPos);
	if (at == std::string_view::npos) {
		fPos = fText.size();
		return eof(reason, current_tag());
	}
	fPos = at + marker.size();
	return kSoapOK;
}

int reader::start_tag()
{
	fPos++;  // '<'
	std::string name;
	if (!read_name(name))
		return eof("[EOF_15] soap_peek_element : [3] Assigning soap->tag = '%s' failed", name);
	if (name.empty() || name.size() > kSoapMaxName)
		return syntax("bad element name");
	if (static_cast<int>(fStack.size()) >= kSoapMaxDepth)
		return syntax("elements nested too deep");
	std::vector<std::pair<std::string, std::string>> raw;
	bool empty = false;
	for (;;) {
		skip_space();
		if (fPos >= fText.size())
			return eof("[EOF_16] soap_peek_element : [E] Assigning soap->tag = '%s' failed", name);
		const char c = fText[fPos];
		if (c == '>') {
			fPos++;
			break;
		}
		if (c == '/') {
			if (fPos + 1 >= fText.size())
				return eof("[EOF_16] soap_peek_element : [E] Assigning soap->tag = '%s' failed", name);
			if (fText[fPos + 1] != '>')
				return syntax("'/' not followed by '>'");
			fPos += 2;
			empty = true;
			break;
		}
		std::string key;
		if (!read_name(key))
			return eof("[EOF_16] soap_peek_element : [E] Assigning soap->tag = '%s' failed", name);
		if (key.empty() || key.size() > kSoapMaxName)
			return syntax("bad attribute name");
		skip_space();
		if (fPos >= fText.size())
			return eof("[EOF_14] soap_getattrval : no more data while reading attribute of length %s", "0");
		if (fText[fPos] != '=')
			return syntax("attribute without value");
		fPos++;
		skip_space();
		if (fPos >= fText.size())
			return eof("[EOF_14] soap_getattrval : no more data while reading attribute of length %s", "0");
		const char quote = fText[fPos];
		if (quote != '"' && quote != '\'')
			return syntax("attribute value without quotes");
		const size_t close = fText.find(quote, fPos + 1);
		if (close == std::string_view::npos) {
			const std::string length = std::to_string(fText.size() - fPos - 1);
			fPos = fText.size();
			return eof("[EOF_14] soap_getattrval : no more data while reading attribute of length %s", length);
		}
		const std::string_view value = fText.substr(fPos + 1, close - fPos - 1);
		if (value.find('<') != std::string_view::npos)
			return syntax("'<' in an attribute value");
		fPos = close + 1;
		if (raw.size() >= static_cast<size_t>(kSoapMaxAttributes))
			return syntax("too many attributes");
		raw.emplace_back(key, std::string(value));
	}
	if (raw.size() > 1) {
		std::vector<std::string_view> keys;
		for (const auto& a : raw)
			keys.push_back(a.first);
		std::sort(keys.begin(), keys.end());
		if (std::adjacent_find(keys.begin(), keys.end()) != keys.end())
			return syntax("attribute given twice");
	}
	// Namespace declarations first: they hold for the element's own name.
	std::vector<std::string> declared;
	for (const auto& a : raw) {
		std::string prefix;
		if (a.first == "xmlns")
			prefix.clear();
		else if (a.first.compare(0, 6, "xmlns:") == 0)
			prefix = a.first.substr(6);
		else
			continue;
		std::string uri;
		soap_string_in(fCtx, a.second, uri, false);
		fScopes[prefix].push_back(uri);
		declared.push_back(prefix);
	}
	soap_node node;
	node.name = name;
	node.ns = resolve(name, true);
	node.parent = fStack.empty() ? -1 : fStack.back();
	for (const auto& a : raw) {
		if (a.first == "xmlns" || a.first.compare(0, 6, "xmlns:") == 0)
			continue;
		soap_attr attr;
		attr.name = a.first;
		attr.ns = resolve(a.first, false);
		soap_string_in(fCtx, a.second, attr.value, false);
		const size_t colon = attr.value.find(':');
		if (colon != std::string::npos && colon > 0 && colon < kSoapMaxName)
			attr.value_ns = resolve(attr.value.substr(0, colon + 1), false);
		node.attrs.push_back(std::move(attr));
	}
	const int index = static_cast<int>(fDoc.nodes.size());
	if (node.parent < 0) {
		if (fDoc.root >= 0)
			return syntax("a second root element");
		fDoc.root = index;
	} else {
		soap_node& parent = fDoc.nodes[node.parent];
		if (parent.last >= 0)
			fDoc.nodes[parent.last].next = index;
		else
			parent.first = index;
		parent.last = index;
	}
	for (const soap_attr& a : node.attrs) {
		if (a.name == "id" && !fDoc.ids.emplace(a.value, index).second) {
			soap_log_test(fCtx, "Duplicate id '%s'\n", a.value.c_str());
			return kSoapDuplicateId;
		}
	}
	fDoc.nodes.push_back(std::move(node));
	if (empty) {
		for (const std::string& prefix : declared)
			fScopes[prefix].pop_back();
	} else {
		fStack.push_back(index);
		fDeclared.push_back(std::move(declared));
	}
	return kSoapOK;
}

int reader::end_tag()
{
	fPos += 2;  // "</"
	const std::string tag = current_tag();
	std::string name;
	if (!read_name(name))
		return eof("[EOF_13] soap_element_end_in : [1] Assigning soap->tag = '%s' failed", tag);
	skip_space();
	if (fPos >= fText.size())
		return eof("[EOF_13] soap_element_end_in : [1] Assigning soap->tag = '%s' failed", tag);
	if (fText[fPos] != '>')
		return syntax("bad end tag");
	fPos++;
	if (fStack.empty() || name != tag)
		return syntax("end tag does not match");
	for (const std::string& prefix : fDeclared.back())
		fScopes[prefix].pop_back();
	fDeclared.pop_back();
	fStack.pop_back();
	return kSoapOK;
}

int reader::run()
{
	if (fText.substr(0, 3) == "\xEF\xBB\xBF")
		fPos = 3;
	while (fPos < fText.size()) {
		const char c = fText[fPos];
		if (c != '<') {
			size_t stop = fText.find('<', fPos);
			if (stop == std::string_view::npos)
				stop = fText.size();
			const std::string_view text = fText.substr(fPos, stop - fPos);
			if (fStack.empty()) {
				for (const char t : text) {
					if (!is_space(t))
						return syntax("text outside the root element");
				}
			} else {
				fDoc.nodes[fStack.back()].raw.append(text);
			}
			fPos = stop;
			continue;
		}
		const std::string_view rest = fText.substr(fPos);
		int err = kSoapOK;
		if (rest.substr(0, 2) == "<?") {
			err = skip_to("?>", "[EOF_15] soap_peek_element : [3] Assigning soap->tag = '%s' failed");
		} else if (rest.substr(0, 4) == "<!--") {
			err = skip_to("-->", "[EOF_15] soap_peek_element : [3] Assigning soap->tag = '%s' failed");
		} else if (rest.substr(0, 9) == "<![CDATA[") {
			if (fStack.empty())
				return syntax("CDATA outside the root element");
			const size_t start = fPos;
			err = skip_to("]]>", "[EOF_12] soap_element_end_in : Can not get more data by soap_get%s");
			if (!err)
				fDoc.nodes[fStack.back()].raw.append(fText.substr(start, fPos - start));
		} else if (rest.substr(0, 2) == "<!") {
			return syntax("document type declarations are not read");
		} else if (rest.substr(0, 2) == "</") {
			err = end_tag();
		} else {
			err = start_tag();
		}
		if (err)
			return err;
		if (fStack.empty() && fDoc.root >= 0) {
			// The document is complete; what follows may only be space,
			// comments or processing instructions.
			continue;
		}
	}
	if (!fStack.empty())
		return eof("[EOF_12] soap_element_end_in : Can not get more data by soap_get%s", "");
	if (fDoc.root < 0)
		return eof("[EOF_35] soap_begin_recv : soap_getchar failed%s", "");
	return kSoapOK;
}

}  // namespace

int soap_xml_parse(soap* ctx, std::string_view text, soap_doc& doc)
{
	doc = soap_doc();
	if (text.size() > ctx->recv_maxenvelope) {
		soap_log_test(ctx, "Message of %zu bytes is larger than %llu bytes\n", text.size(),
			static_cast<unsigned long long>(ctx->recv_maxenvelope));
		return kSoapEOM;
	}
	reader r(ctx, text, doc);
	return r.run();
}

std::string_view soap_local_name(std::string_view qname)
{
	const size_t colon = qname.find(':');
	return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

const soap_attr* soap_find_attr(const soap_node& node, std::string_view local, const char* ns)
{
	for (const soap_attr& a : node.attrs) {
		if (soap_local_name(a.name) == local && (!ns || a.ns == ns))
			return &a;
	}
	return nullptr;
}

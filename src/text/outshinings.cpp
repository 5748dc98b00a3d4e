#include "text/outshinings.h"

#include <string_view>

#include "text/ctextmodel.h"
#include "text/textscan.h"

namespace {

bool starts(const std::string& s, size_t at, const char* head)
{
	return s.compare(at, std::char_traits<char>::length(head), head) == 0;
}

}  // namespace

namespace helpers {

void prepare_outshinings(cstring& str)
{
	std::string& s = str;
	// Only the "<qz:" tags open a span.
	if (!textscan::holds_text(s, "<qz:"))
		return;
	int s0 = 0;
	for (;;) {
		int len = 0;
		int at = ctextmodel::search_next_tag(str, len, s0);
		if (at < 0)
			return;
		if (len <= 4 || !starts(s, static_cast<size_t>(at), "<qz:") || s.compare(at, len, "<qz:>") == 0) {
			s0 = at + len;
			continue;
		}
		// An opening tag: collect the span up to its closing tag (or up to a
		// paragraph-style tag).
		s0 = at + len;
		std::string collected;
		long breakAt = -1;
		for (;;) {
			at = ctextmodel::search_next_tag(str, len, s0);
			if (at < 0)
				return;
			if (starts(s, static_cast<size_t>(at), "<0x")) {
				collected.append(s, static_cast<size_t>(at), static_cast<size_t>(len));
			} else if (at > s0) {
				const size_t crlf = std::string_view(s).substr(static_cast<size_t>(s0), static_cast<size_t>(at - s0)).find("\r\n");
				if (crlf != std::string::npos)
					breakAt = s0 + static_cast<long>(crlf);
				collected.append(s, static_cast<size_t>(s0), static_cast<size_t>(at - s0));
			}
			if (starts(s, static_cast<size_t>(at), "<qz:")) {
				s0 = at + len;
				break;
			}
			if (starts(s, static_cast<size_t>(at), "<ParaStyle:")) {
				s0 = at;
				break;
			}
			s0 = at + len;
		}
		// What follows the span, up to the next paragraph style.
		std::string following;
		bool newSpan = false;
		for (;;) {
			at = ctextmodel::search_next_tag(str, len, s0);
			if (at < 0)
				return;
			if (starts(s, static_cast<size_t>(at), "<0x"))
				following.append(s, static_cast<size_t>(at), static_cast<size_t>(len));
			else
				following.append(s, static_cast<size_t>(s0), static_cast<size_t>(at - s0));
			if (starts(s, static_cast<size_t>(at), "<qz:")) {
				s0 = at;
				newSpan = true;
				break;
			}
			if (starts(s, static_cast<size_t>(at), "<ParaStyle:")) {
				s0 = at;
				break;
			}
			s0 = at + len;
		}
		if (newSpan)
			continue;
		if (following.empty() && breakAt >= 0) {
			const size_t before = s.size();
			s.insert(static_cast<size_t>(at) + 11, collected.size() < 3 ? "QZENHANCEDPARA_LEFT_" : "QZENHANCEDPARA_RIGHT_");
			s.insert(static_cast<size_t>(at), "\r\n");
			// The break lies in front of the tag: the insertions behind it do
			// not move it.
			s.erase(static_cast<size_t>(breakAt), 2);
			// The tag moved right by the 2 bytes inserted in front of it and
			// back by the 2 removed in front of it.
			len += static_cast<int>(s.size() - before);
		}
		s0 = at + len;
	}
}

}  // namespace helpers

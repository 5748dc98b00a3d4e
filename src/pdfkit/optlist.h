#pragma once
// optlist: a parsed option list of the PDF kit.
//
// Syntax: items separated by white space. An item is "key=value", "key value"
// or a bare key. A value is a word, a list in braces (nested braces allowed,
// kept as raw text and parsed on demand), or a string in single or double
// quotes. A bare key of a boolean option means true; "no" + a boolean key
// means false ("nofill"). Whether "key word" is a key with a value or two bare
// keys is decided by the table of boolean options: a boolean key takes only
// "true" or "false" as a following value. The last value of a key wins.
// Inside a list in braces, a value quoted right behind its "=" is taken
// whole (its braces are not counted), so lists nest quoted texts.
//
// Failure: parse() and the typed getters throw kit_failure with
// kErrOptionSyntax (malformed list) or kErrOptionValue (a value of the wrong
// type), and a message that names the option and the fault. Getters answer
// false when the key is absent and leave the output unchanged.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pdfkit {

class optlist {
public:
	struct entry {
		std::string key;
		std::string value;  // raw text, braces and quotes removed
		bool bare = false;  // no value given: a boolean true
		bool braced = false;
		bool operator==(const entry&) const = default;
	};

	optlist() = default;
	// Parses text (null or empty gives an empty list). A text of at least
	// kShortList characters is looked for among the lists parsed last.
	static optlist parse(const char* text);
	static optlist parse(std::string_view text);
	static constexpr size_t kShortList = 24;
	// The same list as parse(text). An entry key=<digits> standing between
	// spaces is read apart from the text around it, so texts that differ in
	// that number alone (a cell's flow handle) share the parses of the rest.
	static optlist parse_apart(std::string_view text, std::string_view key);
	// Where parse_apart reads key=<digits> apart: the key's position (end
	// after the digits), npos when it reads the whole text.
	static size_t apart_at(std::string_view text, std::string_view key, size_t& end);
	// Where text ends in an entry key=<integer> (at most nine digits, a minus
	// in front allowed) behind white space or at its start: the key's
	// position, the integer in value; npos when it does not. When the text
	// in front of the key parses, the whole text is its entries and then
	// that one.
	static size_t last_int_at(std::string_view text, std::string_view key, long& value);

	bool empty() const { return fEntries.empty(); }
	// The number of the parse that made the list (copies keep it): lists of
	// one nonzero serial hold equal entries. 0 for a list made otherwise.
	uint64_t serial() const { return fSerial; }
	const std::vector<entry>& entries() const { return fEntries; }
	bool has(std::string_view key) const { return find(key) != nullptr; }
	// The last entry of key, or null.
	const entry* find(std::string_view key) const;

	bool get_bool(std::string_view key, bool& out) const;
	// A number; percent (when not null) tells whether it was written with "%".
	// Without percent a percentage is a bad value.
	bool get_number(std::string_view key, double& out, bool* percent = nullptr) const;
	bool get_int(std::string_view key, long& out) const;
	bool get_string(std::string_view key, std::string& out) const;
	// A keyword out of allowed (compared without case); answers the index.
	bool get_keyword(std::string_view key, const std::vector<std::string_view>& allowed,
			int& index) const
	{
		return get_keyword(key, allowed.data(), allowed.size(), index);
	}
	// The same for a list written at the call (no vector made each time).
	bool get_keyword(std::string_view key, std::initializer_list<std::string_view> allowed, int& index) const
	{
		return get_keyword(key, allowed.begin(), allowed.size(), index);
	}
	bool get_keyword(std::string_view key, const std::string_view* allowed, size_t count, int& index) const;
	// A list of numbers, {a b c} or a single number; between min and max items.
	bool get_numbers(std::string_view key, std::vector<double>& out, size_t min = 0,
			size_t max = 1000000) const;
	// The top-level items of a value: words and braced groups (without their
	// outer braces).
	bool get_items(std::string_view key, std::vector<std::string>& out) const;
	// A nested option list.
	bool get_list(std::string_view key, optlist& out) const;

	// Splits text into top-level items as get_items does.
	static std::vector<std::string> split_items(std::string_view text);
	// True for the names of boolean options.
	static bool is_boolean_key(std::string_view key);

private:
	friend class optlist_memo;
	static optlist parse_text(std::string_view text);
	// Two bits per key the list holds, one in each word (by the key's
	// length and first letter, and by its length and last letter): most
	// keys asked for are absent, and find() answers those without comparing
	// when either bit is not set.
	struct key_bits {
		uint64_t first = 0, last = 0;
		key_bits& operator|=(const key_bits& o)
		{
			first |= o.first;
			last |= o.last;
			return *this;
		}
		bool holds(const key_bits& k) const { return (first & k.first) && (last & k.last); }
	};
	static key_bits key_bit(std::string_view key)
	{
		const unsigned first = key.empty() ? 0 : static_cast<unsigned char>(key.front());
		const unsigned last = key.empty() ? 0 : static_cast<unsigned char>(key.back());
		key_bits k;
		k.first = uint64_t(1) << ((key.size() * 7 + first) & 63);
		k.last = uint64_t(1) << ((key.size() * 5 + last) & 63);
		return k;
	}

	// A serial no list had before.
	static uint64_t new_serial();

	std::vector<entry> fEntries;
	key_bits fKeyBits;
	uint64_t fSerial = 0;
};

// The last N answers of a function, by a key for which equal keys answer
// alike: find compares the keys held, and keep puts an answer in place of
// one held. An answer found stays as it is until the next keep. Callers ask
// for the same key several times in a row: the slot answered last is
// compared first. A full store gives up the oldest answer not asked for
// since the store last passed it over (a second chance), so that keys asked
// for again and again stay while keys asked for once (a number that differs
// at every call) take each other's places.
template <class Key, class Value, size_t N>
class recent_answers {
public:
	template <class K>
	const Value* find(const K& key) const
	{
		if (fLast < fUsed && fSlots[fLast].key == key) {
			fSlots[fLast].asked = true;
			return &fSlots[fLast].value;
		}
		for (size_t i = 0; i < fUsed; ++i)
			if (i != fLast && fSlots[i].key == key) {
				fLast = i;
				fSlots[i].asked = true;
				return &fSlots[i].value;
			}
		return nullptr;
	}

	template <class K>
	const Value& keep(const K& key, Value value)
	{
		size_t at = fUsed;
		if (fUsed < N) {
			++fUsed;
		} else {
			// At most one round: every slot passed over loses its mark.
			while (fSlots[fNext].asked) {
				fSlots[fNext].asked = false;
				fNext = (fNext + 1) % N;
			}
			at = fNext;
			fNext = (fNext + 1) % N;
		}
		fLast = at;
		slot& s = fSlots[at];
		s.key = key;
		s.value = std::move(value);
		s.asked = false;
		return s.value;
	}

private:
	struct slot {
		Key key{};
		Value value{};
		mutable bool asked = false;  // found since the store last passed it over
	};
	slot fSlots[N];
	size_t fUsed = 0, fNext = 0;
	mutable size_t fLast = 0;
};

// The lists parsed last, by their text: a renderer passes the same option
// texts again and again (every cell and text run of one style). A list
// answered stays as it is until the memo's next parse; a failed parse
// throws and is not kept. At most kSize lists of texts of at least
// optlist::kShortList characters, and apart from them kShortSize of
// shorter ones: a mark's number differs at every mark, and among the long
// lists the short ones would take the places of those met again and again.
class optlist_memo {
public:
	static constexpr size_t kSize = 32;
	static constexpr size_t kShortSize = 4;
	const optlist& parse(std::string_view text);

private:
	recent_answers<std::string, optlist, kSize> fRecent;
	recent_answers<std::string, optlist, kShortSize> fShort;
};

}  // namespace pdfkit

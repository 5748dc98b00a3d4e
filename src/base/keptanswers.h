#pragma once
// kept_answers: the answers of a pure function for the last N keys asked,
// the oldest given up first. For a few keys that come back again and again
// (the dates a template's tags were stamped with, the option lists a page's
// chunks take turns with): a key that is not kept is answered by the
// function and then kept.
//
// A key is compared with == and may be asked in another type than it is
// kept in (a text view for a kept std::string), so that a kept key costs no
// copy; the answer must follow from the key alone. An answer given stays
// where it is until its entry is taken for another key. Not shared between
// threads: each thread keeps its own (thread_local).

#include <cstddef>

template <class Key, class Answer, std::size_t N>
class kept_answers {
public:
	// The answer for key: the kept one, else make(key), kept.
	template <class K = Key, class Make>
	const Answer& get(const K& key, Make make)
	{
		for (entry& e : fEntries) {
			if (e.known && e.key == key)
				return e.answer;
		}
		entry& e = fEntries[fNext];
		fNext = (fNext + 1) % N;
		e.known = false;
		e.answer = make(key);
		e.key = key;
		e.known = true;
		return e.answer;
	}

private:
	struct entry {
		bool known = false;
		Key key;
		Answer answer;
	};
	entry fEntries[N];
	std::size_t fNext = 0;
};

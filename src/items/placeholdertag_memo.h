#pragma once
// kept_answers: the answers of a pure function for the last N keys asked,
// the oldest given up first. The placeholder tags and their copies convert
// a few dates again and again (the dates a template's tags were stamped
// with, and now); a key that is not kept is answered by the function and
// then kept.
//
// A key is compared with ==; the answer must follow from the key alone.
// Not shared between threads: each thread keeps its own (thread_local).

#include <cstddef>

// The number of dates each conversion of the tags keeps the answers for.
constexpr std::size_t kKeptDates = 4;

template <class Key, class Answer, std::size_t N>
class kept_answers {
public:
	// The answer for key: the kept one, else make(key), kept.
	template <class Make>
	const Answer& get(const Key& key, Make make)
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

#pragma once
// Statement objects for scripts: the query:: rows over database::query and the
// output variables that the query:: and xmlquery:: rows fill.
//
// Output variables are script addresses (handles into the script space), never
// raw pointers: the statement fills buffers owned here, and each successful
// fetch copies them into the script's variables, bounded by the room the
// script space reports at the address (a character buffer never receives more
// than it holds, whatever length the script claims).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/cimage.h"
#include "base/cstring.h"
#include "db/query.h"
#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kQueryRows;

// One output variable: its kind (1 int, 2 float, 3 text, 4 image), its script
// address (for an image the handle of the image object), the text bound of a
// character buffer (0: none) and the buffers the statement fills.
struct scoutput {
	int kind = 0;
	int64_t address = 0;
	int64_t maxlen = 0;
	bool isString = false;
	long long i = 0;
	double d = 0;
	cstring text;
	cimage image;
};

// The output variables of one statement, in definition order.
class scoutputs {
public:
	// A new output (stable address until clear).
	scoutput& add(int kind, int64_t address, int64_t maxlen, bool isString);
	void clear() { fOuts.clear(); }
	size_t size() const { return fOuts.size(); }
	// Copies every output into its script variable.
	void deliver(cinterpreter& ip) const;

private:
	std::vector<std::unique_ptr<scoutput>> fOuts;
};

// The output variable an output row defines: the kind of argument 1 (1 int,
// 2 float, 3 text) at the address of argument 2; a text into a string object
// unbounded, into a character buffer bounded by argument 3 when it is above
// 0, else by noBound. Null for any other kind (nothing added).
scoutput* define_output(scoutputs& outs, const callargs& args, int64_t noBound);

// Writes text at a script address: at most limit - 1 bytes when limit > 0,
// never more than the entry holds (terminator kept, cut at a UTF-8 character
// boundary). False when nothing lies there.
bool put_text_at(cinterpreter& ip, int64_t address, const std::string& text, int64_t limit);
// Stores a float into the float variable at a script address.
bool store_float(cinterpreter& ip, int64_t address, float f);
// The float at a script address (0 when none).
float load_float(cinterpreter& ip, int64_t address);

// A query handed to a script: the statement object (owned), its outputs and
// copies of the images bound as inputs (kept until the next statement starts,
// so a script that releases an image before the execution leaves no dangling
// binding).
struct scquery {
	database::query* q = nullptr;
	scoutputs outs;
	std::vector<std::unique_ptr<cimage>> images;
	explicit scquery(database::query* query);
	scquery(const scquery&) = delete;
	scquery& operator=(const scquery&) = delete;
	~scquery();
};

// Ends (and frees) the queries of the run on dbc, before dbc closes: a
// script's stale query handle then reads as missing.
void close_queries_of(cinterpreter& ip, database* dbc);

// Registers a new query on dbc with the run (kQuery); its handle, 0 when the
// connection makes none.
int64_t new_script_query(cinterpreter& ip, database* dbc);

}  // namespace script

#pragma once
// csoap::query: the statements of a publishing-server data pool.
//
// A statement sent to such a pool is a command to the server (see
// soapcommands.h for the words and their fields): execute turns the bound
// statement into one call of the connection's client object and keeps the
// answer in the holder of that operation; fetch hands the answer out row by
// row into the result columns the caller bound, as texts converted to each
// column's kind. Record and playback work as for every query of the database
// layer: a recorded run answers from the records folder without the server.
//
// csoap::molecule, csoap::atom and csoap::atoms take the conditions of
// product lists apart; _SoapArray carries them to the client.
//
// Ownership: the query keeps the answer of its last successful command until
// the next execute or its destruction; the records of the answer belong to
// the client's context, which the connection releases only when no query is
// open. The connection must outlive its queries.
//
// Failure: execute answers false; server and transport failures are reported
// through the connection's error (logged, kept, handed to the error
// receiver), refused commands are not reported. Nothing throws.
//
// Threads: main thread only; while a command waits for the server the
// long-call alarm of the connection runs on its timer thread.

#include <vector>

#include "base/cstring.h"
#include "db/parsed_condition.h"
#include "db/query.h"
#include "server/csoap.h"
#include "server/soap_gen1.h"
#include "server/soapcommands.h"

// The answer of a bounce command: the texts given, handed out in order.
struct vomra__bounceResult {
	std::vector<cstring> values;
	int resultCode = 0;
};
struct vomra__bounceResponse {
	vomra__bounceResult* bounceResult = nullptr;
};

class csoap::query : public database::query {
public:
	enum responsetype {
		kUndefResponse = 0,
		kCallResponse = 1,
		kProductResponse = 2,
		kElementResponse = 3,
		kGetListResponse = 4,
		kGetMessageResponse = 5,
		kSetLanguageResponse = 6,
		kAutovomraGetNextJobResponse = 7,
		kAutovomraSetStartResponse = 8,
		kAutovomraSetStatusResponse = 9,
		kAutovomraSetDoneResponse = 10,
		kAutovomraGetNextHotfolderResponse = 11,
		kAutovomraGetJobParamsResponse = 12,
		kDovantCheckinResponse = 13,
		kDovantCheckoutResponse = 14,
		kDovantUploadMetaDataResponse = 15,
		kDovantDocumentStatusResponse = 16,
		kDovantDuplicateMasterDocumentResponse = 17,
		kBounceResponse = 18
	};

	explicit query(csoap* con);
	// free, then the connection's query_closed.
	~query() override;

	// False when there is no connection or it is not connected; else starts
	// afresh (row cursor 0, no answer).
	bool init();
	// Runs the statement as a server command; true when it succeeded. A lost
	// session is logged in again once and the command repeated.
	bool execute(UInt32 fetch_rows = 0, bool replaceBindings = true) override;
	// The result columns are the ones the caller bound.
	bool define_results() override;
	// The next row of the answer into the bound columns; false when there is
	// none.
	bool fetch() override;
	// Reports through the connection's error.
	virtual void error(long err, const cstring& mess);
	// Releases the answer of the last command; the row cursor returns to 0.
	void free();
	// The parameter values of a job-queue command (the caller deletes the
	// list).
	static std::vector<cstring>* autovomra_params(const cstring& cmd);

	vomra__callResponse callResponse{};
	vomra__getProductListResponse productResponse{};
	vomra__getElementListResponse elementResponse{};
	vomra__getListResponse getListResponse{};
	vomra__getMessageResponse getMessageResponse{};
	vomra__setLanguageResponse setLanguageResponse{};
	vomra__autovomraGetNextJobResponse autovomraGetNextJobResponse{};
	vomra__autovomraSetStartResponse autovomraSetStartResponse{};
	vomra__autovomraSetStatusResponse autovomraSetStatusResponse{};
	vomra__autovomraSetDoneResponse autovomraSetDoneResponse{};
	vomra__autovomraGetNextHotfolderResponse autovomraGetNextHotfolderResponse{};
	vomra__autovomraGetJobParamsResponse autovomraGetJobParamsResponse{};
	vomra__bounceResponse bounceResponse{};
	SInt32 callIndex = 0;
	responsetype currentResponse = kUndefResponse;

private:
	csoap* con() const { return static_cast<csoap*>(connection); }
	// Runs one parsed command through the client; true when the answer
	// checks out. sent: the command as sent (for the log line), text: the
	// statement before its conversion (for the failure message).
	bool run(const soap_command& cmd, const cstring& sent, const cstring& text);
	// Whether the answer has a row at callIndex, and the value of its column
	// k (false: no value).
	bool has_row() const;
	bool column(SInt32 k, cstring& value) const;
	// Stores one value (or none) into a bound column by its kind.
	void store(define* d, bool hasValue, cstring value) const;

	// The holder that carries data of the last call, for free: also a failed
	// call's answer is released.
	responsetype heldResponse = kUndefResponse;
};

// The condition of a product list and the comparisons it hands out in turn.
class csoap::molecule {
public:
	explicit molecule(const cstring& cond) : cond(cond) {}
	molecule() = default;
	virtual ~molecule() { clear(); }
	molecule(const molecule&) = delete;
	molecule& operator=(const molecule&) = delete;

	// Deletes the parse.
	virtual void clear();
	// Parses cond; false (and no parse) when the parser reports an error.
	virtual bool parse();
	// The text of the next comparison; false after the last (the parse is
	// then dropped).
	virtual bool get_atom(cstring& str);
	virtual cstring get_cond() { return cond; }

	cstring cond;
	parsed_condition* pc = nullptr;  // owned
	::atom* entry = nullptr;         // the next comparison to hand out
};

// One comparison split into expression, operator and value.
class csoap::atom {
public:
	atom(const cstring& expr, const cstring& op, const cstring& value) : expr(expr), op(op), value(value) {}
	// Splits one comparison ("id = 5", "name like 'A%'", "a <> b").
	explicit atom(const cstring& cond);
	virtual ~atom() = default;

	// The text of one scanned token as a part of a condition: a string in
	// double quotes (its own double quotes made apostrophes), any other token
	// as it stands.
	virtual cstring gettext(int token, const cstring& txt);

	cstring expr;
	cstring op;
	cstring value;
};

// An owning list of comparisons.
class csoap::atoms {
public:
	atoms() = default;
	~atoms() { clear(true); }
	atoms(const atoms&) = delete;
	atoms& operator=(const atoms&) = delete;

	// Inserts at pos (-1: at the end).
	void insert(csoap::atom* a, SInt32 pos = -1);
	csoap::atom* first();
	csoap::atom* next();
	void clear(bool delete_items);
	size_t length() const { return items.size(); }

private:
	std::vector<csoap::atom*> items;
	size_t cursor = 0;
};

// A list of records and the array record handed to the client: the array is
// built from the list (in list order) when it is asked for, and rebuilt after
// the next add. Owns the records, the array and its pointer block.
template <class ArrayT, class ItemT>
class _SoapArray {
public:
	_SoapArray() = default;
	~_SoapArray()
	{
		drop_array();
		for (ItemT item : list)
			delete item;
	}
	_SoapArray(const _SoapArray&) = delete;
	_SoapArray& operator=(const _SoapArray&) = delete;

	void add(ItemT item)
	{
		list.push_back(item);
		drop_array();
	}
	size_t size() const { return list.size(); }
	operator ArrayT*()
	{
		if (!array) {
			array = new ArrayT{};
			array->__size = static_cast<int>(list.size());
			array->__ptr = list.empty() ? nullptr : new ItemT[list.size()];
			for (size_t i = 0; i < list.size(); ++i)
				array->__ptr[i] = list[i];
		}
		return array;
	}

private:
	void drop_array()
	{
		if (array) {
			delete[] array->__ptr;
			delete array;
			array = nullptr;
		}
	}
	std::vector<ItemT> list;
	ArrayT* array = nullptr;
};

using soap_condition_array = _SoapArray<ArrayOfVomraCondition, vomraxsd__VomraCondition*>;

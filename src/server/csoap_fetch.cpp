// The statements of a publishing-server data pool: handing the answer out
// row by row.

#include <string>
#include <type_traits>

#include "base/datetime.h"
#include "base/textconv.h"
#include "server/csoap_query.h"

namespace {

cstring decimal(long long n)
{
	return cstring(std::to_string(n));
}

// A text field: no value when it is null.
bool text_value(const char* s, cstring& value)
{
	if (!s)
		return false;
	value = s;
	return true;
}

bool number_value(long long n, cstring& value)
{
	value = decimal(n);
	return true;
}

// The value of column k of a product.
bool product_column(const vomraxsd__VomraProduct& p, SInt32 k, cstring& v)
{
	switch (k) {
	case 0: return number_value(p.id, v);
	case 1: return number_value(p.id2, v);
	case 2: return number_value(p.id3, v);
	case 3: return number_value(p.classId, v);
	case 4: return number_value(p.imageId, v);
	case 5: return text_value(p.num, v);
	case 6: return text_value(p.name, v);
	case 7: return text_value(p.forceDelete ? "1" : "0", v);
	case 8: return number_value(p.panelStatementId, v);
	case 9: return number_value(p.docId, v);
	case 10: return text_value(p.masterpage, v);
	case 11: return text_value(p.grid, v);
	case 12: return text_value(p.gridelement, v);
	case 13: return number_value(p.gridId, v);
	case 14: return number_value(p.gridelementId, v);
	case 15: return number_value(p.pageitemId, v);
	case 16: return text_value(p.stringId, v);
	default: return false;
	}
}

bool element_column(const vomraxsd__VomraElement& e, SInt32 k, cstring& v)
{
	switch (k) {
	case 0: return number_value(e.id, v);
	case 1: return number_value(e.id2, v);
	case 2: return number_value(e.id3, v);
	case 3: return number_value(e.classId, v);
	case 4: return number_value(e.pageitemId, v);
	case 5: return text_value(e.formatString, v);
	case 6: return text_value(e.stringId, v);
	default: return false;
	}
}

bool job_column(const vomraxsd__AutovomraJob& j, SInt32 k, cstring& v)
{
	switch (k) {
	case 0: return number_value(j.id, v);
	case 1: return text_value(j.name, v);
	case 2: return text_value(j.command, v);
	case 3: return number_value(j.objectId, v);
	case 4: return text_value(j.objectPath, v);
	case 5: return text_value(j.templatePath, v);
	case 6: return number_value(j.commandId, v);
	case 7: return number_value(j.priority, v);
	case 8:
		v = datetime(static_cast<time_t>(j.starttime), longDateLongTime, datetime::kToUTCNo).write(longDateLongTime);
		return true;
	case 9: return number_value(j.doAgain ? 1 : 0, v);
	case 10: return number_value(j.delay, v);
	case 11: return number_value(j.commandId, v);
	default: return false;
	}
}

bool hotfolder_column(const vomraxsd__AutovomraHotfolder& h, SInt32 k, cstring& v)
{
	switch (k) {
	case 0: return number_value(h.id, v);
	case 1: return text_value(h.inFolder, v);
	case 2: return text_value(h.outFolder, v);
	case 3: return text_value(h.errorFolder, v);
	case 4: return number_value(h.commandId, v);
	case 5: return text_value(h.command, v);
	case 6: return text_value(h.parameter, v);
	default: return false;
	}
}

bool job_params_column(const vomraxsd__AutovomraGetJobParamsResult& r, SInt32 k, cstring& v)
{
	if (k == 0)
		return text_value(r.parameter, v);
	if (k == 1)
		return text_value(r.mode, v);
	const vomraxsd__Connection* c = r.connection;
	if (!c)
		return false;
	switch (k) {
	case 2: return text_value(c->type, v);
	case 3: return text_value(c->dsn, v);
	case 4: return text_value(c->login, v);
	case 5: return text_value(c->passwd, v);
	case 6: return text_value(c->database, v);
	case 7: return text_value(c->client, v);
	case 8: return text_value(c->language, v);
	default: return false;
	}
}

// Entry i of a server array; null past its end.
template <class ArrayT>
auto entry(const ArrayT* a, SInt32 i) -> std::remove_reference_t<decltype(a->__ptr[0])>
{
	if (!a || !a->__ptr || i < 0 || i >= a->__size)
		return nullptr;
	return a->__ptr[i];
}

// The answers that succeeded: a result record with the result code 0. Those
// whose rows are an array of the record have row i when the array has entry
// i; the others have the one row 0.
template <class Result, class Array>
bool listed_row(const Result* r, Array* Result::*rows, SInt32 i)
{
	return r && r->resultCode == 0 && entry(r->*rows, i);
}

template <class Result>
bool single_row(const Result* r, SInt32 i)
{
	return i == 0 && r && r->resultCode == 0;
}

}  // namespace

bool csoap::query::has_row() const
{
	switch (currentResponse) {
	case kCallResponse:
		return listed_row(callResponse.callResult, &vomraxsd__CallResult::result, callIndex);
	case kProductResponse:
		return listed_row(productResponse.getProductListResult, &vomraxsd__GetProductListResult::productList,
			callIndex);
	case kElementResponse:
		return listed_row(elementResponse.getElementListResult, &vomraxsd__GetElementListResult::elementList,
			callIndex);
	case kGetListResponse:
		return listed_row(getListResponse.getListResult, &vomraxsd__GetListResult::list, callIndex);
	case kGetMessageResponse:
		return single_row(getMessageResponse.getMessageResult, callIndex);
	case kSetLanguageResponse:
		return single_row(setLanguageResponse.setLanguageResult, callIndex);
	case kAutovomraGetJobParamsResponse:
		return single_row(autovomraGetJobParamsResponse.autovomraGetJobParamsResult, callIndex);
	case kBounceResponse:
		return single_row(bounceResponse.bounceResult, callIndex);
	case kAutovomraGetNextJobResponse: {
		const auto* r = autovomraGetNextJobResponse.autovomraGetNextJobResult;
		return single_row(r, callIndex) && r->job && r->job->id != 0;
	}
	case kAutovomraGetNextHotfolderResponse: {
		const auto* r = autovomraGetNextHotfolderResponse.autovomraGetNextHotfolderResult;
		return single_row(r, callIndex) && r->hotfolder && r->hotfolder->id != 0;
	}
	default:
		return false;
	}
}

bool csoap::query::column(SInt32 k, cstring& value) const
{
	switch (currentResponse) {
	case kCallResponse:
		return text_value(entry(callResponse.callResult->result, callIndex), value);
	case kGetMessageResponse:
		return text_value(getMessageResponse.getMessageResult->message, value);
	case kGetListResponse:
		return text_value(entry(entry(getListResponse.getListResult->list, callIndex), k), value);
	case kBounceResponse: {
		const std::vector<cstring>& values = bounceResponse.bounceResult->values;
		if (k < 0 || static_cast<size_t>(k) >= values.size())
			return false;
		value = values[static_cast<size_t>(k)];
		return true;
	}
	case kProductResponse:
		return product_column(*entry(productResponse.getProductListResult->productList, callIndex), k, value);
	case kElementResponse:
		return element_column(*entry(elementResponse.getElementListResult->elementList, callIndex), k, value);
	case kAutovomraGetNextJobResponse:
		return job_column(*autovomraGetNextJobResponse.autovomraGetNextJobResult->job, k, value);
	case kAutovomraGetNextHotfolderResponse:
		return hotfolder_column(*autovomraGetNextHotfolderResponse.autovomraGetNextHotfolderResult->hotfolder, k,
			value);
	case kAutovomraGetJobParamsResponse:
		return job_params_column(*autovomraGetJobParamsResponse.autovomraGetJobParamsResult, k, value);
	default:
		return false;
	}
}

void csoap::query::store(define* d, bool hasValue, cstring value) const
{
	if (hasValue && connection && connection->get_unicode_level() != unicode_utf8) {
		for (char& ch : value)
			if (static_cast<unsigned char>(ch) >= 0x80)
				ch = static_cast<char>(win_to_mac(static_cast<unsigned char>(ch)));
		if (value.size() > 4 && value.substr(0, 4) != "%!TT")
			value = cstring(s_TaggedText2UTF8Str(value.c_str()));
	}
	if (!hasValue && d->is_date()) {
		if (d->dest)
			*static_cast<datetime*>(d->dest) = datetime();
		return;
	}
	d->put_text(hasValue ? value : cstring());
}

bool csoap::query::fetch()
{
	if (!database::query::fetch())
		return false;
	if (is_playback())
		return playback_data();
	if (!has_row())
		return false;
	SInt32 k = 0;
	clist_iterator<define> it(&results);
	for (define* d = it.first(); d; d = it.next(), ++k) {
		cstring value;
		const bool hasValue = column(k, value);
		store(d, hasValue, value);
	}
	++callIndex;
	if (is_recording())
		record_data();
	return true;
}

// The statements of a publishing-server data pool: running a command.

#include "server/csoap_query.h"

#include <cstdlib>
#include <memory>

#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "server/soap_client.h"
#include "settings/runstate.h"

namespace {

// A request field read as a number.
int field_number(const soap_command& cmd, size_t i)
{
	return i < cmd.fields.size() ? static_cast<int>(std::strtol(cmd.fields[i].second.c_str(), nullptr, 10)) : 0;
}

const char* field_text(const soap_command& cmd, size_t i)
{
	return i < cmd.fields.size() ? cmd.fields[i].second.c_str() : "";
}

bool is_product_list(int token)
{
	return token >= kSoapGetProductList && token <= kSoapGetSubProductList1;
}

}  // namespace

csoap::query::query(csoap* c) : database::query(c) {}

csoap::query::~query()
{
	free();
	if (con())
		con()->query_closed();
}

database::query* csoap::new_query()
{
	query_opened();
	return new csoap::query(this);
}

bool csoap::query::init()
{
	if (!con() || !con()->is_connected())
		return false;
	callIndex = 0;
	currentResponse = kUndefResponse;
	return true;
}

bool csoap::query::define_results()
{
	return true;
}

void csoap::query::error(long err, const cstring& mess)
{
	if (con())
		con()->error(err, mess);
}

void csoap::query::free()
{
	callIndex = 0;
	vomra_zoltrane* cl = con() ? con()->client_object() : nullptr;
	if (cl) {
		switch (heldResponse) {
		case kCallResponse: cl->free(&callResponse); break;
		case kProductResponse: cl->free(&productResponse); break;
		case kElementResponse: cl->free(&elementResponse); break;
		case kGetListResponse: cl->free(&getListResponse); break;
		case kGetMessageResponse: cl->free(&getMessageResponse); break;
		// Built by the client from a second-generation answer, like the
		// ones above: released as well.
		case kSetLanguageResponse: cl->free(&setLanguageResponse); break;
		default: break;
		}
	}
	// The bounce answer is this query's own.
	delete bounceResponse.bounceResult;
	bounceResponse.bounceResult = nullptr;
	heldResponse = kUndefResponse;
}

std::vector<cstring>* csoap::query::autovomra_params(const cstring& cmd)
{
	auto* values = new std::vector<cstring>;
	molecule m(cmd);
	if (m.parse()) {
		cstring text;
		while (m.get_atom(text))
			values->push_back(csoap::atom(text).value);
	}
	return values;
}

bool csoap::query::execute(UInt32 fetch_rows, bool replaceBindings)
{
	csoap* c = con();
	const SInt32 start = csystem::get_tick_count();
	if (c) {
		c->tryReconnect = false;
		if (vomra_zoltrane* cl = c->client_object())
			cl->soap_reset_eof_message();
	}
	bool result = false;
	bool alarm = false;
	// The answer of an earlier command is released before a new one comes.
	free();
	if (init()) {
		if (no_command()) {
			result = true;
		} else {
			init_cache(replaceBindings);
			const cstring text = dump_command(replaceBindings);
			if (!is_playback()) {
				soap_long_call_start(text);
				alarm = true;
			}
			const cstring sent = soap_prepare_command(text, c->get_unicode_level() == unicode_utf8);
			soap_command cmd;
			const int parsed = soap_parse_command(sent, cmd);
			if (is_playback()) {
				clogfile::write("# SOAP RECORDED COMMAND =========\n%s\n# ===============\n", sent.c_str());
				return database::query::execute(fetch_rows, replaceBindings);
			}
			clogfile::write("# SOAP COMMAND =========\n%s\n# ===============\n", sent.c_str());
			if (parsed == kSoapCommandNoName) {
				// Nothing to run and nothing to report. The statement is done
				// all the same: the next piece of text starts a new one.
				soap_long_call_finished(0);
				database::query::execute(fetch_rows, replaceBindings);
				return false;
			}
			if (parsed == kSoapCommandUnsupported) {
				if (get_logstate() > 0)
					clogfile::write(soap_command_logline(cmd, sent, datetime()));
			} else if (parsed == kSoapCommandOkay) {
				result = run(cmd, sent, text);
			}
		}
	}
	const SInt32 elapsed = csystem::get_tick_count() - start;
	gSOAPExecTime += elapsed;
	if (!result && c && c->tryReconnect) {
		// The answer lives in the client that the new login replaces.
		free();
		if (c->reconnect()) {
			if (alarm)
				soap_long_call_finished(elapsed);
			return execute(fetch_rows, true);
		}
	}
	database::query::execute(fetch_rows, replaceBindings);
	if (c)
		c->secondTry = false;
	if (alarm)
		soap_long_call_finished(elapsed);
	set_state_for_recording(result);
	return result;
}

bool csoap::query::run(const soap_command& cmd, const cstring& sent, const cstring& text)
{
	csoap* c = con();
	vomra_zoltrane* cl = c->client_object();
	if (cmd.token == kSoapBounce) {
		bounceResponse.bounceResult = new vomra__bounceResult;
		bounceResponse.bounceResult->values = cmd.values;
		c->set_result(0);
		currentResponse = kBounceResponse;
		return true;
	}
	if (!cl)
		return false;
	if (is_product_list(cmd.token) || get_logstate() > 0)
		clogfile::write(soap_command_logline(cmd, sent, datetime()));

	const cstring sessionText = c->get_context_session_id();
	const char* session = sessionText.c_str();
	responsetype kind = kUndefResponse;
	bool hasRecord = false;
	int code = 0;
	int rc = 0;
	// One exchange: the client's operation with the session, the arguments
	// and the held response; then the kind of the answer, whether it holds
	// its result record and that record's result code.
	auto ask = [&](responsetype answer, auto& response, auto resultOf, auto operation, auto... arguments) {
		rc = (cl->*operation)(session, arguments..., response);
		kind = answer;
		const auto* r = response.*resultOf;
		hasRecord = r != nullptr;
		code = r ? r->resultCode : 0;
	};
	switch (cmd.token) {
	case kSoapCall:
	case kSoapDataStatement:
		ask(kCallResponse, callResponse, &vomra__callResponse::callResult, &vomra_zoltrane::call, field_text(cmd, 0),
			field_text(cmd, 1));
		break;
	case kSoapGetList:
	case kSoapSelect:
		ask(kGetListResponse, getListResponse, &vomra__getListResponse::getListResult, &vomra_zoltrane::getList,
			field_text(cmd, 0), field_text(cmd, 1));
		break;
	case kSoapElementList:
		ask(kElementResponse, elementResponse, &vomra__getElementListResponse::getElementListResult,
			&vomra_zoltrane::getElementList, field_text(cmd, 0), field_text(cmd, 1));
		break;
	case kSoapSetLanguage:
		ask(kSetLanguageResponse, setLanguageResponse, &vomra__setLanguageResponse::setLanguageResult,
			&vomra_zoltrane::setLanguage, field_text(cmd, 0));
		break;
	case kSoapGetProductList:
	case kSoapGetProductList1:
	case kSoapGetSubProductList:
	case kSoapGetSubProductList1: {
		// The records point into the atoms, which live until the call is over.
		csoap::atoms parts;
		soap_condition_array conditions;
		for (const soap_condition& sc : cmd.conditions) {
			auto* a = new csoap::atom(sc.expr, sc.op, sc.value);
			parts.insert(a);
			conditions.add(new vomraxsd__VomraCondition{const_cast<char*>(a->expr.c_str()),
				const_cast<char*>(a->op.c_str()), const_cast<char*>(a->value.c_str())});
		}
		ArrayOfVomraCondition* array = conditions;
		ask(kProductResponse, productResponse, &vomra__getProductListResponse::getProductListResult,
			&vomra_zoltrane::getProductList, cmd.hasConditions ? array : nullptr,
			cmd.hasParentConditions ? array : nullptr);
		break;
	}
	case kSoapGetNextJob:
		ask(kAutovomraGetNextJobResponse, autovomraGetNextJobResponse,
			&vomra__autovomraGetNextJobResponse::autovomraGetNextJobResult, &vomra_zoltrane::autovomraGetNextJob,
			field_text(cmd, 0), field_text(cmd, 1), field_number(cmd, 2));
		break;
	case kSoapSetStatus:
		ask(kAutovomraSetStatusResponse, autovomraSetStatusResponse,
			&vomra__autovomraSetStatusResponse::autovomraSetStatusResult, &vomra_zoltrane::autovomraSetStatus,
			field_number(cmd, 0), field_number(cmd, 1));
		break;
	case kSoapGetNextHotfolder:
		ask(kAutovomraGetNextHotfolderResponse, autovomraGetNextHotfolderResponse,
			&vomra__autovomraGetNextHotfolderResponse::autovomraGetNextHotfolderResult,
			&vomra_zoltrane::autovomraGetNextHotfolder, field_text(cmd, 0), field_text(cmd, 1), field_number(cmd, 2),
			field_number(cmd, 3));
		break;
	case kSoapGetJobParams:
		ask(kAutovomraGetJobParamsResponse, autovomraGetJobParamsResponse,
			&vomra__autovomraGetJobParamsResponse::autovomraGetJobParamsResult, &vomra_zoltrane::autovomraGetJobParams,
			field_number(cmd, 0));
		break;
	case kSoapGetMessage:
		ask(kGetMessageResponse, getMessageResponse, &vomra__getMessageResponse::getMessageResult,
			&vomra_zoltrane::getMessage, field_number(cmd, 0));
		break;
	default:
		return false;
	}
	heldResponse = kind;
	c->set_result(rc);
	clogfile::write("\n");

	const cstring message = soap_command_failure(cmd, text);
	if (c->result() != 0) {
		c->error(0, message);
		return false;
	}
	if (!hasRecord) {
		c->set_result(kSoapNoResult);
		error(0, message);
		return false;
	}
	if (code == 2 && !c->secondTry) {
		c->tryReconnect = true;
		c->secondTry = true;
		return false;
	}
	if (code != 0) {
		c->error(code, message);
		return false;
	}
	currentResponse = kind;
	return true;
}

// --- conditions ---

void csoap::molecule::clear()
{
	delete pc;
	pc = nullptr;
	entry = nullptr;
}

bool csoap::molecule::parse()
{
	clear();
	pc = new parsed_condition(cond);
	if (!pc->errmess.empty()) {
		clear();
		return false;
	}
	entry = pc->entry;
	return true;
}

bool csoap::molecule::get_atom(cstring& str)
{
	if (!entry) {
		clear();
		return false;
	}
	str = entry->value;
	entry = entry->next;
	return true;
}

csoap::atom::atom(const cstring& cond)
{
	const soap_condition parts = soap_split_condition(cond);
	expr = parts.expr;
	op = parts.op;
	value = parts.value;
}

cstring csoap::atom::gettext(int token, const cstring& txt)
{
	return soap_condition_token_text(token, txt);
}

void csoap::atoms::insert(csoap::atom* a, SInt32 pos)
{
	if (pos < 0 || static_cast<size_t>(pos) >= items.size())
		items.push_back(a);
	else
		items.insert(items.begin() + pos, a);
}

csoap::atom* csoap::atoms::first()
{
	cursor = 0;
	return next();
}

csoap::atom* csoap::atoms::next()
{
	return cursor < items.size() ? items[cursor++] : nullptr;
}

void csoap::atoms::clear(bool delete_items)
{
	if (delete_items)
		for (csoap::atom* a : items)
			delete a;
	items.clear();
	cursor = 0;
}

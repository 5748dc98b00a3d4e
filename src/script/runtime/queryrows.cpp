#include "script/runtime/queryrows.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/cfile.h"
#include "base/cimage.h"
#include "db/cbind.h"
#include "script/interpreter/alloctypes.h"
#include "script/runtime/strings.h"
#include "script/runtime/valueargs.h"
#include "sdk/resultcodes.h"

namespace script {

scoutput& scoutputs::add(int kind, int64_t address, int64_t maxlen, bool isString)
{
	auto o = std::make_unique<scoutput>();
	o->kind = kind;
	o->address = address;
	o->maxlen = maxlen;
	o->isString = isString;
	fOuts.push_back(std::move(o));
	return *fOuts.back();
}

scoutput* define_output(scoutputs& outs, const callargs& args, int64_t noBound)
{
	const int64_t kind = args.integer(1);
	const int64_t addr = args.value(2);
	if (kind == 1 || kind == 2)
		return &outs.add(static_cast<int>(kind), addr, 0, false);
	if (kind != 3)
		return nullptr;
	const bool isString = args.type(2) == cstring_;
	const int64_t maxlen = isString ? 0 : args.integer(3, 0);
	return &outs.add(3, addr, maxlen > 0 ? maxlen : noBound, isString);
}

bool put_text_at(cinterpreter& ip, int64_t address, const std::string& text, int64_t limit)
{
	const int64_t room = address ? ip.space().room(address) : -1;
	if (room <= 0)
		return false;
	size_t n = text.size();
	if (limit > 0 && n > static_cast<size_t>(limit - 1))
		n = static_cast<size_t>(limit - 1);
	if (n > static_cast<size_t>(room - 1))
		n = static_cast<size_t>(room - 1);
	while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
		--n;
	unsigned char* p = ip.space().resolve(address, n + 1);
	if (!p)
		return false;
	memcpy(p, text.data(), n);
	p[n] = 0;
	return true;
}

bool store_float(cinterpreter& ip, int64_t address, float f)
{
	return store_int(ip, address, callargs::real_result(f));
}

float load_float(cinterpreter& ip, int64_t address)
{
	int64_t v = 0;
	if (!load_int(ip, address, v))
		return 0;
	const uint32_t u = static_cast<uint32_t>(v);
	float f;
	memcpy(&f, &u, 4);
	return f;
}

void scoutputs::deliver(cinterpreter& ip) const
{
	for (const auto& o : fOuts) {
		switch (o->kind) {
		case 1:
			store_int(ip, o->address, o->i);
			break;
		case 2:
			store_float(ip, o->address, static_cast<float>(o->d));
			break;
		case 3:
			if (o->isString) {
				if (std::string* s = ip.string_object(o->address))
					*s = std::string(o->text);
			} else {
				put_text_at(ip, o->address, std::string(o->text), o->maxlen);
			}
			break;
		case 4:
			// An image the script released meanwhile receives nothing.
			if (auto* img = static_cast<cimage*>(ip.space().tracked(o->address, kImage)))
				*img = o->image;
			break;
		default:
			break;
		}
	}
}

namespace {
// The live queries (few; walked only when a connection closes).
std::vector<scquery*>& live_queries()
{
	static std::vector<scquery*> stLive;
	return stLive;
}
}  // namespace

scquery::scquery(database::query* query) : q(query) { live_queries().push_back(this); }

scquery::~scquery()
{
	auto& live = live_queries();
	live.erase(std::remove(live.begin(), live.end(), this), live.end());
	delete q;
}

void close_queries_of(cinterpreter& ip, database* dbc)
{
	std::vector<scquery*> doomed;
	for (scquery* s : live_queries())
		if (s->q && s->q->connection == dbc)
			doomed.push_back(s);
	for (scquery* s : doomed)
		ip.release(kQuery, s, true, false);
}

int64_t new_script_query(cinterpreter& ip, database* dbc)
{
	database::query* q = dbc ? dbc->new_query() : nullptr;
	if (!q)
		return 0;
	return ip.alloc(kQuery, new scquery(q));
}

namespace {

constexpr int64_t kRefused = 401;
constexpr int kTextLength = 4001;

scquery* query_arg(callargs& args) { return static_cast<scquery*>(args.object(0, kQuery)); }

// The query ready for a new piece: after an execution the statement object
// starts afresh, and so do its outputs.
database::query* next_piece(scquery* s)
{
	if (s->q->automatic_reset) {
		s->outs.clear();
		s->images.clear();
	}
	return s->q;
}

int64_t SQ_send(cinterpreter&, callargs& args)
{
	scquery* s = query_arg(args);
	std::string t;
	if (!s)
		return 0;
	args.text(1, t);
	next_piece(s)->send(t.c_str(), false);
	return 1;
}

int64_t SQ_isend(cinterpreter&, callargs& args)
{
	scquery* s = query_arg(args);
	if (!s)
		return 0;
	const cstring digits(std::to_string(args.integer(1)).c_str());
	next_piece(s)->send(digits, false);
	return 1;
}

int64_t SQ_fsend(cinterpreter&, callargs& args)
{
	scquery* s = query_arg(args);
	if (!s)
		return 0;
	next_piece(s)->send(static_cast<double>(args.number(1)), 0, true);
	return 1;
}

int64_t SQ_input(cinterpreter&, callargs& args)
{
	scquery* s = query_arg(args);
	if (!s)
		return 0;
	database::query* q = next_piece(s);
	switch (args.integer(1)) {
	case 1:
		*q << static_cast<long long>(args.integer(2));
		return 1;
	case 2:
		*q << static_cast<double>(args.number(2));
		return 1;
	case 3: {
		std::string t;
		args.text(2, t);
		*q << cstring(t.c_str());
		return 1;
	}
	case 5: {
		std::string path;
		args.text(2, path);
		if (path.empty()) {
			*q << bind_blob(nullptr, 0);
			return 1;
		}
		cfile f{cstring(path.c_str())};
		if (!f.exists() || f.is_folder())
			return 0;
		const SInt16 pix = static_cast<SInt16>(args.integer(3, 0));
		OSType type = 7;
		std::string tn;
		if (args.count() > 4 && args.text(4, tn))
			type = tn == "origin" ? 0 : cimage::imagetype(tn.c_str());
		*q << binfile(f, pix, type);
		return 1;
	}
	case 4: {
		auto* img = static_cast<cimage*>(args.object(2, kImage));
		if (!img)
			return 0;
		s->images.push_back(std::make_unique<cimage>(*img));
		*q << s->images.back().get();
		return 1;
	}
	default:
		return 0;
	}
}

int64_t SQ_output(cinterpreter& ip, callargs& args)
{
	scquery* s = query_arg(args);
	if (!s)
		return 0;
	database::query* q = next_piece(s);
	if (args.integer(1) == 4) {
		if (!args.object(2, kImage))
			return 0;
		scoutput& o = s->outs.add(4, args.value(2), 0, false);
		*q >> o.image;
		return 1;
	}
	scoutput* o = define_output(s->outs, args, kTextLength);
	if (!o)
		return 0;
	if (o->kind == 1) {
		*q >> o->i;
		store_int(ip, o->address, 0);
	} else if (o->kind == 2) {
		*q >> o->d;
	} else {
		*q >> define_cstring(&o->text, static_cast<SInt32>(o->maxlen));
	}
	return 1;
}

int64_t SQ_exec(cinterpreter&, callargs& args)
{
	scquery* s = query_arg(args);
	if (!s)
		return 0;
	const bool replace = args.count() < 2 || args.integer(1) != 0;
	return s->q->execute(0, replace) ? 1 : 0;
}

int64_t SQ_fetch(cinterpreter& ip, callargs& args)
{
	scquery* s = query_arg(args);
	if (!s || !s->q->fetch())
		return 0;
	s->outs.deliver(ip);
	return 1;
}

int64_t SQ_close(cinterpreter& ip, callargs& args)
{
	if (scquery* s = query_arg(args))
		ip.release(kQuery, s, true, false);
	return 0;
}

int64_t transaction(callargs& args, bool commit)
{
	scquery* s = query_arg(args);
	if (!s)
		return kNoDataFoundErr;
	std::string d;
	args.text(1, d);
	const cstring desc(d.c_str());
	const bool ok = commit ? s->q->commit(desc) : s->q->rollback(desc);
	return ok ? 0 : kRefused;
}

int64_t SQ_commit(cinterpreter&, callargs& args) { return transaction(args, true); }
int64_t SQ_rollback(cinterpreter&, callargs& args) { return transaction(args, false); }

int64_t SQ_set_method(cinterpreter&, callargs& args)
{
	scquery* s = query_arg(args);
	std::string method;
	if (!s || !args.text(1, method) || method.empty() || !s->q->connection || s->q->connection->get_type() != SOAP)
		return kNoDataFoundErr;
	database::query* q = s->q;
	if (std::string(q->soap_method) == method)
		return 0;
	std::string cmd(q->command);
	if (!q->soap_method.empty()) {
		const size_t cut = std::string(q->soap_method).size() + 6;
		cmd = cut < cmd.size() ? cmd.substr(cut) : std::string();
	}
	q->command = cstring(("call " + method + " " + cmd).c_str());
	q->soap_method = cstring(method.c_str());
	return 0;
}

int64_t SQ_get_command(cinterpreter& ip, callargs& args)
{
	std::string out;
	if (scquery* s = query_arg(args)) {
		const bool replace = args.count() > 1 && args.integer(1) != 0;
		out = replace ? std::string(s->q->dump_command(true)) : std::string(s->q->command);
	}
	return ip.own_result(args, out);
}

}  // namespace

#include "builtin_table_queryrows.inc"

}  // namespace script

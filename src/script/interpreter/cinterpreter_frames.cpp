#include <cstring>

#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scriptvalues.h"

// The frames of script functions' parameters (see param_frame): a call whose
// plan has a resting frame makes its parameters' symbols in the frame's
// storage, and a call that ends puts them back into it.

namespace script {

void cinterpreter::use_param_frames(bool on) { stParamFrames = on; }

bool cinterpreter::enter_frame(size_t at, const int64_t* values)
{
	param_plan& p = fParamPlans[at - 1];
	param_frame& f = p.frame;
	const size_t count = p.params.size();
	if (fUsed + f.cost > fScriptMax)
		return false;
	symbol* const syms = f.syms.data();
	if (f.ended != fSpace->ended()) {
		// (a built-in may have ended an entry through a forged address:
		// while each lives its bytes stay where they were)
		for (size_t i = 0; i < count; ++i)
			if (!fSpace->lives(syms[i].storage)) {
				// Its storage goes with the run's entries.
				f.resting = false;
				return false;
			}
		f.ended = fSpace->ended();
	}
	f.resting = false;
	f.inUse = true;
	const size_t index = fSyms.size();
	// The numbers of the latest call while the table below each is as it
	// was (the names differ: each one's older symbol is its newest now).
	bool same = index == f.index && (index ? fSyms[index - 1].serial : 0) == f.below;
	name_info* const names = fNames.data();
	for (size_t i = 0; i < count; ++i) {
		symbol& s = syms[i];
		name_info& n = names[s.nameId];
		same = same && n.newest == s.older;
		if (!same) {
			s.serial = ++fSymbolSerial;
			s.older = n.newest;
		}
		n.newest = static_cast<int>(index + i);
		if (s.size == 1 && s.ind == 0)
			*s.bytes = static_cast<unsigned char>(values[i]);
		else
			memcpy(s.bytes, &values[i], 8);
	}
	f.index = index;
	f.below = index ? fSyms[index - 1].serial : 0;
	fSyms.insert(fSyms.end(), syms, syms + count);
	fUsed += f.cost;
	fPos = p.body;
	return true;
}

void cinterpreter::leave_call(size_t def, size_t count, size_t scope, size_t framedAt)
{
	const bool framed = framedAt != 0;
	if (framed && fSyms.size() == scope + count) {
		// Its own symbols, which change in nothing but being addressed.
		param_plan& fp = fParamPlans[framedAt - 1];
		symbol* const own = fSyms.data() + scope;
		bool addressed = false;
		for (size_t i = 0; i < count; ++i)
			addressed = addressed || own[i].addressed;
		if (!addressed) {
			name_info* const names = fNames.data();
			for (size_t i = count; i > 0; --i)
				names[own[i - 1].nameId].newest = own[i - 1].older;  // newest first
			param_frame& f = fp.frame;
			f.ended = fSpace->ended();
			f.resting = true;
			f.inUse = false;
			fUsed -= f.cost;
			fSyms.resize(scope);
			return;
		}
	}
	// (a call in the frame gives it back; another one fills a frame that is
	// neither resting nor in use)
	param_plan* p = nullptr;
	if (scope && stParamFrames && def < fParamPlanAt.size() && fParamPlanAt[def]) {
		p = &fParamPlans[fParamPlanAt[def] - 1];
		if (p->args != count || (!framed && (p->frame.resting || p->frame.inUse)))
			p = nullptr;
	}
	// (a frame's own symbols change in nothing but being addressed)
	bool fits = p && fSyms.size() == scope + count;
	const symbol* const syms = fSyms.data() + scope;
	for (size_t i = 0; fits && i < count; ++i) {
		const symbol& s = syms[i];
		const param_decl& d = p->params[i];
		fits = !s.addressed &&
			(framed ||
				(s.bytes && s.nameId == d.name && s.size == d.size && s.ind == d.ind && s.type == d.type));
	}
	if (!fits) {
		if (p)
			p->frame.inUse = false;  // its storage ends with the symbols
		release_to(scope, fOwned.size());
		return;
	}
	param_frame& f = p->frame;
	size_t cost = 0;
	name_info* const names = fNames.data();
	for (size_t i = count; i > 0; --i) {
		const symbol& s = syms[i - 1];
		if (!framed)
			cost += kSymbolCost + (s.size == 1 && s.ind == 0 ? 1 : 8);
		// Symbols go newest first: s is the newest of its name.
		names[s.nameId].newest = s.older;
	}
	if (framed) {
		cost = f.cost;
	} else {
		f.syms.assign(syms, syms + count);
		f.below = scope ? fSyms[scope - 1].serial : 0;
		f.index = scope;
		f.cost = cost;
	}
	f.ended = fSpace->ended();
	f.resting = true;
	f.inUse = false;
	fUsed -= cost;
	fSyms.resize(scope);
}

}  // namespace script

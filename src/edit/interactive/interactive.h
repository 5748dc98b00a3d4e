#pragma once
// Interactive page items (form fields and multi-state objects) as the
// page-item export and scripts read them: their kind, their stored PDF
// options, tab and article order, and the code tables of kinds, behaviours
// and events. The renderer keeps no actions: the action readers answer an
// empty list with a warning alert.
//
// Failure: a null reference, or one that names no page item, gives the
// failure value of each operation (-1, 0, "" or the null reference) without
// further work; nothing is thrown.

#include "base/cstring.h"
#include "sdk/pmreal.h"
#include "sdk/uid.h"

namespace interactive {

constexpr long kNoEvt = 10054;

// The code tables: pure functions; the failure value of each is given with it.
long type2classid(long type);                // 0 outside 0..7
long behavior2int(long typeCode);            // 0 outside 10010..10031
long int2behavior(long n);                   // 0 outside 1..22
long behavior2factoryClass(const long& typeCode);  // 0 outside 10010..10031
cstring behavior2str(long n);                // "" outside 1..22
long str2behavior(const cstring& name);      // exact; 0 for none
long event2int(long eventCode);              // -1 outside 10055..10070
long int2event(long n);                      // kNoEvt outside 0..15
cstring event2str(long n);                   // "" outside 0..15
long str2event(const cstring& name);         // exact; -1 for none

// The item itself as its state when it is interactive (0; activeIndex -1),
// else -1 with state the null reference. A null frame: -1, outputs alone.
long get(const UIDRef& frame, UIDRef& state, long& activeIndex);
UIDRef get(const UIDRef& frame);
// 1 for a multi-state object, resp. for one of the seven form-field kinds.
short is_multistate(const UIDRef& frame);
short is_formfield(const UIDRef& frame);

// The stored option under an interface id: -1, -1.0 or "" when absent. UID
// options are not stored (0); string lists are not read (-1).
long get_pdf_option_i(const UIDRef& frame, const long& iid);
PMReal get_pdf_option_r(const UIDRef& frame, const long& iid);
cstring get_pdf_option_s(const UIDRef& frame, const long& iid);
UID get_pdf_option_uid(const UIDRef& frame, const long& iid);
long get_pdf_option_strings(const UIDRef& frame, const long& iid);
// -1 for no page item.
long get_tab_order(const UIDRef& frame);
long get_article_order(const UIDRef& frame);

// Actions: an interactive item answers an empty list of its database, 0 and
// the warning "interactive::get_actions called but not implemented"; any
// other reference -1 without alert.
long get_actions(const UIDRef& frame, long eventType, UIDList& result);
long count_actions(const UIDRef& frame);
UIDRef get_nth_action(const UIDRef& frame, long index);
// The first event number 1..15 whose action list holds the action; -1.
long get_event(const UIDRef& frame, const UIDRef& action);
// Warning alert, -1.
long get_task(const UIDRef& frame, const UIDRef& action);
// A non-null action: warning alert and 0 (nothing read); else -1.
long get_task_data(const UIDRef& frame, const UIDRef& action);

}  // namespace interactive

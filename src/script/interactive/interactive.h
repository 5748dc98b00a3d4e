#pragma once
// The code tables of interactive objects: script type numbers and class
// ids, behaviour numbers, type codes, factory class ids and names, event
// numbers, codes and names. Pure functions; the failure value of each is
// given with it.

#include "base/cstring.h"

namespace interactive {

constexpr long kNoEvt = 10054;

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

}  // namespace interactive

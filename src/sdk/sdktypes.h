#pragma once
// The scalar names of the layout-SDK interfaces as this system defines them.
//
// The names are the SDK's, the widths are this system's: int32, SInt32-style
// UID values, ErrorCode and PMIID are signed 64-bit integers, uint32 is an
// unsigned 64-bit integer. Callers and stored data rely on the wide forms, so
// the names must not be narrowed. bool16 is a 16-bit truth value (0 false,
// any other value true).

#include "base/basetypes.h"

typedef long int32;
typedef unsigned long uint32;
typedef short int16;
typedef unsigned short uint16;
typedef unsigned char uint8;
typedef short bool16;
typedef unsigned char bool8;
typedef int32 ErrorCode;
typedef int32 ClassID;
typedef short OSErr;
typedef unsigned short UTF16TextChar;

// The calendar fields of a date in one computation, for the date's own text
// forms (the accessors day(), month() ... each compute them again).
#pragma once

#include "base/datetime.h"

struct datetime_fields {
	int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

datetime_fields fields_of(const datetime& dt);

// The fourteen digits yyyymmddhhmmss of f into out (room for 15, terminated).
void write_digits14(const datetime_fields& f, char* out);

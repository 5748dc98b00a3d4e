/*
 * Accepts a received node as a wanted result class when its type is that class or one derived from
 * it, found by climbing the rows of kClasses.
 */
#include "server/soap_messages.h"

#include <string>
#include <string_view>

namespace soap_marshal {

namespace {

using soap_messages::gen2::class_row;
using soap_messages::gen2::kClasses;

constexpr std::string_view kClassPrefix = "ns1:";

const char* base_of(std::string_view cls)
{
	for (const class_row& row : kClasses) {
		if (cls == row.name)
			return row.base;
	}
	return nullptr;
}

}  // namespace

// The class hierarchy of generation 2's results is the one of kClasses.
int check_class(soap* ctx, int node, const char* cls)
{
	if (soap_check_type(ctx, node, cls) == kSoapOK)
		return kSoapOK;
	std::string_view local(cls);
	if (local.starts_with(kClassPrefix))
		local.remove_prefix(kClassPrefix.size());
	for (const class_row& row : kClasses) {
		if (soap_check_type(ctx, node, std::string(kClassPrefix) + row.name) != kSoapOK)
			continue;
		// For a node of type ns1:loginResult and a wanted ns1:result the climb visits
		// resultWithMessage, then result, which has no row, so base_of would end it there.
		for (const char* c = row.base; c; c = base_of(c)) {
			if (local == c)
				return kSoapOK;
		}
		break;
	}
	return kSoapType;
}

}  // namespace soap_marshal

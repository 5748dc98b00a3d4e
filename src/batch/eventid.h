#pragma once
// Event IDs of the batch API: four ASCII characters, the first in the most
// significant byte ('iQab' is 0x69516162). Method IDs (apimethods.h), scope
// codes and reorganize levels (handlerframe.h) are all built this way; 0
// stands for no method.

constexpr long event_id(const char (&code)[5])
{
	return (static_cast<long>(static_cast<unsigned char>(code[0])) << 24) |
		(static_cast<long>(static_cast<unsigned char>(code[1])) << 16) |
		(static_cast<long>(static_cast<unsigned char>(code[2])) << 8) | static_cast<long>(static_cast<unsigned char>(code[3]));
}

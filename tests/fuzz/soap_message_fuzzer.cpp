// Fuzz target of the texts of a publishing-server pool that the client reads
// by hand: the split of a server message into user message and details, the
// Base64 decoding of attachment parts and the command language of statements.
// Goal: any input ends in two texts without carriage returns, the user
// message no longer than the input and the details beginning with it;
// decoding never yields more bytes than characters and always ends its bytes
// with a NUL; a command is either refused with a known reason or names an
// operation; nothing crashes, leaks or hangs.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/soapcommands.h"
#include "server/soaperrors.h"
#include "server/soaputil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string in(reinterpret_cast<const char*>(data), size);

	cstring shortMessage, details;
	parseMessageDetails(cstring(in), shortMessage, details);
	if (shortMessage.find('\r') != std::string::npos || details.find('\r') != std::string::npos)
		abort();
	if (shortMessage.size() > in.size() || details.compare(0, shortMessage.size(), shortMessage) != 0)
		abort();

	for (bool chunkSafe : {false, true}) {
		unsigned int len = static_cast<unsigned int>(size);
		unsigned char* bytes = soaputil::Base64::decode(in.data(), len, true, chunkSafe);
		if (len > size || bytes[len] != 0)
			abort();
		unsigned int elen = len;
		char* text = soaputil::Base64::encode(reinterpret_cast<const char*>(bytes), elen, 76);
		if (text[elen - 1] != 0)
			abort();
		delete[] text;
		delete[] bytes;
	}

	soap_command cmd;
	cstring command = soap_prepare_command(cstring(in), false);
	int rc = soap_parse_command(command, cmd);
	if (rc < kSoapCommandOkay || rc > kSoapCommandUnsupported || (rc == kSoapCommandOkay && cmd.operation.empty()))
		abort();
	soap_command_failure(cmd, command);
	return 0;
}

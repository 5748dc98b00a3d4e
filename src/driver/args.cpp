/*
 * Creates, hands out and destroys the one settings object behind gArgs.
 */
#include "driver/args.h"

args* gArgs = nullptr;

args* args::init(const cstring& pp)
{
	if (!gArgs)
		gArgs = new args(pp);
	return gArgs;
}

void args::release()
{
	delete gArgs;
	gArgs = nullptr;
}

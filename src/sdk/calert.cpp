#include "sdk/calert.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "base/corestate.h"
#include "base/textconv.h"

bool16 CAlert::gAlertState = true;
bool16 CAlert::gAlertLogState = true;

namespace {

// (id, value returned while suppressed), one per id, for the whole run.
std::vector<std::pair<int32, int16>>& suppressed_warnings()
{
	static std::vector<std::pair<int32, int16>> stList;
	return stList;
}

// The run settings' colour switch; null while there are no settings.
const SInt32* stNoBashColors = nullptr;

bool colours_off() { return stNoBashColors && *stNoBashColors != 0; }

const char* colour_sequence(int color)
{
	static const char* const stSequences[] = {
		"\033[0m",
		"\033[41m\033[37m",
		"\033[103m\033[30m",
		"\033[42m\033[97m",
		"\033[1;31m",
		"\033[0;90m",
		"\033[0;36m",
		"\033[0;32m",
		"\033[1;36m",
		"\033[1;32m",
		"\033[0;96m",
		"\033[1m",
		"\033[3m",
		"\033[1;32m",
		"\033[0;36m",
		"\033[0;32m",
	};
	if (color < 0 || color > col_error)
		return stSequences[col_reset];
	return stSequences[color];
}

}  // namespace

void CAlert::InformationAlert(const cstring& message)
{
	if (gAlertState)
		InformationAlert(message.pmstring(false));
}

void CAlert::WarningAlert(const cstring& message)
{
	if (gAlertState)
		WarningAlert(message.pmstring(false));
}

void CAlert::ErrorAlert(const cstring& message)
{
	if (gAlertState)
		ErrorAlert(message.pmstring(false));
}

void CAlert::InformationAlert(const PMString& message)
{
	if (gAlertState)
		DoAlert(message, kInformationAlert);
}

void CAlert::WarningAlert(const PMString& message)
{
	if (gAlertState)
		DoAlert(message, kWarningAlert);
}

void CAlert::ErrorAlert(const PMString& message)
{
	if (gAlertState)
		DoAlert(message, kErrorAlert);
}

void CAlert::DoAlert(const PMString& message, const AlertType& type)
{
	if (!gAlertState || message.empty())
		return;
	const std::string text = s_TaggedText2UTF8StrNoConv(message.c_str());

	int colour = 92;
	const char* word = "INFO";
	switch (type) {
	case kWarningAlert:
		colour = 94;
		word = "WARNING";
		break;
	case kErrorAlert:
		colour = 91;
		word = "ERROR";
		break;
	case kLightblueAlert:
		colour = 36;
		word = nullptr;
		break;
	default:
		break;
	}

	if (colours_off())
		std::printf("%s\n", text.c_str());
	else
		std::printf("\033[0;%dm%s\033[0m\n", colour, text.c_str());
	std::fflush(stdout);

	if (gAlertLogState) {
		if (word)
			wlog("\n%s\t%s\n", word, text.c_str());
		else
			wlog("%s\n", text.c_str());
	}
}

int16 CAlert::WarningAlertWithDontShowAgain(const PMString& message, int32 dontShowID, bool8, int32,
	const PMString& title, const PMString&, const PMString&, int16 returnValueIfHidden)
{
	auto& list = suppressed_warnings();
	for (const auto& entry : list) {
		if (entry.first == dontShowID)
			return entry.second;
	}
	list.emplace_back(dontShowID, returnValueIfHidden);
	WarningAlert(PMString(cstring(title) + " : " + cstring(message)));
	return returnValueIfHidden;
}

void InformationAlert(const cstring& message) { CAlert::InformationAlert(message); }

void set_color_switch(const SInt32* noBashColors) { stNoBashColors = noBashColors; }

bool HasBashColors() { return stNoBashColors && *stNoBashColors == 0; }

void set_color(EchoColor color)
{
	if (colours_off())
		return;
	std::fputs(colour_sequence(color), stdout);
	std::fflush(stdout);
}

void PrintGray(const cstring& text)
{
	if (colours_off())
		return;
	std::printf("%s%s%s", colour_sequence(col_gray), text.c_str(), colour_sequence(col_reset));
	std::fflush(stdout);
}

void PrintBlueBold(const cstring& text)
{
	if (colours_off())
		std::printf("%s", text.c_str());
	else
		std::printf("%s%s%s", colour_sequence(col_blue), text.c_str(), colour_sequence(col_reset));
	std::fflush(stdout);
}

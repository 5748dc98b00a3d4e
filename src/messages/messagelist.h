#pragma once
// MessageList: the message catalogue. It turns a message key into the text of
// the current locale (enEN) and, in the reverse direction, finds the key of a
// text shown in any of the locales deDE, enEN (also enUS), frFR and jaJP.
//
// Entries come from three sources, read in this order on every load: the
// data pool (the database table `messages`, or the data pool's file
// "message_<locale>.xml"), the file "message_<locale>.xml" in the program
// folder, and the built-in table (messages/builtin_translations.h). The
// catalogue loads itself on the first lookup and again on the first lookup
// after the data pool changed (a new login, that is a new start time or a
// new round of the folder path, or another connection or XML data folder). Files and tables that change under
// an unchanged data pool are not reread.
//
// Forward lookups compare keys without regard to letter case and answer the
// first match of the current locale: data-pool entries win over the program
// folder's, both over the built-in rows. The reverse lookup walks the locales
// in the order deDE, enEN, frFR, jaJP; the first locale with a match decides,
// and within it a built-in row wins over loaded entries. A text that matches
// nothing comes back unchanged.
//
// Ownership: the catalogue is one process-wide instance that is never
// destroyed, so a lookup made while the process ends (from an exit handler
// or another object's destructor, before or after the driver set
// gShuttingDown) is safe; once the process has begun to end, lookups answer
// from what is loaded and neither reload nor empty the catalogue.
//
// Failure: nothing throws and nothing is shown. A source that cannot be read
// adds no entries; the reason goes to the main log.
//
// Threads: main thread only; nothing is locked.

#include <cstdint>
#include <map>
#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "db/datapool.h"

// One catalogue entry.
class TranslationElement {
public:
	// Where an entry came from.
	enum TranlationSource : int32_t { kTranslationApp = 0, kTranslationPlugins = 1, kTranslationDataPool = 2 };

	// Stamps the entry with stSource.
	TranslationElement(const cstring& key, const cstring& value);

	cstring fKey;
	cstring fValue;
	TranlationSource fSource;
	// The lower-cased key and text that lookups compare, made once here.
	cstring fKeyLower;
	cstring fValueLower;

	// The source stamped on new entries; the loader sets it before each
	// source and leaves it at kTranslationApp.
	static TranlationSource stSource;
};

class MessageList {
public:
	enum MessageLocale : int32_t { kLocale_deDE = 0, kLocale_enEN = 1, kLocale_frFR = 2, kLocale_jaJP = 3, kLocale_Max = 4 };
	static const int kMessagesLocales = 4;
	typedef std::map<MessageLocale, std::vector<TranslationElement>> MessageMap;

	// findKey false: the text of key in the current locale; true: the key of
	// the text key in any locale. The argument itself, unchanged, when nothing
	// matches or no catalogue could be loaded.
	static cstring translate(cstring key, bool findKey);

	// "deDE" 0, "enEN" and "enUS" 1, "frFR" 2, "jaJP" 3 (whole text, letter
	// case included); anything else kLocale_Max.
	static MessageLocale LocaleString2Index(const cstring& locale);

	// Where the catalogue asks for the current data pool; null restores the
	// core services' current pool (ICoreServiceUtils::get_datapool).
	typedef datapool (*pool_source)();
	static void set_pool_source(pool_source source);

	// A copy of the loaded entries of one locale, in load order (empty when
	// the locale has none). Loads nothing.
	static std::vector<TranslationElement> entries(MessageLocale locale);

	MessageList();
	~MessageList();
	MessageList(const MessageList&) = delete;
	MessageList& operator=(const MessageList&) = delete;

private:
	cstring translate_(cstring key, bool findKey);
	bool connectionstatus();
	bool connectionchanged(const datapool& pool);
	bool load(datapool pool);
	void unload();
	// Appends the rows of an executed statement to the current locale's list.
	void append_row(const cstring& locale, const cstring& key, const cstring& text);
	void load_database(database* dbc, const cstring& locale);
	void load_file(const cstring& name, const datapool& pool);

	cstring cclabel;
	datetime ccts;
	// The round of the folder path (corestate::xmlpath_round) at the load:
	// every login, logout and choice of a folder, the same one included, sets
	// the path, so that a login within the second of the one before, whose
	// start time is the same, is told apart.
	UInt64 ccround = 0;
	bool dataLoaded = false;
	MessageMap messages;
};

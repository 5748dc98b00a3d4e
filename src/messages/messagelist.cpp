/*
 * Keeps one process-wide catalogue of translations and answers lookups from key to text or back.
 * Each lookup first passes connectionstatus, which loads the catalogue or reloads it when the data
 * pool has changed. load appends the data pool's rows, then the program file's, then the built-in
 * ones; a lookup by key takes the first match, so earlier sources override later ones. The shared
 * stSource must be set before each batch, because every new entry copies it.
 */
#include "messages/messagelist.h"

#include <cstdlib>
#include <memory>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/order.h"
#include "base/wordvalues.h"
#include "db/database.h"
#include "db/query.h"
#include "messages/builtin_translations.h"
#include "services/coreservices.h"
#include "settings/runstate.h"
#include "xmldb/cxmltree.h"

TranslationElement::TranlationSource TranslationElement::stSource = TranslationElement::kTranslationApp;

TranslationElement::TranslationElement(const cstring& key, const cstring& value)
	: fKey(key), fValue(value), fSource(stSource), fKeyLower(key.lower()), fValueLower(value.lower())
{
}

namespace {

// The language of the catalogue's texts.
const char* const kDataPanelPluginLanguageStringKey = "enEN";

// Set by the exit handler: the process is ending, lookups neither reload nor
// empty the catalogue.
bool stEnding = false;

MessageList::pool_source stPoolSource = nullptr;

void mark_ending()
{
	stEnding = true;
}

// The one instance, made on first use and never destroyed.
MessageList& ml()
{
	static MessageList* instance = [] {
		MessageList* m = new MessageList;
		// Registered after every static object made before the first lookup,
		// so it runs before their destructors.
		std::atexit(mark_ending);
		return m;
	}();
	return *instance;
}

// The current locale text, obtained the one way every step uses.
cstring current_locale()
{
	cstring locale(kDataPanelPluginLanguageStringKey);
	locale.Translate();
	return locale;
}

datapool current_pool()
{
	return stPoolSource ? stPoolSource() : ICoreServiceUtils::get_datapool(false, true);
}

// Silences the failures of XML statements while it lives: the process-wide
// error handler is kept and an empty one installed; the kept one goes back.
class quiet_xml_errors {
public:
	quiet_xml_errors() : fKept(cxmltree::show_error_handler) { cxmltree::show_error_handler = order(); }
	~quiet_xml_errors() { cxmltree::show_error_handler = fKept; }
	quiet_xml_errors(const quiet_xml_errors&) = delete;
	quiet_xml_errors& operator=(const quiet_xml_errors&) = delete;

private:
	order fKept;
};

// Switches a connection's error reporting off while it lives and restores the
// earlier setting afterwards (an earlier "off" stays off).
class errors_off {
public:
	explicit errors_off(database* dbc) : fDBC(dbc)
	{
		if (fDBC) {
			// The earlier setting has to be read before the switch, or the destructor could not
			// tell whether to turn reporting on again.
			fWasOn = fDBC->error_mode;
			int logState = 0;  // read by nothing here
			fDBC->set_error_mode(false, logState);
		}
	}
	~errors_off()
	{
		if (fDBC && fWasOn) {
			int logState = 0;
			fDBC->set_error_mode(true, logState);
		}
	}
	errors_off(const errors_off&) = delete;
	errors_off& operator=(const errors_off&) = delete;

private:
	database* fDBC;
	bool fWasOn = false;
};

}  // namespace

MessageList::MessageList() : ccts(datetime::now(shortDateTime)) {}

MessageList::~MessageList()
{
	unload();
}

cstring MessageList::translate(cstring key, bool findKey)
{
	return ml().translate_(key, findKey);
}

void MessageList::set_pool_source(pool_source source)
{
	stPoolSource = source;
}

std::vector<TranslationElement> MessageList::entries(MessageLocale locale)
{
	const MessageMap& m = ml().messages;
	auto it = m.find(locale);
	return it == m.end() ? std::vector<TranslationElement>() : it->second;
}

MessageList::MessageLocale MessageList::LocaleString2Index(const cstring& locale)
{
	// "enUS" and "enEN" share one list. An unknown locale gives kLocale_Max, for which append_row
	// drops the row.
	static constexpr word_row<MessageLocale> kLocales[] = {{"deDE", kLocale_deDE}, {"enEN", kLocale_enEN},
		{"enUS", kLocale_enEN}, {"frFR", kLocale_frFR}, {"jaJP", kLocale_jaJP}};
	return word_value(locale, kLocales, kLocale_Max);
}

// Case is ignored in both directions, and a key without a match comes back as it was passed in.
cstring MessageList::translate_(cstring key, bool findKey)
{
	if (!connectionstatus())
		return key;
	const cstring lowered = key.lower();
	if (!findKey) {
		auto it = messages.find(LocaleString2Index(current_locale()));
		if (it == messages.end())
			return key;
		for (const TranslationElement& e : it->second)
			if (e.fKeyLower == lowered)
				return e.fValue;
		return key;
	}
	// Searches by text in all locales, in map order. Within one locale a built-in entry beats a
	// loaded one even if it stands later, but a loaded match in an earlier locale beats a built-in
	// match in a later one.
	for (const auto& [locale, list] : messages) {
		const TranslationElement* remembered = nullptr;
		for (const TranslationElement& e : list) {
			if (e.fValueLower != lowered)
				continue;
			if (e.fSource == TranslationElement::kTranslationApp)
				return e.fKey;
			if (!remembered)
				remembered = &e;
		}
		if (remembered)
			return remembered->fKey;
	}
	return key;
}

bool MessageList::connectionstatus()
{
	// Comes before current_pool, so no pool is requested while the process ends; lookups go on
	// with what is already loaded.
	if (stEnding || gShuttingDown)
		return dataLoaded;
	datapool pool = current_pool();
	if (!dataLoaded)
		return load(pool);
	if (connectionchanged(pool)) {
		unload();
		return load(pool);
	}
	return true;
}

bool MessageList::connectionchanged(const datapool& pool)
{
	// A new start time or XML path round forces a reload even when the connection's label is the
	// same.
	if (pool.starttime() != ccts || corestate::xmlpath_round() != ccround)
		return true;
	if (pool.dbc())
		return pool.dbc()->label() != cclabel;
	if (pool.xmled())
		return pool.xml() != cclabel;
	return false;
}

bool MessageList::load(datapool pool)
{
	cstring prefix;
	database* dbc = nullptr;
	if (pool.soaped() || pool.dbased()) {
		dbc = pool.dbc();
		cclabel = dbc->label();
	} else if (pool.xmled()) {
		cclabel = pool.xml();
	} else {
		// Only a pool that is neither database, SOAP nor XML reads its file from the plugin
		// folder; otherwise the bare name, such as "message_deDE.xml", is opened through the pool.
		prefix = ICoreServiceUtils::plugin_path() + "/";
	}
	ccts = pool.starttime();
	ccround = corestate::xmlpath_round();
	// Set before any source is read, so a source that fails still counts as loaded and is not
	// tried again at each lookup.
	dataLoaded = true;
	const cstring locale = current_locale();
	{
		errors_off quiet(dbc);

		TranslationElement::stSource = TranslationElement::kTranslationDataPool;
		if (pool.dbased())
			load_database(dbc, locale);
		else
			load_file(prefix + "message_" + locale + ".xml", pool);

		TranslationElement::stSource = TranslationElement::kTranslationPlugins;
		cfile programFile(cstring("$VOMRA/message_") + locale + ".xml");
		if (programFile.exists() && programFile.is_file())
			load_file(programFile.fullpath(), datapool());

		TranslationElement::stSource = TranslationElement::kTranslationApp;
		// The sources above add rows for the current locale alone, while these cover all four,
		// which lets a search by text recognise wording in another language.
		for (const builtin_translation& row : builtin_translations()) {
			MessageLocale index = LocaleString2Index(row.locale);
			messages[index].emplace_back(row.key, row.text);
		}
	}
	return dataLoaded;
}

void MessageList::append_row(const cstring& locale, const cstring& key, const cstring& text)
{
	MessageLocale index = LocaleString2Index(locale);
	if (index != kLocale_Max)
		messages[index].emplace_back(key, text);
}

void MessageList::load_database(database* dbc, const cstring& locale)
{
	std::unique_ptr<database::query> q(dbc->new_query());
	if (!q) {
		// The file and the built-in rows still follow.
		wlog("> WARNING! Message catalogue: no query on %s; its table 'messages' is not read.\n",
			dbc->label().c_str());
		return;
	}
	q->send("select ", false);
	q->send(dbc->key_value("KEY", " "), false);
	q->send(", translation from messages where language = ?", false);
	// Bound as output before execute; each fetch refills them, and append_row stores the values
	// before the next round.
	cstring key, text;
	*q << locale;
	*q >> key >> text;
	if (q->execute(0, true))
		while (q->fetch())
			append_row(locale, key, text);
}

// Each file row is filed under the current locale. If the query on the tree fails, nothing is
// added and the remaining sources still follow.
void MessageList::load_file(const cstring& name, const datapool& pool)
{
	quiet_xml_errors quiet;
	cxmltree tree(name, pool, false, ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(),
		ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
	tree.send("select key, translation node messages.message", false);
	cstring key, text;
	tree >> key >> text;
	if (tree.execute(false))
		while (tree.fetch())
			append_row(current_locale(), key, text);
}

void MessageList::unload()
{
	// Keeps the entries during shutdown, when connectionstatus would not load them again.
	if (gShuttingDown || stEnding)
		return;
	messages.clear();
	dataLoaded = false;
	cclabel = "";
}

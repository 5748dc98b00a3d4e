/*
 * Finds break points in text with libhyphen and answers locale words from a built-in table.
 * register_ has to run before hyphenate_text and get_locale, because it fills the two maps they
 * read; get_my_locale and the methods built on it read the static table and need no registration.
 * hyphenate_text goes from language name to pattern code, get_dictionary goes from code to a
 * loaded pattern file, and hyphenate_with splits the text into words, asks word_breaks about them
 * and copies the text with soft hyphens put in. Codes and files are cached in static containers,
 * failures included, so a pattern file that appears during the run is not noticed for a code
 * already tried.
 */
#include "driver/chyphenator.h"

#include <hyphen.h>
#include <iconv.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/clist.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "sdk/calert.h"
#include "xmldb/cxmltree.h"

// hyphenate_with writes the same two bytes as a literal of its own, so the two places have to stay
// in step.
const cstring chyphenator::kSoftHyphen("\xC2\xAD");
// Lookups with operator[] also add to this map: an unknown language leaves an entry with an empty
// code, which later lookups must still treat as not found.
chyphenator::Languages chyphenator::fLanguages;
chyphenator::Languages chyphenator::fLocales;

namespace {

// One built-in language: name, sub-name and pattern code. The row with two empty names gives the
// empty key, which hyphenate_text uses as its fall-back.
struct HyphenMap {
	char primary[512];
	char sub[512];
	char hy[512];
};

// Danish and Estonian are "da" and "et"; their country codes "dk" and "ee",
// once used here, stay readable as aliases (see pattern_code).
const HyphenMap stHyphenMap[] = {
	{ "German", "Traditional", "de-DE-1901" },
	{ "German", "Reformed", "de" },
	{ "Reformed", "", "de" },
	{ "Deutsch", "2006 Rechtschreibreform", "de" },
	{ "de_DE_2006", "", "de" },
	{ "English", "", "en" },
	{ "English", "USA", "en" },
	{ "English", "UK", "en" },
	{ "French", "", "fr" },
	{ "Italian", "", "it" },
	{ "Danish", "", "da" },
	{ "Estonian", "", "et" },
	{ "Finnish", "", "fi" },
	{ "", "", "en" },
};

// Each macro expands to four initialisers that fill the last four fields of a MyLocale row: double
// opening, double closing, single opening, single closing. The order matters, since the fields are
// filled by position.
#define QA "<0x00AB>", "<0x00BB>", "<0x2039>", "<0x203A>"
#define QB "<0x201E>", "<0x201C>", "<0x201A>", "<0x2018>"
#define QC "<0x201C>", "<0x201D>", "<0x2018>", "<0x2019>"
#define QD "<0x201D>", "<0x201D>", "<0x2019>", "<0x2019>"
#define QE "<0x00AB>", "<0x00BB>", "<0x2018>", "<0x2019>"
#define QF "\"", "\"", "'", "'"
#define QG "<0x201E>", "<0x201D>", "<0x201A>", "<0x2019>"
#define QH "<0x00BB>", "<0x00AB>", "'", "'"

// Every row's word for "unknown" is in the row's own language. The names
// "Vietnamse" and "jaJP" are kept as they are: documents and callers use them
// in this form.
chyphenator::MyLocale stMyLocales[] = {
	{ "Arabic", "ar_AE", "ص", "م", "غير معروف", "لا توجد صورة", "صور متعددة", QA },
	{ "Bulgarian", "bg_BG", "пр. об.", "сл. об.", "неизвестен", "няма картина", "oще картини", QB },
	{ "German: Reformed", "de_DE", "vorm.", "nachm.", "unbekannt", "kein Bild", "mehrere Bilder", QB },
	{ "de_DE_2006", "de_DE", "vorm.", "nachm.", "unbekannt", "kein Bild", "mehrere Bilder", QB },
	{ "German: Traditional", "de_DE", "vorm.", "nachm.", "unbekannt", "kein Bild", "mehrere Bilder", QB },
	{ "German: Swiss", "de_DE", "vorm.", "nachm.", "unbekannt", "kein Bild", "mehrere Bilder", QB },
	{ "de_CH_2006", "de_DE", "vorm.", "nachm.", "unbekannt", "kein Bild", "mehrere Bilder", QB },
	{ "English: UK", "en_US", "AM", "PM", "unknown", "no image", "multiple images", QC },
	{ "English: Canadian", "en_US", "AM", "PM", "unknown", "no image", "multiple images", QC },
	{ "English: USA", "en_US", "AM", "PM", "unknown", "no image", "multiple images", QC },
	{ "English: USA Medical", "en_US", "AM", "PM", "unknown", "no image", "multiple images", QC },
	{ "English: USA Legal", "en_US", "AM", "PM", "unknown", "no image", "multiple images", QC },
	{ "Estonian", "et_EE", "AM", "PM", "tundmatu", "pilti ei", "mitme pildi", QC },
	{ "Finnish", "fi_FI", "ap.", "ip.", "tuntematon", "ei kuvaa", "useita kuvia", QD },
	{ "French", "fr_FR", "AM", "PM", "inconnu", "pas d'image", "plusieurs photos", QE },
	{ "French: Canadian", "fr_FR", "AM", "PM", "inconnu", "pas d'image", "plusieurs photos", QE },
	{ "Greek", "el_GR", "π.μ.", "μ.μ.", "άγνωστος", "δεν υπάρχει εικόνα", "πολλαπλών εικόνων", QE },
	{ "Hebrew", "he_IL", "לפנה“צ", "אחה“צ", "לא ידוע", "אין תמונה", "בצומת מספר", QF },
	{ "Italian", "it_IT", "m.", "p.", "sconosciuto", "nessuna immagine", "diversi incroci", QC },
	{ "Catalan", "ca_ES", "AM", "PM", "desconegut", "no hi ha imatge", "diversos interseccions", QC },
	{ "Croatian", "hr_HR", "AM", "PM", "nepoznat", "nema slike", "nekoliko sjecišta", QC },
	{ "Latvian", "lv_LV", "AM", "PM", "nezināms", "nav attēla", "vairāki krustojumi", QC },
	{ "Lithuanian", "lt_LT", "priešpiet", "popiet", "nežinomas", "nėra nuotraukos", "keletas sankryžų", QB },
	{ "nl_NL_2005", "nl_NL", "AM", "PM", "onbekend", "geen beeld", "verschillende kruispunten", QC },
	{ "Dutch", "nl_NL", "AM", "PM", "onbekend", "geen beeld", "verschillende kruispunten", QC },
	{ "Norwegian: Nynorsk", "no_NO.ISO8859-15", "formiddag", "ettermiddag", "ukjent", "ikke noe bilde",
		"I flere kryss", QD },
	{ "Norwegian: Bokmal", "no_NO", "formiddag", "ettermiddag", "ukjent", "ikke noe bilde", "I flere kryss", QD },
	{ "Polish", "pl_PL", "AM", "PM", "nieznany", "brak obrazu", "kilka skrzyżowań", QG },
	{ "Portuguese", "pt_BR", "Antes do meio-dia", "Depois do meio-dia", "desconhecido", "sem imagem",
		"vários cruzamentos", QC },
	{ "Portuguese: Brazilian", "pt_BR", "AM", "PM", "desconhecido", "sem imagem", "vários cruzamentos", QC },
	{ "Portuguese: Orthographic Agreement", "pt_BR", "AM", "PM", "desconhecido", "sem imagem",
		"vários cruzamentos", QC },
	{ "Romanian", "ro_RO", "AM", "PM", "necunoscut", "nici o poză", "mai multe tipuri de intersecții", QG },
	{ "Russian", "ru_RU", "AM", "PM", "неизвестный", "нет картинки", "несколько перекрестков", QE },
	{ "Swedish", "sv_SE", "fm", "em", "okänt", "ingen bild", "flera korsningar", QD },
	{ "Slovak", "sk_SK", "AM", "PM", "nevedno", "žiadny obraz", "niekoľko križovatky", QB },
	{ "Slovenian", "sl_SI", "AM", "PM", "neznan", "brez slike", "več križišča", QH },
	{ "Spanish: Castilian", "es_ES", "AM", "PM", "desconocido", "no hay imagen", "varios intersecciones", QC },
	{ "Spanish", "es_ES", "a.m.", "p.m.", "desconocido", "no hay imagen", "varios intersecciones", QC },
	{ "Czech", "cs_CZ", "dop", "odp.", "neznámo", "žádný obraz", "několik křižovatky", QB },
	{ "Turkish", "tr_TR", "AM", "PM", "bilinmeyen", "hiçbir resim", "çeşitli kavşaklar", QC },
	{ "Ukrainian", "uk_UA", "дп", "пп", "невідомий", "немає зображення", "кілька перехресть", QE },
	{ "Hungarian", "hu_HU", "de.", "du.", "ismeretlen", "nincs kép", "számos kereszteződések", QG },
	{ "Vietnamse", "vi_VN", "AM", "PM", "không biết", "không có hình ảnh", "hình ảnh khác", QF },
	{ "Japanese", "jaJP", "AM", "PM", "不明", "画像なし", "その他の画像", QF },
	{ "gu_IN", "gu_IN", "પૂર્વ મધ્યાહ્ન", "ઉત્તર મધ્યાહ્ન", "અજ્ઞાત", "કોઈ ચિત્ર", "વધુ છબીઓ", QF },
	{ "DEFAULT", "en_US", "AM", "PM", "unknown", "no image", "multiple images", QF },
};

#undef QA
#undef QB
#undef QC
#undef QD
#undef QE
#undef QF
#undef QG
#undef QH

// Searched last, so a file in the folder given to register_ wins, even when it matches only a
// shortened form of the code.
const char* const kSystemDictionaries = "/usr/share/hyphen";

} // namespace

namespace {

// The patterns of one file with the converter to its charset. Codes that
// lead to the same file (the system's files are often links to one another)
// share one.
struct patterns {
	HyphenDict* hyphen = nullptr;
	// The value -1 is what iconv_open answers on failure, so it serves as "no converter" here; it
	// stays that way for UTF-8 pattern files.
	iconv_t toCharset = reinterpret_cast<iconv_t>(-1);  // UTF-32 to the file's charset (8-bit files)

	patterns() = default;
	~patterns()
	{
		if (hyphen)
			hnj_hyphen_free(hyphen);
		if (toCharset != reinterpret_cast<iconv_t>(-1))
			iconv_close(toCharset);
	}
	// Copying is ruled out because two objects would free the same dictionary and close the same
	// converter.
	patterns(const patterns&) = delete;
	patterns& operator=(const patterns&) = delete;
};

// Loaded pattern files by their real path; null for a file that could not be
// used. Owned here for the whole run.
std::map<std::string, std::unique_ptr<patterns>> stPatternFiles;

// One pattern code and its patterns (not owned; null when no file was found
// or it could not be read; the attempt is not repeated).
struct dictionary {
	cstring language;
	patterns* hyphen = nullptr;

	explicit dictionary(const cstring& code) : language(code) {}
};

class dictionaries : public typedlist<dictionary> {
public:
	// Deletes the records only. The patterns they point to belong to stPatternFiles, and several
	// records may share one.
	~dictionaries() { clear(true); }
};

class warnings : public StringList {
public:
	~warnings() { clear(true); }
};

dictionaries stDictionaries;
warnings stHyphenWarnings;

// Turns an escaped name into its key form: "German\: Reformed" becomes "German: Reformed". A
// doubled backslash leaves one, and a single one at the end of the name is dropped.
cstring unescape(const cstring& name)
{
	std::string out;
	const std::string in(name.c_str());
	for (size_t i = 0; i < in.size(); ++i) {
		if (in[i] != '\\')
			out += in[i];
		else if (i + 1 < in.size() && in[i + 1] == '\\')
			out += in[++i];
	}
	return cstring(out);
}

// Unlike unescape, a doubled backslash leaves nothing here. The names in the locale table contain
// no backslash, so the result can be compared with them directly.
cstring remove_backslashes(const cstring& name)
{
	std::string out;
	for (const char* s = name.c_str(); *s; ++s)
		if (*s != '\\')
			out += *s;
	return cstring(out);
}

bool is_regular_file(const std::string& path)
{
	// The braces are needed: with parentheses this line would declare a function f with a
	// parameter named path.
	cfile f{cstring(path)};
	return f.is_file();
}

// The pattern file of a code: the code, then the code without its last
// subtags, in the hyphenation folder and then in the system folder.
std::string find_pattern_file(const cstring& code)
{
	std::string tag(code.c_str());
	// Country codes once used for two languages.
	if (tag == "dk" || tag.rfind("dk-", 0) == 0)
		tag = "da" + tag.substr(2);
	else if (tag == "ee" || tag.rfind("ee-", 0) == 0)
		tag = "et" + tag.substr(2);
	// Subtags are cut at "-" below, so "de_DE" has to become "de-DE" first; the underscore form is
	// built again for the "hyph_" file names.
	for (char& c : tag)
		if (c == '_')
			c = '-';
	std::vector<std::string> folders;
	// Read at each search, so the folder set by register_ counts for codes looked up after it. An
	// unset or empty variable leaves just the system folder.
	if (const char* env = std::getenv("LIBHYPHENATE_PATH"))
		if (*env)
			folders.emplace_back(env);
	folders.emplace_back(kSystemDictionaries);
	// The folder is the outer loop, so all shortened forms are tried in one folder before the
	// next. For "de-DE-1901" the order is hyph_de_DE_1901.dic, de-DE-1901.dic, hyph_de_DE.dic,
	// de-DE.dic, hyph_de.dic, de.dic.
	for (const std::string& folder : folders) {
		for (std::string t = tag; !t.empty();) {
			std::string underscored = t;
			for (char& c : underscored)
				if (c == '-')
					c = '_';
			// A tag with a slash would leave the folder; such codes find nothing.
			if (t.find('/') != std::string::npos || t.find("..") != std::string::npos)
				break;
			for (const std::string& name : { "hyph_" + underscored + ".dic", t + ".dic" }) {
				const std::string path = folder + "/" + name;
				if (is_regular_file(path))
					return path;
			}
			// Without a dash left the tag becomes empty, which ends the loop for this folder.
			const size_t dash = t.rfind('-');
			t = dash == std::string::npos ? std::string() : t.substr(0, dash);
		}
	}
	return std::string();
}

patterns* load_patterns(const std::string& path)
{
	// realpath resolves links, so two names of one file give one key and the file is loaded once.
	// It allocates its result, which is copied into key before being freed; if it fails, the path
	// itself is the key.
	char* real = ::realpath(path.c_str(), nullptr);
	const std::string key = real ? real : path;
	std::free(real);
	auto it = stPatternFiles.find(key);
	if (it != stPatternFiles.end())
		return it->second.get();
	auto p = std::make_unique<patterns>();
	p->hyphen = hnj_hyphen_load(key.c_str());
	// The byte order is named because word_breaks hands over code points as 32-bit integers just
	// as they lie in little-endian memory.
	if (p->hyphen && !p->hyphen->utf8)
		p->toCharset = iconv_open(p->hyphen->cset, "UTF-32LE");
	// Patterns in a charset that cannot be reached are no patterns.
	if (!p->hyphen || (!p->hyphen->utf8 && p->toCharset == reinterpret_cast<iconv_t>(-1)))
		p.reset();
	// Taken before the move, which empties p. A null is stored as well, so a file that could not
	// be used is not opened again.
	patterns* result = p.get();
	stPatternFiles[key] = std::move(p);
	return result;
}

// Answers a record in any case; callers must test its hyphen field, which is null when no usable
// patterns were found.
dictionary* get_dictionary(const cstring& lang)
{
	// The list keeps the position of the walk itself, so the loop body must not start another walk
	// over stDictionaries.
	for (dictionary* d = stDictionaries.first(); d; d = stDictionaries.next())
		if (d->language == lang)
			return d;
	auto* d = new dictionary(lang);
	// Entered before the search, so a code without a file is remembered too and does not cause a
	// new search for each text.
	stDictionaries.insert(d);
	const std::string path = find_pattern_file(lang);
	if (!path.empty())
		d->hyphen = load_patterns(path);
	return d;
}

// fname is the fall-back pattern code, not a path; when it is empty the text says that hyphenation
// is suppressed.
void show_warning(const cstring& language, cstring fname)
{
	cstring text;
	if (!fname.empty())
		text = cstring(nullptr, "No hyphenation file found for '%s', using fall back file '%s'.", language.c_str(),
			fname.c_str());
	else
		text = cstring(nullptr, "No hyphenation file found for '%s', no fall back found, suppressing hyphenation.",
			language.c_str());
	// With a document open the problem goes to its export errors and no alert is shown. This
	// branch does not look for repeats; the comparison below serves only the alerts.
	if (cdocument* doc = GetFrontDocument()) {
		doc->add_export_error(cdocument::kUndef, CAlert::kWarningAlert, text);
		return;
	}
	for (cstring* s = stHyphenWarnings.first(); s; s = stHyphenWarnings.next())
		if (*s == text)
			return;
	CAlert::WarningAlert(text);
	stHyphenWarnings.insert(new cstring(text));
}

// U8_NEXT gives a negative value for malformed bytes, so the sign is tested before the category
// lookup.
bool is_letter(UChar32 c) { return c >= 0 && (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0; }
bool is_mark(UChar32 c) { return c >= 0 && (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// start and end form a half-open byte range. The original text is cut at these offsets and never
// encoded anew, so malformed bytes come out as they went in.
struct codepoint {
	UChar32 c;      // negative for a byte that is no valid UTF-8
	int32_t start;  // byte offset in the text
	int32_t end;
};

std::vector<codepoint> decode(const std::string& s)
{
	std::vector<codepoint> out;
	const int32_t n = static_cast<int32_t>(s.size());
	int32_t i = 0;
	while (i < n) {
		const int32_t start = i;
		UChar32 c;
		// Moves i past the sequence it read, so after the call i is the end offset. A malformed
		// sequence also moves it forward, which keeps the loop finite.
		U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, n, c);
		out.push_back({ c, start, i });
	}
	return out;
}

// The break points of one lower-cased word (code points): brk[i] true means a
// soft hyphen goes after code point i. False when the word cannot be put into
// the patterns' charset.
bool word_breaks(patterns* d, const std::vector<UChar32>& word, std::vector<bool>& brk)
{
	std::string enc;
	if (d->hyphen->utf8) {
		for (UChar32 c : word) {
			uint8_t buf[4];
			int32_t k = 0;
			UBool err = false;
			U8_APPEND(buf, k, 4, c, err);
			if (err)
				return false;
			enc.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(k));
		}
	} else {
		// 8-bit pattern files: one byte per code point, or the word is left
		// alone.
		for (UChar32 c : word) {
			uint32_t in = static_cast<uint32_t>(c);
			char* inp = reinterpret_cast<char*>(&in);
			size_t inleft = sizeof(in);
			char out[8];
			char* outp = out;
			size_t outleft = sizeof(out);
			// Returns the converter to its initial state, so nothing remains from an earlier
			// character or a failed conversion.
			iconv(d->toCharset, nullptr, nullptr, nullptr, nullptr);
			// Exactly one output byte is required, because hyphens is read below by code point.
			// One character the charset lacks leaves the whole word without breaks.
			if (iconv(d->toCharset, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1) ||
				outp - out != 1)
				return false;
			enc += out[0];
		}
	}
	const int size = static_cast<int>(enc.size());
	// libhyphen needs room for the word length plus 5 in this buffer.
	std::vector<char> hyphens(enc.size() + 5, '0');
	char** rep = nullptr;
	int* pos = nullptr;
	int* cut = nullptr;
	// The least number of characters before and after a break, then the same two limits at
	// compound boundaries. A pattern file that sets no value gives 0, which is replaced by 2.
	const int lhmin = d->hyphen->lhmin > 0 ? d->hyphen->lhmin : 2;
	const int rhmin = d->hyphen->rhmin > 0 ? d->hyphen->rhmin : 2;
	const int clhmin = d->hyphen->clhmin > 0 ? d->hyphen->clhmin : 2;
	const int crhmin = d->hyphen->crhmin > 0 ? d->hyphen->crhmin : 2;
	const int rc = hnj_hyphen_hyphenate3(d->hyphen, enc.data(), size, hyphens.data(), nullptr, &rep, &pos, &cut,
		lhmin, rhmin, clhmin, crhmin);
	// The library allocates these arrays when a word has non-standard breaks. rep has one entry
	// per byte of the word, and unused entries are null, which free accepts. They are released
	// before rc is tested, so a failure does not leak them.
	if (rep) {
		for (int i = 0; i < size; ++i)
			std::free(rep[i]);
		std::free(rep);
	}
	std::free(pos);
	std::free(cut);
	if (rc != 0)
		return false;
	// The vector is indexed by character (libhyphen counts UTF-8 characters,
	// not bytes, for UTF-8 patterns). A break after the last character is no
	// break.
	brk.assign(word.size(), false);
	// libhyphen writes a digit per character, and an odd one allows a break after it: '1' gives
	// true, '0' and '2' give false.
	for (size_t i = 0; i + 1 < word.size(); ++i)
		brk[i] = (hyphens[i] - '0') % 2 == 1;
	// A non-standard break (one that changes letters, rep set) cannot be
	// shown with a soft hyphen alone; the plain vector decides.
	return true;
}

// Copies str and puts a soft hyphen after each allowed break. Only letters and the marks that
// follow them make up a word, so digits, apostrophes and soft hyphens already present end it, and
// the pieces on both sides are looked up separately.
cstring hyphenate_with(patterns* d, const cstring& str)
{
	const std::string text(str.c_str(), static_cast<size_t>(str.length()));
	const std::vector<codepoint> cps = decode(text);
	std::string out;
	// The byte offset up to which text is already in out. If "garden" at offset 0 has a break
	// after code point 2, "gar" and the soft hyphen are written, copied becomes 3, and the last
	// append adds "den".
	size_t copied = 0;
	for (size_t i = 0; i < cps.size();) {
		if (!is_letter(cps[i].c)) {
			++i;
			continue;
		}
		size_t j = i;
		std::vector<UChar32> word;
		while (j < cps.size() && (is_letter(cps[j].c) || is_mark(cps[j].c))) {
			// Only the lookup copy is lower-cased. u_tolower maps one code point to one, so index
			// k in word still matches cps[i + k].
			word.push_back(u_tolower(cps[j].c));
			++j;
		}
		std::vector<bool> brk;
		if (word.size() > 1 && word_breaks(d, word, brk)) {
			for (size_t k = 0; k < word.size(); ++k) {
				if (!brk[k])
					continue;
				const size_t at = static_cast<size_t>(cps[i + k].end);
				out.append(text, copied, at - copied);
				out += "\xC2\xAD";
				copied = at;
			}
		}
		i = j;
	}
	out.append(text, copied, std::string::npos);
	return cstring(out);
}

bool has_letter(const cstring& str)
{
	for (const codepoint& cp : decode(std::string(str.c_str(), static_cast<size_t>(str.length()))))
		if (is_letter(cp.c))
			return true;
	return false;
}

// With a sub-name two keys are entered, "German: Reformed" and "German\: Reformed", but not
// "German" alone. Without one, the plain name is entered, and alsoBare adds the two joined forms
// with nothing after the blank, such as "French: ".
void enter(const cstring& primary, const cstring& sub, const cstring& code, bool alsoBare)
{
	if (sub.empty()) {
		chyphenator::fLanguages[primary] = code;
		if (!alsoBare)
			return;
	}
	chyphenator::fLanguages[primary + ": " + sub] = code;
	chyphenator::fLanguages[primary + "\\: " + sub] = code;
}

} // namespace

ErrorCode chyphenator::register_(const cstring& path)
{
	cfile folder(path);
	cfile languages(path + "/languages.xml");
	// Tested before anything changes, so a failed call leaves the maps and the environment as they
	// were.
	if (!folder.is_folder() || !languages.is_file())
		return kFileNotFound;
	fLanguages.clear();
	::setenv("LIBHYPHENATE_PATH", folder.fullpath().c_str(), 1);

	// The built-in rows go in first, so an entry of languages.xml with the same key replaces the
	// code. Only fLanguages can be changed this way; locales come from the table alone.
	for (const HyphenMap& row : stHyphenMap)
		enter(cstring(row.primary), cstring(row.sub), cstring(row.hy), true);
	for (const MyLocale& row : stMyLocales)
		fLocales[cstring(row.language)] = cstring(row.locale);

	cxmltree t(languages.fullpath(), cxml::kParserDefault);
	t.fQuiet = true;
	t.send("select primary, sub, hyphens node languages.language");
	cstring primary, sub, hyphens;
	t >> primary >> sub >> hyphens;
	// If the query fails, the built-in languages remain and register_ still answers 0.
	if (t.execute(false))
		while (t.fetch())
			enter(primary, sub, hyphens, false);
	return 0;
}

cstring chyphenator::hyphenate_text(const cstring& ilanguage, const cstring& str)
{
	// The length is in bytes, so "Öl" counts as 3. Text without letters returns before the lookup,
	// so a number in an unknown language causes no warning.
	if (ilanguage.empty() || str.length() < 4 || !has_letter(str))
		return str;
	const cstring language = unescape(ilanguage);
	cstring code = fLanguages[language];
	if (code.empty()) {
		// find is used so that a missing fall-back is not entered as an empty one. The code found
		// is not stored for the language, so it is reported again for each further text.
		auto fallback = fLanguages.find(cstring());
		code = fallback == fLanguages.end() ? cstring() : fallback->second;
		show_warning(ilanguage, code);
	}
	if (code.empty())
		return str;
	dictionary* d = get_dictionary(code);
	if (!d->hyphen)
		return str;
	return hyphenate_with(d->hyphen, str);
}

cstring chyphenator::get_locale(const cstring& lang)
{
	// Backslashes are removed here, but the message below quotes the name as it was given.
	const cstring name = remove_backslashes(lang);
	if (name.empty())
		return fLocales[cstring("DEFAULT")];
	// An unknown name is entered with an empty locale, so the test below catches it on later calls
	// too, and the line is printed again.
	cstring locale = fLocales[name];
	if (locale.empty()) {
		std::printf("LOCALE not found for '%s'\n", lang.c_str());
		std::fflush(stdout);
		locale = fLocales[cstring("DEFAULT")];
	}
	return locale;
}

// The answer points into the shared table, so a caller that writes to the row changes it for the
// rest of the run.
chyphenator::MyLocale* chyphenator::get_my_locale(const cstring& lang)
{
	cstring name = remove_backslashes(lang);
	if (name.empty())
		name = "DEFAULT";
	// The "DEFAULT" row matches any name, so it has to stay last: rows placed after it would never
	// be reached.
	for (MyLocale& row : stMyLocales)
		if (name == cstring(row.language) || cstring(row.language) == "DEFAULT")
			return &row;
	return &stMyLocales[sizeof(stMyLocales) / sizeof(stMyLocales[0]) - 1];
}

// h is an hour from 0 to 23: 0 and 11 give the am text, 12 and 23 the pm text. Larger values are
// not wrapped, so 24 gives pm.
cstring chyphenator::get_am_pm(const cstring& lang, int32 h)
{
	MyLocale* row = get_my_locale(lang);
	return cstring(h > 11 ? row->pm : row->am);
}

cstring chyphenator::get_unknown(const cstring& lang) { return cstring(get_my_locale(lang)->unknown); }

cstring chyphenator::get_no_intersections(const cstring& lang)
{
	return cstring(get_my_locale(lang)->no_intersections);
}

cstring chyphenator::get_multiple_intersections(const cstring& lang)
{
	return cstring(get_my_locale(lang)->multiple_intersections);
}

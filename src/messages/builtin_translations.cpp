/*
 * Expands two compact tables into one flat list of key, locale and text rows, which
 * MessageList::load appends to its catalogue after the other sources. Text keys hold their wording
 * directly, while symbolic keys borrow it by naming a text key, and a short list of exceptions is
 * laid over the borrowed wording. build_rows joins these tables one locale at a time, and
 * builtin_translations runs it on the first call and hands out the same vector from then on. The
 * rows carry plain pointers to string literals, so no text is copied or freed here.
 */
#include "messages/builtin_translations.h"

#include <cstring>

namespace {

// A text key with its texts; enEN is also the jaJP text.
struct text_key {
	// find_text_key compares this exactly, so "mitte" and "Mitte" are two rows. The catalogue
	// lookup compares lowered keys instead, and there the two meet and the earlier row answers. A
	// new key that differs from an existing one in case alone is therefore reachable as a twin,
	// but not by a lookup of its own.
	const char* key;
	// In the German word rows this equals the key; in the English phrase rows it is a real
	// translation, as "on overset" gives "bei Übersatz". Umlauts stand here in UTF-8.
	const char* de;
	// Feeds two locale blocks, and a symbolic key doubles that again: changing "yes" in the first
	// row alters the rows "ja" and "k_YES" in both enEN and jaJP, four rows in all.
	const char* en;
	// Also the French text of a symbolic twin, unless kOwnTexts has a frFR row for that symbolic
	// key, as it does for k_FILLPROPORTIONALLY.
	const char* fr;
};

// Row order is kept in the result and decides searches by text, where several keys can share one
// wording. Among the built-in enEN rows, "center" belongs to "mitte", "Mitte", "k_CENTER" and
// "k_CENTERCENTER", and the search answers "mitte" because it comes first. Put a new key after
// those whose answers must not change. Each row added here adds four rows to the built table, one
// for each locale.
const text_key kTextKeys[] = {
	// German words and word groups: the key is the German text.
	{"ja", "ja", "yes", "oui"},
	{"nein", "nein", "no", "non"},
	{"links", "links", "left", "gauche"},
	{"mitte", "mitte", "center", "centré"},
	{"rechts", "rechts", "right", "droite"},
	{"oben", "oben", "top", "haut"},
	{"unten", "unten", "bottom", "bas"},
	{"wahr", "wahr", "true", "vrai"},
	{"falsch", "falsch", "false", "faux"},
	{"genau", "genau", "exactly", "exactement"},
	{"mindestens", "mindestens", "at least", "at least"},
	{"mitte (X)", "mitte (X)", "center (X)", "centré (X)"},
	{"mitte (Y)", "mitte (Y)", "center (Y)", "centré (Y)"},
	{"oben links", "oben links", "top left", "haut gauche"},
	{"oben Mitte", "oben Mitte", "top center", "haut centré"},
	{"oben rechts", "oben rechts", "top right", "haut droite"},
	{"Mitte links", "Mitte links", "center left", "centré gauche"},
	{"Mitte", "Mitte", "center", "centré"},
	{"Mitte rechts", "Mitte rechts", "center right", "centré droite"},
	{"unten links", "unten links", "bottom left", "bas gauche"},
	{"unten Mitte", "unten Mitte", "bottom center", "bas centré"},
	{"unten rechts", "unten rechts", "bottom right", "bas droite"},
	{"kleiner", "kleiner", "less", "moins"},
	{"gleich", "gleich", "equal", "égal"},
	{"groesser", "groesser", "greater", "supérieur"},
	{"Breite", "Breite", "width", "largeur"},
	{"Hoehe", "Hoehe", "height", "hauteur"},
	// English phrases.
	{"Process", "Prozess", "Process", "Processus"},
	{"beginning with", "am Anfang", "beginning with", "commençant par"},
	{"first only", "einmal", "first only", "Seulement le premier"},
	{"All", "Alle", "All", "Tout"},
	{"test", "Test", "Test", "Test"},
	{"unused", "unbenutzt", "unused", "inutilisé"},
	{"[[unused]]", "[[unbenutzt]]", "[[unused]]", "[[inutilisé]]"},
	{"this is only a separator.", "Dies ist nur ein Trenner.", "This is only a separator.",
		"Ceci n'est qu'un séparateur."},
	{"scale text", "Text skalieren", "Scale text", "Mettre le texte à l'échelle"},
	{"scales the text corresponding to the frame's size change.",
		"Skaliert den Text entsprechend der Größenänderung des Rahmens.",
		"Scales the text corresponding to the frame’s size change.",
		"Met le texte à l'échelle selon le changement de taille du bloc."},
	{"factor", "Faktor", "Factor", "Facteur"},
	{"limits", "Limits", "Limits", "Limits"},
	{"on overset", "bei Übersatz", "On overset", "en cas de débordement"},
	{"fit text to frame", "Text an Rahmen anpassen", "Fit text to frame", "Ajuster le texte au bloc"},
	{"fits the text content to the frame.", "Passt den Textinhalt an den Rahmen an.",
		"Fits the text content to the frame.", "Ajuste le contenu du texte au bloc."},
	{"fit", "Einpassen", "fit", "Ajuster"},
	{"fit tables to frame width", "Tabellen an Rahmenbreite anpassen", "Fit tables to frame width",
		"Ajuster les tableaux à la largeur du bloc"},
	{"fits all tables in the frame to the frame's width.", "Passt alle Tabellen im Rahmen an die Rahmenbreite an.",
		"fits all tables in the frame to the frame's width.",
		"Ajuste tous les tableaux du bloc à la largeur du bloc."},
	{"--- image ---", "--- Bild ---", "--- Image ---", "--- Illustration ---"},
	{"scale image", "Bild skalieren", "Scale image", "Mettre l'image à l'échelle"},
	{"scales the image corresponding to the frame's size change.",
		"Skaliert das Bild entsprechend der Größenänderung des Rahmens.",
		"Scales the image corresponding to the frame’s size change.",
		"Met l'image à l'échelle selon le changement de taille du bloc."},
	{"reference", "Referenz", "Reference", "Référence"},
	{"fit image to frame", "Bild an Rahmen anpassen", "Fit image to frame", "Ajuster l'image au bloc"},
	{"fits the image content to the frame.", "Passt den Bildinhalt an den Rahmen an.",
		"Fits the image content to the frame.", "Ajuste le contenu de l'image au bloc."},
	{"proportional", "proportional", "proportional", "proportionnel"},
	{"fill frame", "Rahmen füllen", "Fill Frame", "Remplir le bloc"},
	{"apply areas", "Bereiche anwenden", "Apply Areas", "Appliquer les zones"},
	{"scales and positions the image corresponding to the always- and never-areas.",
		"Skaliert und positioniert das Bild entsprechend den Immer- und Nie-Bereichen.",
		"Scales and positions the image corresponding to the always- and never-areas.",
		"Met à l'échelle et positionne l'image selon les zones toujours et jamais."},
	{"prefer", "bevorzugen", "Prefer", "préférer"},
	{"resize frame", "Rahmengröße ändern", "Resize frame", "Redimensionner le bloc"},
	{"--- frame ---", "--- Rahmen ---", "--- Frame ---", "--- Bloc ---"},
	{"scale frame", "Rahmen skalieren", "Scale frame", "Mettre le bloc à l'échelle"},
	{"scales the frame corresponding to the document's size change.",
		"Skaliert den Rahmen entsprechend der Größenänderung des Dokuments.",
		"Scales the frame corresponding to the document’s size change.",
		"Met le bloc à l'échelle selon le changement de taille du document."},
	{"scale stroke", "Kontur skalieren", "Scale stroke", "Mettre le contour à l'échelle"},
	{"fit frame to content", "Rahmen an Inhalt anpassen", "Fit frame to content", "Ajuster le bloc au contenu"},
	{"fits the frame to its content.", "Passt den Rahmen an seinen Inhalt an.", "Fits the frame to its content.",
		"Ajuste le bloc à son contenu."},
	{"constant width", "konstante Breite", "Constant width", "largeur constante"},
	{"hold frame", "Rahmen halten", "Hold Frame", "Maintenir le bloc"},
	{"holds the frame in relation to the page.", "Hält den Rahmen in Bezug zur Seite.",
		"Holds the frame in relation to the page.", "Maintient le bloc par rapport à la page."},
	{"direction", "Richtung", "Direction", "Sens"},
	{"extend to bleed", "Anschnitt anfügen", "Extend to bleed", "étendre au fond perdu"},
	{"extends the frame into the bleed area.", "Erweitert den Rahmen in den Anschnittsbereich",
		"Extends the frame into the bleed area.", "étendre au fond perdu"},
	{"over spine", "über den Bund", "Over spine", "sur le dos"},
	{"slack", "Toleranz", "Slack", "Slack"},
	{"match page margins", "Seitenränder anpassen", "Match page margins", "Faire correspondre les marges de la page"},
	{"matches one or all page margin to a given page margin.",
		"Passt einen oder alle Seitenränder an einen vorgegebenen Seitenrand an.",
		"Matches one or all page margin to a given page margin.", "Faire correspondre les marges de la page"},
	{"match", "Angleichen", "Match", "Correspondre"},
	{"row (0=all)", "Spalte (0:alle)", "row (0:all)", "colonne (0:tout)"},
	{"justify paragraphs", "Absätze ausrichten", "Justify paragraphs", "Justifier les paragraphes"},
	{"fill proportionally", "Proportional füllen", "Fill proportionally", "remplir proportionnellement"},
	{"justify", "Blocksatz", "Justify", "Justifier"},
	{"leave untouched", "unverändert lassen", "Leave untouched", "laisser intact"},
	{"use document image intent", "Bildpriorität des Dokuments verwenden", "Use Document Image Intent",
		"Utiliser le rendu d'image du document"},
	{"perceptual (images)", "Perzeptiv (Bilder)", "Perceptual (Images)", "Perceptif (images)"},
	{"saturation (graphics)", "Sättigung (Grafiken)", "Saturation (Graphics)", "Saturation (graphiques)"},
	{"relative colorimetric", "Relativ farbmetrisch", "Relative colorimetric", "Colorimétrie relative"},
	{"absolute colorimetric", "Absolut farbmetrisch", "Absolute colorimetric", "Colorimétrie absolue"},
	{"no extras", "keine Extras", "No extras", "pas d'extras"},
	{"uniform rows", "einheitliche Zeilen", "Uniform rows", "rangées uniformes"},
	{"copy cell properties", "Zelleigenschaften kopieren", "Copy cell properties", "Copier les propriétés des cellules"},
	{"frame only", "nur Rahmen", "frame only", "bloc seulement"},
	{"text only", "nur Text", "text only", "texte seulement"},
	{"Document", "Dokument", "Document", "Document"},
	{"Publication", "Publikation", "Publication", "Publication"},
	{"Publicationtype", "Publikationstyp", "Publicationtype", "Type de publication"},
	{"Ignore", "Ignorieren", "Ignore", "Ignorer"},
	{"Prefer latest", "Letze bevorzugen", "Prefer latest", "Préfère"},
	{"File", "Datei", "File", "Fichier"},
	{"embedded", "eingebettet", "embedded", "ancré"},
	{"Frame", "Rahmen", "Frame", "Bloc"},
	{"Image", "Bild", "Image", "Image"},
	{"fit to frame width", "an Rahmenbreite anpassen", "fit to frame width", "ajuster à la hauteur du cadre"},
	{"fit to frame height", "an Rahmenhöhe anpassen", "fit to frame height", "ajuster à la largeur du cadre"},
	{"fit to better side", "an bessere Seite anpassen", "fit to better side", "s'adapter à une meilleure page"},
};

// A symbolic key and the text key whose texts it carries.
struct symbolic_key {
	// Compared exactly with the keys in kOwnTexts, so renaming a symbolic key here also means
	// renaming its rows there; otherwise it falls back to the wording of its twin.
	const char* key;
	// Must spell a key of kTextKeys exactly, case included: k_CENTER names "mitte" and
	// k_CENTERCENTER names "Mitte", which are different rows. It names the key, not the English
	// wording, so k_SMALLER points to "kleiner" and not to "less". Nothing checks the spelling at
	// build time; an unknown twin shows up as an empty text.
	const char* twin;
};

// These rows follow the text keys in each locale block, so a search by text prefers the text key:
// among the built-in rows, "oui" leads to "ja" and not to "k_YES". A symbolic key is the answer
// where its wording is its own, as "Dernière préférence" leads to "k_PREFERLATEST".
const symbolic_key kSymbolicKeys[] = {
	{"k_YES", "ja"}, {"k_NO", "nein"}, {"k_LEFT", "links"}, {"k_CENTER", "mitte"}, {"k_RIGHT", "rechts"},
	{"k_TOP", "oben"}, {"k_BOTTOM", "unten"}, {"k_TRUE", "wahr"}, {"k_FALSE", "falsch"},
	{"k_EXACTLY", "genau"}, {"k_ATLEAST", "mindestens"}, {"k_CENTERX", "mitte (X)"},
	{"k_CENTERY", "mitte (Y)"}, {"k_TOPLEFT", "oben links"}, {"k_TOPCENTER", "oben Mitte"},
	{"k_TOPRIGHT", "oben rechts"}, {"k_CENTERLEFT", "Mitte links"}, {"k_CENTERCENTER", "Mitte"},
	{"k_CENTERRIGHT", "Mitte rechts"}, {"k_BOTTOMLEFT", "unten links"}, {"k_BOTTOMCENTER", "unten Mitte"},
	{"k_BOTTOMRIGHT", "unten rechts"}, {"k_SMALLER", "kleiner"}, {"k_EQUAL", "gleich"},
	{"k_GREATER", "groesser"}, {"k_WIDTH", "Breite"}, {"k_HEIGHT", "Hoehe"}, {"k_TEST", "test"},
	{"k_UNUSED", "unused"}, {"k_UNUSEDBRACKETS", "[[unused]]"}, {"k_ONLYASEPERATOR", "this is only a separator."},
	{"k_SCALETEXT", "scale text"},
	{"k_SCALETEXTTOFRAME", "scales the text corresponding to the frame's size change."},
	{"k_FACTOR", "factor"}, {"k_LIMITS", "limits"}, {"k_ONOVERSET", "on overset"},
	{"k_FITTEXTTOTFRAME", "fit text to frame"}, {"k_FITTEXTCONTENTTOFRAME", "fits the text content to the frame."},
	{"k_FIT", "fit"}, {"k_FITTABLESTOFRAMEWIDTH", "fit tables to frame width"},
	{"k_FITTABLESTOFRAMEWIDTHLONG", "fits all tables in the frame to the frame's width."},
	{"k_IMAGESEPERATOR", "--- image ---"}, {"k_SCALEIMAGE", "scale image"},
	{"k_SCALEIMAGETOFRAME", "scales the image corresponding to the frame's size change."},
	{"k_REFERENCE", "reference"}, {"k_FITIMAGETOFRAME", "fit image to frame"},
	{"k_FITIMAGECONTENTTOFRAME", "fits the image content to the frame."}, {"k_PROPORTIONAL", "proportional"},
	{"k_FILLFRAME", "fill frame"}, {"k_APPLYAREAS", "apply areas"},
	{"k_IMAGETOALWAYSNEVERAREAS", "scales and positions the image corresponding to the always- and never-areas."},
	{"k_PREFER", "prefer"}, {"k_RESIZEFRAME", "resize frame"}, {"k_FRAMESEPERATOR", "--- frame ---"},
	{"k_SCALEFRAME", "scale frame"},
	{"k_SCALEFRAMETODOCSIZECHANGE", "scales the frame corresponding to the document's size change."},
	{"k_SCALESTROKE", "scale stroke"}, {"k_FITFRAMETOCONTENT", "fit frame to content"},
	{"k_FITFRAMETOCONTENTLONG", "fits the frame to its content."}, {"k_CONSTANTWIDTH", "constant width"},
	{"k_HOLDFRAME", "hold frame"}, {"k_HOLDFRAMERELATIVETOPAGE", "holds the frame in relation to the page."},
	{"k_DIRECTION", "direction"}, {"k_EXTENDTOBLEED", "extend to bleed"},
	{"k_EXTENDFRAMETOBLEED", "extends the frame into the bleed area."}, {"k_OVERSPINE", "over spine"},
	{"k_SLACK", "slack"}, {"k_MATCHPAGEMARGINS", "match page margins"},
	{"k_MATCHPAGEMARGINSLONG", "matches one or all page margin to a given page margin."}, {"k_MATCH", "match"},
	{"k_ROWZEROALL", "row (0=all)"}, {"k_JUSTIFYPARAGRAPHS", "justify paragraphs"},
	{"k_FILLPROPORTIONALLY", "fill proportionally"}, {"k_JUSTIFY", "justify"},
	{"k_LEAVEUNTOUCHED", "leave untouched"}, {"k_USEDOCIMAGEINTENT", "use document image intent"},
	{"k_PERCEPTUALIMAGES", "perceptual (images)"}, {"k_SATURATIONGRAPHICS", "saturation (graphics)"},
	{"k_RELATIVCOLORIMETRIC", "relative colorimetric"}, {"k_ABSOLUTECOLORIMETRIC", "absolute colorimetric"},
	{"k_NOEXTRAS", "no extras"}, {"k_UNIFORMROWS", "uniform rows"}, {"k_COPYCELLPROPERTIES", "copy cell properties"},
	{"k_FRAMEONLY", "frame only"}, {"k_TEXTONLY", "text only"}, {"k_DOCUMENT", "Document"},
	{"k_PUBLICATION", "Publication"}, {"k_PUBLICATIONTYPE", "Publicationtype"}, {"k_IGNORE", "Ignore"},
	{"k_PREFERLATEST", "Prefer latest"}, {"k_FILE", "File"}, {"k_EMBEDDED", "embedded"}, {"k_FRAME", "Frame"},
	{"k_IMAGE", "Image"},
};

// The symbolic rows whose text differs from their twin's.
const builtin_translation kOwnTexts[] = {
	{"k_PREFERLATEST", "deDE", "Letzte bevorzugen"},
	{"k_PREFERLATEST", "frFR", "Dernière préférence"},
	{"k_FILLPROPORTIONALLY", "frFR", "Remplir proportionnel"},
};

// The position of a name is the block number that text_in receives, so the order here and the
// tests there must change together; swapping two names would file texts under the wrong language.
// Each name must also be known to MessageList::LocaleString2Index, since load uses the index of
// these rows without comparing it with kLocale_Max.
const char* const kLocales[] = {"deDE", "enEN", "frFR", "jaJP"};

// The text of a text key in the locale block b (0 deDE, 1 enEN, 2 frFR, 3 jaJP).
const char* text_in(const text_key& t, int b)
{
	// Blocks 1 and 3 both end at the English text, as would any other number. For the row "ja" the
	// blocks 0 to 3 give "ja", "yes", "oui" and "yes".
	return b == 0 ? t.de : b == 2 ? t.fr : t.en;
}

// Scans the table from the top with a case-sensitive comparison and returns a pointer into the
// static table, which the caller must not free and may keep.
const text_key* find_text_key(const char* key)
{
	for (const text_key& t : kTextKeys)
		if (std::strcmp(t.key, key) == 0)
			return &t;
	// Null means that no row has this key; build_rows checks for it before reading a text.
	return nullptr;
}

// Builds the whole table in one pass per locale. Traced for k_PREFERLATEST in block 2: its twin
// "Prefer latest" gives "Préfère", then the frFR row of kOwnTexts replaces it with "Dernière
// préférence". In block 1 no own row matches, so the twin's "Prefer latest" stays.
std::vector<builtin_translation> build_rows()
{
	std::vector<builtin_translation> rows;
	// The bound must equal the number of names in kLocales. The locale is the outer loop, which
	// keeps the rows of one locale together and repeats the same key order in each block.
	for (int b = 0; b < 4; ++b) {
		// Text keys go in ahead of the symbolic ones, because a search by text takes the first
		// built-in match and should name the text key where both share a wording.
		for (const text_key& t : kTextKeys)
			rows.push_back({t.key, kLocales[b], text_in(t, b)});
		for (const symbolic_key& s : kSymbolicKeys) {
			// The twin does not depend on the locale; only the text picked from it does. The
			// repeated scan costs little, as the table is built a single time.
			const text_key* twin = find_text_key(s.twin);
			// An unknown twin yields an empty literal and not a null pointer, so load can make a
			// string from the text of every row.
			const char* text = twin ? text_in(*twin, b) : "";
			// Runs after the twin's text is chosen, so an own text takes precedence over it. Key
			// and locale must both match; k_FILLPROPORTIONALLY has an own text in frFR alone and
			// keeps the twin's wording in the other three blocks. The loop does not stop at a hit,
			// so if two rows had the same key and locale the later one would count.
			for (const builtin_translation& own : kOwnTexts)
				if (std::strcmp(own.key, s.key) == 0 && std::strcmp(own.locale, kLocales[b]) == 0)
					text = own.text;
			// The row stores the symbolic key with the chosen text and leaves no trace of the
			// twin, so readers of the table cannot tell borrowed wording from own wording.
			rows.push_back({s.key, kLocales[b], text});
		}
	}
	return rows;
}

}  // namespace

// The language guarantees that the static is initialised once even when several threads make the
// first call together; the others wait for it. The vector is not changed afterwards, so the
// reference, its elements and their pointers may be kept for the rest of the process.
const std::vector<builtin_translation>& builtin_translations()
{
	// Built once and never destroyed: a lookup made while the process ends
	// (from another object's destructor) still finds the rows.
	static const std::vector<builtin_translation>* rows = new std::vector<builtin_translation>(build_rows());
	return *rows;
}

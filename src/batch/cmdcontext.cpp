// CmdContext: see cmdcontext.h.

#include "batch/cmdcontext.h"

#include <cstring>

#include "base/corestate.h"
#include "base/wordvalues.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "edit/document/docscript.h"
#include "edit/frame/frameref.h"
#include "edit/item/itemscript.h"
#include "items/chierarchy.h"
#include "items/itemvisibility.h"
#include "services/docregistry.h"

// Holds the options of a batch call as typed values and answers questions about them. The table
// maps each option name to one id, or to a first and last id, and to a type; parseOptions splits
// the option text, looks each name up here and stores the values, and apply_parsed then derives
// the page scope, document ID and hidden layers. The values are heap objects behind untyped
// pointers, and optionTypes tells the getters and the delete code what each one is. Scope tests
// rely on the hidden layers and the visibility flag, so they belong after parsing.
const CmdContext::OptionInfo CmdContext::gOptionInfos[] = {
	{"userdata", CmdContext::kSessionUserData, CmdContext::kAtomic, CmdContext::kString},
	{"size", CmdContext::kDocumentWidth, CmdContext::kDocumentHeight, CmdContext::kDoubleList},
	{"width", CmdContext::kDocumentWidth, CmdContext::kAtomic, CmdContext::kDouble},
	{"height", CmdContext::kDocumentHeight, CmdContext::kAtomic, CmdContext::kDouble},
	{"margin", CmdContext::kDocumentMarginTop, CmdContext::kDocumentMarginOutsideRight, CmdContext::kDouble},
	{"margin-top", CmdContext::kDocumentMarginTop, CmdContext::kAtomic, CmdContext::kDouble},
	{"margin-bottom", CmdContext::kDocumentMarginBottom, CmdContext::kAtomic, CmdContext::kDouble},
	{"margin-left", CmdContext::kDocumentMarginInsideLeft, CmdContext::kAtomic, CmdContext::kDouble},
	{"margin-right", CmdContext::kDocumentMarginOutsideRight, CmdContext::kAtomic, CmdContext::kDouble},
	{"margin-outer", CmdContext::kDocumentMarginInsideLeft, CmdContext::kAtomic, CmdContext::kDouble},
	{"margin-inner", CmdContext::kDocumentMarginOutsideRight, CmdContext::kAtomic, CmdContext::kDouble},
	{"margin-insideleft", CmdContext::kDocumentMarginInsideLeft, CmdContext::kAtomic, CmdContext::kDouble},
	{"margin-outsideright", CmdContext::kDocumentMarginOutsideRight, CmdContext::kAtomic, CmdContext::kDouble},
	{"bleed", CmdContext::kDocumentBleedTop, CmdContext::kDocumentBleedOutsideRight, CmdContext::kDouble},
	{"bleed-top", CmdContext::kDocumentBleedTop, CmdContext::kAtomic, CmdContext::kDouble},
	{"bleed-bottom", CmdContext::kDocumentBleedBottom, CmdContext::kAtomic, CmdContext::kDouble},
	{"bleed-left", CmdContext::kDocumentBleedInsideLeft, CmdContext::kAtomic, CmdContext::kDouble},
	{"bleed-right", CmdContext::kDocumentBleedOutsideRight, CmdContext::kAtomic, CmdContext::kDouble},
	{"bleed-outer", CmdContext::kDocumentBleedInsideLeft, CmdContext::kAtomic, CmdContext::kDouble},
	{"bleed-inner", CmdContext::kDocumentBleedOutsideRight, CmdContext::kAtomic, CmdContext::kDouble},
	{"bleed-insideleft", CmdContext::kDocumentBleedInsideLeft, CmdContext::kAtomic, CmdContext::kDouble},
	{"bleed-outsideright", CmdContext::kDocumentBleedOutsideRight, CmdContext::kAtomic, CmdContext::kDouble},
	{"slug", CmdContext::kDocumentSlugTop, CmdContext::kDocumentSlugOutsideRight, CmdContext::kDouble},
	{"slug-top", CmdContext::kDocumentSlugTop, CmdContext::kAtomic, CmdContext::kDouble},
	{"slug-bottom", CmdContext::kDocumentSlugBottom, CmdContext::kAtomic, CmdContext::kDouble},
	{"slug-left", CmdContext::kDocumentSlugInsideLeft, CmdContext::kAtomic, CmdContext::kDouble},
	{"slug-right", CmdContext::kDocumentSlugOutsideRight, CmdContext::kAtomic, CmdContext::kDouble},
	{"slug-outer", CmdContext::kDocumentSlugInsideLeft, CmdContext::kAtomic, CmdContext::kDouble},
	{"slug-inner", CmdContext::kDocumentSlugOutsideRight, CmdContext::kAtomic, CmdContext::kDouble},
	{"slug-insideleft", CmdContext::kDocumentSlugInsideLeft, CmdContext::kAtomic, CmdContext::kDouble},
	{"slug-outsideright", CmdContext::kDocumentSlugOutsideRight, CmdContext::kAtomic, CmdContext::kDouble},
	{"offset", CmdContext::kOffsetX, CmdContext::kOffsetY, CmdContext::kDoubleList},
	{"offset-x", CmdContext::kOffsetX, CmdContext::kAtomic, CmdContext::kDouble},
	{"offset-y", CmdContext::kOffsetY, CmdContext::kAtomic, CmdContext::kDouble},
	{"scale", CmdContext::kScaleX, CmdContext::kScaleY, CmdContext::kDoubleList},
	{"scale-x", CmdContext::kScaleX, CmdContext::kAtomic, CmdContext::kDouble},
	{"scale-y", CmdContext::kScaleY, CmdContext::kAtomic, CmdContext::kDouble},
	{"xmlversion", CmdContext::kXMLVersion, CmdContext::kAtomic, CmdContext::kDouble},
	{"content", CmdContext::kExportFormat, CmdContext::kAtomic, CmdContext::kString},
	{"svg", CmdContext::kExportSVG, CmdContext::kExportSVGCell, CmdContext::kString},
	{"svg-group", CmdContext::kExportSVGGroup, CmdContext::kAtomic, CmdContext::kString},
	{"svg-frame", CmdContext::kExportSVGFrame, CmdContext::kAtomic, CmdContext::kString},
	{"svg-text", CmdContext::kExportSVGText, CmdContext::kAtomic, CmdContext::kString},
	{"svg-cell", CmdContext::kExportSVGCell, CmdContext::kAtomic, CmdContext::kString},
	{"placeholders", CmdContext::kExportPlaceholders, CmdContext::kAtomic, CmdContext::kString},
	{"greek-below", CmdContext::kGreekBelow, CmdContext::kAtomic, CmdContext::kDouble},
	{"xmlschema", CmdContext::kXMLUseSchema, CmdContext::kAtomic, CmdContext::kString},
	{"xmlindent", CmdContext::kXMLIndent, CmdContext::kAtomic, CmdContext::kString},
	{"eval-sync", CmdContext::kPlaceholderEvalSync, CmdContext::kAtomic, CmdContext::kString},
	{"mark-changes", CmdContext::kPlaceholderMarkChanges, CmdContext::kAtomic, CmdContext::kString},
	{"snap-to-grid", CmdContext::kSnapToGrid, CmdContext::kAtomic, CmdContext::kString},
	{"snap-to-template", CmdContext::kSnapToTemplate, CmdContext::kAtomic, CmdContext::kString},
	{"layer", CmdContext::kLayer, CmdContext::kAtomic, CmdContext::kString},
	{"combine-groups", CmdContext::kCombineGroups, CmdContext::kAtomic, CmdContext::kString},
	{"move-relative", CmdContext::kMoveRelative, CmdContext::kAtomic, CmdContext::kString},
	{"move-absolute", CmdContext::kMoveAbsolute, CmdContext::kAtomic, CmdContext::kString},
	{"oversets", CmdContext::kOversets, CmdContext::kAtomic, CmdContext::kString},
	{"transparency", CmdContext::kTransparency, CmdContext::kAtomic, CmdContext::kString},
	{"quality", CmdContext::kQuality, CmdContext::kAtomic, CmdContext::kString},
	{"encoding", CmdContext::kEncoding, CmdContext::kAtomic, CmdContext::kString},
	{"color-space", CmdContext::kColorSpace, CmdContext::kAtomic, CmdContext::kString},
	{"antialiasing", CmdContext::kAntiAliasing, CmdContext::kAtomic, CmdContext::kString},
	{"fullres", CmdContext::kFullRes, CmdContext::kAtomic, CmdContext::kString},
	{"add-alpha", CmdContext::kAddAlpha, CmdContext::kAtomic, CmdContext::kString},
	{"palette", CmdContext::kPalette, CmdContext::kAtomic, CmdContext::kString},
	{"interlaced", CmdContext::kInterlaced, CmdContext::kAtomic, CmdContext::kString},
	{"format", CmdContext::kImageFormat, CmdContext::kAtomic, CmdContext::kString},
	{"pages", CmdContext::kPages, CmdContext::kAtomic, CmdContext::kLong},
	{"pages-per-spread", CmdContext::kPagesPerSpread, CmdContext::kAtomic, CmdContext::kLong},
	{"layers", CmdContext::kLayerList, CmdContext::kAtomic, CmdContext::kString},
	{"visible", CmdContext::kVisible, CmdContext::kAtomic, CmdContext::kString},
	{"extract", CmdContext::kPreviewExtract, CmdContext::kAtomic, CmdContext::kString},
	{"resolution", CmdContext::kResolution, CmdContext::kAtomic, CmdContext::kDouble},
	{"scope", CmdContext::kScope, CmdContext::kAtomic, CmdContext::kString},
	{"delete-empty-spreads", CmdContext::kDeleteEmptySpreads, CmdContext::kAtomic, CmdContext::kString},
	{"reshuffle", CmdContext::kReshuffle, CmdContext::kAtomic, CmdContext::kString},
	{"compression", CmdContext::kCompression, CmdContext::kAtomic, CmdContext::kLong},
	{"documentId", CmdContext::kDocumentID, CmdContext::kAtomic, CmdContext::kString},
	{"calc-sizes", CmdContext::kCalcSizes, CmdContext::kCalcSizesAbsolute, CmdContext::kString},
	{"calc-sizes-rel", CmdContext::kCalcSizesRelative, CmdContext::kAtomic, CmdContext::kString},
	{"calc-sizes-abs", CmdContext::kCalcSizesAbsolute, CmdContext::kAtomic, CmdContext::kString},
	{"size-checktrans", CmdContext::kSizeCheckTrans, CmdContext::kAtomic, CmdContext::kString},
	{"size-checkmargins", CmdContext::kSizeCheckMargins, CmdContext::kAtomic, CmdContext::kString},
	{"size-allowholes", CmdContext::kSizeAllowHoles, CmdContext::kAtomic, CmdContext::kString},
	{"size-useclips", CmdContext::kSizeUseClip, CmdContext::kAtomic, CmdContext::kString},
	{"subgroups", CmdContext::kSubgroups, CmdContext::kAtomic, CmdContext::kString},
	{"image-pos", CmdContext::kImagePos, CmdContext::kAtomic, CmdContext::kString},
	{"image-scale", CmdContext::kImageScale, CmdContext::kAtomic, CmdContext::kString},
	{"swf-page-transition", CmdContext::kSWFPageTransition, CmdContext::kAtomic, CmdContext::kString},
	{"swf-text-export", CmdContext::kSWFTextExport, CmdContext::kAtomic, CmdContext::kString},
	{"swf-jpg-quality", CmdContext::kSWFJPGQuality, CmdContext::kAtomic, CmdContext::kString},
	{"swf-raster-resolution", CmdContext::kSWFRasterResolution, CmdContext::kAtomic, CmdContext::kLong},
	{"swf-curve-quality", CmdContext::kSWFCurveQuality, CmdContext::kAtomic, CmdContext::kLong},
	{"swf-rasterize-pages", CmdContext::kSWFRasterizePage, CmdContext::kAtomic, CmdContext::kString},
	{"swf-raster-compression", CmdContext::kSWFRasterCompression, CmdContext::kAtomic, CmdContext::kString},
	{"build-prescript", CmdContext::kPreScriptID, CmdContext::kAtomic, CmdContext::kLong},
	{"build-pageitem", CmdContext::kPageItem, CmdContext::kAtomic, CmdContext::kLong},
	{"prefer-existing-pages", CmdContext::kPreferExistingPages, CmdContext::kAtomic, CmdContext::kString},
	{"prefer-default-pageitem", CmdContext::kPreferDefaultPageitem, CmdContext::kAtomic, CmdContext::kString},
	{"skip-empty-templates", CmdContext::kSkipEmptyTemplates, CmdContext::kAtomic, CmdContext::kString},
	{"auto-detect-type", CmdContext::kAutoDetectType, CmdContext::kAtomic, CmdContext::kString},
	{"apply-master", CmdContext::kApplyMaster, CmdContext::kAtomic, CmdContext::kString},
	{"apply-following", CmdContext::kApplyFollowing, CmdContext::kAtomic, CmdContext::kString},
	{"internal-2ndrun", CmdContext::kInternal2ndRun, CmdContext::kAtomic, CmdContext::kString},
	{"check-pagetype", CmdContext::kCheckPageType, CmdContext::kAtomic, CmdContext::kString},
	{"session", CmdContext::kSessionID, CmdContext::kAtomic, CmdContext::kString},
	{"size-ignore-overlaps", CmdContext::kIgnoreOverlaps, CmdContext::kAtomic, CmdContext::kString},
	{"auto-load", CmdContext::kAutoLoad, CmdContext::kAtomic, CmdContext::kString},
	{"localize-masteritems", CmdContext::kLocalizeMasteritems, CmdContext::kAtomic, CmdContext::kString},
	{"visibility", CmdContext::kVisibility, CmdContext::kAtomic, CmdContext::kString},
	{"page-scope", CmdContext::kPageScope, CmdContext::kAtomic, CmdContext::kString},
	{"allow-doubles", CmdContext::kAllowDoubles, CmdContext::kAtomic, CmdContext::kString},
	{"hide-manual-groups", CmdContext::kHideManualGroups, CmdContext::kAtomic, CmdContext::kString},
	{"preserve-manual-groups", CmdContext::kPreserveManualGroups, CmdContext::kAtomic, CmdContext::kString},
	{"rotate", CmdContext::kRotateAngle, CmdContext::kAtomic, CmdContext::kDouble},
	{"reference-x", CmdContext::kRotateRefX, CmdContext::kAtomic, CmdContext::kDouble},
	{"reference-y", CmdContext::kRotateRefY, CmdContext::kAtomic, CmdContext::kDouble},
	{"build-snippet-matches", CmdContext::kSnippetMatches, CmdContext::kAtomic, CmdContext::kString},
	{"build-snippet-basefolder", CmdContext::kSnippetsBasefolder, CmdContext::kAtomic, CmdContext::kString},
	{"package-format", CmdContext::kPackageFormat, CmdContext::kAtomic, CmdContext::kString},
	{"package-fonts", CmdContext::kPackageFonts, CmdContext::kAtomic, CmdContext::kString},
	{"package-images", CmdContext::kPackageImages, CmdContext::kAtomic, CmdContext::kString},
	{"package-color-profiles", CmdContext::kPackageColorProfiles, CmdContext::kAtomic, CmdContext::kString},
	{"package-hidden-layers", CmdContext::kPackageHiddenLayers, CmdContext::kAtomic, CmdContext::kString},
	{"package-ignore-errors", CmdContext::kPackageIgnoreErrors, CmdContext::kAtomic, CmdContext::kString},
	{"package-report", CmdContext::kPackageReport, CmdContext::kAtomic, CmdContext::kString},
	{"package-include-idml", CmdContext::kPackageIDML, CmdContext::kAtomic, CmdContext::kString},
	{"package-include-pdf", CmdContext::kPackagePDF, CmdContext::kAtomic, CmdContext::kString},
	{"package-pdf-profile", CmdContext::kPackagePDFProfile, CmdContext::kAtomic, CmdContext::kString},
	{"package-folder-name", CmdContext::kPackageFolderName, CmdContext::kAtomic, CmdContext::kString},
	{"x", CmdContext::kCoordinateX, CmdContext::kAtomic, CmdContext::kDouble},
	{"y", CmdContext::kCoordinateY, CmdContext::kAtomic, CmdContext::kDouble},
	{"page-num", CmdContext::kPageNum, CmdContext::kAtomic, CmdContext::kLong},
	{"transparent-session", CmdContext::kTransparentSession, CmdContext::kAtomic, CmdContext::kString},
	{"package-document-name", CmdContext::kPackageDocumentName, CmdContext::kAtomic, CmdContext::kString},
	{"playback", CmdContext::kPlaybackType, CmdContext::kAtomic, CmdContext::kString},
	{"immediate", CmdContext::kCloseDocImmediate, CmdContext::kAtomic, CmdContext::kString},
	{"require-native", CmdContext::kRequireNativeDocVersion, CmdContext::kAtomic, CmdContext::kString},
	{"require-indd", CmdContext::kRequireInddDocument, CmdContext::kAtomic, CmdContext::kString},
	{"auto-convert", CmdContext::kAutoDocumentConversion, CmdContext::kAtomic, CmdContext::kString},
	{"reference-point", CmdContext::kReferencePoint, CmdContext::kAtomic, CmdContext::kString},
	{"playback-path", CmdContext::kPlaybackPath, CmdContext::kAtomic, CmdContext::kString},
	{"publicationId", CmdContext::kPublicationId, CmdContext::kAtomic, CmdContext::kString},
	{"publication-list", CmdContext::kPublicationList, CmdContext::kAtomic, CmdContext::kString},
	{"destination-path", CmdContext::kDestinationPath, CmdContext::kAtomic, CmdContext::kString},
	{"xml-attributes", CmdContext::kXmlAttributes, CmdContext::kAtomic, CmdContext::kString},
	{"crop", CmdContext::kCrop, CmdContext::kAtomic, CmdContext::kString},
	{nullptr, CmdContext::kAtomic, CmdContext::kAtomic, CmdContext::kString},
};

namespace {

// Lists the blanks itself, so the result depends on neither the locale nor the sign of char.
bool is_separator(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The layer of exactly that name among the document's layers; UID 0.
UID layer_named(cdocument* doc, const cstring& name)
{
	// Searches all layers from index 0, unlike the loops below that start at 1. With two layers of
	// the same name the first one wins.
	const int32 n = doc->count_layer();
	for (int32 i = 0; i < n; ++i) {
		const UID uid = doc->get_nth_layer(i);
		int32 index = -1;
		if (clayer* layer = doc->find_layer(uid, &index); layer && layer->fName == name)
			return uid;
	}
	return kInvalidUID;
}

// Only writes to the log. The callers then give up on the option without reporting an error.
void log_invalid_range(const CmdContext::OptionInfo& info)
{
	wlog("Invalid option range %d .. %d", static_cast<int>(info.idFirst), static_cast<int>(info.idLast));
}

}  // namespace

// Sets the target as a reference; targetID keeps the default of its declaration.
CmdContext::CmdContext(const UIDRef& docRef_, const UIDRef& targetRef_, Scope scope_)
	: docRef(docRef_), targetRef(targetRef_), scope(scope_)
{
	init();
}

// Sets the target as a number; here targetRef is the one that keeps its default.
CmdContext::CmdContext(const UIDRef& docRef_, int32 targetID_, Scope scope_)
	: docRef(docRef_), targetID(targetID_), scope(scope_)
{
	init();
}

// The context owns its option values, so they are freed with it.
CmdContext::~CmdContext() { clear(); }

// The pointers have to be nulled before the first setValue, because that deletes whatever the slot
// holds. The XML version is set from the start, so isOptionSet is true for it and a getter's
// default is not used until the value is deleted.
void CmdContext::init()
{
	for (int i = 0; i < kOptionCount; ++i) {
		parsedOptions[i] = nullptr;
		optionTypes[i] = kString;
	}
	setValue(kXMLVersion, kDouble, "3.1");
}

// Frees the values only. The option text, the hidden layers and the page scope stay, and the
// initial XML version is not put back.
void CmdContext::clear()
{
	for (int i = 0; i < kOptionCount; ++i)
		deleteOptionValue(static_cast<OptionID>(i));
}

// Frees one value and empties its slot, so a second call does nothing. An id out of range is
// ignored.
void CmdContext::deleteOptionValue(OptionID id)
{
	if (id < 0 || id >= kOptionCount || !parsedOptions[id])
		return;
	// A void pointer cannot be deleted as such, so the recorded type has to match the object. That
	// is why optionTypes may change only after the old value is gone.
	switch (optionTypes[id]) {
	case kLong:
		delete static_cast<SInt64*>(parsedOptions[id]);
		break;
	case kDouble:
		delete static_cast<double*>(parsedOptions[id]);
		break;
	default:
		delete static_cast<cstring*>(parsedOptions[id]);
		break;
	}
	parsedOptions[id] = nullptr;
}

// Just keeps the text and always returns 0; nothing is parsed until parseOptions is called.
ErrorCode CmdContext::validateRequest(const cstring& input)
{
	options = input;
	return 0;
}

// Splits the text into name:value parts at semicolons outside quotes. For size:100 200;layer:"a;b"
// the parts are size with 100 200 and layer with a;b. Options named again replace their old value,
// options not named keep theirs, and the result is always 0.
ErrorCode CmdContext::parseOptions()
{
	const std::string& text = options;
	size_t start = 0;
	bool quoted = false;
	// Runs one step past the last character, so the final part is closed without a semicolon
	// behind it.
	for (size_t i = 0; i <= text.size(); ++i) {
		const bool end = i == text.size();
		// The quote only switches the state and stays in the part; it is removed from the value
		// further down. After an unclosed quote, the rest of the text belongs to one part.
		if (!end && text[i] == '"')
			quoted = !quoted;
		if (!end && (text[i] != ';' || quoted))
			continue;
		const std::string segment = text.substr(start, i - start);
		start = i + 1;
		// Only the first colon separates, so a value may contain colons itself, as a path with a
		// drive letter does. A part without a colon is skipped.
		const size_t colon = segment.find(':');
		if (segment.empty() || colon == std::string::npos)
			continue;
		std::string value = segment.substr(colon + 1);
		// Cuts off the first and the last character: the four characters "ab" with their quotes
		// become ab. A lone quote gives an empty value.
		if (!value.empty() && value[0] == '"')
			value = value.size() > 1 ? value.substr(1, value.size() - 2) : std::string();
		// Names must match exactly, blanks and case included. An unknown name is passed over
		// without a log entry.
		if (const OptionInfo* info = find_option(segment.substr(0, colon)))
			setValue(*info, value);
	}
	// Has to wait until all parts are stored, since it reads several options together and their
	// order in the text is free.
	apply_parsed();
	return 0;
}

void CmdContext::apply_parsed()
{
	const cstring scopeText = getOptionStringValue(kPageScope, "ALL").toupper();
	// Any other word, ALL included, leaves pageScope as it was.
	if (scopeText == "MASTER")
		pageScope = kMasterPages;
	else if (scopeText == "REGULAR")
		pageScope = kRegularPages;
	documentID = getOptionStringValue(kDocumentID, "");

	cdocument* doc = document::doc_of(docRef);
	// Without a document the page scope and the document ID are still set; the layer options are
	// not applied.
	if (!doc)
		return;
	// Starts a fresh list, so parsing again drops the changes of an earlier layer list before the
	// new one is applied.
	hiddenLayers = UIDList(docRef.fDB);
	const int32 n = doc->count_layer();
	// The layer at index 0 is left out, so it does not get into the list here even when it is not
	// visible.
	for (int32 i = 1; i < n; ++i) {
		const UID uid = doc->get_nth_layer(i);
		int32 index = -1;
		if (clayer* layer = doc->find_layer(uid, &index); layer && !layer->IsVisible())
			hiddenLayers.Append(uid);
	}
	const cstring active = getOptionStringValue(kLayer, "");
	// DEFAULT leaves the active layer of the document alone.
	if (!active.empty() && active != "DEFAULT")
		layer::select(layer::find(docRef, active));
	const cstring list = getOptionStringValue(kLayerList, "");
	// Here it is enough that the text begins with DEFAULT; the whole list is then ignored and the
	// visibility found in the document stands.
	if (!list.empty() && list.compare(0, 7, "DEFAULT") != 0)
		apply_layer_list(list);
}

// Changes hiddenLayers by signed entries, + to show and - to hide, with * for all layers or a name
// in quotes. They are worked off from left to right, so the later one wins: -*,+"Text" hides every
// layer from index 1 on and then takes Text out again. The document is used unchecked, so the
// caller must have made sure there is one, as apply_parsed does.
void CmdContext::apply_layer_list(const cstring& layers)
{
	cdocument* doc = document::doc_of(docRef);
	const std::string& s = layers;
	size_t pos = 0;
	// Jumps to the next sign and passes over everything between. A sign followed by neither * nor
	// a quote therefore changes nothing.
	while ((pos = s.find_first_of("+-", pos)) != std::string::npos) {
		const bool show = s[pos] == '+';
		++pos;
		if (pos >= s.size())
			break;
		if (s[pos] == '*') {
			if (show) {
				// Shows everything, including the layers that were hidden in the document itself.
				hiddenLayers.Clear();
			} else {
				const int32 n = doc->count_layer();
				// Leaves out index 0 as apply_parsed does. That layer can still be hidden by its
				// name, because layer_named searches from 0.
				for (int32 i = 1; i < n; ++i) {
					const UID uid = doc->get_nth_layer(i);
					if (hiddenLayers.DoesNotContain(uid))
						hiddenLayers.Append(uid);
				}
			}
			// Goes on only behind the next comma. Without one the rest of the text is dropped, so
			// in -*+"A" the second entry has no effect.
			pos = s.find(',', pos);
			if (pos == std::string::npos)
				break;
		} else if (s[pos] == '"') {
			std::string name;
			++pos;
			// Reads the name up to the closing quote. Signs and commas in it are consumed here and
			// do not start a new entry.
			while (pos < s.size() && s[pos] != '"') {
				// A backslash makes the next character part of the name and
				// stays in it.
				if (s[pos] == '\\' && pos + 1 < s.size())
					name += s[pos++];
				name += s[pos++];
			}
			// Steps over the closing quote. When it is missing, the name reaches to the end of the
			// text and is still used.
			if (pos < s.size())
				++pos;
			if (name.empty())
				continue;
			const UID uid = layer_named(doc, name);
			// An unknown layer is skipped; pos is already behind the name, so the loop moves on.
			if (uid == kInvalidUID)
				continue;
			if (show) {
				// Removes the layer at every place it is found, until Location answers -1.
				for (int32 at = hiddenLayers.Location(uid); at != -1; at = hiddenLayers.Location(uid))
					hiddenLayers.Remove(at);
			} else if (hiddenLayers.DoesNotContain(uid)) {
				hiddenLayers.Append(uid);
			}
		}
	}
}

// The pointer still belongs to the context and is valid only until the option is set again or
// deleted. Its type is in optionTypes. Null means not set or an id out of range.
void* CmdContext::getOption(OptionID id) const
{
	return id >= 0 && id < kOptionCount ? parsedOptions[id] : nullptr;
}

// The default stands in only for an option that is not set. Stored text is converted by cstring,
// whatever it contains.
double CmdContext::getOptionDoubleValue(OptionID id, double defaultValue) const
{
	void* v = getOption(id);
	if (!v)
		return defaultValue;
	switch (optionTypes[id]) {
	case kDouble:
		return *static_cast<double*>(v);
	case kLong:
		return static_cast<double>(*static_cast<SInt64*>(v));
	default:
		return static_cast<double>(*static_cast<cstring*>(v));
	}
}

// Reads the value as 64 bits first and cuts it to 32 at the end.
int32 CmdContext::getOptionLongValue(OptionID id, int32 defaultValue) const
{
	void* v = getOption(id);
	if (!v)
		return defaultValue;
	SInt64 value = 0;
	switch (optionTypes[id]) {
	case kLong:
		value = *static_cast<SInt64*>(v);
		break;
	case kDouble:
		// Takes the way over text, so a double is converted by the same cstring rule as a stored
		// string: 2.9 is first written as 2.900000.
		value = static_cast<SInt64>(cstring(nullptr, "%f", *static_cast<double*>(v)));
		break;
	default:
		value = static_cast<SInt64>(*static_cast<cstring*>(v));
		break;
	}
	// Larger values wrap: 4294967297 comes out as 1.
	return static_cast<int32_t>(value);
}

// Numbers are written anew and not as they were given. A double gets six decimals, so the initial
// XML version 3.1 reads as 3.100000.
cstring CmdContext::getOptionStringValue(OptionID id, const cstring& defaultValue) const
{
	void* v = getOption(id);
	if (!v)
		return defaultValue;
	switch (optionTypes[id]) {
	case kLong:
		return cstring(nullptr, "%lld", static_cast<long long>(*static_cast<SInt64*>(v)));
	case kDouble:
		return cstring(nullptr, "%f", *static_cast<double*>(v));
	default:
		return *static_cast<cstring*>(v);
	}
}

// Reads any stored type by way of its text. A long 0 becomes "0" and a double 0 becomes
// "0.000000", and both count as false because str_bool_value looks only at the beginning.
bool CmdContext::getOptionBooleanValue(OptionID id, bool defaultValue) const
{
	return getOption(id) ? str_bool_value(getOptionStringValue(id, "")) : defaultValue;
}

// Takes over the pointer but leaves optionTypes alone. The object must therefore come from new and
// be of the type already recorded for the id. When the id is out of range nothing is taken and the
// caller keeps the object.
void CmdContext::setValue(OptionID id, void* value)
{
	if (id < 0 || id >= kOptionCount)
		return;
	deleteOptionValue(id);
	parsedOptions[id] = value;
}

// Converts the text to one value of the given type and stores it in place of the old one. The list
// types are not handled here; they leave the old value untouched, as they are split into single
// elements by the overload for table rows.
void CmdContext::setValue(OptionID id, OptionType type, const cstring& value)
{
	if (id < 0 || id >= kOptionCount)
		return;
	// The new value is made before the old one is deleted, so the text passed in may be the stored
	// value itself.
	void* stored = nullptr;
	switch (type) {
	case kString:
		stored = new cstring(value);
		break;
	case kDouble:
		stored = new double(static_cast<double>(value));
		break;
	case kLong:
		stored = new SInt64(static_cast<SInt64>(value));
		break;
	default:
		return;
	}
	// The old value has to go before the type changes, since it is deleted by the type recorded
	// for it.
	deleteOptionValue(id);
	optionTypes[id] = type;
	parsedOptions[id] = stored;
}

// Spreads one option text over the ids of its table row: a single id, the same value for a whole
// range, or a list with one element for each id.
void CmdContext::setValue(const OptionInfo& info, const cstring& value)
{
	// Has to be tested before the range, because kAtomic is a marker and not the end of one.
	if (info.idLast == kAtomic) {
		setValue(info.idFirst, info.type, value);
		return;
	}
	if (info.idLast < info.idFirst) {
		log_invalid_range(info);
		return;
	}
	// Every id gets the whole text. So "margin" with 10 sets 10 for each id from
	// kDocumentMarginTop to kDocumentMarginOutsideRight.
	if (info.type != kDoubleList && info.type != kLongList) {
		for (int id = info.idFirst; id <= info.idLast; ++id)
			setValue(static_cast<OptionID>(id), info.type, value);
		return;
	}
	// A list type exists only in the table; its elements are stored as plain doubles or longs.
	const OptionType element = info.type == kDoubleList ? kDouble : kLong;
	const std::string& s = value;
	int id = info.idFirst;
	size_t start = 0;
	// For "size" with 100 200 the blank at index 3 ends the token 100 for the first id, and start
	// moves to 4. The rest, 200, is stored after the loop.
	for (size_t i = 0; i < s.size(); ++i) {
		if (!is_separator(s[i]))
			continue;
		// Every separator ends one token; two in a row give an empty one.
		if (id <= info.idLast)
			setValue(static_cast<OptionID>(id), element, cstring(s.substr(start, i - start)));
		// Counts on past the last id, so surplus tokens are dropped: of 1 2 3 for two ids, the 3
		// is not stored.
		++id;
		start = i + 1;
	}
	// The text after the last separator fills the ids that are left, so
	// that one number sets the whole range.
	const cstring rest(s.substr(start));
	for (; id <= info.idLast; ++id)
		setValue(static_cast<OptionID>(id), element, rest);
}

// Asks only whether a value is there. An option set to "no" is set as well.
bool CmdContext::isOptionSet(OptionID id) const { return getOption(id) != nullptr; }

// For a name that covers several ids, one of them being set is enough.
bool CmdContext::isOptionSet(const cstring& name) const { return group_set(name, false); }

// For a name that covers several ids, all of them must be set. For a single id it gives the same
// answer as isOptionSet.
bool CmdContext::allOptionsSet(const cstring& name) const { return group_set(name, true); }

// Serves both questions with one loop; an unknown name is never set.
bool CmdContext::group_set(const cstring& name, bool all) const
{
	const OptionInfo* info = find_option(name);
	if (!info)
		return false;
	if (info->idLast == kAtomic)
		return isOptionSet(info->idFirst);
	if (info->idLast < info->idFirst) {
		log_invalid_range(*info);
		return false;
	}
	// any: the first id set decides; all: the first id not set does.
	for (int id = info->idFirst; id <= info->idLast; ++id)
		if (isOptionSet(static_cast<OptionID>(id)) != all)
			return !all;
	// Reached when no id decided earlier: with all, every id is set and the answer is true;
	// without it, none is set and the answer is false.
	return all;
}

// Goes through the table from the top and compares exactly, so the first equal row wins. The row
// with the null key ends the search and has to stay the last one. The result points into the
// constant table and is not to be freed.
const CmdContext::OptionInfo* CmdContext::find_option(const cstring& name)
{
	for (const OptionInfo* info = gOptionInfos; info->key; ++info)
		if (name == info->key)
			return info;
	return nullptr;
}

// Tests the visibility first and the hidden layers second; an item has to pass both. With forVEZI
// set, every item is in scope without a test.
bool CmdContext::isItemInScope(const UIDRef& item, bool checkVisibility) const
{
	if (forVEZI)
		return true;
	// Only kVisibleItems and kHiddenItems can exclude an item, so for the other two values its
	// visibility is not even determined.
	if (checkVisibility && visibleFlag != kAllItems && visibleFlag != kVisibilityUndefined) {
		const bool visible = is_visible(item);
		if (visibleFlag == kVisibleItems && !visible)
			return false;
		if (visibleFlag == kHiddenItems && visible)
			return false;
	}
	// With no hidden layers the item is not looked up. One without a hierarchy is thus in scope
	// here, but out of scope as soon as any layer is hidden.
	if (hiddenLayers.IsEmpty())
		return true;
	chierarchy* hier = frame::page_item(item);
	if (!hier)
		return false;
	return hiddenLayers.DoesNotContain(hier->GetLayerUID());
}

// Parsing does not set visibleFlag, so this call is needed after parseOptions and before
// isItemInScope for the option to count. An option that is not set reads as UNDEFINED, which is
// not among the words, and like any unknown word gives the default.
void CmdContext::setVisibilityFlag(ItemVisibility defaultVisibility)
{
	const cstring v = getOptionStringValue(kVisibility, "UNDEFINED").toupper();
	static constexpr word_row<ItemVisibility> kFlags[] = {
		{"ALL", kAllItems}, {"HIDDEN", kHiddenItems}, {"VISIBLE", kVisibleItems}};
	visibleFlag = word_value(v, kFlags, defaultVisibility);
}

// The document info goes before the option. From the option, the name comes back as it was
// written, DEFAULT included, and empty when none was given.
cstring CmdContext::getActiveLayerName() const
{
	if (docInfo)
		return docInfo->get_active_layername();
	return getOptionStringValue(kLayer, "");
}

// Follows the same order as getActiveLayerName. Without document info the layer is looked up by
// name, and an empty name or a missing document gives the null reference.
UIDRef CmdContext::getActiveLayer() const
{
	if (docInfo)
		return docInfo->get_active_layer();
	if (docRef) {
		const cstring name = getActiveLayerName();
		if (!name.empty())
			return layer::find(docRef, name);
	}
	return UIDRef::gNull;
}

// An item without a hierarchy counts as not visible.
bool is_visible(const UIDRef& item)
{
	chierarchy* hier = frame::page_item(item);
	return hier && visible_everywhere(hier);
}

// Everything is true except a text that begins with one of the words, in either case. So "no",
// "0.000000" and also "none" are false, while an empty text is true.
bool16 str_bool_value(const cstring& str)
{
	static const char* const kNo[] = {"OFF", "0", "FALSE", "NO", "OMIT", "SKIP"};
	const std::string upper = str.toupper();
	for (const char* no : kNo)
		if (upper.compare(0, std::strlen(no), no) == 0)
			return false;
	return true;
}

// Collects the bits for the product engine; an option that is not set counts as off. With existing
// pages preferred and empty templates skipped the result is 0x20000000 | 0x800000 = 0x20800000.
int32 get_build_flags(const CmdContext& cmdContext)
{
	struct flag {
		CmdContext::OptionID id;
		int32 bit;
	};
	static const flag kFlags[] = {{CmdContext::kPreferExistingPages, 0x20000000},
		{CmdContext::kPreferDefaultPageitem, 0x1000}, {CmdContext::kSkipEmptyTemplates, 0x800000},
		{CmdContext::kAutoDetectType, 0x8000}, {CmdContext::kLocalizeMasteritems, 0x80000000L}};
	// The highest bit makes the value negative, so it is to be tested by its bits and not by its
	// sign; reorganize casts it to unsigned before passing it on.
	int32 flags = 0;
	for (const flag& f : kFlags)
		if (cmdContext.getOptionBooleanValue(f.id, false))
			flags |= f.bit;
	return flags;
}

namespace server {

// Replaces a few internal codes by codes of the API and gives defaultError for all others. That
// includes 0, so it is meant for a call that has already failed.
ErrorCode get_api_error(ErrorCode in, ErrorCode defaultError)
{
	switch (in) {
	case 17:
		return 538635;
	case 515:
	case 516:
		return 538644;
	default:
		return defaultError;
	}
}

}  // namespace server

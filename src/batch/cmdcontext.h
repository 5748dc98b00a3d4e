#pragma once
// CmdContext: the request context of one batch document operation.
//
// It carries the document the operation acts on, the object the call targets
// and the scope that says what that target is, which items count by their
// visibility and layers, and the typed values of the call's options. The
// handler builds one context per call, hands it the call's option text
// (validateRequest, parseOptions), sets document, scope and target and passes
// it to one operation, which reads the options through typed getters with a
// default at each read site and may leave an error number in `error`.
//
// The option text is a list of name:value pairs separated by ";" (double
// quotes protect a ";"). Names come from the table gOptionInfos (147 rows,
// matched exactly); a row may set a range of ids, and the list types spread
// blank-separated numbers over the range.
//
// Ownership: the context owns every stored option value and frees them when
// cleared or destroyed. It never owns the document, the registry entry or the
// target. Not copyable.
//
// Failure: parsing never fails; unknown names, segments without ":" and texts
// that are no numbers are taken silently (ignored, or read as 0). Getters of
// options that are not set give the caller's default.
//
// Threads: one context belongs to one batch call on the main thread.

#include "base/cstring.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class DocumentInfo;

class CmdContext {
public:
	enum Scope : int32 { kDocument = 0, kSpread = 1, kPage = 2, kVomraGroup = 3, kPlaceholder = 4, kElement = 5 };
	enum ItemVisibility : int32 { kVisibilityUndefined = 0, kAllItems = 1, kVisibleItems = 2, kHiddenItems = 3 };
	enum PageScope : int32 { kUndefinedScope = 0, kAllPages = 1, kRegularPages = 2, kMasterPages = 3 };
	enum OptionType : int32 { kLong = 20, kString = 21, kDouble = 22, kLongList = 23, kDoubleList = 24 };
	enum OptionID : int32 {
		kAtomic = -1,
		kSessionUserData = 0,
		kSize,
		kDocumentWidth,
		kDocumentHeight,
		kDocumentMarginTop,
		kDocumentMarginBottom,
		kDocumentMarginInsideLeft,
		kDocumentMarginOutsideRight,
		kDocumentBleedTop,
		kDocumentBleedBottom,
		kDocumentBleedInsideLeft,
		kDocumentBleedOutsideRight,
		kDocumentSlugTop,
		kDocumentSlugBottom,
		kDocumentSlugInsideLeft,
		kDocumentSlugOutsideRight,
		kOffset,
		kOffsetX,
		kOffsetY,
		kScale,
		kScaleX,
		kScaleY,
		kXMLVersion,
		kExportFormat,
		kExportSVG,
		kExportSVGGroup,
		kExportSVGFrame,
		kExportSVGText,
		kExportSVGCell,
		kExportPlaceholders,
		kGreekBelow,
		kXMLUseSchema,
		kXMLIndent,
		kPlaceholderEvalSync,
		kPlaceholderMarkChanges,
		kSnapToGrid,
		kSnapToTemplate,
		kLayer,
		kCombineGroups,
		kMoveRelative,
		kMoveAbsolute,
		kOversets,
		kTransparency,
		kQuality,
		kEncoding,
		kColorSpace,
		kAntiAliasing,
		kFullRes,
		kAddAlpha,
		kPalette,
		kInterlaced,
		kImageFormat,
		kNonPrinting,
		kPages,
		kPagesPerSpread,
		kLayerList,
		kVisible,
		kPreviewExtract,
		kResolution,
		kScope,
		kDeleteEmptySpreads,
		kReshuffle,
		kCompression,
		kDocumentID,
		kCalcSizes,
		kCalcSizesRelative,
		kCalcSizesAbsolute,
		kSizeCheckTrans,
		kSizeUseClip,
		kSizeAllowHoles,
		kSizeCheckMargins,
		kSubgroups,
		kImagePos,
		kImageScale,
		kSWFPageTransition,
		kSWFTextExport,
		kSWFJPGQuality,
		kSWFRasterResolution,
		kSWFCurveQuality,
		kSWFRasterizePage,
		kSWFRasterCompression,
		kPreScriptID,
		kPageItem,
		kPreferExistingPages,
		kPreferDefaultPageitem,
		kSkipEmptyTemplates,
		kAutoDetectType,
		kApplyMaster,
		kApplyFollowing,
		kInternal2ndRun,
		kCheckPageType,
		kSessionID,
		kIgnoreOverlaps,
		kAutoLoad,
		kLocalizeMasteritems,
		kPageScope,
		kVisibility,
		kAllowDoubles,
		kHideManualGroups,
		kPreserveManualGroups,
		kRotateAngle,
		kRotateRefX,
		kRotateRefY,
		kSnippetMatches,
		kSnippetsBasefolder,
		kPackageFormat,
		kPackageFonts,
		kPackageImages,
		kPackageColorProfiles,
		kPackageHiddenLayers,
		kPackageIgnoreErrors,
		kPackageReport,
		kPackageIDML,
		kPackagePDF,
		kPackagePDFProfile,
		kPackageFolderName,
		kCoordinateX,
		kCoordinateY,
		kPageNum,
		kTransparentSession,
		kPackageDocumentName,
		kPlaybackType,
		kCloseDocImmediate,
		kRequireNativeDocVersion,
		kRequireInddDocument,
		kAutoDocumentConversion,
		kReferencePoint,
		kPlaybackPath,
		kPublicationId,
		kPublicationList,
		kDestinationPath,
		kXmlAttributes,
		kCrop,
		kOptionCount  // 133: the number of ids
	};

	// One row of the option table: the name, the ids it sets (idLast -1 for
	// a single id) and the type of the value.
	struct OptionInfo {
		const char* key;
		OptionID idFirst;
		OptionID idLast;
		OptionType type;
	};

	UIDRef docRef;
	DocumentInfo* docInfo = nullptr;  // not owned
	UIDRef targetRef;
	int32 targetID = 0;
	cstring targetFragment;
	UIDList hiddenLayers;
	cstring documentID;
	Scope scope = kDocument;
	ItemVisibility visibleFlag = kVisibilityUndefined;
	PageScope pageScope = kAllPages;
	// Every item is in scope: set while the complete ("properties") element
	// list, the form documents are saved in, is written.
	bool forVEZI = false;
	ErrorCode error = 0;
	cstring options;
	// One slot per id: null, or the owned value (cstring, double or SInt64)
	// of the type recorded in optionTypes.
	void* parsedOptions[kOptionCount];
	OptionType optionTypes[kOptionCount];

	CmdContext(const UIDRef& docRef, const UIDRef& targetRef, Scope scope);
	CmdContext(const UIDRef& docRef, int32 targetID, Scope scope);
	CmdContext(const CmdContext&) = delete;
	CmdContext& operator=(const CmdContext&) = delete;
	~CmdContext();

	// Empties every slot and stores the one default the context keeps itself:
	// "xmlversion" 3.1.
	void init();
	// Frees every stored value.
	void clear();
	void deleteOptionValue(OptionID id);

	// Keeps input as the option text; 0.
	ErrorCode validateRequest(const cstring& input);
	// Parses the whole option text anew (also after docRef was set, so that
	// the layer options see the document); always 0.
	ErrorCode parseOptions();

	void* getOption(OptionID id) const;
	double getOptionDoubleValue(OptionID id, double defaultValue) const;
	int32 getOptionLongValue(OptionID id, int32 defaultValue) const;
	cstring getOptionStringValue(OptionID id, const cstring& defaultValue) const;
	// str_bool_value of the stored text.
	bool getOptionBooleanValue(OptionID id, bool defaultValue) const;

	// Stores value (owned from now on) under the type already recorded for
	// the id, after freeing the old value.
	void setValue(OptionID id, void* value);
	// Records type and stores a converted copy of value: kString the text,
	// kDouble its "%lf" reading, kLong its integer reading ("0x" hexadecimal
	// after an optional sign). Other types store nothing.
	void setValue(OptionID id, OptionType type, const cstring& value);
	// Stores one table row: its single id, every id of its range, or the
	// blank-separated numbers of a list type over the range.
	void setValue(const OptionInfo& info, const cstring& value);

	bool isOptionSet(OptionID id) const;
	// Group tests by table name: any id (isOptionSet) or every id
	// (allOptionsSet) of the row's range is set; false for an unknown name.
	bool isOptionSet(const cstring& name) const;
	bool allOptionsSet(const cstring& name) const;

	// Whether the item counts for the call: every item while forVEZI is set;
	// else by visibility (with checkVisibility and a visibility filter) and
	// by the hidden layers. Scope and page scope play no part here.
	bool isItemInScope(const UIDRef& item, bool checkVisibility) const;
	// From "visibility": ALL, HIDDEN, VISIBLE (any letter case), else
	// defaultVisibility.
	void setVisibilityFlag(ItemVisibility defaultVisibility);
	// The registry entry's active layer name, else "layer", else "".
	cstring getActiveLayerName() const;
	// The registry entry's active layer, else the layer named by
	// getActiveLayerName in the document; the null reference.
	UIDRef getActiveLayer() const;

	// The option table: 147 rows and a terminating row whose key is null.
	static const OptionInfo gOptionInfos[];
	// The row of exactly that name; null.
	static const OptionInfo* find_option(const cstring& name);

private:
	// Steps 3 and 4 of parsing: page scope, document id and the layers.
	void apply_parsed();
	void apply_layer_list(const cstring& layers);
	// isOptionSet (any id of the row) or allOptionsSet (every id) by name.
	bool group_set(const cstring& name, bool all) const;
};

// The page item ref names is visible: its own visibility property is not 0
// and its layer is visible. False for anything that is no page item.
bool is_visible(const UIDRef& item);

// The yes/no reading of an option text: false for texts beginning (in any
// letter case) with OFF, 0, FALSE, NO, OMIT or SKIP, true for all others,
// the empty text included.
bool16 str_bool_value(const cstring& str);

// The product-building flags word of the five building options.
int32 get_build_flags(const CmdContext& cmdContext);

namespace server {

// 17 gives 538635; 515 and 516 give 538644; everything else defaultError.
ErrorCode get_api_error(ErrorCode in, ErrorCode defaultError);

}  // namespace server

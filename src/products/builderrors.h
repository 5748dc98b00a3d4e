#pragma once
// The error reports of a product build: the table of the 119 message
// formats, the phase of a failing step, the detailed report of one failure
// in the build log (write_err) and the short user message that grows in the
// engine's error text (show_errors). The engine keeps its fields and hands
// them in through report_context; nothing here keeps state between calls
// except the constant tables.
//
// Formatting: the message formats are printf-style ("%d", "%x", "%f", "%s",
// "%%"); their values come as a typed list, so a format never reads a value
// of the wrong kind, a missing value reads as 0 or "", and surplus values are
// not used. Texts are cut at a byte limit on a UTF-8 character boundary.
//
// Threads: main thread; the tables are built before main and never change.

#include <cstddef>
#include <initializer_list>

#include "base/cstring.h"
#include "base/typedlists.h"
#include "products/productsservice.h"
#include "sdk/pmreal.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

namespace builderrors {

// The phase of the build step that failed.
enum FuncID : int32 {
	kConstructor = 1,
	kFixPageTemplate = 2,
	kChangePageNum = 3,
	kGetPageInfos = 4,
	kFixPageElement = 5,
	kNextPageElement = 6,
	kImport = 7,
	kImportFrames = 8,
	kImportTextflow = 9,
	kFulfillPromises = 10,
	kExecRule = 11,
	kDoJustification = 12,
	kDoAutoLink = 13,
	kCreateTextFrame = 14,
	kApplyMinGap = 15,
	kDoTextJustification = 16,
	kPlaceSnippet = 17
};

// Number of entries of the message table (0 to 118; 97 to 118 are empty).
constexpr int32 kMessageCount = 119;
// The report code that stands for giving up on oversets.
constexpr int32 kGivingUpOversets = -111101;
// Byte limits of the formatted texts.
constexpr std::size_t kMessageLimit = 6000;
constexpr std::size_t kErrStringLimit = 32000;

// One value of a message format.
struct value {
	enum kind_t { kInt, kReal, kText } kind;
	long long i = 0;
	double d = 0.0;
	cstring s;
	value(int v) : kind(kInt), i(v) {}
	value(long v) : kind(kInt), i(v) {}
	value(long long v) : kind(kInt), i(v) {}
	value(unsigned v) : kind(kInt), i(v) {}
	value(unsigned long v) : kind(kInt), i(static_cast<long long>(v)) {}
	value(bool v) : kind(kInt), i(v ? 1 : 0) {}
	value(double v) : kind(kReal), d(v) {}
	value(const char* v) : kind(kText), s(v ? v : "") {}
	value(const cstring& v) : kind(kText), s(v) {}
	value(const PMReal& v) : kind(kReal), d(ToDouble(v)) {}
};
using values = std::initializer_list<value>;

// The format of message msgID; "" outside 0 .. 118.
const char* message(int32 msgID);
// The phase lines of funcID, each with its line end (the first line of phase
// 1 has none); "" for any other phase.
cstring phase_lines(int32 funcID, int32 pageNum, int32 pageTemplate, int32 seq);

// fmt with vals put in, at most limit bytes, cut before a UTF-8 character
// that would not fit whole.
cstring format(const char* fmt, values vals, std::size_t limit);
// The longest head of text that has at most limit bytes and ends on a UTF-8
// character boundary.
cstring cut_utf8(const cstring& text, std::size_t limit);

// The engine fields a report shows.
struct report_context {
	const IProductsServiceUtils::product* product = nullptr;
	int32 counter = 0;               // fCounter
	int32 productCount = 0;          // entries of fProducts, 0 without list
	int32 pageNum = 0;               // fPageNum
	UID pageUID = kInvalidUID;       // UID of fPageRef
	PageType pageType = kUnisexPage; // fPageType
	cstring layer;                   // fLayer
	int32 pageTemplate = 0;          // fPageTemplate
	cstring pageTemplateName;        // fPageTemplateName
	int32 seq = 0;                   // fSeq
	bool elementDefined = false;     // whether there is a current element
	int32 pageItem = 0;              // fPageItem
	const UIDList* inserted = nullptr;       // fInserted
	StringList* errLayers = nullptr;   // fErrData1 of message 20
	const cstring* errText = nullptr;        // fErrData1 of message 26
};

// Writes the report of one failure to the build log; errCounter (the
// engine's fErrCounter) grows by one, except for kGivingUpOversets, which
// writes its six giving-up lines only.
void write_err(const report_context& ctx, int32& errCounter, int32 msgID, int32 ret, int32 funcID, values vals);

// Composes the user message of error number errnum (where: 1 preparing,
// 2 a product) into errmess and logs it; nothing while bit 0x20000 of
// flags is set. counter and product name the product of where 2.
void show_errors(cstring& errmess, int32 flags, int32 counter, const IProductsServiceUtils::product* product,
	int32 errnum, int32 where);

// "Error %d" of a result code.
cstring error_text(int32 code);

}  // namespace builderrors

// res := fmt with vals put in, at most 32000 bytes (cut on a UTF-8
// boundary).
void GetErrString(cstring& res, const char* fmt, builderrors::values vals);

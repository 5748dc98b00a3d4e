#pragma once
// soap_gen2: the second generation of publishing-server messages, a
// document-style, literal service of 21 operations in the "ns1" namespace,
// with one call routine per operation in the namespace newsoap.
//
// A call routine sends one request and reads one answer: the request element
// "ns1:<operation>" carries xsi:type "ns1:<operation>" and holds the request's
// fields as unqualified elements in the order of the operation (no encoding
// style; a null text, record or time is left out, an empty text is an empty
// element; a repeated field is one element per value, without a wrapper). The
// answer element "ns1:<operation>Response" holds the child "return" (names
// compared tolerantly, so "result" is taken as well) read as the operation's
// result class, or as a class derived from it when its xsi:type names one.
// Fields of a record may come in any order; unknown elements are skipped,
// repeated fields collect every element of their name, a missing field keeps
// its default (null, 0 or false). Without an endpoint the default address of
// generation 2 is used (a setting), without an action an empty action is sent.
// A null response only sends.
//
// File contents travel as include records (`_xop__Include`). A record with
// bytes and an id or a type goes out as an attachment: with MTOM on (the
// context's kSoapEncMTOM) an "xop:Include" element and a MIME part, with MTOM
// off an "href" attribute and a DIME record; bytes without id and type are
// sent inline in Base64. An answer's contents are read from inline Base64,
// an "xop:Include" child or an "href" to a received DIME or MIME attachment.
//
// Records are plain structures. Results derive from `ns1__result`, so their
// base fields come first and any result can be read as an `ns1__result`.
// Texts, records and optional times are pointers; repeated fields are a count
// `__size<field>` and an array `<field>`. Everything a call reads (texts,
// records and the bytes of contents) lives in the context until soap_end.
//
// Failure: every routine returns the runtime's code (0 on success; a SOAP
// Fault gives its code, an element of another type kSoapType) and leaves it in
// ctx->error. An answer without "return" leaves the result pointer null with
// the code 0.

#include <cstdint>
#include <string>

#include "server/soap_runtime.h"

namespace newsoap {

// File contents: the bytes with their count, the attachment id ("cid:" and
// the id), the MIME type and the options of a DIME record.
struct _xop__Include {
	unsigned char* __ptr = nullptr;
	int __size = 0;
	char* id = nullptr;
	char* type = nullptr;
	char* options = nullptr;
};

// --- Records -------------------------------------------------------------

struct ns1__row {
	int __sizeitem = 0;
	char** item = nullptr;
};

struct ns1__vomraCondition {
	char* expr = nullptr;
	char* op = nullptr;
	char* value = nullptr;
};

struct ns1__vomraProduct {
	int classId = 0;
	int docId = 0;
	bool forceDelete = false;
	char* grid = nullptr;
	int gridId = 0;
	char* gridelement = nullptr;
	int gridelementId = 0;
	int id = 0;
	int id2 = 0;
	int id3 = 0;
	int imageId = 0;
	char* masterpage = nullptr;
	char* name = nullptr;
	char* num = nullptr;
	int pageitemId = 0;
	int panelStatementId = 0;
	char* stringId = nullptr;
};

struct ns1__vomraElement {
	int classId = 0;
	char* formatString = nullptr;
	int id = 0;
	int id2 = 0;
	int id3 = 0;
	int pageitemId = 0;
	char* stringId = nullptr;
};

struct ns1__vomraBinary {
	_xop__Include content;
	char* filename = nullptr;
	char* mimetype = nullptr;
	int size = 0;
};

struct ns1__serverDocument {
	_xop__Include content;
	char* documentID = nullptr;
	char* filename = nullptr;
	char* path = nullptr;
};

struct ns1__autovomraJob {
	char* command = nullptr;
	int commandId = 0;
	int delay = 0;
	bool doAgain = false;
	int64_t* endTime = nullptr;  // seconds since 1970, UTC
	int id = 0;
	char* name = nullptr;
	int objectId = 0;
	char* objectPath = nullptr;
	int priority = 0;
	int64_t* startTime = nullptr;
	int statusId = 0;
	char* templatePath = nullptr;
};

struct ns1__autovomraHotfolder {
	char* command = nullptr;
	int commandId = 0;
	char* errorFolder = nullptr;
	int id = 0;
	char* inFolder = nullptr;
	char* outFolder = nullptr;
	char* parameter = nullptr;
};

// --- Results -------------------------------------------------------------

struct ns1__result {
	int resultCode = 0;
};
struct ns1__resultWithMessage : ns1__result {
	char* message = nullptr;
};
struct ns1__loginResult : ns1__resultWithMessage {
	char* sessionId = nullptr;
};
struct ns1__getMessageResult : ns1__resultWithMessage {};
struct ns1__setLanguageResult : ns1__resultWithMessage {};
struct ns1__logoutResult : ns1__result {};
struct ns1__putBinaryFileResult : ns1__result {};
struct ns1__checkinDocumentResult : ns1__result {};
struct ns1__revertDocumentResult : ns1__result {};
struct ns1__uploadMetaDataResult : ns1__result {};
struct ns1__autovomraSetStartResult : ns1__result {};
struct ns1__autovomraSetStatusResult : ns1__result {};
struct ns1__autovomraSetDoneResult : ns1__result {};
struct ns1__callResult : ns1__result {
	int __sizeitem = 0;
	char** item = nullptr;
};
struct ns1__getListResult : ns1__result {
	int __sizerow = 0;
	ns1__row** row = nullptr;  // a nil row is null
};
struct ns1__getProductListResult : ns1__result {
	int __sizeproductList = 0;
	ns1__vomraProduct** productList = nullptr;
};
struct ns1__getElementListResult : ns1__result {
	int __sizeelementList = 0;
	ns1__vomraElement** elementList = nullptr;
};
struct ns1__getBinaryFileResult : ns1__result {
	ns1__vomraBinary* file = nullptr;
};
struct ns1__checkoutDocumentResult : ns1__result {
	ns1__serverDocument* document = nullptr;
};
struct ns1__downloadMetaDataResult : ns1__result {
	ns1__serverDocument* document = nullptr;
};
struct ns1__documentStatusResult : ns1__result {
	int status = 0;
};
struct ns1__autovomraGetNextJobResult : ns1__result {
	ns1__autovomraJob* job = nullptr;
};
struct ns1__autovomraGetNextHotfolderResult : ns1__result {
	ns1__autovomraHotfolder* hotfolder = nullptr;
};

// --- Requests ------------------------------------------------------------

// The request of the operations that name a method and its argument (call,
// getElementList, getList).
struct ns1__methodRequest {
	char* sessionId = nullptr;
	char* method = nullptr;
	char* arg = nullptr;
};
// The request of the document operations that name a document and a
// callback (revertDocument, documentStatus, downloadMetaData).
struct ns1__documentRequest {
	char* sessionID = nullptr;
	char* documentID = nullptr;
	char* callback = nullptr;
};

struct ns1__login {
	char* user = nullptr;
	char* password = nullptr;
	char* client = nullptr;
	char* language = nullptr;
};
struct ns1__logout {
	char* sessionId = nullptr;
};
struct ns1__setLanguage {
	char* sessionId = nullptr;
	char* language = nullptr;
};
struct ns1__call : ns1__methodRequest {};
struct ns1__getMessage {
	char* sessionId = nullptr;
	int resultCode = 0;
};
struct ns1__getProductList {
	char* sessionId = nullptr;
	int __sizeconditions = 0;
	ns1__vomraCondition** conditions = nullptr;  // null entries are left out
	int __sizeparentConditions = 0;
	ns1__vomraCondition** parentConditions = nullptr;
};
struct ns1__getBinaryFile {
	char* sessionId = nullptr;
	char* fileId = nullptr;
};
struct ns1__putBinaryFile {
	char* sessionId = nullptr;
	char* fileId = nullptr;
	ns1__vomraBinary* file = nullptr;
};
struct ns1__getElementList : ns1__methodRequest {};
struct ns1__getList : ns1__methodRequest {};
struct ns1__autovomraGetNextJob {
	char* sessionId = nullptr;
	char* program = nullptr;
	char* client = nullptr;
	int status = 0;
};
struct ns1__autovomraSetStart {
	char* sessionId = nullptr;
	int id = 0;
	int64_t* starttime = nullptr;
	int status = 0;
	char* client = nullptr;
};
struct ns1__autovomraSetStatus {
	char* sessionId = nullptr;
	int id = 0;
	int status = 0;
};
struct ns1__autovomraSetDone {
	char* sessionId = nullptr;
	int id = 0;
	int status = 0;
	int64_t* starttime = nullptr;
	int64_t* endtime = nullptr;
	int exitValue = 0;
};
struct ns1__autovomraGetNextHotfolder {
	char* sessionId = nullptr;
	char* program = nullptr;
	char* client = nullptr;
	int status = 0;
	int id = 0;
};
struct ns1__checkinDocument {
	char* sessionID = nullptr;
	ns1__serverDocument* document = nullptr;
	char* callback = nullptr;
};
struct ns1__revertDocument : ns1__documentRequest {};
struct ns1__checkoutDocument {
	char* sessionID = nullptr;
	char* documentID = nullptr;
	char* masterDocumentID = nullptr;
	char* callback = nullptr;
	char* options = nullptr;
};
struct ns1__uploadMetaData {
	char* sessionID = nullptr;
	char* documentID = nullptr;
	ns1__serverDocument* document = nullptr;
	char* callback = nullptr;
};
struct ns1__documentStatus : ns1__documentRequest {};
struct ns1__downloadMetaData : ns1__documentRequest {};

// --- Responses: the "return" of the answer, null when there is none ---------

// The operations, in the order of the service: X(op) for each.
#define VOMRA_GEN2_OPERATIONS(X) \
	X(login) X(logout) X(setLanguage) X(call) X(getMessage) X(getProductList) X(getBinaryFile) \
	X(putBinaryFile) X(getElementList) X(getList) X(autovomraGetNextJob) X(autovomraSetStart) \
	X(autovomraSetStatus) X(autovomraSetDone) X(autovomraGetNextHotfolder) X(checkinDocument) \
	X(revertDocument) X(checkoutDocument) X(uploadMetaData) X(documentStatus) X(downloadMetaData)

#define VOMRA_GEN2_RESPONSE(op) \
	struct ns1__##op##Response { \
		ns1__##op##Result* return_ = nullptr; \
	};
VOMRA_GEN2_OPERATIONS(VOMRA_GEN2_RESPONSE)
#undef VOMRA_GEN2_RESPONSE

// --- The default address -------------------------------------------------

// The default service address of generation 2, a setting:
// "http://localhost:8080/VivovIvarozSOAP/VomraDovantService" until set.
void soap_set_default_endpoint(const std::string& address);
std::string soap_default_endpoint();

// --- Call routines -------------------------------------------------------

// soap_call___ns1__<op>(ctx, endpoint, action, request, response) for each
// operation: one exchange, as above.
//
// soap_get_response(ctx, response): reads the answer element of the
// response's operation from the context's parsed answer (soap_read_answer)
// into the response, as the call routines do after the exchange. 0 or a
// code, also left in ctx->error.
#define VOMRA_GEN2_DECLARE(op)                                                                              \
	int soap_call___ns1__##op(soap* ctx, const char* endpoint, const char* action, ns1__##op* request, \
		ns1__##op##Response* response);                                                                 \
	int soap_get_response(soap* ctx, ns1__##op##Response* response);
VOMRA_GEN2_OPERATIONS(VOMRA_GEN2_DECLARE)
#undef VOMRA_GEN2_DECLARE

}  // namespace newsoap

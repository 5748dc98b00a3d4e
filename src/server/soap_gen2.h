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

struct ns1__loginResponse { ns1__loginResult* return_ = nullptr; };
struct ns1__logoutResponse { ns1__logoutResult* return_ = nullptr; };
struct ns1__setLanguageResponse { ns1__setLanguageResult* return_ = nullptr; };
struct ns1__callResponse { ns1__callResult* return_ = nullptr; };
struct ns1__getMessageResponse { ns1__getMessageResult* return_ = nullptr; };
struct ns1__getProductListResponse { ns1__getProductListResult* return_ = nullptr; };
struct ns1__getBinaryFileResponse { ns1__getBinaryFileResult* return_ = nullptr; };
struct ns1__putBinaryFileResponse { ns1__putBinaryFileResult* return_ = nullptr; };
struct ns1__getElementListResponse { ns1__getElementListResult* return_ = nullptr; };
struct ns1__getListResponse { ns1__getListResult* return_ = nullptr; };
struct ns1__autovomraGetNextJobResponse { ns1__autovomraGetNextJobResult* return_ = nullptr; };
struct ns1__autovomraSetStartResponse { ns1__autovomraSetStartResult* return_ = nullptr; };
struct ns1__autovomraSetStatusResponse { ns1__autovomraSetStatusResult* return_ = nullptr; };
struct ns1__autovomraSetDoneResponse { ns1__autovomraSetDoneResult* return_ = nullptr; };
struct ns1__autovomraGetNextHotfolderResponse { ns1__autovomraGetNextHotfolderResult* return_ = nullptr; };
struct ns1__checkinDocumentResponse { ns1__checkinDocumentResult* return_ = nullptr; };
struct ns1__revertDocumentResponse { ns1__revertDocumentResult* return_ = nullptr; };
struct ns1__checkoutDocumentResponse { ns1__checkoutDocumentResult* return_ = nullptr; };
struct ns1__uploadMetaDataResponse { ns1__uploadMetaDataResult* return_ = nullptr; };
struct ns1__documentStatusResponse { ns1__documentStatusResult* return_ = nullptr; };
struct ns1__downloadMetaDataResponse { ns1__downloadMetaDataResult* return_ = nullptr; };

// --- The default address -------------------------------------------------

// The default service address of generation 2, a setting:
// "http://localhost:8080/VivovIvarozSOAP/VomraDovantService" until set.
void soap_set_default_endpoint(const std::string& address);
std::string soap_default_endpoint();

// --- Call routines -------------------------------------------------------

int soap_call___ns1__login(soap* ctx, const char* endpoint, const char* action, ns1__login* request,
	ns1__loginResponse* response);
int soap_call___ns1__logout(soap* ctx, const char* endpoint, const char* action, ns1__logout* request,
	ns1__logoutResponse* response);
int soap_call___ns1__setLanguage(soap* ctx, const char* endpoint, const char* action, ns1__setLanguage* request,
	ns1__setLanguageResponse* response);
int soap_call___ns1__call(soap* ctx, const char* endpoint, const char* action, ns1__call* request,
	ns1__callResponse* response);
int soap_call___ns1__getMessage(soap* ctx, const char* endpoint, const char* action, ns1__getMessage* request,
	ns1__getMessageResponse* response);
int soap_call___ns1__getProductList(soap* ctx, const char* endpoint, const char* action, ns1__getProductList* request,
	ns1__getProductListResponse* response);
int soap_call___ns1__getBinaryFile(soap* ctx, const char* endpoint, const char* action, ns1__getBinaryFile* request,
	ns1__getBinaryFileResponse* response);
int soap_call___ns1__putBinaryFile(soap* ctx, const char* endpoint, const char* action, ns1__putBinaryFile* request,
	ns1__putBinaryFileResponse* response);
int soap_call___ns1__getElementList(soap* ctx, const char* endpoint, const char* action, ns1__getElementList* request,
	ns1__getElementListResponse* response);
int soap_call___ns1__getList(soap* ctx, const char* endpoint, const char* action, ns1__getList* request,
	ns1__getListResponse* response);
int soap_call___ns1__autovomraGetNextJob(soap* ctx, const char* endpoint, const char* action,
	ns1__autovomraGetNextJob* request, ns1__autovomraGetNextJobResponse* response);
int soap_call___ns1__autovomraSetStart(soap* ctx, const char* endpoint, const char* action,
	ns1__autovomraSetStart* request, ns1__autovomraSetStartResponse* response);
int soap_call___ns1__autovomraSetStatus(soap* ctx, const char* endpoint, const char* action,
	ns1__autovomraSetStatus* request, ns1__autovomraSetStatusResponse* response);
int soap_call___ns1__autovomraSetDone(soap* ctx, const char* endpoint, const char* action,
	ns1__autovomraSetDone* request, ns1__autovomraSetDoneResponse* response);
int soap_call___ns1__autovomraGetNextHotfolder(soap* ctx, const char* endpoint, const char* action,
	ns1__autovomraGetNextHotfolder* request, ns1__autovomraGetNextHotfolderResponse* response);
int soap_call___ns1__checkinDocument(soap* ctx, const char* endpoint, const char* action,
	ns1__checkinDocument* request, ns1__checkinDocumentResponse* response);
int soap_call___ns1__revertDocument(soap* ctx, const char* endpoint, const char* action, ns1__revertDocument* request,
	ns1__revertDocumentResponse* response);
int soap_call___ns1__checkoutDocument(soap* ctx, const char* endpoint, const char* action,
	ns1__checkoutDocument* request, ns1__checkoutDocumentResponse* response);
int soap_call___ns1__uploadMetaData(soap* ctx, const char* endpoint, const char* action, ns1__uploadMetaData* request,
	ns1__uploadMetaDataResponse* response);
int soap_call___ns1__documentStatus(soap* ctx, const char* endpoint, const char* action, ns1__documentStatus* request,
	ns1__documentStatusResponse* response);
int soap_call___ns1__downloadMetaData(soap* ctx, const char* endpoint, const char* action,
	ns1__downloadMetaData* request, ns1__downloadMetaDataResponse* response);

// --- Reading an answer already received ----------------------------------

// Reads the answer element of the response's operation from the context's
// parsed answer (soap_read_answer) into the response, as the call routines
// do after the exchange. 0 or a code, also left in ctx->error.
int soap_get_response(soap* ctx, ns1__loginResponse* response);
int soap_get_response(soap* ctx, ns1__logoutResponse* response);
int soap_get_response(soap* ctx, ns1__setLanguageResponse* response);
int soap_get_response(soap* ctx, ns1__callResponse* response);
int soap_get_response(soap* ctx, ns1__getMessageResponse* response);
int soap_get_response(soap* ctx, ns1__getProductListResponse* response);
int soap_get_response(soap* ctx, ns1__getBinaryFileResponse* response);
int soap_get_response(soap* ctx, ns1__putBinaryFileResponse* response);
int soap_get_response(soap* ctx, ns1__getElementListResponse* response);
int soap_get_response(soap* ctx, ns1__getListResponse* response);
int soap_get_response(soap* ctx, ns1__autovomraGetNextJobResponse* response);
int soap_get_response(soap* ctx, ns1__autovomraSetStartResponse* response);
int soap_get_response(soap* ctx, ns1__autovomraSetStatusResponse* response);
int soap_get_response(soap* ctx, ns1__autovomraSetDoneResponse* response);
int soap_get_response(soap* ctx, ns1__autovomraGetNextHotfolderResponse* response);
int soap_get_response(soap* ctx, ns1__checkinDocumentResponse* response);
int soap_get_response(soap* ctx, ns1__revertDocumentResponse* response);
int soap_get_response(soap* ctx, ns1__checkoutDocumentResponse* response);
int soap_get_response(soap* ctx, ns1__uploadMetaDataResponse* response);
int soap_get_response(soap* ctx, ns1__documentStatusResponse* response);
int soap_get_response(soap* ctx, ns1__downloadMetaDataResponse* response);

}  // namespace newsoap

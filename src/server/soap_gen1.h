#pragma once
// soap_gen1: the first generation of publishing-server messages, an
// RPC-style, SOAP-encoded service of 16 operations ("vomra" elements,
// "vomraxsd" record types), with one call routine per operation.
//
// A call routine sends one request and reads one answer: the request element
// "vomra:<operation>" holds the parameters as unqualified fields in the
// order of the operation (a null text or record is left out, an empty text is
// an empty element); the answer element "vomra:<operation>Response" holds the
// result child "<operation>Result" (names compared tolerantly, so "return"
// is taken for "result"). Without an endpoint the default service address is
// used, without an action the operation's name. A null response only sends.
//
// Records are plain structures with one member per field; texts are
// character pointers and records pointers, so a missing field reads as null
// or 0. Everything a call reads lives in the context until soap_end.
//
// Failure: every routine returns the runtime's code (0 on success; a SOAP
// Fault gives its code, an element of another type kSoapType). An answer
// without its result child leaves the result pointer null with the code 0.

#include <cstdint>
#include <functional>
#include <string>

#include "server/soap_runtime.h"

class soap_writer;

struct ArrayOfString {
	char** __ptr;
	int __size;
};
struct ArrayOfArrayOfString {
	ArrayOfString** __ptr;
	int __size;
};
struct vomraxsd__VomraCondition {
	char* expr;
	char* op;
	char* value;
};
struct ArrayOfVomraCondition {
	vomraxsd__VomraCondition** __ptr;
	int __size;
};
struct vomraxsd__VomraProduct {
	int id, id2, id3, imageId, classId;
	char* num;
	char* name;
	bool forceDelete;
	int panelStatementId, docId;
	char* masterpage;
	char* grid;
	char* gridelement;
	int gridId, gridelementId, pageitemId;
	char* stringId;
};
struct ArrayOfVomraProduct {
	vomraxsd__VomraProduct** __ptr;
	int __size;
};
struct vomraxsd__VomraElement {
	int id, id2, id3, classId, pageitemId;
	char* formatString;
	char* stringId;
};
struct ArrayOfVomraElement {
	vomraxsd__VomraElement** __ptr;
	int __size;
};
// The "content" of a binary: an empty element naming its attachment.
struct vomraxsd__VomraBinaryContent {
	char* href;
};
struct vomraxsd__VomraBinary {
	char* filename;
	char* mimetype;
	int size;
	vomraxsd__VomraBinaryContent content;
};
struct vomraxsd__LoginResult {
	char* message;
	char* sessionId;
	int resultCode;
};
struct vomraxsd__LogoutResult {
	int resultCode;
};
struct vomraxsd__SetLanguageResult {
	char* message;
	int resultCode;
};
struct vomraxsd__CallResult {
	ArrayOfString* result;
	int resultCode;
};
struct vomraxsd__GetMessageResult {
	char* message;
	int resultCode;
};
struct vomraxsd__GetProductListResult {
	ArrayOfVomraProduct* productList;
	int resultCode;
};
struct vomraxsd__GetBinaryFileResult {
	vomraxsd__VomraBinary* file;
	int resultCode;
};
struct vomraxsd__PutBinaryFileResult {
	int resultCode;
};
struct vomraxsd__GetElementListResult {
	ArrayOfVomraElement* elementList;
	int resultCode;
};
struct vomraxsd__GetListResult {
	ArrayOfArrayOfString* list;
	int resultCode;
};
struct vomraxsd__AutovomraJob {
	int id;
	char* name;
	char* command;
	int commandId, objectId;
	char* objectPath;
	char* templatePath;
	int priority;
	bool doAgain;
	int delay;
	int64_t starttime, endtime;
	int statusId;
};
struct vomraxsd__AutovomraGetNextJobResult {
	int resultCode;
	vomraxsd__AutovomraJob* job;
};
struct vomraxsd__AutovomraSetStartResult {
	int resultCode;
};
struct vomraxsd__AutovomraSetStatusResult {
	int resultCode;
};
struct vomraxsd__AutovomraSetDoneResult {
	int resultCode;
};
struct vomraxsd__AutovomraHotfolder {
	int id;
	char* inFolder;
	char* outFolder;
	char* errorFolder;
	char* command;
	int commandId;
	char* parameter;
};
struct vomraxsd__AutovomraGetNextHotfolderResult {
	int resultCode;
	vomraxsd__AutovomraHotfolder* hotfolder;
};
struct vomraxsd__Connection {
	char* type;
	char* dsn;
	char* login;
	char* passwd;
	char* database;
	char* client;
	char* language;
};
struct vomraxsd__AutovomraGetJobParamsResult {
	int resultCode;
	char* parameter;
	vomraxsd__Connection* connection;
	char* mode;
};

// Response holders: the result record of the operation, null when none.
struct vomra__loginResponse { vomraxsd__LoginResult* loginResult; };
struct vomra__logoutResponse { vomraxsd__LogoutResult* logoutResult; };
struct vomra__setLanguageResponse { vomraxsd__SetLanguageResult* setLanguageResult; };
struct vomra__callResponse { vomraxsd__CallResult* callResult; };
struct vomra__getMessageResponse { vomraxsd__GetMessageResult* getMessageResult; };
struct vomra__getProductListResponse { vomraxsd__GetProductListResult* getProductListResult; };
struct vomra__getBinaryFileResponse { vomraxsd__GetBinaryFileResult* getBinaryFileResult; };
struct vomra__putBinaryFileResponse { vomraxsd__PutBinaryFileResult* putBinaryFileResult; };
struct vomra__getElementListResponse { vomraxsd__GetElementListResult* getElementListResult; };
struct vomra__getListResponse { vomraxsd__GetListResult* getListResult; };
struct vomra__autovomraGetNextJobResponse { vomraxsd__AutovomraGetNextJobResult* autovomraGetNextJobResult; };
struct vomra__autovomraSetStartResponse { vomraxsd__AutovomraSetStartResult* autovomraSetStartResult; };
struct vomra__autovomraSetStatusResponse { vomraxsd__AutovomraSetStatusResult* autovomraSetStatusResult; };
struct vomra__autovomraSetDoneResponse { vomraxsd__AutovomraSetDoneResult* autovomraSetDoneResult; };
struct vomra__autovomraGetNextHotfolderResponse {
	vomraxsd__AutovomraGetNextHotfolderResult* autovomraGetNextHotfolderResult;
};
struct vomra__autovomraGetJobParamsResponse { vomraxsd__AutovomraGetJobParamsResult* autovomraGetJobParamsResult; };

// The shape of one call, shared by both generations: the request element
// (with its xsi:type when given) is written by write, sent to the address
// with the action, and the answer element "<element>Response" is looked up;
// its child named result (tolerant comparison) goes to read unless it is
// absent or nil. Encoded: SOAP encoding style; else literal. Without
// expectAnswer the call ends after sending. Queued attachments are sent and
// dropped. 0 or a code, also left in ctx->error.
struct soap_operation {
	std::string address;
	std::string action;
	std::string element;  // "prefix:operation"
	std::string xsiType;  // empty: none
	std::string result;
	bool encoded = true;
};
int soap_call_operation(soap* ctx, const soap_operation& shape, const std::function<void(soap_writer&)>& write,
	bool expectAnswer, const std::function<int(int)>& read);
// The answer part of a call, on the parsed answer: the element
// "<element>Response" (or a SOAP Fault) and its result child.
int soap_read_operation(soap* ctx, const std::string& element, const std::string& resultChild,
	const std::function<int(int)>& read);

// The host of the default service address ("http://<host>/soap/?Vomra"), a
// setting; "localhost" until set.
void soap_set_default_service_host(const std::string& host);
std::string soap_default_service_address();

int soap_call_vomra__login(soap* ctx, const char* endpoint, const char* action, const char* login, const char* passwd,
	const char* client, const char* language, vomra__loginResponse* response);
int soap_call_vomra__logout(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	vomra__logoutResponse* response);
int soap_call_vomra__setLanguage(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* language, vomra__setLanguageResponse* response);
int soap_call_vomra__call(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* method, const char* arg, vomra__callResponse* response);
int soap_call_vomra__getMessage(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int resultCode, vomra__getMessageResponse* response);
int soap_call_vomra__getProductList(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	ArrayOfVomraCondition* conditions, ArrayOfVomraCondition* parentConditions, vomra__getProductListResponse* response);
int soap_call_vomra__getBinaryFile(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* fileId, vomra__getBinaryFileResponse* response);
int soap_call_vomra__putBinaryFile(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* fileId, vomraxsd__VomraBinary* file, vomra__putBinaryFileResponse* response);
int soap_call_vomra__getElementList(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* method, const char* arg, vomra__getElementListResponse* response);
int soap_call_vomra__getList(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* method, const char* arg, vomra__getListResponse* response);
int soap_call_vomra__autovomraGetNextJob(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* program, const char* client, int status, vomra__autovomraGetNextJobResponse* response);
int soap_call_vomra__autovomraSetStart(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int id, int64_t starttime, int status, const char* client, vomra__autovomraSetStartResponse* response);
int soap_call_vomra__autovomraSetStatus(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int id, int status, vomra__autovomraSetStatusResponse* response);
int soap_call_vomra__autovomraSetDone(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int id, int status, int64_t starttime, int64_t endtime, int exitValue, vomra__autovomraSetDoneResponse* response);
int soap_call_vomra__autovomraGetNextHotfolder(soap* ctx, const char* endpoint, const char* action,
	const char* sessionId, const char* program, const char* client, int status, int id,
	vomra__autovomraGetNextHotfolderResponse* response);
int soap_call_vomra__autovomraGetJobParams(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int id, vomra__autovomraGetJobParamsResponse* response);

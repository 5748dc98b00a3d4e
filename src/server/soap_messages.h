/*
 * Describes the SOAP operations of two generations as compile-time data that marshalling code can
 * walk. The helper macros turn a member name into a member pointer and its wire name, VOMRA_RECORD
 * gathers these into a record, and a message ties an operation name to its argument and result
 * records. Records nest by naming one another, so a nested one must be declared above its user.
 * The namespaces gen1 and gen2 reuse names such as kJob for different types, and kClasses adds the
 * inheritance that check_class climbs. All of it is constexpr, so no state changes at run time.
 */
#pragma once
// The message descriptions of the publishing-server operations of both
// generations, the one table the call routines of soap_gen1.cpp and
// soap_gen2.cpp are generated from: per operation its name, its arguments
// (wire names in order and their kinds) and its answer fields, and the
// nested records both carry (soap_marshal.h gives the kinds).
//
// Generation 1 (encoded, "vomra:<op>", result child "<op>Result"): the call
// routines take their arguments one by one; the argument records below
// hold them for the marshaller. Generation 2 (literal, "ns1:<op>", child
// "return"): the request records of soap_gen2.h; result classes extend
// others (kClasses), so a "return" may carry a derived class.

#include <cstdint>

#include "server/soap_gen1.h"
#include "server/soap_gen2.h"
#include "server/soap_marshal.h"

namespace soap_messages {

using soap_marshal::message;
using soap_marshal::of;
using soap_marshal::record;

// One record: its description `name` of the type T with the wire type and
// the fields in order, each named by its member (of T or of a base).
#define VOMRA_RECORD(name, T, type, ...)                                    \
	struct name##_fields {                                                  \
		using Self = T;                                                     \
		static constexpr soap_marshal::field<T> fields[] = {__VA_ARGS__};   \
	};                                                                      \
	inline constexpr record<T> name{type, name##_fields::fields}
// #m makes the member's spelling the element name, so renaming a member in the struct changes what
// goes over the wire. Self is the alias VOMRA_RECORD sets up in its fields struct, which is why
// these macros work only inside its field list.
#define VF(m) of<Self>::plain<&Self::m>(#m)
// D is the description of the nested record, itself made with VOMRA_RECORD. Generation 1 uses this
// for its single nested records: file, job, hotfolder and connection.
#define VREC(m, D) of<Self>::record<&Self::m, D>(#m)
// Generation 2's counterpart of VREC, used for file, job, hotfolder and document.
#define VTYPED(m, D) of<Self>::typed<&Self::m, D>(#m)
// An array takes two members, the pointer and a count whose name is __size pasted before it.
// VREP(conditions, kCondition) needs both conditions and __sizeconditions in Self; without the
// count it does not compile.
#define VREP(m, D) of<Self>::repeated<&Self::__size##m, &Self::m, D>(#m)
// Pairs the array with its __size member as VREP does, but takes no description, since the items
// are texts and not records.
#define VTEXTS(m) of<Self>::texts<&Self::__size##m, &Self::m>(#m)
// Serves the content member of generation 2's kBinary and kDocument; generation 1's kBinary goes
// through VHREF instead.
#define VCONTENT(m) of<Self>::content<&Self::m>(#m)
#define VHREF(m) of<Self>::href<&Self::m>(#m)
// Carries generation 1's arrays of records. Only one member is named, because the array is a type
// of its own, such as ArrayOfVomraCondition, and Self needs no __size member.
#define VENC(m, D) of<Self>::encoded<&Self::m, D>(#m)
#define VSTRINGS(m) of<Self>::strings<&Self::m>(#m)
// Used for the list of generation 1's kGetListResult, where generation 2 nests kRow records.
#define VTABLE(m) of<Self>::string_table<&Self::m>(#m)

// --- Generation 1 ------------------------------------------------------

namespace gen1 {

// The arguments of the call routines, in wire order.
struct login_args { const char* login; const char* passwd; const char* client; const char* language; };
struct session_args { const char* sessionId; };
struct language_args { const char* sessionId; const char* language; };
// Serves call, getElementList and getList alike, so a field added here and in kMethodArgs reaches
// the requests of all three.
struct method_args { const char* sessionId; const char* method; const char* arg; };
struct message_args { const char* sessionId; int resultCode; };
struct product_list_args {
	const char* sessionId;
	ArrayOfVomraCondition* conditions;
	ArrayOfVomraCondition* parentConditions;
};
struct file_args { const char* sessionId; const char* fileId; };
// The file is described by kBinary, as in the answer of getBinaryFile, so both directions carry it
// in the same form.
struct put_file_args { const char* sessionId; const char* fileId; vomraxsd__VomraBinary* file; };
struct next_job_args { const char* sessionId; const char* program; const char* client; int status; };
// The field list of kSetStartArgs sets the wire order, not this struct. Reordering the members
// here alone changes only what positional initialisers mean.
struct set_start_args { const char* sessionId; int id; int64_t starttime; int status; const char* client; };
struct set_status_args { const char* sessionId; int id; int status; };
struct set_done_args { const char* sessionId; int id; int status; int64_t starttime; int64_t endtime; int exitValue; };
// status stands before id, the reverse of set_status_args. Both are int, so swapping them compiles
// without complaint.
struct next_hotfolder_args { const char* sessionId; const char* program; const char* client; int status; int id; };
struct job_params_args { const char* sessionId; int id; };

// Records.
VOMRA_RECORD(kCondition, vomraxsd__VomraCondition, "vomraxsd:VomraCondition", VF(expr), VF(op), VF(value));
VOMRA_RECORD(kBinary, vomraxsd__VomraBinary, "vomraxsd:VomraBinary", VF(filename), VF(mimetype), VF(size),
	VHREF(content));
// Holds the same field names as gen2's kProduct in another order: here the ids lead, there the
// names run alphabetically. One list cannot be copied over the other.
VOMRA_RECORD(kProduct, vomraxsd__VomraProduct, "vomraxsd:VomraProduct", VF(id), VF(id2), VF(id3), VF(imageId),
	VF(classId), VF(num), VF(name), VF(forceDelete), VF(panelStatementId), VF(docId), VF(masterpage), VF(grid),
	VF(gridelement), VF(gridId), VF(gridelementId), VF(pageitemId), VF(stringId));
VOMRA_RECORD(kElement, vomraxsd__VomraElement, "vomraxsd:VomraElement", VF(id), VF(id2), VF(id3), VF(classId),
	VF(pageitemId), VF(formatString), VF(stringId));
// starttime and endtime are all lower case here, but startTime and endTime in gen2's kJob. XML
// names are case-sensitive, so each generation must keep its own spelling.
VOMRA_RECORD(kJob, vomraxsd__AutovomraJob, "vomraxsd:AutovomraJob", VF(id), VF(name), VF(command), VF(commandId),
	VF(objectId), VF(objectPath), VF(templatePath), VF(priority), VF(doAgain), VF(delay), VF(starttime), VF(endtime),
	VF(statusId));
VOMRA_RECORD(kHotfolder, vomraxsd__AutovomraHotfolder, "vomraxsd:AutovomraHotfolder", VF(id), VF(inFolder),
	VF(outFolder), VF(errorFolder), VF(command), VF(commandId), VF(parameter));
// Nested in the answer of autovomraGetJobParams. It repeats the four fields of kLoginArgs under
// the same names and adds type, dsn and database.
VOMRA_RECORD(kConnection, vomraxsd__Connection, "vomraxsd:Connection", VF(type), VF(dsn), VF(login), VF(passwd),
	VF(database), VF(client), VF(language));

// Arguments.
VOMRA_RECORD(kLoginArgs, login_args, nullptr, VF(login), VF(passwd), VF(client), VF(language));
// The nullptr gives the argument records of this generation no wire type, unlike the nested
// records and the results, which name theirs.
VOMRA_RECORD(kSessionArgs, session_args, nullptr, VF(sessionId));
VOMRA_RECORD(kLanguageArgs, language_args, nullptr, VF(sessionId), VF(language));
VOMRA_RECORD(kMethodArgs, method_args, nullptr, VF(sessionId), VF(method), VF(arg));
VOMRA_RECORD(kMessageArgs, message_args, nullptr, VF(sessionId), VF(resultCode));
// Both lists name the same kCondition, so a condition is described as expr, op and value in
// either.
VOMRA_RECORD(kProductListArgs, product_list_args, nullptr, VF(sessionId), VENC(conditions, kCondition),
	VENC(parentConditions, kCondition));
VOMRA_RECORD(kFileArgs, file_args, nullptr, VF(sessionId), VF(fileId));
VOMRA_RECORD(kPutFileArgs, put_file_args, nullptr, VF(sessionId), VF(fileId), VREC(file, kBinary));
VOMRA_RECORD(kNextJobArgs, next_job_args, nullptr, VF(sessionId), VF(program), VF(client), VF(status));
VOMRA_RECORD(kSetStartArgs, set_start_args, nullptr, VF(sessionId), VF(id), VF(starttime), VF(status), VF(client));
VOMRA_RECORD(kSetStatusArgs, set_status_args, nullptr, VF(sessionId), VF(id), VF(status));
VOMRA_RECORD(kSetDoneArgs, set_done_args, nullptr, VF(sessionId), VF(id), VF(status), VF(starttime), VF(endtime),
	VF(exitValue));
VOMRA_RECORD(kNextHotfolderArgs, next_hotfolder_args, nullptr, VF(sessionId), VF(program), VF(client), VF(status),
	VF(id));
VOMRA_RECORD(kJobParamsArgs, job_params_args, nullptr, VF(sessionId), VF(id));

// Results.
VOMRA_RECORD(kLoginResult, vomraxsd__LoginResult, "vomraxsd:LoginResult", VF(message), VF(sessionId),
	VF(resultCode));
// resultCode is the one field that every result record of this generation has; for logout,
// putBinaryFile and the three autovomraSet operations it is the whole answer.
VOMRA_RECORD(kLogoutResult, vomraxsd__LogoutResult, "vomraxsd:LogoutResult", VF(resultCode));
VOMRA_RECORD(kSetLanguageResult, vomraxsd__SetLanguageResult, "vomraxsd:SetLanguageResult", VF(message),
	VF(resultCode));
VOMRA_RECORD(kCallResult, vomraxsd__CallResult, "vomraxsd:CallResult", VSTRINGS(result), VF(resultCode));
VOMRA_RECORD(kGetMessageResult, vomraxsd__GetMessageResult, "vomraxsd:GetMessageResult", VF(message),
	VF(resultCode));
VOMRA_RECORD(kGetProductListResult, vomraxsd__GetProductListResult, "vomraxsd:GetProductListResult",
	VENC(productList, kProduct), VF(resultCode));
VOMRA_RECORD(kGetBinaryFileResult, vomraxsd__GetBinaryFileResult, "vomraxsd:GetBinaryFileResult",
	VREC(file, kBinary), VF(resultCode));
VOMRA_RECORD(kPutBinaryFileResult, vomraxsd__PutBinaryFileResult, "vomraxsd:PutBinaryFileResult", VF(resultCode));
VOMRA_RECORD(kGetElementListResult, vomraxsd__GetElementListResult, "vomraxsd:GetElementListResult",
	VENC(elementList, kElement), VF(resultCode));
VOMRA_RECORD(kGetListResult, vomraxsd__GetListResult, "vomraxsd:GetListResult", VTABLE(list), VF(resultCode));
// Here, and in the hotfolder and job parameter results, resultCode comes before the payload,
// whereas the records from kLoginResult to kGetListResult end with it.
VOMRA_RECORD(kAutovomraGetNextJobResult, vomraxsd__AutovomraGetNextJobResult, "vomraxsd:AutovomraGetNextJobResult",
	VF(resultCode), VREC(job, kJob));
VOMRA_RECORD(kAutovomraSetStartResult, vomraxsd__AutovomraSetStartResult, "vomraxsd:AutovomraSetStartResult",
	VF(resultCode));
VOMRA_RECORD(kAutovomraSetStatusResult, vomraxsd__AutovomraSetStatusResult, "vomraxsd:AutovomraSetStatusResult",
	VF(resultCode));
VOMRA_RECORD(kAutovomraSetDoneResult, vomraxsd__AutovomraSetDoneResult, "vomraxsd:AutovomraSetDoneResult",
	VF(resultCode));
VOMRA_RECORD(kAutovomraGetNextHotfolderResult, vomraxsd__AutovomraGetNextHotfolderResult,
	"vomraxsd:AutovomraGetNextHotfolderResult",
	VF(resultCode), VREC(hotfolder, kHotfolder));
VOMRA_RECORD(kAutovomraGetJobParamsResult, vomraxsd__AutovomraGetJobParamsResult,
	"vomraxsd:AutovomraGetJobParamsResult",
	VF(resultCode), VF(parameter), VREC(connection, kConnection), VF(mode));

// Operations.
inline constexpr message login_message{"login", kLoginArgs, kLoginResult};
// The string is what names the operation; the variable only repeats it with _message added.
inline constexpr message logout_message{"logout", kSessionArgs, kLogoutResult};
inline constexpr message setLanguage_message{"setLanguage", kLanguageArgs, kSetLanguageResult};
// call, getElementList and getList send the same kMethodArgs and differ in name and result record,
// so the message chosen decides whether the answer is read as strings, elements or a table.
inline constexpr message call_message{"call", kMethodArgs, kCallResult};
inline constexpr message getMessage_message{"getMessage", kMessageArgs, kGetMessageResult};
inline constexpr message getProductList_message{"getProductList", kProductListArgs, kGetProductListResult};
inline constexpr message getBinaryFile_message{"getBinaryFile", kFileArgs, kGetBinaryFileResult};
inline constexpr message putBinaryFile_message{"putBinaryFile", kPutFileArgs, kPutBinaryFileResult};
inline constexpr message getElementList_message{"getElementList", kMethodArgs, kGetElementListResult};
inline constexpr message getList_message{"getList", kMethodArgs, kGetListResult};
inline constexpr message autovomraGetNextJob_message{"autovomraGetNextJob", kNextJobArgs, kAutovomraGetNextJobResult};
inline constexpr message autovomraSetStart_message{"autovomraSetStart", kSetStartArgs, kAutovomraSetStartResult};
inline constexpr message autovomraSetStatus_message{"autovomraSetStatus", kSetStatusArgs, kAutovomraSetStatusResult};
inline constexpr message autovomraSetDone_message{"autovomraSetDone", kSetDoneArgs, kAutovomraSetDoneResult};
inline constexpr message autovomraGetNextHotfolder_message{"autovomraGetNextHotfolder", kNextHotfolderArgs,
	kAutovomraGetNextHotfolderResult};
// The only operation of this generation without a counterpart in gen2.
inline constexpr message autovomraGetJobParams_message{"autovomraGetJobParams", kJobParamsArgs,
	kAutovomraGetJobParamsResult};

}  // namespace gen1

// --- Generation 2 ------------------------------------------------------

namespace gen2 {

using namespace newsoap;

// The result classes and the class each extends.
struct class_row {
	// Written without "ns1:", because check_class puts that prefix in front before it compares the
	// name with a node's type.
	const char* name;
	// Needs a row of its own unless it is the root, since base_of looks it up by name.
	// resultWithMessage has a row; result has none and so ends the climb.
	const char* base;
};
// A result class without a row here is accepted only under its own exact name, not as ns1:result.
// Two rows naming each other as base would keep the climb in check_class from ending. The order of
// the rows does not matter as long as each name occurs once.
inline constexpr class_row kClasses[] = {
	{"resultWithMessage", "result"},
	{"loginResult", "resultWithMessage"},
	{"getMessageResult", "resultWithMessage"},
	{"setLanguageResult", "resultWithMessage"},
	{"logoutResult", "result"},
	{"putBinaryFileResult", "result"},
	{"checkinDocumentResult", "result"},
	{"revertDocumentResult", "result"},
	{"uploadMetaDataResult", "result"},
	{"autovomraSetStartResult", "result"},
	{"autovomraSetStatusResult", "result"},
	{"autovomraSetDoneResult", "result"},
	{"callResult", "result"},
	{"getListResult", "result"},
	{"getProductListResult", "result"},
	{"getElementListResult", "result"},
	{"getBinaryFileResult", "result"},
	{"checkoutDocumentResult", "result"},
	{"downloadMetaDataResult", "result"},
	{"documentStatusResult", "result"},
	{"autovomraGetNextJobResult", "result"},
	{"autovomraGetNextHotfolderResult", "result"},
};
// The nested records of this generation list their fields alphabetically, capitals before small
// letters, as gridId before gridelement shows. The list order is the field order, so a new field
// needs its proper place and not simply the end.
VOMRA_RECORD(kCondition, ns1__vomraCondition, "ns1:vomraCondition", VF(expr), VF(op), VF(value));
VOMRA_RECORD(kBinary, ns1__vomraBinary, "ns1:vomraBinary", VCONTENT(content), VF(filename), VF(mimetype), VF(size));
// Spells documentID with a capital D at the end, as do requests such as revertDocument, while most
// other ids here end in Id.
VOMRA_RECORD(kDocument, ns1__serverDocument, "ns1:serverDocument", VCONTENT(content), VF(documentID), VF(filename),
	VF(path));
// One row of a getList answer: item texts counted by __sizeitem. kGetListResult repeats this
// record, which makes the table a list of rows with their own cells.
VOMRA_RECORD(kRow, ns1__row, "ns1:row", VTEXTS(item));
VOMRA_RECORD(kProduct, ns1__vomraProduct, "ns1:vomraProduct", VF(classId), VF(docId), VF(forceDelete), VF(grid),
	VF(gridId), VF(gridelement), VF(gridelementId), VF(id), VF(id2), VF(id3), VF(imageId), VF(masterpage), VF(name),
	VF(num), VF(pageitemId), VF(panelStatementId), VF(stringId));
VOMRA_RECORD(kElement, ns1__vomraElement, "ns1:vomraElement", VF(classId), VF(formatString), VF(id), VF(id2),
	VF(id3), VF(pageitemId), VF(stringId));
VOMRA_RECORD(kJob, ns1__autovomraJob, "ns1:autovomraJob", VF(command), VF(commandId), VF(delay), VF(doAgain),
	VF(endTime), VF(id), VF(name), VF(objectId), VF(objectPath), VF(priority), VF(startTime), VF(statusId),
	VF(templatePath));
VOMRA_RECORD(kHotfolder, ns1__autovomraHotfolder, "ns1:autovomraHotfolder", VF(command), VF(commandId),
	VF(errorFolder), VF(id), VF(inFolder), VF(outFolder), VF(parameter));
// Names the credentials user and password where kLoginArgs has login and passwd. soap_mask_secrets
// in soap_runtime.cpp looks for exactly the element names passwd and password, so a renamed field
// would no longer be masked in the sent log.
VOMRA_RECORD(kLoginRequest, ns1__login, "ns1:login", VF(user), VF(password), VF(client), VF(language));
// The order follows the chain in kClasses from the root down: resultCode, which every result of
// this generation lists first, then message, which the three classes under resultWithMessage
// share, then the class's own sessionId.
VOMRA_RECORD(kLoginResult, ns1__loginResult, "ns1:loginResult", VF(resultCode), VF(message), VF(sessionId));
inline constexpr message login_message{"login", kLoginRequest, kLoginResult};

VOMRA_RECORD(kLogoutRequest, ns1__logout, "ns1:logout", VF(sessionId));
// Although resultCode is all it carries, the class still has a row in kClasses, so that a node of
// this type also passes where ns1:result is wanted.
VOMRA_RECORD(kLogoutResult, ns1__logoutResult, "ns1:logoutResult", VF(resultCode));
inline constexpr message logout_message{"logout", kLogoutRequest, kLogoutResult};

VOMRA_RECORD(kSetLanguageRequest, ns1__setLanguage, "ns1:setLanguage", VF(sessionId), VF(language));
VOMRA_RECORD(kSetLanguageResult, ns1__setLanguageResult, "ns1:setLanguageResult", VF(resultCode), VF(message));
inline constexpr message setLanguage_message{"setLanguage", kSetLanguageRequest, kSetLanguageResult};

VOMRA_RECORD(kCallRequest, ns1__call, "ns1:call", VF(sessionId), VF(method), VF(arg));
// A flat list of texts under the member name item, which kRow uses too; this answer has no row
// level above it.
VOMRA_RECORD(kCallResult, ns1__callResult, "ns1:callResult", VF(resultCode), VTEXTS(item));
inline constexpr message call_message{"call", kCallRequest, kCallResult};

VOMRA_RECORD(kGetMessageRequest, ns1__getMessage, "ns1:getMessage", VF(sessionId), VF(resultCode));
VOMRA_RECORD(kGetMessageResult, ns1__getMessageResult, "ns1:getMessageResult", VF(resultCode), VF(message));
inline constexpr message getMessage_message{"getMessage", kGetMessageRequest, kGetMessageResult};

// Each list has a count of its own, __sizeconditions and __sizeparentConditions, so their lengths
// are independent.
VOMRA_RECORD(kGetProductListRequest, ns1__getProductList, "ns1:getProductList", VF(sessionId),
	VREP(conditions, kCondition), VREP(parentConditions, kCondition));
VOMRA_RECORD(kGetProductListResult, ns1__getProductListResult, "ns1:getProductListResult", VF(resultCode),
	VREP(productList, kProduct));
inline constexpr message getProductList_message{"getProductList", kGetProductListRequest, kGetProductListResult};

VOMRA_RECORD(kGetBinaryFileRequest, ns1__getBinaryFile, "ns1:getBinaryFile", VF(sessionId), VF(fileId));
VOMRA_RECORD(kGetBinaryFileResult, ns1__getBinaryFileResult, "ns1:getBinaryFileResult", VF(resultCode),
	VTYPED(file, kBinary));
inline constexpr message getBinaryFile_message{"getBinaryFile", kGetBinaryFileRequest, kGetBinaryFileResult};

VOMRA_RECORD(kPutBinaryFileRequest, ns1__putBinaryFile, "ns1:putBinaryFile", VF(sessionId), VF(fileId),
	VTYPED(file, kBinary));
VOMRA_RECORD(kPutBinaryFileResult, ns1__putBinaryFileResult, "ns1:putBinaryFileResult", VF(resultCode));
inline constexpr message putBinaryFile_message{"putBinaryFile", kPutBinaryFileRequest, kPutBinaryFileResult};

// Generation 1 shares kMethodArgs among three operations. Here each has its own request type,
// since the type string repeats the operation's name.
VOMRA_RECORD(kGetElementListRequest, ns1__getElementList, "ns1:getElementList", VF(sessionId), VF(method), VF(arg));
VOMRA_RECORD(kGetElementListResult, ns1__getElementListResult, "ns1:getElementListResult", VF(resultCode),
	VREP(elementList, kElement));
inline constexpr message getElementList_message{"getElementList", kGetElementListRequest, kGetElementListResult};

VOMRA_RECORD(kGetListRequest, ns1__getList, "ns1:getList", VF(sessionId), VF(method), VF(arg));
// Each kRow brings its own item count, so the rows of one table may differ in length.
VOMRA_RECORD(kGetListResult, ns1__getListResult, "ns1:getListResult", VF(resultCode), VREP(row, kRow));
inline constexpr message getList_message{"getList", kGetListRequest, kGetListResult};

VOMRA_RECORD(kAutovomraGetNextJobRequest, ns1__autovomraGetNextJob, "ns1:autovomraGetNextJob", VF(sessionId),
	VF(program), VF(client), VF(status));
VOMRA_RECORD(kAutovomraGetNextJobResult, ns1__autovomraGetNextJobResult, "ns1:autovomraGetNextJobResult",
	VF(resultCode), VTYPED(job, kJob));
inline constexpr message autovomraGetNextJob_message{"autovomraGetNextJob", kAutovomraGetNextJobRequest,
	kAutovomraGetNextJobResult};

// starttime is lower case in this request and in autovomraSetDone, though kJob of the same
// generation has startTime. Each spelling must match its own struct and element, so they cannot be
// unified.
VOMRA_RECORD(kAutovomraSetStartRequest, ns1__autovomraSetStart, "ns1:autovomraSetStart", VF(sessionId), VF(id),
	VF(starttime), VF(status), VF(client));
VOMRA_RECORD(kAutovomraSetStartResult, ns1__autovomraSetStartResult, "ns1:autovomraSetStartResult", VF(resultCode));
inline constexpr message autovomraSetStart_message{"autovomraSetStart", kAutovomraSetStartRequest,
	kAutovomraSetStartResult};

VOMRA_RECORD(kAutovomraSetStatusRequest, ns1__autovomraSetStatus, "ns1:autovomraSetStatus", VF(sessionId), VF(id),
	VF(status));
VOMRA_RECORD(kAutovomraSetStatusResult, ns1__autovomraSetStatusResult, "ns1:autovomraSetStatusResult",
	VF(resultCode));
inline constexpr message autovomraSetStatus_message{"autovomraSetStatus", kAutovomraSetStatusRequest,
	kAutovomraSetStatusResult};

VOMRA_RECORD(kAutovomraSetDoneRequest, ns1__autovomraSetDone, "ns1:autovomraSetDone", VF(sessionId), VF(id),
	VF(status), VF(starttime), VF(endtime), VF(exitValue));
VOMRA_RECORD(kAutovomraSetDoneResult, ns1__autovomraSetDoneResult, "ns1:autovomraSetDoneResult", VF(resultCode));
inline constexpr message autovomraSetDone_message{"autovomraSetDone", kAutovomraSetDoneRequest,
	kAutovomraSetDoneResult};

// status goes before id, as in generation 1, while the autovomraSet requests put id first.
VOMRA_RECORD(kAutovomraGetNextHotfolderRequest, ns1__autovomraGetNextHotfolder, "ns1:autovomraGetNextHotfolder",
	VF(sessionId), VF(program), VF(client), VF(status), VF(id));
VOMRA_RECORD(kAutovomraGetNextHotfolderResult, ns1__autovomraGetNextHotfolderResult,
	"ns1:autovomraGetNextHotfolderResult",
	VF(resultCode), VTYPED(hotfolder, kHotfolder));
inline constexpr message autovomraGetNextHotfolder_message{"autovomraGetNextHotfolder",
	kAutovomraGetNextHotfolderRequest, kAutovomraGetNextHotfolderResult};

// From here on the requests spell the session field sessionID, where the earlier ones have
// sessionId; a wrong capital would name a different element. These document operations exist only
// in this generation, and all their requests carry a callback.
VOMRA_RECORD(kCheckinDocumentRequest, ns1__checkinDocument, "ns1:checkinDocument", VF(sessionID),
	VTYPED(document, kDocument), VF(callback));
VOMRA_RECORD(kCheckinDocumentResult, ns1__checkinDocumentResult, "ns1:checkinDocumentResult", VF(resultCode));
inline constexpr message checkinDocument_message{"checkinDocument", kCheckinDocumentRequest, kCheckinDocumentResult};

VOMRA_RECORD(kRevertDocumentRequest, ns1__revertDocument, "ns1:revertDocument", VF(sessionID), VF(documentID),
	VF(callback));
VOMRA_RECORD(kRevertDocumentResult, ns1__revertDocumentResult, "ns1:revertDocumentResult", VF(resultCode));
inline constexpr message revertDocument_message{"revertDocument", kRevertDocumentRequest, kRevertDocumentResult};

// Takes two document ids, documentID and masterDocumentID, and is the only document request with
// options.
VOMRA_RECORD(kCheckoutDocumentRequest, ns1__checkoutDocument, "ns1:checkoutDocument", VF(sessionID),
	VF(documentID), VF(masterDocumentID), VF(callback), VF(options));
VOMRA_RECORD(kCheckoutDocumentResult, ns1__checkoutDocumentResult, "ns1:checkoutDocumentResult", VF(resultCode),
	VTYPED(document, kDocument));
inline constexpr message checkoutDocument_message{"checkoutDocument", kCheckoutDocumentRequest,
	kCheckoutDocumentResult};

// Sends a documentID beside the document, which has one of its own; checkinDocument sends only the
// one inside its document.
VOMRA_RECORD(kUploadMetaDataRequest, ns1__uploadMetaData, "ns1:uploadMetaData", VF(sessionID), VF(documentID),
	VTYPED(document, kDocument), VF(callback));
VOMRA_RECORD(kUploadMetaDataResult, ns1__uploadMetaDataResult, "ns1:uploadMetaDataResult", VF(resultCode));
inline constexpr message uploadMetaData_message{"uploadMetaData", kUploadMetaDataRequest, kUploadMetaDataResult};

VOMRA_RECORD(kDocumentStatusRequest, ns1__documentStatus, "ns1:documentStatus", VF(sessionID), VF(documentID),
	VF(callback));
VOMRA_RECORD(kDocumentStatusResult, ns1__documentStatusResult, "ns1:documentStatusResult", VF(resultCode),
	VF(status));
inline constexpr message documentStatus_message{"documentStatus", kDocumentStatusRequest, kDocumentStatusResult};

VOMRA_RECORD(kDownloadMetaDataRequest, ns1__downloadMetaData, "ns1:downloadMetaData", VF(sessionID),
	VF(documentID), VF(callback));
// Has the same fields as kCheckoutDocumentResult, but in kClasses the two are siblings under
// result, so check_class does not accept one in place of the other.
VOMRA_RECORD(kDownloadMetaDataResult, ns1__downloadMetaDataResult, "ns1:downloadMetaDataResult", VF(resultCode),
	VTYPED(document, kDocument));
inline constexpr message downloadMetaData_message{"downloadMetaData", kDownloadMetaDataRequest,
	kDownloadMetaDataResult};


}  // namespace gen2

#undef VOMRA_RECORD
#undef VF
#undef VREC
#undef VTYPED
#undef VREP
#undef VTEXTS
#undef VCONTENT
#undef VHREF
#undef VENC
#undef VSTRINGS
#undef VTABLE

}  // namespace soap_messages

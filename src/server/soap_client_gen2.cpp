// The client object's second-generation side: the requests of the
// translated operations, the first-generation records built from their
// answers, the document operations and the free() overloads that release
// the built records.

#include "server/soap_client.h"

#include <algorithm>
#include <new>
#include <vector>

using namespace newsoap;

namespace soap_client_gen2_impl {

// The request fields are texts of the caller, sent as they are.
char* text(const char* s)
{
	return const_cast<char*>(s);
}

template <class T>
T* make()
{
	return new (std::nothrow) T{};
}

// The copies of a condition array for a request: the records and the
// pointer array the request points to.
struct condition_copies {
	std::vector<ns1__vomraCondition> records;
	std::vector<ns1__vomraCondition*> pointers;

	void fill(const ArrayOfVomraCondition* from, int& size, ns1__vomraCondition**& array)
	{
		size = 0;
		array = nullptr;
		if (!from || from->__size <= 0 || !from->__ptr)
			return;
		records.resize(static_cast<size_t>(from->__size));
		pointers.resize(static_cast<size_t>(from->__size));
		for (size_t i = 0; i < records.size(); ++i) {
			const vomraxsd__VomraCondition* c = from->__ptr[i];
			if (c) {
				records[i].expr = c->expr;
				records[i].op = c->op;
				records[i].value = c->value;
			}
			pointers[i] = &records[i];
		}
		size = from->__size;
		array = pointers.data();
	}
};

}  // namespace soap_client_gen2_impl

using soap_client_gen2_impl::make;
using soap_client_gen2_impl::text;

// --- record builders ---

vomraxsd__VomraProduct* vomra_zoltrane::createProduct(const ns1__vomraProduct* p)
{
	vomraxsd__VomraProduct* r = make<vomraxsd__VomraProduct>();
	if (!r || !p)
		return r;
	r->id = p->id;
	r->id2 = p->id2;
	r->id3 = p->id3;
	r->imageId = p->imageId;
	r->classId = p->classId;
	r->num = p->num;
	r->name = p->name;
	r->forceDelete = p->forceDelete;
	r->panelStatementId = p->panelStatementId;
	r->docId = p->docId;
	r->masterpage = p->masterpage;
	r->grid = p->grid;
	r->gridelement = p->gridelement;
	r->gridId = p->gridId;
	r->gridelementId = p->gridelementId;
	r->pageitemId = p->pageitemId;
	r->stringId = p->stringId;
	return r;
}

vomraxsd__VomraElement* vomra_zoltrane::createElement(ns1__vomraElement* e)
{
	vomraxsd__VomraElement* r = make<vomraxsd__VomraElement>();
	if (!r || !e)
		return r;
	r->id = e->id;
	r->id2 = e->id2;
	r->id3 = e->id3;
	r->classId = e->classId;
	r->pageitemId = e->pageitemId;
	r->stringId = e->stringId;
	r->formatString = e->formatString;
	e->stringId = nullptr;
	e->formatString = nullptr;
	return r;
}

// --- the translated operations ---

namespace soap_client_gen2_impl {

// A new array record of n entries, each made by item(i) (null: missing).
template <class Array, class Item, class MakeItem>
Array* make_array(int n, MakeItem item)
{
	Array* a = make<Array>();
	if (!a)
		return nullptr;
	a->__ptr = new (std::nothrow) Item*[n > 0 ? n : 1]();
	if (!a->__ptr) {
		delete a;
		return nullptr;
	}
	a->__size = n > 0 ? n : 0;
	for (int i = 0; i < a->__size; ++i)
		a->__ptr[i] = item(i);
	return a;
}

// A result record with the result code and message of the answer.
template <class Record, class Answer>
Record* with_message(const Answer& a)
{
	Record* r = make<Record>();
	if (r) {
		r->message = a.message;
		r->resultCode = a.resultCode;
	}
	return r;
}

template <class Record, class Answer>
Record* with_code(const Answer& a)
{
	Record* r = make<Record>();
	if (r)
		r->resultCode = a.resultCode;
	return r;
}

}  // namespace soap_client_gen2_impl

using soap_client_gen2_impl::make_array;
using soap_client_gen2_impl::with_code;
using soap_client_gen2_impl::with_message;

void vomra_zoltrane::no_result(const char* logname, int hasResponse)
{
	log_error(logname, data->error, hasResponse);
	data->error = kSoapNoResult;
}

template <class Response, class Record, class Send, class Build>
void vomra_zoltrane::translate(const char* logname, Record*& holder, Send send, Build build)
{
	holder = nullptr;
	Response response;
	send(response);
	if (data->error == 0 && response.return_)
		holder = build(*response.return_);
	if (!holder)
		no_result(logname, response.return_ != nullptr);
}

void vomra_zoltrane::login2(const char* user, const char* passwd, const char* client, const char* language,
	vomra__loginResponse& result)
{
	if (errfunc)
		errfunc("\tlogin failed, trying version 2 service...\n");
	translate<ns1__loginResponse>(
		"vomra__login", result.loginResult,
		[&](ns1__loginResponse& response) {
			ns1__login request;
			request.user = text(user);
			request.password = text(passwd);
			request.client = text(client);
			request.language = text(language);
			soap_call___ns1__login(data, server, "login", &request, &response);
		},
		[&](const ns1__loginResult& a) {
			if (errfunc)
				errfunc("\tusing service specification version 2\n");
			version = kVersion2Service;
			vomraxsd__LoginResult* r = with_message<vomraxsd__LoginResult>(a);
			if (r)
				r->sessionId = a.sessionId;
			ownLoginResult = r;
			return r;
		});
}

void vomra_zoltrane::logout2(const char* sessionId, vomra__logoutResponse& result)
{
	translate<ns1__logoutResponse>(
		"vomra__logout", result.logoutResult,
		[&](ns1__logoutResponse& response) {
			ns1__logout request;
			request.sessionId = text(sessionId);
			soap_call___ns1__logout(data, server, "logout", &request, &response);
		},
		with_code<vomraxsd__LogoutResult, ns1__logoutResult>);
}

void vomra_zoltrane::setLanguage2(const char* sessionId, const char* language, vomra__setLanguageResponse& result)
{
	translate<ns1__setLanguageResponse>(
		"vomra__setLanguage", result.setLanguageResult,
		[&](ns1__setLanguageResponse& response) {
			ns1__setLanguage request;
			request.sessionId = text(sessionId);
			request.language = text(language);
			soap_call___ns1__setLanguage(data, server, "setLanguage", &request, &response);
		},
		with_message<vomraxsd__SetLanguageResult, ns1__setLanguageResult>);
}

void vomra_zoltrane::call2(const char* sessionId, const char* method, const char* arg, vomra__callResponse& result)
{
	translate<ns1__callResponse>(
		"vomra__call", result.callResult,
		[&](ns1__callResponse& response) {
			ns1__call request;
			request.sessionId = text(sessionId);
			request.method = text(method);
			request.arg = text(arg);
			soap_call___ns1__call(data, server, "call", &request, &response);
		},
		[](const ns1__callResult& a) {
			vomraxsd__CallResult* r = with_code<vomraxsd__CallResult>(a);
			if (r && (r->result = make<ArrayOfString>())) {
				r->result->__size = a.__sizeitem;
				r->result->__ptr = a.item;
			}
			return r;
		});
}

void vomra_zoltrane::getMessage2(const char* sessionId, int resultCode, vomra__getMessageResponse& result)
{
	translate<ns1__getMessageResponse>(
		"vomra__getMessage", result.getMessageResult,
		[&](ns1__getMessageResponse& response) {
			ns1__getMessage request;
			request.sessionId = text(sessionId);
			request.resultCode = resultCode;
			soap_call___ns1__getMessage(data, server, "getMessage", &request, &response);
		},
		with_message<vomraxsd__GetMessageResult, ns1__getMessageResult>);
}

void vomra_zoltrane::getProductList2(const char* sessionId, ArrayOfVomraCondition* conditions,
	ArrayOfVomraCondition* parentConditions, vomra__getProductListResponse& result)
{
	translate<ns1__getProductListResponse>(
		"vomra__getProductList", result.getProductListResult,
		[&](ns1__getProductListResponse& response) {
			ns1__getProductList request;
			request.sessionId = text(sessionId);
			// The copies live until the call is done.
			soap_client_gen2_impl::condition_copies conditionCopies, parentCopies;
			conditionCopies.fill(conditions, request.__sizeconditions, request.conditions);
			parentCopies.fill(parentConditions, request.__sizeparentConditions, request.parentConditions);
			soap_call___ns1__getProductList(data, server, "getProductList", &request, &response);
		},
		[this](const ns1__getProductListResult& a) {
			vomraxsd__GetProductListResult* r = with_code<vomraxsd__GetProductListResult>(a);
			if (r)
				r->productList = make_array<ArrayOfVomraProduct, vomraxsd__VomraProduct>(a.__sizeproductList,
					[&](int i) { return a.productList && a.productList[i] ? createProduct(a.productList[i]) : nullptr; });
			return r;
		});
}

void vomra_zoltrane::getBinaryFile2(const char* sessionId, const char* fileId, vomra__getBinaryFileResponse& result)
{
	translate<ns1__getBinaryFileResponse>(
		"vomra__getBinaryFile", result.getBinaryFileResult,
		[&](ns1__getBinaryFileResponse& response) {
			ns1__getBinaryFile request;
			request.sessionId = text(sessionId);
			request.fileId = text(fileId);
			soap_call___ns1__getBinaryFile(data, server, "getBinaryFile", &request, &response);
		},
		[this](const ns1__getBinaryFileResult& a) {
			vomraxsd__GetBinaryFileResult* r = with_code<vomraxsd__GetBinaryFileResult>(a);
			if (!r || !(r->file = make<vomraxsd__VomraBinary>()) || !a.file)
				return r;
			const ns1__vomraBinary* f = a.file;
			r->file->filename = f->filename;
			r->file->mimetype = f->mimetype;
			r->file->size = f->size;
			if (f->content.__ptr && f->content.__size >= 0) {
				const uint32_t n = static_cast<uint32_t>(f->content.__size);
				r->file->size = f->content.__size;
				// The last received content is replaced.
				release_outdata();
				if ((mtom_outdata = new (std::nothrow) unsigned char[n + 1])) {
					std::copy(f->content.__ptr, f->content.__ptr + n, mtom_outdata);
					mtom_outdata[n] = 0;
					mtom_outsize = n;
				}
			}
			return r;
		});
}

void vomra_zoltrane::putBinaryFile2(const char* sessionId, const char* fileId, vomraxsd__VomraBinary* file,
	vomra__putBinaryFileResponse& result)
{
	translate<ns1__putBinaryFileResponse>(
		"vomra__putBinaryFile", result.putBinaryFileResult,
		[&](ns1__putBinaryFileResponse& response) {
			static unsigned char empty[1] = {0};
			const std::string id = "cid:" + std::string(getSerial());
			ns1__vomraBinary binary;
			if (file) {
				binary.filename = file->filename;
				binary.mimetype = file->mimetype;
				binary.size = file->size;
			}
			binary.content.__ptr = mtom_indata ? const_cast<unsigned char*>(mtom_indata) : empty;
			binary.content.__size = mtom_indata ? static_cast<int>(mtom_indata_size) : 0;
			binary.content.id = text(id.c_str());
			binary.content.type = binary.mimetype;
			ns1__putBinaryFile request;
			request.sessionId = text(sessionId);
			request.fileId = text(fileId);
			request.file = &binary;
			soap_call___ns1__putBinaryFile(data, server, "putBinaryFile", &request, &response);
		},
		with_code<vomraxsd__PutBinaryFileResult, ns1__putBinaryFileResult>);
}

namespace soap_client_gen2_impl {

// The request of the operations named "method" and "arg" on a session.
template <class Request>
Request method_request(const char* sessionId, const char* method, const char* arg)
{
	Request request;
	request.sessionId = text(sessionId);
	request.method = text(method);
	request.arg = text(arg);
	return request;
}

}  // namespace soap_client_gen2_impl

void vomra_zoltrane::getElementList2(const char* sessionId, const char* method, const char* arg,
	vomra__getElementListResponse& result)
{
	translate<ns1__getElementListResponse>(
		"vomra__getElementList", result.getElementListResult,
		[&](ns1__getElementListResponse& response) {
			ns1__getElementList request =
				soap_client_gen2_impl::method_request<ns1__getElementList>(sessionId, method, arg);
			soap_call___ns1__getElementList(data, server, "getElementList", &request, &response);
		},
		[this](ns1__getElementListResult& a) {
			vomraxsd__GetElementListResult* r = with_code<vomraxsd__GetElementListResult>(a);
			if (r)
				r->elementList = make_array<ArrayOfVomraElement, vomraxsd__VomraElement>(a.__sizeelementList,
					[&](int i) { return a.elementList && a.elementList[i] ? createElement(a.elementList[i]) : nullptr; });
			return r;
		});
}

void vomra_zoltrane::getList2(const char* sessionId, const char* method, const char* arg, vomra__getListResponse& result)
{
	translate<ns1__getListResponse>(
		"vomra__getList", result.getListResult,
		[&](ns1__getListResponse& response) {
			ns1__getList request = soap_client_gen2_impl::method_request<ns1__getList>(sessionId, method, arg);
			soap_call___ns1__getList(data, server, "getList", &request, &response);
		},
		[](const ns1__getListResult& a) {
			vomraxsd__GetListResult* r = with_code<vomraxsd__GetListResult>(a);
			if (r)
				r->list = make_array<ArrayOfArrayOfString, ArrayOfString>(a.__sizerow, [&](int i) {
					const ns1__row* row = a.row ? a.row[i] : nullptr;
					ArrayOfString* items = row ? make<ArrayOfString>() : nullptr;
					if (items) {
						items->__ptr = row->item;
						items->__size = row->__sizeitem;
					}
					return items;
				});
			return r;
		});
}

// --- the document operations ---

template <class Send>
int vomra_zoltrane::document_call(const char* errorName, const char* endName, Send send)
{
	if (version != kVersion2Service)
		return -1;
	if (!data)
		return kNoContext;
	prepare_call();
	if (!send()) {
		log_error(errorName, data->error, 0);
		data->error = kSoapNoResult;
	}
	return end_line(endName);
}

namespace soap_client_gen2_impl {

// The request of the operations on a document by its id.
template <class Request>
Request document_request(const char* sessionId, const char* documentId, const char* callback)
{
	Request request;
	request.sessionID = text(sessionId);
	request.documentID = text(documentId);
	request.callback = text(callback);
	return request;
}

}  // namespace soap_client_gen2_impl

using soap_client_gen2_impl::document_request;

int vomra_zoltrane::checkinDocument(const char* sessionId, const char* serverCallback,
	ns1__serverDocument* serverDocument, ns1__checkinDocumentResponse& response)
{
	return document_call("vomra__checkinDocument", "vomra_checkinDocument", [&] {
		ns1__checkinDocument request;
		request.sessionID = text(sessionId);
		request.document = serverDocument;
		request.callback = text(serverCallback);
		soap_call___ns1__checkinDocument(data, server, "checkinDocument", &request, &response);
		return response.return_ != nullptr;
	});
}

int vomra_zoltrane::revertDocument(const char* sessionId, const char* documentId, const char* serverCallback,
	ns1__revertDocumentResponse& response)
{
	return document_call("vomra__revertDocument", "vomra__revertDocument", [&] {
		ns1__revertDocument request = document_request<ns1__revertDocument>(sessionId, documentId, serverCallback);
		soap_call___ns1__revertDocument(data, server, "revertDocument", &request, &response);
		return response.return_ != nullptr;
	});
}

int vomra_zoltrane::checkoutDocument(const char* sessionId, const char* documentId, const char* masterDocID,
	const char* serverCallback, const char* options, ns1__checkoutDocumentResponse& response)
{
	return document_call("vomra__checkoutDocument", "vomra__checkoutDocument", [&] {
		ns1__checkoutDocument request;
		request.sessionID = text(sessionId);
		request.documentID = text(documentId);
		request.masterDocumentID = text(masterDocID);
		request.callback = text(serverCallback);
		request.options = text(options);
		soap_call___ns1__checkoutDocument(data, server, "checkoutDocument", &request, &response);
		return response.return_ != nullptr;
	});
}

int vomra_zoltrane::uploadMetaData(const char* sessionId, const char* documentId, const char* serverCallback,
	ns1__serverDocument* serverDocument, ns1__uploadMetaDataResponse& response)
{
	return document_call("vomra__uploadMetaData", "vomra__uploadMetaData", [&] {
		ns1__uploadMetaData request;
		request.sessionID = text(sessionId);
		request.documentID = text(documentId);
		request.document = serverDocument;
		request.callback = text(serverCallback);
		soap_call___ns1__uploadMetaData(data, server, "uploadMetaData", &request, &response);
		return response.return_ != nullptr;
	});
}

int vomra_zoltrane::downloadMetaData(const char* sessionId, const char* documentId, const char* serverCallback,
	ns1__downloadMetaDataResponse& response)
{
	return document_call("vomra__downloadMetaData", "downloadMetaData", [&] {
		ns1__downloadMetaData request = document_request<ns1__downloadMetaData>(sessionId, documentId, serverCallback);
		soap_call___ns1__downloadMetaData(data, server, "downloadMetaData", &request, &response);
		return response.return_ != nullptr;
	});
}

int vomra_zoltrane::documentStatus(const char* sessionId, const char* documentId, const char* serverCallback,
	ns1__documentStatusResponse& response)
{
	return document_call("vomra__documentStatus", "vomra__documentStatus", [&] {
		ns1__documentStatus request = document_request<ns1__documentStatus>(sessionId, documentId, serverCallback);
		soap_call___ns1__documentStatus(data, server, "documentStatus", &request, &response);
		return response.return_ != nullptr;
	});
}

// --- releasing the built records ---

namespace soap_client_gen2_impl {

template <class Array>
void delete_array(Array*& array)
{
	if (!array)
		return;
	if (array->__ptr) {
		for (int i = 0; i < array->__size; ++i)
			delete array->__ptr[i];
		delete[] array->__ptr;
	}
	delete array;
	array = nullptr;
}

// Releases a built result record (its parts first) and clears the holder's
// reference; nothing for a null holder.
template <class Holder, class Record>
void release_record(Holder* holder, Record* Holder::*member)
{
	if (!holder || !(holder->*member))
		return;
	Record*& record = holder->*member;
	if constexpr (requires { record->list; })
		delete_array(record->list);
	if constexpr (requires { record->productList; })
		delete_array(record->productList);
	if constexpr (requires { record->elementList; })
		delete_array(record->elementList);
	if constexpr (requires { record->result; })
		delete record->result;
	if constexpr (requires { record->file; })
		delete record->file;
	delete record;
	record = nullptr;
}

}  // namespace soap_client_gen2_impl

using soap_client_gen2_impl::release_record;

void vomra_zoltrane::free(vomra__getBinaryFileResponse* response)
{
	// The file record is the client's too (its texts stay with the context).
	if (version == kVersion2Service)
		release_record(response, &vomra__getBinaryFileResponse::getBinaryFileResult);
}

void vomra_zoltrane::free(vomra__putBinaryFileResponse* response)
{
	if (version == kVersion2Service)
		release_record(response, &vomra__putBinaryFileResponse::putBinaryFileResult);
}

void vomra_zoltrane::free(vomra__getListResponse* response)
{
	if (version == kVersion2Service)
		release_record(response, &vomra__getListResponse::getListResult);
}

void vomra_zoltrane::free(vomra__callResponse* response)
{
	if (version == kVersion2Service)
		release_record(response, &vomra__callResponse::callResult);
}

void vomra_zoltrane::free(vomra__getProductListResponse* response)
{
	if (version == kVersion2Service)
		release_record(response, &vomra__getProductListResponse::getProductListResult);
}

void vomra_zoltrane::free(vomra__getElementListResponse* response)
{
	if (version == kVersion2Service)
		release_record(response, &vomra__getElementListResponse::getElementListResult);
}

void vomra_zoltrane::free(vomra__getMessageResponse* response)
{
	if (version == kVersion2Service)
		release_record(response, &vomra__getMessageResponse::getMessageResult);
}

void vomra_zoltrane::free(vomra__setLanguageResponse* response)
{
	if (version == kVersion2Service)
		release_record(response, &vomra__setLanguageResponse::setLanguageResult);
}

void vomra_zoltrane::free(vomra__loginResponse* response)
{
	if (version != kVersion2Service || !response)
		return;
	// A first-generation login on a second-generation client answers with a
	// record of the context: only the one built here is the client's.
	if (response->loginResult && response->loginResult == ownLoginResult) {
		release_record(response, &vomra__loginResponse::loginResult);
		ownLoginResult = nullptr;
	}
	response->loginResult = nullptr;
}

void vomra_zoltrane::free(vomra__logoutResponse* response)
{
	if (version == kVersion2Service)
		release_record(response, &vomra__logoutResponse::logoutResult);
}

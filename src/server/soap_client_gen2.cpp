// The client object's second-generation operations.

#include "server/soap_client.h"

void vomra_zoltrane::login2(const char*, const char*, const char*, const char*, vomra__loginResponse&) {}
void vomra_zoltrane::logout2(const char*, vomra__logoutResponse&) { data->error = kSoapNoResult; }
void vomra_zoltrane::setLanguage2(const char*, const char*, vomra__setLanguageResponse&) { data->error = kSoapNoResult; }
void vomra_zoltrane::call2(const char*, const char*, const char*, vomra__callResponse&) { data->error = kSoapNoResult; }
void vomra_zoltrane::getMessage2(const char*, int, vomra__getMessageResponse&) { data->error = kSoapNoResult; }
void vomra_zoltrane::getProductList2(const char*, ArrayOfVomraCondition*, ArrayOfVomraCondition*,
	vomra__getProductListResponse&) { data->error = kSoapNoResult; }
void vomra_zoltrane::getBinaryFile2(const char*, const char*, vomra__getBinaryFileResponse&) { data->error = kSoapNoResult; }
void vomra_zoltrane::putBinaryFile2(const char*, const char*, vomraxsd__VomraBinary*, vomra__putBinaryFileResponse&)
{
	data->error = kSoapNoResult;
}
void vomra_zoltrane::getElementList2(const char*, const char*, const char*, vomra__getElementListResponse&)
{
	data->error = kSoapNoResult;
}
void vomra_zoltrane::getList2(const char*, const char*, const char*, vomra__getListResponse&) { data->error = kSoapNoResult; }
int vomra_zoltrane::checkinDocument(const char*, const char*, newsoap::ns1__serverDocument*,
	newsoap::ns1__checkinDocumentResponse&) { return -1; }
int vomra_zoltrane::revertDocument(const char*, const char*, const char*, newsoap::ns1__revertDocumentResponse&) { return -1; }
int vomra_zoltrane::checkoutDocument(const char*, const char*, const char*, const char*, const char*,
	newsoap::ns1__checkoutDocumentResponse&) { return -1; }
int vomra_zoltrane::uploadMetaData(const char*, const char*, const char*, newsoap::ns1__serverDocument*,
	newsoap::ns1__uploadMetaDataResponse&) { return -1; }
int vomra_zoltrane::downloadMetaData(const char*, const char*, const char*, newsoap::ns1__downloadMetaDataResponse&) { return -1; }
int vomra_zoltrane::documentStatus(const char*, const char*, const char*, newsoap::ns1__documentStatusResponse&) { return -1; }
vomraxsd__VomraProduct* vomra_zoltrane::createProduct(const newsoap::ns1__vomraProduct*) { return nullptr; }
vomraxsd__VomraElement* vomra_zoltrane::createElement(newsoap::ns1__vomraElement*) { return nullptr; }
void vomra_zoltrane::free(vomra__getBinaryFileResponse*) {}
void vomra_zoltrane::free(vomra__putBinaryFileResponse*) {}
void vomra_zoltrane::free(vomra__getListResponse*) {}
void vomra_zoltrane::free(vomra__callResponse*) {}
void vomra_zoltrane::free(vomra__getProductListResponse*) {}
void vomra_zoltrane::free(vomra__getElementListResponse*) {}
void vomra_zoltrane::free(vomra__getMessageResponse*) {}
void vomra_zoltrane::free(vomra__setLanguageResponse*) {}
void vomra_zoltrane::free(vomra__loginResponse*) {}
void vomra_zoltrane::free(vomra__logoutResponse*) {}

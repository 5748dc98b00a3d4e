#pragma once
// soap_attach: attachments of SOAP messages, MIME (SOAP with Attachments and
// MTOM/XOP, "multipart/related") and DIME records.
//
// Reading splits a received body into its root part (the SOAP envelope) and
// the attachments, which go into the context's list of received parts in
// their order. A MIME body is read by its boundary; the root is the part
// named by the "start" parameter, else the first. A DIME body is a chain of
// records; the first carries the envelope, chunked records are joined.
//
// Writing builds the body of an outgoing message from the envelope and the
// context's queued attachments by the context's mode.
//
// Bounded: one forward pass, the boundary found with a Boyer-Moore-Horspool
// search, at most kSoapMaxParts parts and 64 KiB of MIME headers per part.
//
// Failure: kSoapEOF with its end-of-file reason for a body that ends inside a
// part, a header or a record; kSoapMimeError for a multipart body without a
// boundary or with a malformed part; kSoapDimeMismatch for a DIME record of
// another version; kSoapDimeError for other malformed records.

#include <string>
#include <string_view>

#include "server/soap_runtime.h"

// The value of a parameter of a header value ("multipart/related;
// boundary=...; start=..."), quotes removed; empty when absent.
std::string soap_header_param(std::string_view value, std::string_view name);

// Splits a received body by its content type; root receives the envelope's
// bytes (a view into body or into storage). 0 or a code.
int soap_split_message(soap* ctx, std::string_view contentType, std::string_view body, std::string& storage,
	std::string_view& root);

// The body of a message: the envelope alone, or with the queued attachments
// as MIME parts (MIME or MTOM mode: ctx->mime_boundary and ctx->mime_start
// are set) or DIME records (DIME mode). 0 or the code of a send callback.
int soap_build_message(soap* ctx, const std::string& envelope, std::string& body);

// One DIME record (for the writer and for tests): flags are the message
// begin (4), message end (2) and chunk (1) bits; tnf 1 media type, 2 URI.
std::string soap_dime_record(int flags, int tnf, std::string_view id, std::string_view type,
	std::string_view data, std::string_view options = std::string_view());

#pragma once
// The one marshaller of the publishing-server messages of both generations:
// a record (a request's arguments, a result or a nested record) is described
// by its type and a list of fields in wire order, and the marshaller writes
// and reads any record from its description. The descriptions of every
// operation are in soap_messages.h.
//
// A field is a wire name and a kind. The kinds:
// - plain<P>: by the member's type, a text (null left out), an integer, a
//   flag, a time (int64_t) or an optional time (int64_t*, null left out).
// - record<P, D, typed>: a pointer to a nested record of description D (null
//   left out); typed writes its xsi:type. Read: generation 1 checks the
//   element's type and keeps the record even when it failed; generation 2
//   checks the class (a derived one is taken) and drops a failed record.
// - repeated<S, P, D>: generation 2's repeated records (a count S and an
//   array P; null entries are not written, nil ones read as null).
// - texts<S, P>: generation 2's repeated texts.
// - content<P>: generation 2's file contents (inline Base64, an MTOM part or
//   a DIME record out; inline, xop:Include or an href in).
// - href<P>: generation 1's file contents, an empty element naming its
//   attachment.
// - encoded<P, D>: generation 1's encoded array of records (nil entries
//   "xsi:nil"); strings<P> and string_table<P> its arrays of texts and of
//   arrays of texts, read only.
//
// Everything a reader allocates lives in the context until soap_end.
// Threads: as the context.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "server/soap_envelope.h"
#include "server/soap_runtime.h"
#include "server/soap_xml.h"

namespace soap_marshal {

template <class T>
struct field {
	const char* name;
	void (*write)(soap* ctx, soap_writer& w, const char* name, const T& record);
	void (*read)(soap* ctx, soap_record_reader& rd, const char* name, T& record);
};

// A record: its type (generation 1: the qualified type; generation 2: the
// qualified class) and its fields in wire order.
template <class T>
struct record {
	const char* type;
	std::span<const field<T>> fields;
};

// An operation: its name, the description of its arguments and that of its
// result.
template <class Arguments, class Result>
struct message {
	const char* operation;
	const record<Arguments>& arguments;
	const record<Result>& answer;
};
template <class Arguments, class Result>
message(const char*, const record<Arguments>&, const record<Result>&) -> message<Arguments, Result>;

template <class T>
void write_fields(soap* ctx, soap_writer& w, const record<T>& d, const T& r)
{
	for (const field<T>& f : d.fields)
		f.write(ctx, w, f.name, r);
}

template <class T>
void read_fields(soap* ctx, soap_record_reader& rd, const record<T>& d, T& r)
{
	for (const field<T>& f : d.fields)
		f.read(ctx, rd, f.name, r);
}

// 0 when the node's xsi:type names the qualified class of generation 2, a
// class derived from it, or none; else kSoapType (the classes are those
// of soap_messages.h, which defines it).
int check_class(soap* ctx, int node, const char* cls);

// --- Plain values --------------------------------------------------------

inline void put(soap_writer& w, const char* n, const char* v)
{
	w.text(n, v);
}
inline void put(soap_writer& w, const char* n, int v)
{
	w.integer(n, v);
}
inline void put(soap_writer& w, const char* n, int64_t v)
{
	w.time(n, v);
}
inline void put(soap_writer& w, const char* n, const int64_t* v)
{
	if (v)
		w.time(n, *v);
}
inline void put(soap_writer& w, const char* n, bool v)
{
	w.boolean(n, v);
}

inline void get(soap*, soap_record_reader& rd, const char* n, char*& v)
{
	v = rd.text(n);
}
inline void get(soap*, soap_record_reader& rd, const char* n, const char*& v)
{
	v = rd.text(n);
}
inline void get(soap*, soap_record_reader& rd, const char* n, int& v)
{
	v = rd.number(n);
}
inline void get(soap*, soap_record_reader& rd, const char* n, bool& v)
{
	v = rd.flag(n);
}
inline void get(soap*, soap_record_reader& rd, const char* n, int64_t& v)
{
	v = rd.time(n);
}
inline void get(soap* ctx, soap_record_reader& rd, const char* n, int64_t*& v)
{
	bool present = false;
	const int64_t seconds = rd.time(n, &present);
	v = nullptr;
	if (present) {
		v = soap_new_block<int64_t>(ctx);
		*v = seconds;
	}
}

// --- Reading helpers -----------------------------------------------------

// One generation-2 record of the class from a node: checked, allocated,
// filled; null after a failure (left in err).
template <class T>
T* read_node(soap* ctx, int node, const record<T>& d, int& err)
{
	if ((err = check_class(ctx, node, d.type)))
		return nullptr;
	T* r = soap_new_block<T>(ctx);
	soap_record_reader rd(ctx, node);
	read_fields(ctx, rd, d, *r);
	err = rd.err;
	return err ? nullptr : r;
}

// The texts of nodes (a nil one null); null after a failure.
inline char** read_text_nodes(soap* ctx, const std::vector<int>& nodes, int& err)
{
	char** out = soap_new_array<char*>(ctx, nodes.size());
	for (size_t i = 0; i < nodes.size(); i++) {
		std::string value;
		bool present = false;
		if ((err = soap_in_string(ctx, nodes[i], value, present)))
			return nullptr;
		out[i] = present ? soap_strdup(ctx, value) : nullptr;
	}
	return out;
}

// Generation 1: the entries of an encoded array of texts.
template <class Array>
Array* read_string_array(soap* ctx, int node, int& err)
{
	std::vector<int> entries;
	if ((err = soap_in_array(ctx, node, entries)))
		return nullptr;
	Array* array = soap_new_block<Array>(ctx);
	array->__size = static_cast<int>(entries.size());
	array->__ptr = read_text_nodes(ctx, entries, err);
	return err ? nullptr : array;
}

// --- Kinds ---------------------------------------------------------------

template <class T, auto P>
struct plain {
	static void write(soap*, soap_writer& w, const char* n, const T& r) { put(w, n, r.*P); }
	static void read(soap* ctx, soap_record_reader& rd, const char* n, T& r) { get(ctx, rd, n, r.*P); }
};

template <class T, auto P, const auto& D, bool typed>
struct nested {
	static void write(soap* ctx, soap_writer& w, const char* n, const T& r)
	{
		const auto* v = r.*P;
		if (!v)
			return;
		if constexpr (typed)
			w.begin(n, std::string(" xsi:type=\"") + D.type + "\"");
		else
			w.begin(n);
		write_fields(ctx, w, D, *v);
		w.end(n);
	}
	static void read(soap* ctx, soap_record_reader& rd, const char* n, T& r)
	{
		using E = std::remove_pointer_t<std::remove_reference_t<decltype(r.*P)>>;
		if constexpr (typed) {
			const int f = rd.field(n);
			r.*P = f < 0 || soap_is_nil(ctx, f) ? nullptr : read_node<E>(ctx, f, D, rd.err);
		} else {
			const int node = rd.record(n, D.type);
			if (node < 0)
				return;
			E* e = soap_new_block<E>(ctx);
			soap_record_reader inner(ctx, node);
			read_fields(ctx, inner, D, *e);
			rd.err = inner.err;
			r.*P = e;
		}
	}
};

template <class T, auto S, auto P, const auto& D>
struct repeated {
	static void write(soap* ctx, soap_writer& w, const char* n, const T& r)
	{
		if (!(r.*P))
			return;
		const std::string type = std::string(" xsi:type=\"") + D.type + "\"";
		for (int i = 0; i < r.*S; i++) {
			if (const auto* e = (r.*P)[i]) {
				w.begin(n, type);
				write_fields(ctx, w, D, *e);
				w.end(n);
			}
		}
	}
	static void read(soap* ctx, soap_record_reader& rd, const char* n, T& r)
	{
		using E = std::remove_pointer_t<std::remove_pointer_t<std::remove_reference_t<decltype(r.*P)>>>;
		r.*S = 0;
		r.*P = nullptr;
		std::vector<int> nodes;
		if (rd.err || (rd.err = soap_children(ctx, rd.node(), n, nodes)) || nodes.empty())
			return;
		E** out = soap_new_array<E*>(ctx, nodes.size());
		for (size_t i = 0; i < nodes.size(); i++) {
			if (nodes[i] >= 0 && !(out[i] = read_node<E>(ctx, nodes[i], D, rd.err)))
				return;
		}
		r.*S = static_cast<int>(nodes.size());
		r.*P = out;
	}
};

template <class T, auto S, auto P>
struct texts {
	static void write(soap*, soap_writer&, const char*, const T&) {}
	static void read(soap* ctx, soap_record_reader& rd, const char* n, T& r)
	{
		r.*S = 0;
		r.*P = nullptr;
		std::vector<int> nodes;
		if (rd.err || (rd.err = soap_children(ctx, rd.node(), n, nodes)) || nodes.empty())
			return;
		if ((r.*P = read_text_nodes(ctx, nodes, rd.err)))
			r.*S = static_cast<int>(nodes.size());
	}
};

// Generation 2's file contents (soap_gen2.cpp).
struct include_wire {
	static void write(soap* ctx, soap_writer& w, const char* n, const unsigned char* bytes, int size, const char* id,
		const char* type, const char* options);
	static void read(soap* ctx, soap_record_reader& rd, const char* n, unsigned char*& bytes, int& size, char*& id,
		char*& type, char*& options);
};

template <class T, auto P>
struct content {
	static void write(soap* ctx, soap_writer& w, const char* n, const T& r)
	{
		const auto& c = r.*P;
		include_wire::write(ctx, w, n, c.__ptr, c.__size, c.id, c.type, c.options);
	}
	static void read(soap* ctx, soap_record_reader& rd, const char* n, T& r)
	{
		auto& c = r.*P;
		include_wire::read(ctx, rd, n, c.__ptr, c.__size, c.id, c.type, c.options);
	}
};

template <class T, auto P>
struct href {
	static void write(soap* ctx, soap_writer& w, const char* n, const T& r)
	{
		const char* target = (r.*P).href;
		if (!target)
			return;
		std::string attribute = " href=\"";
		soap_string_out(ctx, attribute, target, true);
		attribute += "\"";
		w.begin(n, attribute);
		w.end(n);
	}
	static void read(soap* ctx, soap_record_reader& rd, const char* n, T& r)
	{
		const int node = rd.field(n);
		if (node < 0)
			return;
		if (const soap_attr* a = soap_find_attr(ctx->doc->nodes[static_cast<size_t>(node)], "href"))
			(r.*P).href = soap_strdup(ctx, a->value);
	}
};

template <class T, auto P, const auto& D>
struct encoded {
	static void write(soap* ctx, soap_writer& w, const char* n, const T& r)
	{
		const auto* array = r.*P;
		if (!array)
			return;
		const int size = array->__ptr ? array->__size : 0;
		if (!w.begin_array(n, static_cast<size_t>(size > 0 ? size : 0), D.type))
			return;
		for (int i = 0; i < size; i++) {
			const auto* e = array->__ptr[i];
			if (!e) {
				w.begin("item", " xsi:nil=\"true\"");
				w.end("item");
				continue;
			}
			w.begin("item");
			write_fields(ctx, w, D, *e);
			w.end("item");
		}
		w.end(n);
	}
	static void read(soap* ctx, soap_record_reader& rd, const char* n, T& r)
	{
		using A = std::remove_pointer_t<std::remove_reference_t<decltype(r.*P)>>;
		using E = std::remove_pointer_t<std::remove_pointer_t<decltype(A::__ptr)>>;
		const int list = rd.field(n);
		if (list < 0 || rd.err)
			return;
		std::vector<int> entries;
		if ((rd.err = soap_in_array(ctx, list, entries))) {
			r.*P = nullptr;
			return;
		}
		A* array = soap_new_block<A>(ctx);
		array->__size = static_cast<int>(entries.size());
		array->__ptr = soap_new_array<E*>(ctx, entries.size());
		for (size_t i = 0; i < entries.size() && !rd.err; i++) {
			if (entries[i] < 0)
				continue;
			if ((rd.err = soap_check_type(ctx, entries[i], D.type)))
				break;
			E* e = soap_new_block<E>(ctx);
			soap_record_reader inner(ctx, entries[i]);
			read_fields(ctx, inner, D, *e);
			if (inner.err)
				rd.err = inner.err;
			array->__ptr[i] = e;
		}
		r.*P = rd.err ? nullptr : array;
	}
};

template <class T, auto P>
struct strings {
	static void write(soap*, soap_writer&, const char*, const T&) {}
	static void read(soap* ctx, soap_record_reader& rd, const char* n, T& r)
	{
		using A = std::remove_pointer_t<std::remove_reference_t<decltype(r.*P)>>;
		const int list = rd.field(n);
		if (list >= 0 && !rd.err)
			r.*P = read_string_array<A>(ctx, list, rd.err);
	}
};

template <class T, auto P>
struct string_table {
	static void write(soap*, soap_writer&, const char*, const T&) {}
	static void read(soap* ctx, soap_record_reader& rd, const char* n, T& r)
	{
		using A = std::remove_pointer_t<std::remove_reference_t<decltype(r.*P)>>;
		using Row = std::remove_pointer_t<std::remove_pointer_t<decltype(A::__ptr)>>;
		const int list = rd.field(n);
		if (list < 0 || rd.err)
			return;
		std::vector<int> rows;
		if ((rd.err = soap_in_array(ctx, list, rows)))
			return;
		A* table = soap_new_block<A>(ctx);
		table->__size = static_cast<int>(rows.size());
		table->__ptr = soap_new_array<Row*>(ctx, rows.size());
		for (size_t i = 0; i < rows.size() && !rd.err; i++) {
			if (rows[i] >= 0)
				table->__ptr[i] = read_string_array<Row>(ctx, rows[i], rd.err);
		}
		r.*P = table;
	}
};

// The field makers of a record type T.
template <class T>
struct of {
	template <class Kind>
	static constexpr field<T> make(const char* n)
	{
		return {n, &Kind::write, &Kind::read};
	}
	template <auto P> static constexpr field<T> plain(const char* n) { return make<soap_marshal::plain<T, P>>(n); }
	template <auto P, const auto& D> static constexpr field<T> record(const char* n) { return make<nested<T, P, D, false>>(n); }
	template <auto P, const auto& D> static constexpr field<T> typed(const char* n) { return make<nested<T, P, D, true>>(n); }
	template <auto S, auto P, const auto& D>
	static constexpr field<T> repeated(const char* n) { return make<soap_marshal::repeated<T, S, P, D>>(n); }
	template <auto S, auto P> static constexpr field<T> texts(const char* n) { return make<soap_marshal::texts<T, S, P>>(n); }
	template <auto P> static constexpr field<T> content(const char* n) { return make<soap_marshal::content<T, P>>(n); }
	template <auto P> static constexpr field<T> href(const char* n) { return make<soap_marshal::href<T, P>>(n); }
	template <auto P, const auto& D>
	static constexpr field<T> encoded(const char* n) { return make<soap_marshal::encoded<T, P, D>>(n); }
	template <auto P> static constexpr field<T> strings(const char* n) { return make<soap_marshal::strings<T, P>>(n); }
	template <auto P> static constexpr field<T> string_table(const char* n) { return make<soap_marshal::string_table<T, P>>(n); }
};

}  // namespace soap_marshal

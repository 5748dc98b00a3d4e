#pragma once
// cxml: an XML document. It reads an XML file, or an XML text downloaded
// through a data-pool connection, into a tree of XMLNode (xmlnode.h) or, for
// the XPath parser kind, into a pugixml document; it writes the document back
// (xmlwriter.cpp) and owns the escaping every writer uses.
//
// On the way in it applies the entity definitions of the XML data folder
// (cxmlentities.h): pre-replacements on the raw text, replacements in every
// text of the tree and generated dummy child elements. It keeps the XML
// header's pseudo-attributes and the DOCTYPE for writing, counts the leaves it
// builds and collects a readable error text when anything fails.
//
// Input is read as bytes. Text in another encoding (a byte-order mark, or an
// XML header naming one) is converted to UTF-8 first, and the header's
// encoding pseudo-attribute then says "UTF-8", so the tree and everything
// written from it are UTF-8. DTDs are kept as text and never expanded; no
// external entity is ever fetched.
//
// Text may hold bytes XML cannot hold (the writers leave them out); names and
// processing instructions, which the writers put out as they stand, may not:
// a document with such a name or instruction is refused.
//
// Ownership: the document owns its tree (root), its pugixml document, its
// header pseudo-attributes and its indexes. The entity definitions and the
// connection are borrowed.
//
// Failure: parse returns false and leaves a text in err (and 1109 in errCode
// and the line of the error in errLine for a syntax error); write returns an
// OSStatus_ code. Nothing throws.
//
// Threads: a document is parsed and written on one thread. Two documents
// that share one entity list must not be parsed at the same time (the
// prepared replacements are stored in the shared definitions).

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "base/order.h"
#include "xml/xmlnode.h"

class cxmlentities;
class database;

namespace pugi {
class xml_document;
}

class cxml : public service {
public:
	enum parse_type {
		kParserDefault = 0,    // resolved by get_parser_type()
		kParserOld = 1,        // "classical": tree
		kParserFixed = 2,      // "optimized": tree, escaped tagged-text characters to UTF-8 first
		kParserRapid = 3,      // "fast": tree
		kParserTinyXPath = 4,  // "tinyxpath": tree
		kParserPugi = 5        // "XPATH processor": pugixml document, no tree
	};

	// One pseudo-attribute of the XML header.
	struct procinfo {
		cstring key;
		cstring value;
		procinfo(const cstring& key, const cstring& value) : key(key), value(value) {}
	};
	class procinfos : public typedlist<procinfo> {
	};

	// rootname holds the whole text between "<!DOCTYPE " and the closing ">";
	// systemID and publicID are never filled by parsing.
	struct doctypeinfo {
		cstring rootname;
		cstring systemID;
		cstring publicID;
	};

	// A named node index of the statement engine; its nodes point into the
	// tree and are not owned. sorted holds them in the order given (sorted)
	// for lookups by halving. An automatic index is one the engine
	// made itself for a statement's filter (not one of the folder's index
	// definitions); one that is not ok says that the filter cannot use one.
	struct index {
		cstring path;
		std::vector<XMLNode*> sorted;
		bool unique = false;
		bool ok = false;
		bool automatic = false;
		// With an automatic index of an integer field: the key of each node
		// of sorted as a number, read once when the index was made.
		std::vector<SInt32> keys;
		index(const cstring& path, std::vector<XMLNode*> nodes, bool unique)
			: path(path), sorted(std::move(nodes)), unique(unique)
		{
		}
	};
	class indexe : public typedlist<index> {
	public:
		void insert(index* ptr, long pos = kNoPosition) { typedlist<index>::insert(ptr, static_cast<SInt32>(pos)); }
	};

	// --- data ---
	XMLNode* root = nullptr;               // owned; a kNormal node "-" above the top-level nodes
	pugi::xml_document* pugiDoc = nullptr; // owned; XPath kind only
	cfile fi;                              // the file parsed; empty for downloaded data
	order entered_order;
	order left_order;
	long yylineno = 0;                     // leaves attached so far in this parse
	long yypos = 0;
	cstring err;
	long errCode = 0;                      // 1109 after a syntax error
	long errLine = 0;                      // line (from 1) of the last syntax error; 0 when not known
	database* dbc = nullptr;               // connection of the last download; not owned
	cstring fPath;                         // path or id given to the last parse
	datetime fParsetime;
	bool fRapid = false;                   // the tree was built by the tree parser
	procinfos processInfos;                // owned
	doctypeinfo doctypeInfo;
	cxmlentities* fEntities = nullptr;     // not owned; may be null
	bool fQuiet = false;
	int hasEntities = -1;                  // -1 undetermined, 0 none apply, 1 some apply
	int hasDummies = -1;
	long nodeCounter = 0;
	long dummyCounter = 0;
	indexe fIndexe;                        // owned
	bool enities_replaced = false;

	cxml(cxmlentities* theEntities = nullptr, bool quiet = false);
	cxml(const cxml&) = delete;
	cxml& operator=(const cxml&) = delete;
	virtual ~cxml();

	// Deletes the indexes, the tree, the pugixml document and the header
	// pseudo-attributes; errCode becomes 0. err, fPath and the DOCTYPE stay.
	virtual void clean(bool all = true);

	// Reads url_path as a file (path macros expanded) or, with pDBC, downloads
	// the item with that id, and builds the tree (or the pugixml document for
	// kParserPugi). True on success; on failure err says why. The two orders
	// are accepted for the interface; the document keeps its own callbacks.
	virtual bool parse(const cstring& url_path, database* pDBC, const order& enteredo, const order& lefto,
		const parse_type& parseType);
	// Parses a text held in memory as if it had been read from a file of the
	// name url_path (used for the entity definitions and in tests). The text
	// is read as bytes; it may hold any byte, NUL included.
	bool parse_text(const cstring& text, const cstring& url_path, const parse_type& parseType);

	// entered: executes entered_order with (this, node) for a kNormal node.
	virtual void entered(XMLNode* node);
	// left: deletes a node of type 1 or 2; for a kNormal node executes
	// left_order, and a result of 1 removes the node from its parent and
	// deletes it. The tree builder calls neither hook's left.
	virtual void left(XMLNode* node);
	// Does nothing and returns 0; both orders are bound to it at construction.
	virtual SInt32 default_order(void* caller, void* child);

	// Writes the document (see xmlwriter.cpp): 0, -48 for a folder at the
	// path, -50 for a connection target (uploads belong to the connection
	// layer, which is not part of this build), or the file layer's errno.
	virtual OSStatus_ write(const cstring& ifullpath, bool ioverride = true, database* soap_connection = nullptr,
		const cstring& soap_id = cstring());

	virtual void prereplace(cstring& str);
	virtual void replace_entities(cstring& str);
	virtual void create_dummies(XMLNode* node);
	virtual void init_enities();
	virtual void reset_entities() { enities_replaced = false; }

	long lineno() const { return yylineno; }
	long get_node_counter() const { return nodeCounter; }
	void set_node_counter(long n) { nodeCounter = n; }

	// --- escaping (xmlwriter.cpp) ---
	// The text escaped for XML content and attribute values; CDATA sections
	// inside it are kept as sections. Characters XML 1.0 cannot hold are left
	// out (C0 controls but tab, line feed and carriage return; with utf8str
	// also malformed UTF-8, encoded surrogates, U+FFFE and U+FFFF), with one
	// log line naming how many; a CDATA section is split where leaving them
	// out would join "]]" and ">". Every writer of this file does the same
	// to what it writes, so what is written reads back as the same tree, less
	// the characters left out.
	static cstring escape(const cstring& str, bool escapeAll, bool escapeNewLines, bool utf8str);
	// A CDATA section holding UTF-8 text as the tree writers write one: what
	// XML cannot hold left out (with the log line of escape), "]]>" split and
	// a carriage return standing between two sections as a reference, so
	// that the section reads back as the text.
	static cstring cdata_section(const cstring& text);
	// Leaves out of text, in place, what the writers leave out of UTF-8 text
	// (see escape); the number of characters and stray bytes left out.
	static size_t leave_out_non_xml(std::string& text);
	// Returns the text unchanged.
	static cstring descape(const cstring& str) { return str; }
	// Runs of blanks between ">" and "<", and blanks before a tab, become
	// "<nonskipablespace:>" markers (one per blank).
	static void set_non_skipable_spaces(cstring& str);
	// Every marker back to one blank.
	static void replace_non_skipable_spaces(cstring& str);

	// The text of the document as write puts it into a file.
	cstring document_text();

	// --- children left in the file ---
	// A long document need not be held as one tree: parse_deferring reads
	// the file like parse (classical kind) but leaves the element children
	// of one container element in the file, and builds each again on
	// request, as parse would have built it, so that a reader can build,
	// read and drop them one at a time.
	struct deferral {
		cstring rootName;       // the document element's name
		cstring containerName;  // its child whose element children are left in the file
		// The names of a child's own children that look reads; empty: look
		// reads the whole child. Otherwise look is handed the child built
		// with its attributes, its processing instructions and its children
		// of these names only (each whole, as parse builds it); its own
		// text and everything else below it are left out. The views name
		// texts that outlive the parse.
		std::vector<std::string_view> readChildren;
		// Names look asks about: marked says whether the child or anything
		// below it is an element, attribute or processing instruction of
		// one of these names (the views as above).
		std::vector<std::string_view> markedNames;
		// Each of those children in document order with its position (from
		// 0), built as parse builds it (but see readChildren) and dropped
		// again after the call; its parent names the container, which does
		// not list it. false has the whole tree built instead.
		std::function<bool(XMLNode* child, size_t position, bool marked)> look;
	};
	// As parse(url_path, nullptr, ..., kParserOld). The children are left in
	// the file only when that cannot change what the tree says: the file is
	// UTF-8 (with or without its byte-order mark) without entity
	// definitions that apply, the container is the
	// first element of its name in the document and a child of the first
	// document element, its children are elements with white space and
	// comments between them (comments without control characters: the
	// parser drops them whole), everything parses, and look accepts every
	// child. Otherwise, and
	// for any file that is not well-formed, the whole tree is built and an
	// error reported exactly as parse does. The file stays open until the
	// next parse or clean.
	bool parse_deferring(const cstring& url_path, const deferral& how);
	// The container whose children were left in the file; null when none were.
	XMLNode* deferred_container() const { return fDeferredContainer; }
	size_t deferred_count() const { return fDeferred.size(); }
	// The child at position built again from the file: a new node the caller
	// owns, whose parent names the container (which does not list it); null
	// when the position is out of range or the file no longer holds it. Its
	// leaves count again in the parse's counters and pass entered() again
	// (as far as they were built for look). While the children so taken
	// take at most kWholeBudgetBytes of the file together (the short ones,
	// below kWholeMinBytes, at most kWholeShortBytes), a child is built
	// whole from the same parse as look's build and kept: the first call
	// for its position hands it over as the file held it at the parse.
	XMLNode* build_deferred(size_t position);
	static constexpr size_t kWholeMinBytes = 64 << 10;
	static constexpr size_t kWholeBudgetBytes = 8 << 20;
	static constexpr size_t kWholeShortBytes = 512 << 10;

private:
	friend struct cxml_builder;

	// parse_deferring's attempt; false (and nothing kept) when the children
	// cannot be left in the file.
	bool defer_children(const cstring& url_path, const deferral& how);
	// The one element of text (a piece of the document from '<' to '>')
	// built below parent as parse builds a child of it at depth, and taken
	// out of parent's list again; null when the piece is not one element
	// that parses. With how, the element is built as look is handed it
	// (deferral::readChildren) and marked set (deferral::markedNames); with
	// whole as well, the element is first built as without how into whole
	// (its node null when that build fails, and then null is returned), the
	// counters as they were.
	// A child built whole during the scan, until build_deferred hands it
	// over: its position, the node (its parent not yet the container) and
	// what its build added to the counters nodeCounter, yylineno and yypos.
	struct whole_child {
		size_t position = 0;
		XMLNode* node = nullptr;
		long counts[3] = {0, 0, 0};
	};
	XMLNode* build_piece(cstring& text, XMLNode* parent, int depth, const deferral* how = nullptr,
		bool* marked = nullptr, whole_child* whole = nullptr);
	// Deletes the children kept whole.
	void drop_whole_children();

	XMLNode* fDeferredContainer = nullptr;  // in the tree; null when nothing is deferred
	std::vector<whole_child> fWhole;        // owned nodes, by position; see build_deferred
	std::vector<std::pair<UInt64, UInt64>> fDeferred;  // offset and length of each child in the file
	int fDeferredFile = -1;                 // the file, open while children are deferred
	bool fErrorsUnlogged = false;           // report_syntax_error writes no log line

	// Parses text (prepared first: encoding, pre-replacements) in place.
	// source gives the document's bytes again for an error report made
	// after the parser has worked in the text.
	bool parse_working_text(cstring& text, const parse_type& kind, const std::function<bool(cstring&)>& source);
	// Loads text into a new XPath document (pugiDoc); false, with the parser's
	// description in err and no document, when it is no XML or nests too deep.
	bool load_pugi_text(const cstring& text);
	// Converts text to UTF-8, applies the pre-replacements and checks for NUL
	// bytes; false after an error report.
	bool prepare_working_text(cstring& text, const parse_type& kind, cstring& declared, bool& converted);
	void report_syntax_error(const cstring& message, const cstring& text, long offset);
	void fail(const char* message, const char* logline);
	bool entity_applies(const cstring& path) const;
	// Calls f(e) for each entity of kind (a cxmlentity::type) whose path
	// applies to this document, in list order, until f answers false.
	template <class Fn>
	void each_applying(int kind, Fn f) const;
	// Whether an entity of kind applies, worked out once into known (see
	// hasEntities).
	bool any_applying(int& known, int kind) const;
};

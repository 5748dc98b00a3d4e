#pragma once
// Where the element-list writer puts what it writes: element by element
// into a sink that either makes the text of a `vezi` file (piece by piece,
// for saving) or builds the element tree of the batch report. The writer
// knows only the sink, so the saved text and the report tree are the same
// by construction: replaying a tree built here into a text sink
// (emit_node) gives the very bytes a text sink makes from the same writer.
//
// Text form: attribute values and texts escaped for XML (UTF-8 text kept
// as it is); an element with nothing inside is written "<name .../>"; no
// line feeds, no indentation.
//
// Tree form: one kNormal node per element (unicode level UTF-8), one
// attribute child per attribute in order (typed on first use, as the reader
// makes them), texts before the first child element in the element's
// content, later texts as text children, comments, CDATA sections and
// processing instructions as the nodes the reader makes of them.
//
// Failure: the text sink stores the first non-zero answer of its receiver
// and drops everything after it; error() gives it. The tree sink never
// fails.
//
// Threads: main thread only.

#include <functional>
#include <string>
#include <vector>

class XMLNode;

namespace batch {

// Receives the next piece of text; 0 to go on, an error number to stop.
using text_sink = std::function<int(const std::string&)>;

class element_sink {
public:
	struct attr {
		std::string name;
		std::string value;
	};
	using attrs = std::vector<attr>;

	virtual ~element_sink() = default;
	// Starts an element; every open is ended by one close.
	virtual void open(const char* name, const attrs& attributes) = 0;
	virtual void close() = 0;
	// Text of the element open now.
	virtual void text(const std::string& value) = 0;
	// A CDATA section holding value.
	virtual void cdata(const std::string& value) = 0;
	// A comment, markup included ("<!-- ... -->").
	virtual void comment(const std::string& markup) = 0;
	virtual void instruction(const char* name, const std::string& target) = 0;
	// 0, or the error that stopped the sink.
	virtual int error() const { return 0; }

	// An element without content.
	void empty(const char* name, const attrs& attributes)
	{
		open(name, attributes);
		close();
	}
	// An element holding nothing but value.
	void text_element(const char* name, const std::string& value);
};

// The text form, in pieces of about 64 KB handed to the receiver (the rest
// on flush).
class text_element_sink : public element_sink {
public:
	explicit text_element_sink(const text_sink& receiver) : fReceiver(receiver) {}
	void open(const char* name, const attrs& attributes) override;
	void close() override;
	void text(const std::string& value) override;
	void cdata(const std::string& value) override;
	void comment(const std::string& markup) override;
	void instruction(const char* name, const std::string& target) override;
	int error() const override { return fError; }
	// Hands the rest of the text to the receiver; error().
	int flush();

private:
	const text_sink& fReceiver;
	std::string fBuffer;
	std::vector<std::string> fOpen;
	// The start tag of the element open last still lacks its ">".
	bool fTagPending = false;
	int fError = 0;

	void finish_tag();
	void put(const std::string& piece);
};

// The tree form. The first element opened is the root; the caller takes it
// with release() (otherwise it goes with the sink). Under a given parent the
// elements are appended to it instead.
class tree_element_sink : public element_sink {
public:
	tree_element_sink() = default;
	explicit tree_element_sink(XMLNode* parent);
	tree_element_sink(const tree_element_sink&) = delete;
	tree_element_sink& operator=(const tree_element_sink&) = delete;
	~tree_element_sink() override;
	void open(const char* name, const attrs& attributes) override;
	void close() override;
	void text(const std::string& value) override;
	void cdata(const std::string& value) override;
	void comment(const std::string& markup) override;
	void instruction(const char* name, const std::string& target) override;
	XMLNode* release();
	// The element open now (the parent when none is), or null.
	XMLNode* current() const;

private:
	XMLNode* fRoot = nullptr;
	XMLNode* fParent = nullptr;
	std::vector<XMLNode*> fOpen;

	void attach(XMLNode* node);
};

// Writes node and its subtree into sink: the elements with their attribute
// children, content, text children, comments, CDATA sections and
// instructions; what is not writable is left out.
void emit_node(const XMLNode* node, element_sink& sink);

}  // namespace batch

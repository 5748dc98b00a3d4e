// cxml::create_dummies: the generated child elements the entity
// definitions of the XML data folder ask for (see xml/cxmlentities.h).

#include "xml/cxml.h"

#include "base/datetime.h"
#include "xml/cxmlentities.h"

namespace {

// Whether the node path (names joined by ".") names p, compared from its end
// upwards; see create_dummies.
bool dummy_path_matches(const cstring& path, const XMLNode* p)
{
	if (!p->parent)
		return false;
	// i counts the characters of path still unmatched. For "data.item" and an item directly below
	// the document element data, it goes 9, 5, 4, 0 and the answer is true. The path "item" alone
	// fails for that node, because it is used up before the document element is reached.
	size_t i = path.size();
	const XMLNode* e = p;
	for (;;) {
		const cstring& name = e->fName;
		// The length test comes first, as i - name.size() would wrap around for a name longer than
		// what is left.
		if (i < name.size() || path.compare(i - name.size(), name.size(), name) != 0)
			return false;
		i -= name.size();
		bool isDocumentElement = e->parent && !e->parent->parent;
		if (i == 0)
			return isDocumentElement || !e->parent;
		if (path[static_cast<unsigned>(i - 1)] != '.')
			return false;
		--i;
		if (isDocumentElement || !e->parent)
			return i > 0;
		e = e->parent;
	}
}

bool has_child_named(const XMLNode* p, const cstring& name)
{
	clist_iterator<XMLNode> it(p->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (c->fName == name)
			return true;
	}
	return false;
}

}  // namespace

void cxml::create_dummies(XMLNode* p)
{
	if (!p)
		return;
	if (!any_applying(hasDummies, cxmlentity::dummy))
		return;

	clist_iterator<cxmlentity> it(fEntities);
	for (cxmlentity* e = it.first(); e; e = it.next()) {
		if (e->get_type() != cxmlentity::dummy || !entity_applies(e->get_path()))
			continue;
		cstring nodePath = e->get_attr();
		if (nodePath.empty() || !dummy_path_matches(nodePath, p))
			continue;
		cstring dname = e->get_name();
		// An element from the document wins over a generated one. Children added earlier in this
		// loop count too, so of two matching definitions with the same name only the first adds a
		// child.
		if (has_child_named(p, dname))
			continue;

		XMLNode* d = new XMLNode(dname, XMLNode::kNormal);
		switch (e->get_dummytype()) {
		case 2:
			d->content = cstring(static_cast<SInt32>(nodeCounter));
			break;
		case 3:
			// Counted only past the checks above, so skipped definitions use up no number.
			++dummyCounter;
			d->content = cstring(static_cast<SInt32>(dummyCounter));
			break;
		case 4:
			d->content = cstring(datetime::now(), 104);
			break;
		case 5:
			d->content = cstring(datetime::now(), 98);
			break;
		case 6:
			d->content = e->get_paraname();
			break;
		case -1: {
			cstring t = e->get_paraname();
			if (t.empty())
				break;
			if (t[0u] == '@') {
				d->content = cstring(t.substr(1));
				break;
			}
			// The text lists child names separated by spaces, tried in the order written. "id key"
			// takes the hash of the content of child id, or of key if there is no id; "#id key"
			// copies the content itself. If none is found, no content is set here.
			bool hashing = true;
			if (t[0u] == '#') {
				t.erase(0, 1);
				hashing = false;
			}
			size_t pos = 0;
			bool found = false;
			while (!found && pos < t.size()) {
				size_t end = t.find(' ', pos);
				if (end == std::string::npos)
					end = t.size();
				cstring want(t.substr(pos, end - pos));
				pos = end + 1;
				if (want.empty())
					continue;
				clist_iterator<XMLNode> cit(p->fChildren);
				for (XMLNode* c = cit.first(); c; c = cit.next()) {
					if (c->fName == want) {
						d->content = hashing ? cstring(c->content.hashpjw()) : c->content;
						found = true;
						break;
					}
				}
			}
			break;
		}
		default:
			d->content = cstring(static_cast<SInt32>(yylineno));
			break;
		}
		d->closed = true;
		d->writable = e->get_writable();
		p->add_child(d, this);
	}
}

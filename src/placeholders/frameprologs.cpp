#include "placeholders/frameprologs.h"

#include <utility>
#include <vector>

#include "base/cfile.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "script/frame/frameref.h"
#include "script/interpreter/execscript.h"

namespace placeholders {

namespace {

std::string quoted_line(const char* text, const cstring& value)
{
	return std::string(text) + script::literal_escape(value) + "\";\n";
}

std::string number_line(const char* text, int64_t value) { return std::string(text) + std::to_string(value) + ";\n"; }

// The three record numbers as the frame load and repeating element prologs
// write them.
std::string load_record_lines(const record_parts& p)
{
	std::string out;
	out += "int \t\tgRecordID \t\t\t= " + std::string(p.l1) + ";\n";
	out += "int \t\tgRecordID2 \t\t\t= " + std::string(p.l2) + ";\n";
	out += "int \t\tgRecordID3 \t\t\t= " + std::string(p.l3) + ";\n";
	return out;
}

// The string-id lines of the text store's form, the publication block and
// the placeholder id, as the frame store and the build post prologs write
// them.
std::string store_record_lines(const record_parts& p)
{
	std::string s;
	s += quoted_line("char \tgRecordStringID[] \t= \"", p.sid);
	s += quoted_line("char \tgRecordStringID1[] \t= \"", p.t1);
	s += quoted_line("char \tgRecordStringID2[] \t= \"", p.t2);
	s += quoted_line("char \tgRecordStringID3[] \t= \"", p.t3);
	s += publication_block(p);
	s += "int \t\tgPlaceholderID \t\t= " + std::string(p.placeholder) + ";\n";
	return s;
}

}  // namespace

link_values link_of(const UIDRef& frame)
{
	link_values l;
	chierarchy* item = frame::page_item(frame);
	if (!item || !item->fImageData)
		return l;
	l.path = item->fImageData->fPath;
	if (l.path.empty())
		return l;
	const cfile file(l.path);
	l.folder = file.path('/');
	l.name = file.name('/', false);
	return l;
}

prolog_values frame_values(prolog_objects& cells, IDataLinkDataTagTextAttr* tag, int32 actionID, const UIDRef& frame,
	FuncVars vars)
{
	prolog_values v;
	v.tag = tag;
	v.actionID = actionID;
	v.documentID = document_id_of(frame);
	v.vars = std::move(vars);
	std::vector<cstring> names, values;
	funcvar_texts(v.vars, names, values);
	v.names = cells.strings(names);
	v.values = cells.strings(values);
	return v;
}

std::string frame_load_prolog(const prolog_values& v, const link_values& link, int64_t syncChanged,
	int64_t exportValue, int64_t data)
{
	const record_parts p = parts_of(v.tag);
	std::string s = load_record_lines(p);
	s += quoted_line("char \t\tgRecordStringID[] \t= \"", p.sid);
	s += quoted_line("char \t\tgRecordStringID1[] \t= \"", p.t1);
	s += quoted_line("char \t\tgRecordStringID2[] \t= \"", p.t2);
	s += quoted_line("char \t\tgRecordStringID3[] \t= \"", p.t3);
	s += publication_block(p);
	s += "int \t\tgPlaceholderID \t\t= " + std::string(p.placeholder) + ";\n";
	s += quoted_line("char \t\tgLink [] \t\t\t= \"", link.path);
	s += quoted_line("char \t\tgLinkName [] \t\t= \"", link.name);
	s += quoted_line("char \t\tgLinkFolder [] \t\t= \"", link.folder);
	s += quoted_line("char\t\tgCreated []\t\t\t= \"", p.created);
	s += quoted_line("char\t\tgModified []\t\t= \"", p.modified);
	s += number_line("int\t*\tgSyncChanged\t\t= ", syncChanged);
	s += "char\t*\tgNewValue\t\t\t= 0;\n";
	s += "char\t*\tgOldValue\t\t\t= 0;\n";
	s += number_line("char\t*\tgExportValue\t\t= ", exportValue);
	s += number_line("XMLNode\tgData\t\t\t\t= ", data);
	s += "int\t\tgTimestamp \t\t\t= 0;\n";
	s += funcvar_block(v, "char\t%s[] =\t\"%s\";\n");
	s += "\n";
	s += quoted_line("\nchar\t\tgDocumentID[]   = \"", v.documentID);
	return s;
}

std::string frame_store_prolog(const prolog_values& v, const link_values& link)
{
	const record_parts p = parts_of(v.tag);
	std::string s;
	s += "int \t\tgRecordID \t\t\t= " + std::string(p.l1) + ";\n";
	s += "int \t\tgRecordID2 \t\t= " + std::string(p.l2) + ";\n";
	s += "int \t\tgRecordID3 \t\t= " + std::string(p.l3) + ";\n";
	s += store_record_lines(p);
	s += quoted_line("char \tgLink [] \t\t\t= \"", link.path);
	s += quoted_line("char \tgLinkName [] \t\t= \"", link.name);
	s += quoted_line("char \tgLinkFolder [] \t\t= \"", link.folder);
	s += quoted_line("char\tgCreated []\t\t\t= \"", p.created);
	s += quoted_line("char\t\tgModified []\t\t= \"", p.modified);
	s += "int\t\tgTimestamp \t\t= 0;\n\n";
	s += funcvar_block(v, "char\t\t%s[]\t\t=\t\t\"%s\";\n");
	s += "\n";
	s += quoted_line("\nchar\t\tgDocumentID[]   = \"", v.documentID);
	return s;
}

std::string build_post_prolog(const prolog_values& v, int64_t frames)
{
	const record_parts p = parts_of(v.tag);
	std::string s;
	s += "int \t\tgRecordID \t\t= " + std::string(p.l1) + ";\n";
	s += "int \t\tgRecordID2 \t\t= " + std::string(p.l2) + ";\n";
	s += "int \t\tgRecordID3 \t\t= " + std::string(p.l3) + ";\n";
	s += store_record_lines(p);
	s += "int\t\tgTimestamp \t\t\t= 0;\n\n";
	s += number_line("ItemList \tgFrames \t\t\t= ", frames);
	s += quoted_line("\nchar\t\tgDocumentID[]   = \"", v.documentID);
	return s;
}

std::string repeating_element_prolog(const prolog_values& v, const link_values& link, const repeating_handles& h)
{
	const record_parts p = parts_of(v.tag);
	std::string s = load_record_lines(p);
	s += quoted_line("char\t\tgRecordStringID[] \t= \"", p.sid);
	s += quoted_line("char\t\tgRecordStringID1[] \t= \"", p.t1);
	s += quoted_line("char \t\tgRecordStringID2[] \t= \"", p.t2);
	s += quoted_line("char \t\tgRecordStringID3[] \t= \"", p.t3);
	s += "int \t\tgPlaceholderID \t\t= " + std::string(p.placeholder) + ";\n";
	s += publication_block(p);
	s += quoted_line("\nchar\t\tgDocumentID[]\t\t = \"", v.documentID);
	s += quoted_line("char\t\tgCreated []\t\t\t= \"", p.created);
	s += quoted_line("char\t\tgModified []\t\t= \"", p.modified);
	s += "int\t\t\tgTimestamp\t\t\t= 0;\n";
	s += quoted_line("char \t\tgLink [] \t\t\t= \"", link.path);
	s += quoted_line("char\t\tgLinkName [] \t\t= \"", link.name);
	s += quoted_line("char \t\tgLinkFolder [] \t\t= \"", link.folder);
	s += number_line("IDTypeList\tgProductIDs\t\t\t= ", h.productIDs);
	s += number_line("int*\t\t\tgClassID\t\t\t= ", h.classID);
	s += number_line("List\t\tgPageItemIDs\t\t= ", h.pageItemIDs);
	s += number_line("String\t\tgFormat\t\t\t\t= ", h.format);
	s += number_line("String\t\tgOldValue\t\t\t= ", h.oldValue);
	s += number_line("String\t\tgNewValue\t\t\t= ", h.newValue);
	s += number_line("int\t\t*\tgState\t\t\t\t= ", h.state);
	s += number_line("int\t\t*\tgSyncChanged\t\t= ", h.syncChanged);
	s += number_line("int\t\t*\tgPrivateSync\t\t= ", h.privateSync);
	s += funcvar_block(v, "char\t\t%s[]\t\t=\t\t\"%s\";\n");
	s += "\n";
	return s;
}

}  // namespace placeholders

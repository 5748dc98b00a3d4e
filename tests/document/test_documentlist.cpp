// Documents: names of new documents, the open-document list and the front
// document, the document actions, reading through the installed reader, and
// the interface objects.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/cdocument.h"
#include "document/iapplication.h"
#include "document/interfaceptr.h"
#include "sdk/calert.h"
#include "services/coreservices.h"

namespace {

// Makes a document through the path constructor, with fixed page geometry and one page per spread.
// Without a path it gets an "Untitled" name; with one, the constructor calls the installed reader.
// The caller must delete it, since the list tests count on starting empty.
cdocument* new_doc(const cstring& path = cstring())
{
	return new cdocument(path, PMPoint(595, 842), kZeroRect, kZeroRect, 1, false);
}

// Records the documents it is called for, in order, and answers a result.
class recorder : public service {
public:
	// One entry for each call of act, as "tag:path", or "tag:-" when the action ran without a
	// document.
	std::vector<std::string> fCalls;
	std::string fTag;
	// Any value but 0 makes exec_actions stop after this action, so that later ones in the list
	// are not called.
	SInt32 fResult = 0;

	explicit recorder(const std::string& tag, SInt32 result = 0) : fTag(tag), fResult(result) {}
	SInt32 act(void* in, void*)
	{
		auto* doc = static_cast<cdocument*>(in);
		// The path is copied while the action runs, so the entry can still be compared after the
		// document has been deleted.
		fCalls.push_back(fTag + ":" + (doc ? std::string(doc->fPath) : std::string("-")));
		return fResult;
	}
	// Records nothing. It is there to give an order with the same destination but another method
	// than act.
	SInt32 other(void*, void*) { return 0; }
};

// The main log in a temporary file while the object lives.
class TempLog {
public:
	// Points the log at a file in a fresh folder and then switches logging on. The file is removed
	// last, so text() starts from nothing even if switching on wrote something.
	TempLog()
	{
		// mkdtemp replaces the X characters in place, so this must be a writable array and not a
		// pointer to a literal.
		char tmpl[] = "/tmp/vomra-doclog-XXXXXX";
		fDir = mkdtemp(tmpl);
		fPath = fDir + "/main.log";
		ICoreServiceUtils::set_log_path(cstring(fPath));
		set_logstate(1);
		std::filesystem::remove(fPath);
	}
	~TempLog()
	{
		// The log path is taken back before the folder goes, so that nothing is logged into a
		// removed folder.
		ICoreServiceUtils::set_log_path(cstring());
		set_logstate(0);
		std::filesystem::remove_all(fDir);
	}
	// Reads the whole file anew on each call, so a later call also holds the lines of earlier
	// runs. A file that does not exist gives an empty string.
	std::string text()
	{
		std::ifstream in(fPath);
		std::stringstream ss;
		ss << in.rdbuf();
		return ss.str();
	}
	std::string fDir, fPath;
};

// A reader for the tests: files whose name ends in ".ok" read with 0, others
// fail with the missing-file code.
std::vector<std::string> stReadOrder;
// Judges by the name alone and never opens the file, so the tests need no document files on disk.
ErrorCode test_reader(cdocument& doc, cfile& file, bool)
{
	stReadOrder.push_back("read:" + std::string(doc.fPath));
	return std::string(file.fullpath()).ends_with(".ok") ? 0 : kFileNotFound;
}

}  // namespace

TEST(cdocument, UntitledNamesAndDefaults)
{
	// The counter is shared by all documents of the process, so the expected names are worked out
	// from its present value. If it stands at 4, the two documents are "Untitled 5" and "Untitled
	// 6".
	const long before = cdocument::fNewCounter;
	cdocument* a = new_doc();
	cdocument* b = new_doc();
	EXPECT_EQ(std::string(a->fPath), "Untitled " + std::to_string(before + 1));
	EXPECT_EQ(std::string(b->fPath), "Untitled " + std::to_string(before + 2));
	EXPECT_EQ(a->fState, 0);
	EXPECT_EQ(std::string(a->fVomraRevision), "25152");
	EXPECT_EQ(a->fStartpage, 1);
	EXPECT_TRUE(a->fColumnsGutter == 12.0);
	EXPECT_EQ(a->fPagebinding, -1);
	EXPECT_FALSE(a->fIncludeInteractive);
	EXPECT_EQ(a->fIccHandleCMYK, -1);
	PMString name;
	a->GetName(name);
	EXPECT_STREQ(name.GrabCString(), std::string(a->fPath).c_str());
	EXPECT_EQ(a->GetDocWorkSpace(), a);
	EXPECT_FALSE(a->IsMissingPlugins() || a->IsReadOnly());
	ASSERT_NE(a->fDB.GetSysFile(), nullptr);
	EXPECT_EQ(a->fDB.get_document(), a);
	delete b;
	delete a;
}

TEST(IDocumentList, OpenListAndFrontDocument)
{
	IDocumentList* list = gApp->get_doclist();
	InterfacePtr<IDocumentList> viaApp(gApp, IID_IDOCUMENTLIST);
	EXPECT_EQ(viaApp.get(), list);
	EXPECT_EQ(gApp->QueryInterface(IID_IDOCUMENT), nullptr);
	// The positions and counts below hold only from an empty list, so a document left behind by an
	// earlier test ends this one here.
	ASSERT_EQ(list->GetDocCount(), 0);
	EXPECT_EQ(list->GetNthDoc(0), nullptr);
	// Clears the front document, so that the later null answer shows that making documents does
	// not by itself bring one to the front.
	SetFrontDocument(nullptr);

	cdocument* a = new_doc();
	cdocument* b = new_doc();
	b->fTemplateID = 77;
	EXPECT_EQ(list->GetDocCount(), 2);
	EXPECT_EQ(list->GetNthDoc(0), a);
	// kNoPosition asks for the last document. It is not the same as -1, which is out of range and
	// gives null just as 2 does.
	EXPECT_EQ(list->GetNthDoc(kNoPosition), b);
	EXPECT_EQ(list->GetNthDoc(2), nullptr);
	EXPECT_EQ(list->GetNthDoc(-1), nullptr);
	EXPECT_EQ(GetFrontDocument(), nullptr);
	EXPECT_EQ(list->FindDoc(int32(77)), b);
	// A document not made from a template has template ID 0, so asking for 0 finds the first
	// ordinary one.
	EXPECT_EQ(list->FindDoc(int32(0)), a);
	EXPECT_EQ(list->FindDoc(int32(5)), nullptr);
	EXPECT_EQ(list->FindDocByDataBase(&b->fDB), b);
	EXPECT_EQ(list->FindDocByDataBase(nullptr), nullptr);
	// A database that belongs to no document must not be matched with one.
	IDataBase loose;
	EXPECT_EQ(list->FindDocByDataBase(&loose), nullptr);
	// Stored in the form that cfile::fullpath gives, so the lookup by file compares like with
	// like.
	a->fPath = cfile(cstring("/tmp/some/where.vezi")).fullpath();
	EXPECT_EQ(list->FindDoc(cfile(cstring("/tmp/some/where.vezi"))), a);
	EXPECT_EQ(list->FindDoc(cfile(cstring("/tmp/other.vezi"))), nullptr);

	// The constructor has already put the document on the list. Opening it again adds no second
	// entry but, with true, brings it to the front.
	list->DocumentOpened(a, true);
	EXPECT_EQ(list->GetDocCount(), 2);
	EXPECT_EQ(GetFrontDocument(), a);
	list->BringToFront(b);
	EXPECT_EQ(GetFrontDocument(), b);
	// Deleting the front document hands the front to the one still open; after the last one is
	// deleted there is none.
	delete b;
	EXPECT_EQ(GetFrontDocument(), a);
	EXPECT_FALSE(list->DocumentIsOpen(nullptr));
	list->DocumentOpened(nullptr, true);
	EXPECT_EQ(GetFrontDocument(), a);
	delete a;
	EXPECT_EQ(GetFrontDocument(), nullptr);
	EXPECT_EQ(list->GetDocCount(), 0);
	EXPECT_EQ(GetExecutionContextSession(), GetExecutionContextSession());
}

// Asked again and again for one document, the list answers from the last
// answer; closing that document (or another) must still be seen.
TEST(IDocumentList, OpenAnswerAfterCloses)
{
	IDocumentList* list = gApp->get_doclist();
	cdocument* a = new_doc();
	cdocument* b = new_doc();
	// Asking for a and b in turn means that the remembered answer is for the other document at
	// nearly each question.
	for (int i = 0; i < 2; ++i) {
		EXPECT_TRUE(list->DocumentIsOpen(a));
		EXPECT_TRUE(list->DocumentIsOpen(b));
	}
	EXPECT_TRUE(list->DocumentIsOpen(a));
	// Takes the document off the list without deleting it, so the pointer stays good for the
	// questions that follow.
	list->DocumentClosed(b);
	EXPECT_FALSE(list->DocumentIsOpen(b));
	EXPECT_TRUE(list->DocumentIsOpen(a));
	// Here the closed document is the very one last answered for, so a remembered answer that
	// outlived the close would show up as true.
	list->DocumentClosed(a);
	EXPECT_FALSE(list->DocumentIsOpen(a));
	EXPECT_EQ(list->GetDocCount(), 0);
	list->DocumentOpened(a, false);
	EXPECT_TRUE(list->DocumentIsOpen(a));
	EXPECT_FALSE(list->DocumentIsOpen(b));
	// b is off the list by now, so this also covers deleting a document that was closed before.
	delete b;
	delete a;
	EXPECT_EQ(list->GetDocCount(), 0);
}

// A database names its own document, whichever document was found open
// last; a closed document is found by its database no more.
TEST(IDocumentList, DocumentOfDatabaseAfterOtherAnswers)
{
	IDocumentList* list = gApp->get_doclist();
	cdocument* a = new_doc();
	cdocument* b = new_doc();
	// The four pairs cover asking for the document just found open and asking for the other one,
	// in both directions.
	const struct {
		cdocument* foundOpen;
		cdocument* asked;
	} cases[] = {{a, a}, {a, b}, {b, a}, {b, b}};
	for (const auto& c : cases) {
		EXPECT_TRUE(list->DocumentIsOpen(c.foundOpen));
		EXPECT_EQ(list->FindDocByDataBase(&c.asked->fDB), c.asked);
	}
	// Makes b the last document found open just before it is closed, so that its database would
	// still find it if that answer were kept.
	EXPECT_TRUE(list->DocumentIsOpen(b));
	list->DocumentClosed(b);
	EXPECT_EQ(list->FindDocByDataBase(&b->fDB), nullptr);
	EXPECT_EQ(list->FindDocByDataBase(&a->fDB), a);
	list->DocumentClosed(a);
	EXPECT_EQ(list->FindDocByDataBase(&a->fDB), nullptr);
	list->DocumentOpened(b, false);
	EXPECT_EQ(list->FindDocByDataBase(&b->fDB), b);
	delete b;
	delete a;
	EXPECT_EQ(list->GetDocCount(), 0);
}

TEST(IDocumentList, ActionsOfOpenAndClose)
{
	recorder opened("open"), before("before-close"), after("after-close");
	IDocumentList::add_action(kAfterOpenDocSignalResponderService, order(&opened, &recorder::act), kNoPosition);
	// Same destination and same method make an equal order, which is not added twice; hence the
	// length of 1 below.
	IDocumentList::add_action(kAfterOpenDocSignalResponderService, order(&opened, &recorder::act), kNoPosition);
	// There is no action list for the after-save signal, so this call adds nothing and action_list
	// answers null.
	IDocumentList::add_action(kAfterSaveDocSignalResponderService, order(&opened, &recorder::act), kNoPosition);
	EXPECT_EQ(IDocumentList::after_open_actions.length(), 1);
	EXPECT_EQ(IDocumentList::action_list(kAfterSaveDocSignalResponderService), nullptr);
	IDocumentList::add_action(kBeforeCloseDocSignalResponderService, order(&before, &recorder::act), kNoPosition);
	// Another way into the same after-close list. Note that the position comes before the order
	// here, unlike in add_action.
	DocWatchResponder::AddAction(kAfterCloseDocSignalResponderService, kNoPosition, order(&after, &recorder::act));
	EXPECT_EQ(IDocumentList::after_close_actions.length(), 1);

	stReadOrder.clear();
	cdocument::set_reader(test_reader);
	cdocument* doc = nullptr;
	const std::string path = std::string(cfile(cstring("/tmp/vomra-j-doc.ok")).fullpath());
	// Reading and the after-open actions both run inside the constructor, so their records can be
	// checked as soon as it returns.
	doc = new_doc(cstring(path));
	EXPECT_EQ(doc->fState, 0);
	ASSERT_EQ(stReadOrder.size(), 1U);
	EXPECT_EQ(stReadOrder[0], "read:" + path);
	EXPECT_EQ(opened.fCalls, std::vector<std::string>{"open:" + path});
	EXPECT_EQ(gApp->get_doclist()->FindDoc(cfile(cstring(path))), doc);
	// Both close signals run during the delete, and the after-close action can still read the
	// document's path.
	delete doc;
	EXPECT_EQ(before.fCalls, std::vector<std::string>{"before-close:" + path});
	EXPECT_EQ(after.fCalls, std::vector<std::string>{"after-close:" + path});

	// A failing read leaves the reader's code; the document is still open.
	cdocument* bad = new_doc(cstring("/tmp/vomra-j-doc.missing"));
	EXPECT_EQ(bad->fState, kFileNotFound);
	EXPECT_TRUE(gApp->get_doclist()->DocumentIsOpen(bad));
	delete bad;
	cdocument::set_reader(nullptr);
	// The name ends in ".ok", so the error can only come from there being no reader.
	cdocument* unread = new_doc(cstring("/tmp/vomra-j-doc.ok"));
	EXPECT_EQ(unread->fState, kNotPossibleHere);
	delete unread;

	// The order is built anew, so removal works by comparing destination and method, not by
	// identity.
	IDocumentList::remove_action(kAfterOpenDocSignalResponderService, order(&opened, &recorder::act));
	EXPECT_EQ(IDocumentList::after_open_actions.length(), 0);
	// The lists are static and their orders point to recorders on this test's stack. They must be
	// emptied before the test returns, or a later signal would call destroyed objects.
	IDocumentList::clear_actions(kBeforeCloseDocSignalResponderService);
	IDocumentList::clear_actions(kAfterCloseDocSignalResponderService);
	EXPECT_EQ(IDocumentList::before_close_actions.length(), 0);
}

TEST(IDocumentList, ActionRunsAndLogLines)
{
	TempLog log;
	recorder zero("a"), seven("b", 7), never("c");
	IDocumentList::add_action(kAfterOpenDocSignalResponderService, order(&zero, &recorder::act), kNoPosition);
	IDocumentList::add_action(kAfterOpenDocSignalResponderService, order(&seven, &recorder::act), kNoPosition);
	IDocumentList::add_action(kAfterOpenDocSignalResponderService, order(&never, &recorder::act), kNoPosition);
	// Same destination, other method: a different order.
	IDocumentList::add_action(kAfterOpenDocSignalResponderService, order(&zero, &recorder::other), 0);
	EXPECT_EQ(IDocumentList::after_open_actions.length(), 4);
	// Runs without a document. The result 7 of the third action ends the run, so the fourth is not
	// called, and a has one entry because other records nothing.
	IDocumentList::exec_actions(kAfterOpenDocSignalResponderService, nullptr, nullptr);
	EXPECT_EQ(zero.fCalls.size(), 1U);
	EXPECT_EQ(seven.fCalls.size(), 1U);
	EXPECT_TRUE(never.fCalls.empty());
	std::string text = log.text();
	EXPECT_NE(text.find("# Executing 4 actions 'after document open'.\n"), std::string::npos);
	EXPECT_NE(text.find("# Error 7 on 'after document open' action no. 3/4.\n"), std::string::npos);
	IDocumentList::clear_actions(kAfterOpenDocSignalResponderService);

	IDocumentList::add_action(kInternalDocSignalResponderService, order(&zero, &recorder::act), kNoPosition);
	IDocumentList::exec_actions(kInternalDocSignalResponderService, nullptr, nullptr);
	// No action was added for this signal; the call only has to pass quietly.
	IDocumentList::exec_actions(kBeforeNewDocSignalResponderService, nullptr, nullptr);
	text = log.text();
	EXPECT_NE(text.find("# Executing action 'internal document action'.\n"), std::string::npos);
	EXPECT_NE(text.find("# Action 'internal document action' done.\n"), std::string::npos);
	IDocumentList::clear_actions(kInternalDocSignalResponderService);

	IDocumentList::add_action(kBeforeCloseDocSignalResponderService, order(&zero, &recorder::act), kNoPosition);
	// Both actions answer 0 this time, so the run goes to its end, the last recorder included, and
	// the log gets the plural closing line.
	IDocumentList::add_action(kBeforeCloseDocSignalResponderService, order(&never, &recorder::act), kNoPosition);
	IDocumentList::exec_actions(kBeforeCloseDocSignalResponderService, nullptr, nullptr);
	EXPECT_NE(log.text().find("# 2 actions 'before close document' done.\n"), std::string::npos);
	IDocumentList::clear_actions(kBeforeCloseDocSignalResponderService);
}

TEST(cdocument, TemplateDocuments)
{
	cdocument::set_reader(test_reader);
	cstring old;
	// Sets an empty data path and keeps the former one in old, which is put back at the end of the
	// test.
	ICoreServiceUtils::set_xmlpath_temp(cstring(), &old);
	// Without a data pool the document stays empty.
	stReadOrder.clear();
	// The long argument chooses the constructor that takes a template ID instead of a path.
	cdocument* none = new cdocument(long(12), PMPoint(1, 1), kZeroRect, kZeroRect, 1, false);
	EXPECT_EQ(none->fState, 0);
	EXPECT_TRUE(none->fPath.empty());
	EXPECT_EQ(none->fTemplateID, 12);
	EXPECT_TRUE(stReadOrder.empty());
	EXPECT_EQ(gApp->get_doclist()->FindDoc(int32(12)), none);
	delete none;

	// An XML data folder: the template file lies under pageitems/data.
	char tmpl[] = "/tmp/vomra-tpl-XXXXXX";
	const std::string dir = mkdtemp(tmpl);
	ICoreServiceUtils::set_xmlpath_temp(cstring(dir), nullptr);
	const long before = cdocument::fNewCounter;
	cdocument* doc = new cdocument(long(12), PMPoint(1, 1), kZeroRect, kZeroRect, 1, false);
	// The path is built from the data folder and the ID, so 12 gives "12.vezi", and it is kept
	// although the read fails.
	EXPECT_EQ(std::string(doc->fPath), dir + "/pageitems/data/12.vezi");
	EXPECT_EQ(doc->fState, kFileNotFound);
	// A template document gets its name from its ID and must not use up an "Untitled" number.
	EXPECT_EQ(cdocument::fNewCounter, before);
	delete doc;
	ICoreServiceUtils::set_xmlpath_temp(old, nullptr);
	std::filesystem::remove_all(dir);
	cdocument::set_reader(nullptr);
}

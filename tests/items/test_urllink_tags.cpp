// The tags of URL-linked images: their string forms and parsing, the link
// type of a frame by its labels, the stored form of URL passwords, the script
// label access (first label of a key only) and HTTP modification dates.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "../common/item_doc.h"
#include "base/urlcredentials.h"
#include "items/chierarchy.h"
#include "items/urllink_tags.h"

namespace {

using itemtest::Doc;
std::string ul_text(const cstring& s) { return std::string(s.c_str(), s.length()); }

struct ULLabelled {
	Doc doc;
	UIDRef ref;
	chierarchy* item = nullptr;
	ULLabelled()
	{
		item = doc.item(42);
		ref = UIDRef(&doc.d->fDB, UID(42));
	}
};

}  // namespace

TEST(URLLinkTags, FrameWithoutLabels)
{
	ULLabelled f;
	const URLLink::LinkTag link = URLLink::linkTagFromFrame(f.ref);
	EXPECT_EQ(link.fType, URLLink::kNotLinked);
	EXPECT_TRUE(link.fURL.empty() && link.fLastUpdated.empty() && link.fImportState.empty());
	const URLLink::PlacementTag p = URLLink::placementTagFromFrame(f.ref);
	EXPECT_EQ(p.fAlignment, 0);
	EXPECT_EQ(p.fSizeHint, 0.0);
	EXPECT_TRUE(URLLink::URLHeadTag(URLLink::getScriptTag(f.ref, URLLink::stURLHeadTag)).empty());
	EXPECT_EQ(URLLink::getLinkType(f.ref), URLLink::kNotLinked);
	EXPECT_EQ(URLLink::getLinkType(UIDRef::gNull), URLLink::kNotLinked);
	EXPECT_EQ(URLLink::setScriptTag(UIDRef::gNull, "k", "v"), -1);
	EXPECT_EQ(URLLink::removeScriptTag(UIDRef::gNull, "k"), -1);
	EXPECT_EQ(URLLink::removeScriptTag(f.ref, "k"), 0);
}

TEST(URLLinkTags, LinkTagFormsAndTypes)
{
	struct Row {
		const char* label;
		URLLink::LinkType type;
	};
	const Row rows[] = {
		{"URL:http://h/a.png\nLast-Updated:\nImport:Unknown\nType:Link", URLLink::kLink},
		{"URL:https://h/a.png\nLast-Updated:\nImport:Okay\nType:Embed", URLLink::kEmbed},
		{"URL:HTTP://h/a.png\nType:Link", URLLink::kLink},
		// Key names inside a URL are no keys: a key starts its line.
		{"URL:http://h/Type/Import/a.png\nLast-Updated:\nImport:Okay\nType:Link", URLLink::kLink},
		// No Type line, an unknown type, an unknown scheme, no URL.
		{"URL:http://h/a.png\nLast-Updated:\nImport:Unknown", URLLink::kNotLinked},
		{"URL:http://h/a.png\nType:Linked2", URLLink::kNotLinked},
		{"URL:gopherx://h/a.png\nType:Link", URLLink::kNotLinked},
		{"URL:/local/a.png\nType:Link", URLLink::kNotLinked},
		{"Type:Link", URLLink::kNotLinked},
		{"", URLLink::kNotLinked},
	};
	for (const Row& r : rows) {
		ULLabelled f;
		URLLink::setScriptTag(f.ref, URLLink::stLinkTag, r.label);
		EXPECT_EQ(URLLink::getLinkType(f.ref), r.type) << r.label;
	}

	// String forms: no line end at the end; kNotLinked has no Type line.
	EXPECT_EQ(ul_text(URLLink::LinkTag(URLLink::kLink, "http://h/a.png", "05.06.2024", "Okay").toString()),
		"URL:http://h/a.png\nLast-Updated:05.06.2024\nImport:Okay\nType:Link");
	EXPECT_EQ(ul_text(URLLink::LinkTag(URLLink::kEmbed, "http://h/a.png").toString()),
		"URL:http://h/a.png\nLast-Updated:\nImport:Unknown\nType:Embed");
	const URLLink::LinkTag none(URLLink::kNotLinked, "http://h/a.png");
	EXPECT_EQ(ul_text(none.toString()), "URL:http://h/a.png\nLast-Updated:\nImport:Unknown");
	const URLLink::LinkTag back(none.toString());
	EXPECT_EQ(back.fType, URLLink::kNotLinked);
	EXPECT_EQ(ul_text(back.fImportState), "Unknown");
	EXPECT_EQ(ul_text(URLLink::LinkTag(cstring("URL:http://h/x")).fImportState), "");
	const URLLink::LinkTag inPath(cstring("URL:http://h/Type/Import/a.png\nLast-Updated:\nImport:Okay\nType:Embed"));
	EXPECT_EQ(inPath.fType, URLLink::kEmbed);
	EXPECT_EQ(ul_text(inPath.fImportState), "Okay");
	EXPECT_EQ(ul_text(inPath.fURL), "http://h/Type/Import/a.png");
}

TEST(URLLinkTags, StateNames)
{
	using LS = URLLink::LinkState;
	EXPECT_EQ(ul_text(LS::stateToString(LS::kOk)), "Okay");
	EXPECT_EQ(ul_text(LS::stateToString(LS::kError)), "Error");
	EXPECT_EQ(ul_text(LS::stateToString(LS::kNeedUpdate)), "Outdated");
	EXPECT_EQ(ul_text(LS::stateToString(LS::kUnknown)), "Unknown");
	EXPECT_EQ(ul_text(LS::stateToString(LS::kNotLinked)), "Unknown");
	EXPECT_EQ(LS::stringToState("Outdated"), LS::kNeedUpdate);
	EXPECT_EQ(LS::stringToState("okay"), LS::kUnknown);
	EXPECT_EQ(LS().fState, LS::kError);
}

TEST(URLLinkTags, PlacementRoundsToTwoDecimals)
{
	ULLabelled f;
	URLLink::writePlacementTagToFrame(f.ref, URLLink::PlacementTag(5, 12.3456));
	EXPECT_EQ(ul_text(URLLink::getScriptTag(f.ref, URLLink::stPlacementTag)), "Alignment:5\nSizeHint:12.35");
	const URLLink::PlacementTag back = URLLink::placementTagFromFrame(f.ref);
	EXPECT_EQ(back.fAlignment, 5);
	EXPECT_DOUBLE_EQ(back.fSizeHint, 12.35);
	// A large hint keeps every digit.
	URLLink::writePlacementTagToFrame(f.ref, URLLink::PlacementTag(1, 1e200));
	EXPECT_DOUBLE_EQ(URLLink::placementTagFromFrame(f.ref).fSizeHint, 1e200);
}

TEST(URLLinkTags, HeadTagFromResponseAndStoredForm)
{
	struct Row {
		const char* text;
		const char* stored;
	};
	const Row rows[] = {
		{"HTTP/1.0 200 OK\r\nLast-Modified: Wed, 05 Jun 2024 10:20:30 GMT\r\nContent-Length: 68\r\n"
		 "Content-Type: image/png\r\nETag: \"e1\"\r\n\r\n",
			"Last-Modified:Wed, 05 Jun 2024 10:20:30 GMT\nContent-Length:68\nContent-Type:image/png\nETag:\"e1\""},
		// Without ETag and length: all four lines still written.
		{"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n",
			"Last-Modified:\nContent-Length:0\nContent-Type:text/plain\nETag:"},
		// A lower-case header name is not found.
		{"HTTP/1.1 200 OK\r\netag: \"x\"\r\nContent-Length: 0x10\r\n\r\n",
			"Last-Modified:\nContent-Length:16\nContent-Type:\nETag:"},
		// The stored form reads back as itself.
		{"Last-Modified:Wed, 05 Jun 2024 10:20:30 GMT\nContent-Length:68\nContent-Type:image/png\nETag:\"e1\"",
			"Last-Modified:Wed, 05 Jun 2024 10:20:30 GMT\nContent-Length:68\nContent-Type:image/png\nETag:\"e1\""},
	};
	for (const Row& r : rows) {
		const URLLink::URLHeadTag t{cstring(r.text)};
		EXPECT_EQ(ul_text(t.toString()), r.stored) << r.text;
		EXPECT_TRUE(URLLink::URLHeadTag(t.toString()) == t);
	}
	EXPECT_TRUE(URLLink::URLHeadTag(cstring("")).empty());
	EXPECT_FALSE(URLLink::URLHeadTag("", 1, "", "").empty());
	EXPECT_NE(URLLink::URLHeadTag("a", 1, "t", "\"e1\""), URLLink::URLHeadTag("a", 1, "t", "\"e2\""));
}

TEST(URLLinkTags, FirstLabelOfAKeyOnly)
{
	ULLabelled f;
	chierarchy* item = f.item;
	item->fScriptLabels.insert(new chierarchy::ScriptLabel("k", "one"));
	item->fScriptLabels.insert(new chierarchy::ScriptLabel("k", "two"));
	EXPECT_EQ(URLLink::setScriptTag(f.ref, "k", "uno"), 0);
	EXPECT_EQ(ul_text(URLLink::getScriptTag(f.ref, "k")), "uno");
	EXPECT_EQ(URLLink::removeScriptTag(f.ref, "k"), 0);
	EXPECT_EQ(ul_text(URLLink::getScriptTag(f.ref, "k")), "two");
	EXPECT_EQ(item->fScriptLabels.length(), 1);
	URLLink::setScriptTag(f.ref, "new", "v");
	EXPECT_EQ(item->fScriptLabels.length(), 2);
}

TEST(URLLinkTags, ModificationDates)
{
	const std::time_t t0 = std::time(nullptr);
	struct Row {
		const char* text;
		const char* written;  // yyyymmddhhmmss, or null for "now"
	};
	const Row rows[] = {
		{"Wed, 05 Jun 2024 10:20:30 GMT", "20240605102030"},
		{"Sun, 31 Dec 1999 23:59:58 GMT", "19991231235958"},
		{"Wed, 5 Jun 2024 10:20:30 GMT", nullptr},
		{"Wed, 05 jan 2024 10:20:30 GMT", nullptr},
		{"Wed, 05 Jun 2024", nullptr},
		{"", nullptr},
	};
	for (const Row& r : rows) {
		const std::string w = ul_text(URLLink::modifiedTimeToDateTime(r.text).write(yyyymmddhhmmss));
		if (r.written) {
			EXPECT_EQ(w, r.written) << r.text;
			continue;
		}
		std::tm now{};
		localtime_r(&t0, &now);
		char year[8];
		std::strftime(year, sizeof year, "%Y", &now);
		EXPECT_EQ(w.substr(0, 4), year) << r.text;
		EXPECT_NE(w.substr(0, 8), "20240605") << r.text;
	}
}

TEST(URLLinkTags, StoredFormOfPasswords)
{
	struct Row {
		const char* url;
		bool scrambled;
	};
	const Row rows[] = {
		{"http://usr:pw@127.0.0.1:8080/img/a.png", true},
		{"http://usr:@h/a.png", false},  // an empty password stays empty
		{"http://h:8080/a@b.png", true},  // the port's colon up to a later "@"
		{"http://h/a.png", false},
		{"http:/h:1@a", false},
		{"http://usr:pw/a.png", false},
	};
	for (const Row& r : rows) {
		const cstring stored = url_credentials::crypt(r.url);
		EXPECT_EQ(ul_text(url_credentials::decrypt(stored)), r.url);
		EXPECT_EQ(ul_text(stored) != r.url, r.scrambled) << r.url;
		if (!r.scrambled)
			continue;
		EXPECT_NE(ul_text(url_credentials::crypt(r.url)), ul_text(stored)) << r.url;
		const std::string s = ul_text(stored);
		EXPECT_EQ(s.substr(0, s.find(':', 7) + 1), std::string(r.url).substr(0, s.find(':', 7) + 1));
	}
	// The link tag keeps the stored form.
	const URLLink::LinkTag t(URLLink::kLink, "http://usr:pw@h/a.png");
	EXPECT_EQ(ul_text(t.fURL).find("pw@"), std::string::npos);
	EXPECT_EQ(ul_text(url_credentials::decrypt(t.fURL)), "http://usr:pw@h/a.png");
}

TEST(URLLinkTags, MegabyteLabels)
{
	ULLabelled f;
	const std::string big(1 << 20, 'x');
	URLLink::setScriptTag(f.ref, URLLink::stLinkTag, cstring("URL:http://h/" + big + "\nType:Link"));
	URLLink::setScriptTag(f.ref, URLLink::stPlacementTag, cstring("Alignment:" + big));
	URLLink::setScriptTag(f.ref, URLLink::stURLHeadTag, cstring(big + "\nETag:" + big));
	EXPECT_EQ(URLLink::getLinkType(f.ref), URLLink::kLink);
	EXPECT_EQ(URLLink::linkTagFromFrame(f.ref).fURL.size(), big.size() + 9);
	EXPECT_EQ(URLLink::placementTagFromFrame(f.ref).fAlignment, 0);
	EXPECT_EQ(URLLink::URLHeadTag(URLLink::getScriptTag(f.ref, URLLink::stURLHeadTag)).fETag.size(), big.size());
	EXPECT_EQ(URLLink::modifiedTimeToDateTime(cstring(big)).write(yyyymmddhhmmss).size(), 14u);
}

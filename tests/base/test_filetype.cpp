// File type codes: extensions to type and creator codes and back.

#include "base/cfiletype.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The code of four characters, built independently of cfiletype::code.
OSType four(const char* c)
{
	OSType v = 0;
	for (int i = 0; i < 4; ++i)
		v = (v << 8) | static_cast<unsigned char>(c[i]);
	return v;
}

}  // namespace

TEST(FileType, ExtensionsGiveTheirCodes)
{
	struct Row {
		const char* ext;
		const char* creator;
		const char* type;
	};
	const std::vector<Row> rows = {
		{ "indd", "InDn", "IDd3" },
		{ "psd", "8BIM", "8BIM" },  // row 2 wins over 8BPS
		{ "PSD", "8BIM", "8BIM" },
		{ "pict", "8BIM", "PICT" },
		{ "tiff", "8BIM", "TIFF" },
		{ "gif", "8BIM", "GIFf" },
		{ "eps", "8BIM", "EPSF" },
		{ "targa", "8BIM", "TPIC" },
		{ "jpg", "8BIM", "JPEG" },
		{ "JpG", "8BIM", "JPEG" },
		{ "png", "8BIM", "PNGF" },
		{ "pdf", "CARO", "PDF " },
		{ "PDF", "CARO", "PDF " },
		{ "txt", "TEXT", "text" },
		{ "rtf", "TEXT", "text" },
		{ "xml", "CWIE", "TEXT" },
		{ "html", "CWIE", "TEXT" },
		{ "css", "CWIE", "TEXT" },
		{ "sgml", "CWIE", "TEXT" },
		// only the table's extensions are found
		{ "jpeg", "????", "????" },
		{ "tif", "????", "????" },
		{ "", "????", "????" },
		{ ".pdf", "????", "????" },
		{ "pdf ", "????", "????" },
		{ "htm", "????", "????" },
	};
	for (const Row& r : rows) {
		OSType creator = 1, type = 1;
		cfiletype::mactypes(cstring(r.ext), creator, type);
		EXPECT_EQ(creator, four(r.creator)) << r.ext;
		EXPECT_EQ(type, four(r.type)) << r.ext;
	}
	EXPECT_EQ(four("PDF "), 0x50444620UL);
	EXPECT_EQ(cfiletype::code("PDF "), 0x50444620UL);
	EXPECT_EQ(cfiletype::kUnknownCode, four("????"));
}

TEST(FileType, TypeCodesGiveTheirExtension)
{
	struct Row {
		OSType type;
		const char* ext;
	};
	const std::vector<Row> rows = {
		{ four("IDd3"), "indd" },
		{ four("8BIM"), "psd" },
		{ four("8BPS"), "psd" },
		{ four("PICT"), "pict" },
		{ four("TIFF"), "tiff" },
		{ four("GIFf"), "gif" },
		{ four("EPSF"), "eps" },
		{ four("TPIC"), "targa" },
		{ four("JPEG"), "jpg" },
		{ four("PNGF"), "png" },
		{ four("PDF "), "pdf" },
		{ four("text"), "txt" },  // row 13, case matters
		{ four("TEXT"), "xml" },  // row 15
		// no row: "txt"
		{ 0, "txt" },
		{ four("????"), "txt" },
		{ four("pdf "), "txt" },
		{ four("tiff"), "txt" },
		{ four("CARO"), "txt" },  // a creator, not a type
		{ 0xFFFFFFFF00000000UL | four("PDF "), "txt" },
	};
	for (const Row& r : rows)
		EXPECT_EQ(std::string(cfiletype::extenter(r.type)), r.ext) << std::hex << r.type;
}

TEST(FileType, TableIsEighteenRowsAndItsEnd)
{
	int n = 0;
	while (cfiletype::type_mappings[n].type != 0)
		++n;
	EXPECT_EQ(n, 18);
	EXPECT_EQ(cfiletype::type_mappings[n].creator, 0u);
	EXPECT_EQ(cfiletype::type_mappings[n].extenter[0], '\0');

	// Every row's codes come back from its extension unless an earlier row has
	// the same extension; every type code leads back to an extension whose
	// row has that type.
	for (int i = 0; i < n; ++i) {
		const type_mapping& m = cfiletype::type_mappings[i];
		OSType creator = 0, type = 0;
		cfiletype::mactypes(cstring(m.extenter), creator, type);
		bool shadowed = false;
		for (int j = 0; j < i; ++j)
			shadowed |= std::string(cfiletype::type_mappings[j].extenter) == m.extenter;
		if (!shadowed) {
			EXPECT_EQ(creator, m.creator) << m.extenter;
			EXPECT_EQ(type, m.type) << m.extenter;
		}
		cfiletype::mactypes(cfiletype::extenter(m.type), creator, type);
		if (std::string(cfiletype::extenter(m.type)) != "psd") {
			EXPECT_EQ(type, m.type) << m.extenter;
		}
	}
}

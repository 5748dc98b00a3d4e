// Spread types, page kinds, element colours and object classes (see
// pagekinds.h).

#include "base/pagekinds.h"

#include <cstdint>
#include <cstring>

namespace {

const MyColorType kMyColors[50] = {
	{"aquamarine", 127, 255, 212},
	{"burlywood", 222, 184, 135},
	{"cadetblue", 95, 158, 160},
	{"chartreuse", 127, 255, 0},
	{"chocolate", 210, 105, 30},
	{"coral", 255, 127, 80},
	{"cornflowerblue", 100, 149, 237},
	{"deepskyblue", 0, 191, 255},
	{"slateblue", 132, 112, 255},
	{"fuchsia", 255, 0, 255},
	{"gainsboro", 220, 220, 220},
	{"gold", 255, 215, 0},
	{"goldenrod", 218, 165, 32},
	{"greenyellow", 173, 255, 47},
	{"hotpink", 255, 105, 180},
	{"khaki", 240, 230, 140},
	{"lavender", 230, 230, 250},
	{"lawngreen", 124, 252, 0},
	{"lightblue", 173, 216, 230},
	{"lightcoral", 240, 128, 128},
	{"lightgreen", 144, 238, 144},
	{"lightgrey", 211, 211, 211},
	{"lightpink", 255, 182, 193},
	{"lightsalmon", 255, 160, 122},
	{"lightskyblue", 135, 206, 250},
	{"lightsteelblue", 176, 196, 222},
	{"lime", 0, 255, 0},
	{"navajowhite", 255, 222, 173},
	{"orange", 255, 165, 0},
	{"orangered", 255, 69, 0},
	{"orchid", 218, 112, 214},
	{"palegoldenrod", 238, 232, 170},
	{"palegreen", 152, 251, 152},
	{"paleturquoise", 175, 238, 238},
	{"palevioletred", 219, 112, 147},
	{"peru", 205, 133, 63},
	{"pink", 255, 192, 203},
	{"plum", 221, 160, 221},
	{"powderblue", 176, 224, 230},
	{"salmon", 250, 128, 114},
	{"sandybrown", 244, 164, 96},
	{"silver", 192, 192, 192},
	{"skyblue", 135, 206, 235},
	{"springgreen", 0, 255, 127},
	{"tan", 210, 180, 140},
	{"thistle", 216, 191, 216},
	{"tomato", 255, 99, 71},
	{"turquoise", 64, 224, 208},
	{"violet", 238, 130, 238},
	{"yellow", 255, 255, 0},
};

// The English captions of the rows.
const char* const kMyColorCaptions[50] = {
	"Aqua marine",  // kPageTemplatesModelElementColor3StringKey
	"Burly wood",  // kPageTemplatesModelElementColor8StringKey
	"Cadet blue",  // kPageTemplatesModelElementColor9StringKey
	"Chartreuse",  // kPageTemplatesModelElementColor10StringKey
	"Chocolate",  // kPageTemplatesModelElementColor11StringKey
	"Coral",  // kPageTemplatesModelElementColor12StringKey
	"Cornflower blue",  // kPageTemplatesModelElementColor13StringKey
	"Deep skyblue",  // kPageTemplatesModelElementColor15StringKey
	"Light slate blue",  // kPageTemplatesModelElementColor16StringKey
	"Fuchsia",  // kPageTemplatesModelElementColor18StringKey
	"Gainsboro",  // kPageTemplatesModelElementColor19StringKey
	"Gold",  // kPageTemplatesModelElementColor21StringKey
	"Golden rod",  // kPageTemplatesModelElementColor22StringKey
	"Green yellow",  // kPageTemplatesModelElementColor23StringKey
	"Hotpink",  // kPageTemplatesModelElementColor25StringKey
	"Khaki",  // kPageTemplatesModelElementColor27StringKey
	"Lavender",  // kPageTemplatesModelElementColor28StringKey
	"Lawn green",  // kPageTemplatesModelElementColor30StringKey
	"Light blue",  // kPageTemplatesModelElementColor32StringKey
	"Light coral",  // kPageTemplatesModelElementColor33StringKey
	"Light green",  // kPageTemplatesModelElementColor36StringKey
	"Light grey",  // kPageTemplatesModelElementColor37StringKey
	"Light pink",  // kPageTemplatesModelElementColor38StringKey
	"Light salmon",  // kPageTemplatesModelElementColor39StringKey
	"Light skyblue",  // kPageTemplatesModelElementColor40StringKey
	"Light steelblue",  // kPageTemplatesModelElementColor41StringKey
	"Lime",  // kPageTemplatesModelElementColor43StringKey
	"Navajo white",  // kPageTemplatesModelElementColor48StringKey
	"Orange",  // kPageTemplatesModelElementColor50StringKey
	"Orange red",  // kPageTemplatesModelElementColor51StringKey
	"Orchid",  // kPageTemplatesModelElementColor52StringKey
	"Palegolden rod",  // kPageTemplatesModelElementColor53StringKey
	"Pale green",  // kPageTemplatesModelElementColor54StringKey
	"Pale turquoise",  // kPageTemplatesModelElementColor55StringKey
	"Pale violetred",  // kPageTemplatesModelElementColor56StringKey
	"Peru",  // kPageTemplatesModelElementColor59StringKey
	"Pink",  // kPageTemplatesModelElementColor60StringKey
	"Plum",  // kPageTemplatesModelElementColor61StringKey
	"Powder blue",  // kPageTemplatesModelElementColor62StringKey
	"Salmon",  // kPageTemplatesModelElementColor63StringKey
	"Sandy brown",  // kPageTemplatesModelElementColor64StringKey
	"Silver",  // kPageTemplatesModelElementColor66StringKey
	"Sky blue",  // kPageTemplatesModelElementColor67StringKey
	"Spring green",  // kPageTemplatesModelElementColor69StringKey
	"Tan",  // kPageTemplatesModelElementColor70StringKey
	"Thistle",  // kPageTemplatesModelElementColor71StringKey
	"Tomato",  // kPageTemplatesModelElementColor72StringKey
	"Turquoise",  // kPageTemplatesModelElementColor73StringKey
	"Violet",  // kPageTemplatesModelElementColor74StringKey
	"Yellow",  // kPageTemplatesModelElementColor77StringKey
};

struct spread_word {
	const char* word;
	long id;
};

}  // namespace

long SpreadTypesEnum::GetId(const cstring& theName, long onEmpty)
{
	if (theName.length() == 0)
		return onEmpty;
	static const spread_word kWords[] = {{"LEFT", kLeft}, {"LINKS", kLeft}, {"MIDDLE", kMiddle}, {"MITTE", kMiddle},
		{"UNISEX", kMiddle}, {"RIGHT", kRight}, {"RECHTS", kRight}, {"CONTINUE_LEFT", kContinueLeft},
		{"FORTSETZUNG_LINKS", kContinueLeft}, {"CONTINUE", kContinue}, {"FORTSETZUNG", kContinue},
		{"CONTINUE_RIGHT", kContinueRight}, {"FORTSETZUNG_RECHTS", kContinueRight}};
	const cstring upper = theName.upper();
	for (const spread_word& w : kWords)
		if (upper == w.word)
			return w.id;
	return kUndefined;
}

long PageKindsEnum::GetId(const cstring& theName)
{
	const cstring upper = theName.upper();
	if (upper == "TABLE")
		return kTable;
	if (upper == "SNIPPET")
		return kSnippet;
	return kFrame;
}

const MyColorType* GetMyColor(long i) { return &kMyColors[static_cast<uint64_t>(i) % 50]; }

long CountMyColors() { return 50; }

cstring GetMyColorName(long i)
{
	const MyColorType* row = GetMyColor(i);
	cstring caption = i >= 0 && i < 50 ? cstring(kMyColorCaptions[i]) : cstring();
	const cstring original = caption;
	caption.Translate();
	return caption != original ? caption : cstring(row->name);
}

const ObjectClassDefinition objectClassDefinitions[kObjectClassCount] = {
	{"Stauden", 1, 1, 2},  // 0
	{"TVSendungen", 2, 3, 4},  // 1
	{"Genres", 2, 5, 0},  // 2
	{"Publication", 2, 6, 0},  // 3
	{"Rahmenaktion", -1, 0, 0},  // 4
	{"Produktrecherche", 3, 7, 8},  // 5
	{"Elemente", 4, 9, 10},  // 6
	{"Platzhalterfarben", 0, 11, 0},  // 7
	{"TVRecherche", 5, 13, 14},  // 8
	{"Genres Recherche", 5, 15, 0},  // 9
	{"Publication Recherche", 5, 16, 0},  // 10
	{"Previews", 6, 17, 18},  // 11
	{"Exportgruppen", 7, 19, 20},  // 12
	{"PageItems", 8, 22, 23},  // 13
	{"PageItem Values 1", 0, 25, 26},  // 14
	{"PageItem Values 2", 0, 27, 28},  // 15
	{"PageItem Values 3", 0, 29, 30},  // 16
	{"PageItem Values 4", 0, 31, 32},  // 17
	{"PageItem Values 5", 0, 33, 34},  // 18
	{"PageItem Values 6", 0, 35, 0},  // 19
	{"Dokumente", 9, 36, 37},  // 20
	{"TVSendungen2", 2, 39, 0},  // 21
	{"TVRecherche2", 5, 40, 0},  // 22
	{"NewDocument", 0, 41, 42},  // 23
	{"OpenDocument", 0, 43, 44},  // 24
	{"SaveDocument", 0, 45, 46},  // 25
	{"SaveAs", 0, 47, 48},  // 26
	{"SaveACopy", 0, 49, 50},  // 27
	{"RevertDocument", 0, 51, 52},  // 28
	{"CloseDocument", 0, 53, 54},  // 29
	{"ToDoList", 10, 200001, 200002},  // 30
	{"Merge", 11, 0, 0},  // 31
	{"PageItem Values 7", 0, 56, 57},  // 32
	{"PageGrids", 12, 60, 61},  // 33
	{"PageGrids Values 1", 0, 62, 63},  // 34
	{"PageGrids Values 2", 0, 64, 65},  // 35
	{"PageGrids Values 3", 0, 66, 67},  // 36
	{"PageGrids Values 4", 0, 68, 69},  // 37
	{"PageGrids Values 5", 0, 70, 71},  // 38
	{"PageGrids Values 6", 0, 72, 73},  // 39
	{"PageGrids Values 7", 0, 74, 75},  // 40
	{"PageGrids Values 8", 0, 76, 77},  // 41
	{"PageGrids Values 9", 0, 78, 79},  // 42
	{"PageGrids Values 9", 0, 80, 81},  // 43
	{"PageGrids Values 10", 0, 82, 83},  // 44
	{"PageGrids Values 11", 0, 84, 0},  // 45
	{"DataFiles", 13, 85, 86},  // 46
	{"DataFiles 2", 0, 87, 88},  // 47
	{"DataFiles 2", 0, 89, 90},  // 48
	{"DataFiles 3", 0, 91, 0},  // 49
	{"BuildProducts_Prescript", 14, 0, 0},  // 50
	{"AfterLogin_Action", 0, 92, 0},  // 51
	{"PageitemIDScript", 15, 93, 94},  // 52
	{"PostScript", 16, 93, 94},  // 53
	{"PageitemPostScript", 17, 93, 94},  // 54
	{"DoubleClick-Products", 18, 95, 0},  // 55
	{"DoubleClick-Documents", 19, 96, 0},  // 56
	{"DoubleClick-Previews", 20, 97, 0},  // 57
	{"Brelk2Test", 21, 98, 99},  // 58
	{"Documentpreviews", 0, 100, 101},  // 59
	{"Documentpreviews II", 0, 102, 103},  // 60
	{"Documentpreviews III", 0, 104, 105},  // 61
	{"Hotfolderscripts", 22, 0, 0},  // 62
	{"Table actions", 23, 24, 25},  // 63
	{"Table actions II", 26, 27, 28},  // 64
	{"UNUSED", 0, 27, 28},  // 65
	{"Edition", 27, 9000, 9001},  // 66
	{"Edition Info Script", 28, 9002, 9003},  // 67
	{"Edition II", 0, 9004, 9005},  // 68
	{"Edition III", 0, 9006, 9007},  // 69
	{"Pages", 29, 9010, 9011},  // 70
	{"Pages II", 30, 9012, 9013},  // 71
	{"Pages III", 31, 9014, 9015},  // 72
	{"ItemPool", 32, 9030, 9031},  // 73
	{"ItemPool II", 33, 9032, 123},  // 74
	{"ItemPool III", 0, 124, 125},  // 75
	{"TVSendungen++", 0, 100000, 100000},  // 76
	{"TVRecherche++", 0, 101000, 101000},  // 77
	{"Previews++", 0, 102000, 102000},  // 78
	{"DataFiles++", 0, 185, 186},  // 79
	{"Logical Groups", 34, 0, 0},  // 80
	{"Page Adaptions", 35, 36, 37},  // 81
	{"Workbench", 99, 0, 0},  // 82
	{"Misc1", 55, 58, 0},  // 83
	{"DovantConnection", 0, 110, 111},  // 84
	{"DovantConnection", 0, 112, 113},  // 85
	{"DovantConnection", 0, 114, 115},  // 86
	{"DovantConnection", 0, 116, 117},  // 87
	{"Misc2", 0, 59, 0},  // 88
	{"CanDelete", 118, 119, 120},  // 89
	{"Something to add", 121, 122, 40},  // 90
	{"Something to add", 41, 0, 0},  // 91
	{"Library export", 123, 42, 0},  // 92
	{"Library import", 124, 43, 0},  // 93
	{"placeholder_panel", 125, 44, 45},  // 94
	{"Misc2", 46, 47, 48},  // 95
	{"Misc3", 126, 127, 128},  // 96
	{"Dokumente - Muster", 9, 130, 131},  // 97
	{"Change Session", 0, 133, 134},  // 98
	{"Preview Snippet", 49, 0, 0},  // 99
	{"Metadata Options", 0, 135, 136},  // 100
	{"Metadata Options", 50, 51, 52},  // 101
	{"Metadata Options", 155, 255, 355},  // 102
	{"Metadata Options", 53, 137, 138},  // 103
	{"DovantConnection", 0, 125, 0},  // 104
	{"Several", 54, 139, 0},  // 105
	{"PlaceHolder FuncVar Values", 55, 0, 0},  // 106
	{"Cell FuncVar Values", 56, 0, 0},  // 107
	{"Product Pool languages", 0, 140, 0},  // 108
	{"Dynamic PlaceHolder FuncVar", 57, 0, 0},  // 109
	{"Dynamic Cell FuncVar", 58, 0, 0},  // 110
	{"Server Publication Script", 60, 0, 0},  // 111
	{"URLLink", 141, 0, 0},  // 112
	{"PackageDocument", 142, 143, 0},  // 113
	{"PackageBook", 144, 145, 0},  // 114
	{"", 0, 0, 0},  // 115
};

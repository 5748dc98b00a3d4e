#pragma once
// Spread types and page kinds of page items (the words a data pool names
// them by), the element colour table of page templates, and the object
// class table: the kinds of objects and scripts of a data pool with their
// class ids and the ids of their two stored statements.
//
// Constant data, no state; any thread.

#include "base/basetypes.h"
#include "base/cstring.h"

class SpreadTypesEnum {
public:
	enum Ids : long { kUndefined = 0, kLeft, kMiddle, kRight, kContinueLeft, kContinue, kContinueRight, kNumberOfIds };
	// The spread type of a name (upper-cased, compared whole): onEmpty for
	// an empty name, kUndefined for a name not in the list.
	static long GetId(const cstring& theName, long onEmpty);
};

class PageKindsEnum {
public:
	enum Ids : long { kUndefined = -1, kFrame = 0, kTable = 1, kSnippet = 2, kNumberOfIds = 3 };
	// kTable for "TABLE", kSnippet for "SNIPPET" (any case), else kFrame.
	static long GetId(const cstring& theName);
};

struct MyColorType {
	char name[256];
	float r, g, b;  // 0 to 255
};

// Row i modulo 50 (i taken as unsigned); never null.
const MyColorType* GetMyColor(long i);
long CountMyColors();
// The display name of row i modulo 50: the translated caption where the
// translation changes it, else the row's own name.
cstring GetMyColorName(long i);

struct ObjectClassDefinition {
	char name[255];
	long classid;
	long stmtListid;
	long stmtObjectid;
};

// 116 rows: 115 kinds addressed by position and an end row (empty name,
// three zeros).
constexpr int kObjectClassCount = 116;
extern const ObjectClassDefinition objectClassDefinitions[kObjectClassCount];

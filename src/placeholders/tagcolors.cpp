// The tag colour palette: named RGB colours with ids, read from the data
// pool ("panelstatements" id 11 or "d_colors", or "colors.xml" of an XML data
// folder) and kept for the run; read again when the pool changes, and at
// every login and logout (driver/autoload empties it). Without a pool colour
// the built-in element colours fill it.
#include <algorithm>
#include <memory>
#include <vector>

#include "base/pagekinds.h"
#include "db/database.h"
#include "db/query.h"
#include "edit/table/tableattrs.h"
#include "placeholders/taglinkservice.h"
#include "sdk/logalerts.h"
#include "services/coreservices.h"
#include "xmldb/cxmltree.h"

namespace {

// What identifies a connection for the palette (compared field by field).
struct connection_id {
	// False stands for no connection at all, the state of a default-made id; the other fields then
	// keep their defaults and take no part in the comparison.
	bool present = false;
	int type = 0;
	SInt32 sid = 0, userID = 0, languageID = 0;
	cstring server, user, password, dbname;

	connection_id() = default;
	explicit connection_id(const database* d)
	{
		if (!d)
			return;
		present = true;
		type = static_cast<int>(d->type);
		sid = d->sid;
		userID = d->userID;
		languageID = d->languageID;
		server = d->server;
		user = d->user;
		password = d->password;
		dbname = d->dbname;
	}
	bool operator==(const connection_id& o) const
	{
		// Two absent connections are equal and an absent one differs from a present one, so moving
		// between no connection and some connection counts as a change of pool.
		if (!present || !o.present)
			return present == o.present;
		return type == o.type && sid == o.sid && userID == o.userID && server == o.server && user == o.user &&
			   password == o.password && dbname == o.dbname && languageID == o.languageID;
	}
};

// The pool the palette was read from.
struct color_pool {
	connection_id dbc;
	cstring xml;
	// Start time of the pool at the last read. A later one forces a new read even when the
	// connection fields are the same, as after a second login to the same server.
	datetime start;
	bool defined = false;
};

std::vector<std::unique_ptr<color>>& palette()
{
	static std::vector<std::unique_ptr<color>> stColors;
	return stColors;
}

color_pool& colorpool()
{
	static color_pool stPool;
	return stPool;
}

const char* const kDefaultColorStatement =
	"select name, id, red, green, blue from d_colors where id > ? order by id asc";

// A channel of a pool colour: percent to 0..255, cut towards zero, kept
// inside the range.
unsigned short channel(double percent)
{
	// 80 percent gives 204 and 50 percent gives 127.5, cut to 127. The clamp comes before the
	// narrowing cast, so 120 percent (306) ends as 255 and -10 percent as 0 instead of wrapping
	// around.
	const double v = percent * 255.0 / 100.0;
	return static_cast<unsigned short>(std::clamp(static_cast<long>(v), 0L, 255L));
}

void append(const cstring& name, SInt32 id, double r, double g, double b)
{
	palette().push_back(std::make_unique<color>(id, channel(r), channel(g), channel(b), name));
}

void read_database(database* dbc)
{
	// The first query asks the pool for its own colour statement. The loop body is empty because
	// fetch writes into the bound stmt; without a row stmt stays empty and the default statement
	// is used.
	std::unique_ptr<database::query> q(dbc->new_query());
	if (!q)
		return;
	cstring stmt;
	q->send("select statement from panelstatements where id = ?");
	*q >> stmt;
	*q << static_cast<SInt32>(11);
	if (q->execute(0, true))
		while (q->fetch()) {
		}
	std::unique_ptr<database::query> c(dbc->new_query());
	// Both statements share the bindings below, so one from the pool has to take a single id
	// parameter and deliver name, id, red, green and blue in this order. With the default
	// statement the bound 0 leaves out id 0, which default_color uses.
	c->send(stmt.empty() ? cstring(kDefaultColorStatement) : stmt);
	cstring name;
	SInt32 id = 0;
	double r = 0, g = 0, b = 0;
	*c >> name >> id >> r >> g >> b;
	*c << static_cast<SInt32>(0);
	// A failed statement adds nothing; update then finds the palette empty and fills in the
	// built-in colours.
	if (!c->execute(0, true))
		return;
	while (c->fetch())
		append(name, id, r, g, b);
}

void read_xml(const datapool& pool)
{
	// The inner block destroys the tree before cxmlerrors_on, so its whole life lies between the
	// two calls. An early return added in between would leave the errors off.
	cxmlerrors_off();
	{
		cxmltree tree("colors.xml", pool, false, nullptr, nullptr, nullptr, pool.datafiles(), cxml::kParserDefault);
		tree.send("xmlget name, id, red, green, blue node colors.color orderby id");
		cstring name;
		SInt32 id = 0;
		double r = 0, g = 0, b = 0;
		tree >> name >> id >> r >> g >> b;
		if (tree.execute(true))
			while (tree.fetch())
				append(name, id, r, g, b);
	}
	cxmlerrors_on();
}

// Brings the palette up to date with the current data pool.
void update()
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	color_pool& cp = colorpool();
	const datetime start = pool.starttime();
	bool reload = false;
	if (pool.dbased()) {
		const connection_id now(pool.dbc());
		// The new pool is noted before it is read. A read that fails is therefore not tried again
		// on every colour lookup, only after the pool changes or load_colors(true) has run.
		reload = !(now == cp.dbc) || start > cp.start || !cp.defined;
		if (reload) {
			cp.dbc = now;
			cp.xml = cstring();
			cp.start = start;
			cp.defined = true;
		}
	} else if (pool.xmlbased()) {
		const connection_id now(pool.soap());
		reload = pool.xml() != cp.xml || !(now == cp.dbc) || start > cp.start || !cp.defined;
		if (reload) {
			cp.dbc = now;
			cp.xml = pool.xml();
			cp.start = start;
			// While an XML pool is not defined this stays false, so the next call reloads instead
			// of settling for the built-in colours.
			cp.defined = pool.defined();
		}
	} else {
		const bool defined = pool.defined();
		reload = defined != cp.defined || palette().empty();
		if (reload) {
			// Forgetting the connection makes a later database connection differ from the noted
			// one, which triggers its read.
			cp.dbc = connection_id();
			cp.xml = cstring();
			cp.defined = defined;
		}
	}
	if (!reload)
		return;
	palette().clear();
	if (cp.defined) {
		if (pool.dbased())
			read_database(pool.dbc());
		else if (pool.xmled())
			read_xml(pool);
	}
	// Reached for an undefined pool, a failed read and an empty colour table alike. Ids are index
	// + 1, so the first built-in colour has id 1 and id 0 stays with the default colour.
	if (palette().empty())
		for (long i = 0; i < CountMyColors(); ++i) {
			const MyColorType* c = GetMyColor(i);
			palette().push_back(std::make_unique<color>(static_cast<SInt32>(i + 1), static_cast<unsigned short>(c->r),
				static_cast<unsigned short>(c->g), static_cast<unsigned short>(c->b), GetMyColorName(i)));
		}
}

color default_color() { return color(0, 204, 255, 204, cstring()); }

}  // namespace

bool ITagLinkServiceUtils::load_colors(bool doClean)
{
	// Palette and pool record have to be reset together: with the record kept, an unchanged
	// database pool would not be read again and the palette would stay empty.
	if (doClean) {
		palette().clear();
		colorpool() = color_pool();
	} else {
		update();
	}
	return true;
}

color ITagLinkServiceUtils::get_color(int32 id)
{
	// The answer is a copy, so it outlasts a later reload that destroys the palette's entries.
	// When ids repeat, the first entry wins.
	update();
	for (const auto& c : palette())
		if (c->ID == id)
			return *c;
	return default_color();
}

color ITagLinkServiceUtils::get_colorbypos(int32 pos)
{
	update();
	if (pos < 0 || static_cast<size_t>(pos) >= palette().size())
		return default_color();
	return *palette()[static_cast<size_t>(pos)];
}

int32 ITagLinkServiceUtils::count_colors()
{
	update();
	// The minimum of 1 matches get_colorbypos, which answers position 0 with the default colour
	// even for an empty palette.
	return std::max<int32>(1, static_cast<int32>(palette().size()));
}

ErrorCode ITagLinkServiceUtils::get_tableattr(const UIDRef& tableRef, CellAttrSlot slot, int32& ival, cstring& sval,
	idtype& id)
{
	return tableattrs::get_tableattr(tableRef, slot, ival, sval, id);
}

ErrorCode ITagLinkServiceUtils::set_tableattr(const UIDRef& tableRef, CellAttrSlot slot, int32 ival,
	const cstring& sval, const idtype& id)
{
	return tableattrs::set_tableattr(tableRef, slot, ival, sval, id);
}

ErrorCode ITagLinkServiceUtils::get_cellattr(const UIDRef& tableRef, int32 row, int32 col, CellAttrSlot slot,
	int32& ival, cstring& sval, idtype& id)
{
	return tableattrs::get_cellattr(tableRef, row, col, slot, ival, sval, id);
}

ErrorCode ITagLinkServiceUtils::set_cellattr(const UIDRef& tableRef, int32 row, int32 col, CellAttrSlot slot,
	int32 ival, const cstring& sval, const idtype& id, bool saveMethod)
{
	return tableattrs::set_cellattr(tableRef, row, col, slot, ival, sval, id, saveMethod);
}

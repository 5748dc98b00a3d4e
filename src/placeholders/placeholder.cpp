#include "placeholders/placeholder.h"

#include "db/query.h"
#include "items/placeholdertag.h"
#include "xmldb/cxmltree.h"

namespace {

struct type_name {
	const char* name;
	PlaceHolder::RelatedToType type;
};

const type_name kTypeNames[] = {
	{"TEXT", PlaceHolder::kText},
	{"TEXTFRAME", PlaceHolder::kTextFrame},
	{"IMAGEFRAME", PlaceHolder::kImageFrame},
	{"XML ELEMENT", PlaceHolder::kXMLElement},
	{"DOCUMENT", PlaceHolder::kDocument},
	{"MULTI FRAMES", PlaceHolder::kMultiFrame},
	{"MULTI TEXT", PlaceHolder::kMultiText},
	{"TABLE", PlaceHolder::kAutoTable},
	{"CROSSREF", PlaceHolder::kCrossRef},
	{"SERIALTEXT", PlaceHolder::kSerialText},
	{"SERIALFRAME", PlaceHolder::kSerialFrame},
	{"SERIALPAGEITEM", PlaceHolder::kSerialPageitem},
};

}  // namespace

PlaceHolder::PlaceHolder(int32 ID, database::query* q, bool needActions, bool hasObjectName, bool hasPrefix)
	: ID(ID),
	  load(ID, PlaceHolderAction::kLoad, q, needActions),
	  store(ID, PlaceHolderAction::kStore, q, needActions),
	  lov(ID, PlaceHolderAction::kLOV, q, needActions),
	  sync(ID, PlaceHolderAction::kSync, q, needActions)
{
	if (ID == 0)
		colorID = -1;
	if (!q || ID <= 0)
		return;
	SInt32 related = 0;
	q->send("select p.Name, d.Name, p.ColorID, p.RelatedtoID, p.CharacterStyleID, p.classID, "
			"p.syncStateInvisible, p.loadConstraint from placeholder p, domain d where p.ID = ? and p.DomainID = d.ID");
	*q << static_cast<SInt32>(ID);
	*q >> name >> domain >> colorID >> related >> characterStyleID >> classID >> syncStateInvisible >>
		loadConstraint;
	if (!q->execute(0, true))
		return;
	while (q->fetch()) {
		if (related >= kText && related <= kSerialPageitem)
			relatedTo = static_cast<RelatedToType>(related);
	}
	if (characterStyleID >= 1) {
		// Multi-frame and multi-text placeholders name a page-item template.
		const bool multi = relatedTo == kMultiFrame || relatedTo == kMultiText;
		q->send(multi ? "select Name from pageitems where id = ?" : "select Name from characterstyles where id = ?");
		*q >> characterStyle;
		run(q, characterStyleID);
	}
	if (hasObjectName) {
		q->send("select ObjectNameID from placeholder where ID = ?");
		*q >> objectNameID;
		run(q, ID);
	}
	if (hasPrefix) {
		q->send("select prefix, postfix, prefixifempty, postfixifempty from placeholder where ID = ?");
		*q >> prefix >> postfix >> prefixifempty >> postfixifempty;
		run(q, ID);
	}
}

PlaceHolder::PlaceHolder(datapool pool, bool needActions, int32 ID, const cstring& name, const cstring& domain,
	int32 loadID, int32 storeID, int32 lovID, int32 syncID, int32 colorID, RelatedToType relatedTo,
	const cstring& characterStyle, int32 characterStyleID, int32 classID, int32 syncStateInvisible,
	int32 loadConstraint, int32 objectNameID, const cstring& prefix, const cstring& postfix,
	const cstring& prefixifempty, const cstring& postfixifempty)
	: ID(ID),
	  name(name),
	  domain(domain),
	  load(loadID, PlaceHolderAction::kLoad, cstring(), cstring(), cstring(), pool, needActions),
	  store(storeID, PlaceHolderAction::kStore, cstring(), cstring(), cstring(), pool, needActions),
	  lov(lovID, PlaceHolderAction::kLOV, cstring(), cstring(), cstring(), pool, needActions),
	  sync(syncID, PlaceHolderAction::kSync, cstring(), cstring(), cstring(), pool, needActions),
	  colorID(ID == 0 ? -1 : colorID),
	  relatedTo(relatedTo),
	  characterStyleID(characterStyleID),
	  characterStyle(characterStyle),
	  classID(classID),
	  syncStateInvisible(syncStateInvisible),
	  loadConstraint(loadConstraint),
	  objectNameID(objectNameID),
	  prefix(prefix),
	  postfix(postfix),
	  prefixifempty(prefixifempty),
	  postfixifempty(postfixifempty)
{
}

bool PlaceHolder::run(database::query* q, int32 id)
{
	*q << static_cast<SInt32>(id);
	if (!q->execute(0, true))
		return false;
	while (q->fetch()) {
	}
	return true;
}

void PlaceHolder::SetTag(IDataLinkDataTagTextAttr* tag, ctextmodel*, int32) const
{
	if (!tag)
		return;
	tag->SetPlaceholderID(ID);
	tag->SetClassID(classID);
	tag->SetSelectID(load.ID);
	tag->SetStoreID(store.ID);
	tag->SetLovID(lov.ID);
	tag->SetSyncID(sync.ID);
	tag->SetFormat(characterStyleID);
	tag->SetRelatedToID(relatedTo);
	tag->SetColorID(colorID);
	tag->SetSyncStateInvisible(syncStateInvisible);
	tag->SetLoadConstraint(loadConstraint);
	tag->SetObjectNameID(objectNameID);
	tag->SetPrefix(prefix);
	tag->SetPostfix(postfix);
	tag->SetPrefixIfEmpty(prefixifempty);
	tag->SetPostfixIfEmpty(postfixifempty);
}

void PlaceHolder::SetData(int32 values[15]) const
{
	values[IDataLinkDataTagTextAttr::kSelect] = load.ID;
	values[IDataLinkDataTagTextAttr::kUpdate] = store.ID;
	values[IDataLinkDataTagTextAttr::kLov] = lov.ID;
	values[IDataLinkDataTagTextAttr::kSync] = sync.ID;
	values[IDataLinkDataTagTextAttr::kPlaceHolderID] = ID;
	values[IDataLinkDataTagTextAttr::kColor] = colorID;
	values[IDataLinkDataTagTextAttr::kFormat] = characterStyleID;
	values[IDataLinkDataTagTextAttr::kRelatedTo] = relatedTo;
	values[IDataLinkDataTagTextAttr::kClassID] = classID;
	values[IDataLinkDataTagTextAttr::kSyncStateInvisible] = syncStateInvisible;
	values[IDataLinkDataTagTextAttr::kLoadConstraint] = loadConstraint;
	values[14] = objectNameID;
}

PlaceHolder::RelatedToType PlaceHolder::NameToType(const cstring& name)
{
	const cstring upper = name.toupper();
	for (const type_name& t : kTypeNames) {
		if (upper == t.name)
			return t.type;
	}
	return kNotRelated;
}

int32 PlaceHolder::GetRelatedToIcon() const
{
	if (ID == -2)
		return 0;
	if (ID == -1)
		return 200;
	if (ID == 0)
		return 205;
	switch (relatedTo) {
	case kText:
		return 201;
	case kTextFrame:
		return 202;
	case kImageFrame:
		return 203;
	case kXMLElement:
		return 204;
	case kDocument:
		return 206;
	case kMultiFrame:
		return 207;
	case kMultiText:
		return 208;
	case kAutoTable:
		return 209;
	case kCrossRef:
		return 210;
	case kSerialText:
		return 211;
	case kSerialFrame:
		return 212;
	case kSerialPageitem:
		return 213;
	default:
		return 0;
	}
}

PlaceHolder* PlaceHolder::read_xml(datapool pool, int32 id, bool needActions, cxmls* treebuffer,
	cxmlindex* xmlindex, cxmlentities* entities)
{
	const bool hasObjectName = pool.fInfos.hasObjectName;
	const bool hasPrefix = pool.fInfos.hasPlaceholderPrefix;
	cxmltree tree("placeholder.xml", pool, false, treebuffer, xmlindex, entities, pool.datafiles(),
		cxml::kParserDefault);
	tree.send("xmlget id, name, domain, ");
	tree.send(" load, store, lov, sync, color.id, ");
	tree.send(" type, style, styleid, class, syncstateinvisible, loadconstraint");
	if (hasObjectName)
		tree.send(", objectnameid");
	if (hasPrefix)
		tree.send(", prefix, postfix, prefixifempty, postfixifempty");
	tree.send(" node metadata.placeholder where id = ");
	tree.send(static_cast<SInt32>(id));
	if (!tree.execute(true))
		return nullptr;
	SInt32 rid = id, loadID = 0, storeID = 0, lovID = 0, syncID = 0, color = 0, styleID = 0, cls = 0, invisible = 0,
		   constraint = 0, objectName = 0;
	cstring rname, rdomain, type, style, pre, post, preEmpty, postEmpty;
	tree >> rid >> rname >> rdomain >> loadID >> storeID >> lovID >> syncID >> color >> type >> style >> styleID >>
		cls >> invisible >> constraint;
	if (hasObjectName)
		tree >> objectName;
	if (hasPrefix)
		tree >> pre >> post >> preEmpty >> postEmpty;
	while (tree.fetch()) {
	}
	return new PlaceHolder(pool, needActions, rid, rname, rdomain, loadID, storeID, lovID, syncID, color,
		NameToType(type), style, styleID, cls, invisible, constraint, objectName, pre, post, preEmpty, postEmpty);
}

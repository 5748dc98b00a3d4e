#pragma once
// FrameInfos: the stored record of one built frame (frame info). It says
// which placeholder and data record the frame shows, which page template and
// product group it came from, which product built it, where it stands on its
// page and inside its product group, how its image is placed, its type,
// layer and object style, its document, and who made and changed the record
// and when. Records are read from frames (FrameInfoHandler::getFrameInfo),
// stored in the data pool (a table, the XML folder's frameinfo.xml or the
// publishing server) and put back onto rebuilt frames.
//
// XML form: one frameInfo element with 62 plain children in a fixed order
// (asXMLNode); fromXMLNode and updateXMLNode find the children by name
// (the first element of the name below the node, depth first). Values are
// written as text: integers "%ld", floats "%lf", dates as fourteen digits
// (yyyymmddhhmmss), texts unchanged.
//
// A plain value class: copied freely; XML nodes it makes belong to the
// caller. Nothing throws; the readers answer -1 at the first missing element
// (what was read before stays read).

#include <map>
#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "sdk/sdktypes.h"
#include "services/recordids.h"

class XMLNode;

class FrameInfos : public record_ids {
public:
	enum frameSearchFlags {
		kUseDefault = 15,
		kUseTemplateId = 1,
		kUseFrameLabel = 2,
		kUseRecordStringId = 4,
		kUseBuildByRecordStringId = 8,
		kUsePlaceholderId = 16,
		kUseFrameType = 32,
		kUseScriptTags = 64,
		kUseFrameUID = 128,
		kUsePlaceholderInfo1 = 256,
		kUsePlaceholderInfo2 = 512,
		kUseFrameInfoId = 1024,
		kUseRecordId = 2048,
		kUseRecordId2 = 4096,
		kUseRecordId3 = 8192,
		kUseBuildByRecordId = 16384,
		kUseBuildByRecordId2 = 32768,
		kUseBuildByRecordId3 = 65536
	};
	typedef enum frameSearchFlags frameSearchFlags;
	enum conflictBehavior { kThrowError = 0, kUseLatest = 1 };
	typedef enum conflictBehavior conflictBehavior;
	enum documentSearchType { kLocalDoc = 0, kPublication = 1, kPublicationType = 2 };
	typedef enum documentSearchType documentSearchType;
	enum propertyFlags {
		kApplyScriptTags = 1,
		kApplyPage = 2,
		kApplyLayer = 4,
		kApplyXPosAbs = 8,
		kApplyYPosAbs = 16,
		kApplyXPosRel = 32,
		kApplyYPosRel = 64,
		kApplyWidth = 128,
		kApplyHeight = 256,
		kApplyFrameRotate = 512,
		kApplyFrameSkew = 1024,
		kApplyImageXOffset = 2048,
		kApplyImageYOffset = 4096,
		kApplyImageXScale = 8192,
		kApplyImageYScale = 16384,
		kApplyImageRotate = 32768,
		kApplyImageSkew = 65536,
		kApplyObjectStyle = 131072
	};
	typedef enum propertyFlags propertyFlags;

	int32 placeholderId = 0;
	int32 frameUID = 0;
	int32 vomraGroupId = 0;
	int32 templateId = 0;
	cstring frameLabel;
	cstring publicationPlannerDocumentId;
	cstring documentName;
	cstring documentPath;
	std::map<cstring, cstring> scriptTags;
	cstring frameInfoId;
	int32 page = 0;
	cstring layer;
	cstring placeholderInfo1;
	cstring placeholderInfo2;
	int32 builtByRecordId = 0;
	int32 builtByRecordId2 = 0;
	int32 builtByRecordId3 = 0;
	cstring builtByRecordStringId;
	cstring builtByObjectEntityClass;
	cstring builtByObjectEntityId;
	cstring builtByObjectGroupId;
	cstring builtByObjectId;
	cstring builtByParentObjectEntityClass;
	cstring builtByParentObjectEntityId;
	cstring builtByParentObjectGroupId;
	cstring builtByParentObjectId;
	cstring assortment;
	cstring country;
	cstring language;
	cstring well;
	float xPositionAbsolute = 0.0f;
	float yPositionAbsolute = 0.0f;
	float xPositionRelative = 0.0f;
	float yPositionRelative = 0.0f;
	float width = 0.0f;
	float height = 0.0f;
	float frameRotation = 0.0f;
	float frameSkew = 0.0f;
	cstring frameType;
	cstring objectStyle;
	float imageXOffset = 0.0f;
	float imageYOffset = 0.0f;
	float imageXScale = 0.0f;
	float imageYScale = 0.0f;
	float imageRotation = 0.0f;
	float imageSkew = 0.0f;
	datetime createdOn;
	datetime updatedOn;
	cstring createdBy;
	cstring updatedBy;
	bool16 valid = true;

	// Numbers 0, texts and map empty, both dates now, both users the login
	// name of the user running the program, valid.
	FrameInfos();
	// One argument per stored value in table order; scriptTagsStr is the
	// script tags' XML text (scriptTagsAsXMLString), parsed in memory: its
	// entries fill the map, and a "frameInfoId" entry replaces the
	// frameInfoId argument. A text that does not parse leaves the map empty.
	FrameInfos(int32 placeholderId, int32 frameUID, int32 vomraGroupId, int32 templateId, cstring frameLabel,
		cstring publicationPlannerDocumentId, cstring documentName, cstring documentPath, cstring scriptTagsStr,
		cstring frameInfoId, int32 page, cstring layer, int32 recordId, int32 recordId2, int32 recordId3,
		cstring recordStringId, cstring objectEntityClass, cstring objectEntityId, cstring objectGroupId,
		cstring objectId, cstring parentObjectEntityClass, cstring parentObjectEntityId, cstring parentObjectGroupId,
		cstring parentObjectId, cstring placeholderInfo1, cstring placeholderInfo2, int32 builtByRecordId,
		int32 builtByRecordId2, int32 builtByRecordId3, cstring builtByRecordStringId,
		cstring builtByObjectEntityClass, cstring builtByObjectEntityId, cstring builtByObjectGroupId,
		cstring builtByObjectId, cstring builtByParentObjectEntityClass, cstring builtByParentObjectEntityId,
		cstring builtByParentObjectGroupId, cstring builtByParentObjectId, cstring assortment, cstring country,
		cstring language, cstring well, float xPositionAbsolute, float yPositionAbsolute, float xPositionRelative,
		float yPositionRelative, float width, float height, float frameRotation, float frameSkew, cstring frameType,
		cstring objectStyle, float imageXOffset, float imageYOffset, float imageXScale, float imageYScale,
		float imageRotation, float imageSkew, datetime createdOn, datetime updatedOn, cstring createdBy,
		cstring updatedBy);
	FrameInfos(const FrameInfos&) = default;
	FrameInfos& operator=(const FrameInfos&) = default;
	~FrameInfos() = default;

	// A new frameInfo element (UTF-8 level) with the 62 children; its
	// frameInfoId child holds the "frameInfoId" script tag, not the field.
	// The caller owns it.
	XMLNode* asXMLNode() const;
	// Reads the elements below source into infos; the script tags are
	// merged into the map (a later key wins) and a "frameInfoId" tag sets
	// the field. 0, or -1 at the first missing element.
	static ErrorCode fromXMLNode(XMLNode& source, FrameInfos& infos);
	// Writes the record into the elements below target (createdOn and
	// createdBy stay; the script tags are replaced; frameInfoId from the
	// field). 0, or -1 at the first missing element.
	ErrorCode updateXMLNode(XMLNode* target) const;
	// The scriptTags element as text (no prolog, one space per level).
	cstring scriptTagsAsXMLString() const;

	// The script tags read from a scriptTags element (or any element above
	// one): every child with a key and a value sets its map entry.
	void read_script_tags(XMLNode& scriptTagsNode);

	// The names of the plain value elements in the readers' order: those
	// the writer puts before frameInfoId and scriptTags (head), and the rest.
	static std::vector<const char*> element_names(bool head);

	// The text forms of the XML elements and their reading.
	static cstring int_text(int32 v);
	static cstring float_text(float v);
	static cstring date_text(const datetime& v);
	static int32 text_int(const cstring& s);
	static float text_float(const cstring& s);
	static datetime text_date(const cstring& s);
};

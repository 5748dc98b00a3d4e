#pragma once
// script::hooks: what the script functions need of the layers above them
// (core services, HTML conversion, the file import, the message catalogue,
// placeholders, URL images). The driver hands them down
// in one piece at start-up (driver/startup.h).
//
// Every member may be empty; an empty member keeps the fallback written
// beside it, which is also what a run without start-up gets.
//
// Threads: set on the main thread before any script runs.

#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "db/cbind.h"
#include "db/database.h"
#include "db/datapool.h"
#include "edit/edithooks.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class cxml;
class cxmls;
class cxmlindex;
class cxmlentities;
class cxmldatafiles;
class ctextmodel;
class clipinfo;
class PMRect_;
class IDataLinkDataTagTextAttr;
class idtype;

namespace script {

struct script_outdata;

// The core services the data rows use. Empty: logins fail (null, false,
// -1) and statements run without the XML folder's caches. The data pool is
// datapool::current().
struct data_services {
	database* (*login)(database_type type, const char* server, const char* user, const char* password,
		const char* dbname, const char* client, bool persistent, int32 unicode) = nullptr;
	bool (*logout)(datapool::pool_type type) = nullptr;
	bool (*is_connected)(datapool::pool_type type) = nullptr;
	ErrorCode (*set_xmlpath)(const cstring& path) = nullptr;
	cxmls* (*treebuffer)() = nullptr;
	cxmlindex* (*xmlindex)() = nullptr;
	cxmlentities* (*entities)() = nullptr;
	cxmldatafiles* (*datafiles)() = nullptr;
};

// The message catalogue, the help page opener and the publishing server's
// document id. Empty: the text itself, 0 and "".
struct message_services {
	cstring (*translate)(const cstring& key, bool findKey) = nullptr;
	long (*showhelp)(const cstring& url, const cstring& anchor) = nullptr;
	cstring (*document_id)(const UIDRef& docRef) = nullptr;
};

// The URL link service of the server layer (URL-linked images). Empty: a
// URL answers 1298 to link and embed, and a linked frame 1295 to check and
// update.
struct url_services {
	// Links (embed false) or embeds the image of every frame from the URL at
	// its position, with the placement code and size, then updates them
	// (flags: 1 shows progress). The service's result code.
	ErrorCode (*link)(const UIDList& frames, const std::vector<cstring>& urls, bool embed, int32 align,
		double size, int32 flags) = nullptr;
	// Checks, downloads and places what changed or is missing.
	ErrorCode (*update)(const UIDList& frames, int32 flags) = nullptr;
	// The link state of every frame of the list, in list order (the values
	// of URLLink::LinkState::State), also written into the link tags.
	void (*check)(const UIDList& frames, int32 flags, std::vector<int32>& states) = nullptr;
	// The frame's URL head tag text (a linked image's side file wins over
	// the frame's label).
	cstring (*head_tag)(const UIDRef& frame) = nullptr;
};

// The document missions of the stored objects. Empty: every operation
// answers -1 (the count 0).
struct mission_services {
	long (*remove)(const UIDRef& docRef) = nullptr;
	long (*execute)(const UIDRef& docRef, const bool& deleteAfterDone, const bool& alsoDeleteFailed) = nullptr;
	long (*count)(const UIDRef& docRef, long& count) = nullptr;
	long (*remove_duplicates)(const UIDRef& docRef) = nullptr;
};

// The data-file service of the document utilities. Empty: a data file
// cannot be re-pointed or enabled (false) and committing globals does
// nothing more (0).
struct datafile_services {
	bool (*change)(const idtype& id, const cstring& alias, const cstring& path) = nullptr;
	bool (*enable)(const idtype& id, bool state) = nullptr;
	ErrorCode (*commit_global)(const cstring& name) = nullptr;
};

struct hooks {
	data_services data;
	datafile_services datafiles;
	url_services url;
	message_services message;
	mission_services missions;
	// HTML (UTF-8) to tagged text beginning with "%!TT"; unescapeMode is the
	// CSS unescape mode (-1 any, 0 hex, 1 slash). Empty: text insertion
	// leaves the text as it is, html2tagged answers its input.
	int (*html_converter)(const cstring& html, cstring& tagged, int unescapeMode) = nullptr;
	// The HTML of a PDF note's rich text to tagged text: 0 with the tagged
	// text, else non-zero. Empty: a rich text gives its plain text only.
	int (*rich_text_converter)(const cstring& html, cstring& tagged) = nullptr;
	// Completes a parsed notes XML tree for the document before its notes
	// are read (0, else the answer the notes import gives). Empty: the tree
	// is read as it is (0).
	ErrorCode (*notes_repair)(const UIDRef& docRef, cxml* tree, uint32 flags) = nullptr;
	// Loads the placeholders of [pos, pos + len) of story (current: the
	// placeholder being set, may be null). Empty: nothing is loaded.
	ErrorCode (*placeholder_loader)(ctextmodel* story, int32 pos, int32 len, IDataLinkDataTagTextAttr* current) =
		nullptr;
	// The placeholders of placed frames (the autoload of placed page items
	// and the frames of in-text tags), through the placeholder services.
	// Empty: the frames keep what their page item or tag holds (0).
	// The members for single frames and the frames of in-text tags are those
	// of edit::hooks::tag_frames, which the start-up hands on to edit.
	struct frame_placeholders : edit::hooks::tag_frames {
		// The text placeholders of frames (classID 0: every class); skip
		// collects the frames whose layout rules ran.
		ErrorCode (*load_texts)(int32 classID, UIDList* frames, UIDList* skip) = nullptr;
		// The frame placeholders of frames and the frames below them.
		ErrorCode (*load_frames)(script_outdata* out, int32 classID, UIDList* frames, UIDList* skip) = nullptr;
		// The build placeholders of frames; frames receives the built frames.
		ErrorCode (*build_frames)(script_outdata* out, int32 classID, UIDList* frames, int32 ownerTemplate) = nullptr;
	} frames;
	// Overrides the master items of page pageNumber (negative: of all pages)
	// of the front document onto their pages and loads their placeholders
	// (classID 0: every class). Empty: every master item is overridden, no
	// placeholder is loaded.
	ErrorCode (*masteritems_loader)(int32 classID, int32 pageNumber) = nullptr;
	// Individualizes the document with the individualization file at path
	// (copies made, loaded and saved by the placeholder services): the
	// service's result. Empty: nothing is done (-1).
	ErrorCode (*individualizer)(const UIDRef& docRef, const cstring& path) = nullptr;
	// The record ids of the links of a script link list (the object a script
	// holds as kLinklist), in list order. Empty: the list yields no record.
	void (*linklist_records)(void* list, std::vector<idtype>& records) = nullptr;
	// Imports a local image file into a frame. Empty: the item layer's own
	// image placement places it.
	ErrorCode (*image_importer)(const UIDRef& frame, const cstring& fullpath, int32 align, float size,
		const PMRect_& defaultFrameForTableCells, clipinfo* clip, int32 pdfPage, int32 pdfCropto,
		int32 flags) = nullptr;
	// Links a URL image into a frame. Empty: -43 (nothing downloaded).
	ErrorCode (*url_linker)(const UIDRef& frame, const cstring& url, int32 align, float size) = nullptr;
	// The key-value service of the document utilities: the value of key for
	// the range [start, start + len) of story or for frame, and the type it
	// is to be bound as (bind_type_cstr, bind_type_long, bind_type_double).
	// Empty: no key is known (false).
	bool (*key_value)(ctextmodel* story, int32 start, int32 len, const UIDRef& frame, const cstring& key,
		cstring& value, bind_data_type& type) = nullptr;
	// Removes the tags the element list does not support from a story's
	// tagged text, in place; forVEZI for the text of a saved document.
	// Empty: the text keeps every tag.
	void (*tag_filter)(cstring& text, bool forVEZI) = nullptr;
	// Orders frames by the page elements their product groups were built
	// into (itemlist::sort type 6). Empty: the order stays.
	void (*element_sorter)(UIDList& frames) = nullptr;
};

// Replaces all hooks at once.
void set_hooks(const hooks& h);
// The hooks in force (all empty until set).
const hooks& get_hooks();

}  // namespace script

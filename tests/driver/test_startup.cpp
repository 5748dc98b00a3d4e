// The start-up of the services (driver::install_services): every hook of the
// base, text, item and script layers and the data-pool source are installed, a second call
// installs the same again (a hook a test replaced comes back), and the test
// fixture built on it puts the hooks in force before back.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "../common/services.h"
#include "base/corestate.h"
#include "batch/elementlist.h"
#include "batch/exportmetadata.h"
#include "batch/metadataarchive.h"
#include "batch/preview.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "document/pagetemplates.h"
#include "driver/previewimage.h"
#include "driver/startup.h"
#include "edit/edithooks.h"
#include "edit/frame/areahooks.h"
#include "edit/frame/policyhooks.h"
#include "edit/table/tablescript.h"
#include "html/htmlcontent.h"
#include "html/htmlexport.h"
#include "items/itemhooks.h"
#include "script/interpreter/scripthooks.h"
#include "script/runtime/xmlqueryrows.h"
#include "services/datapanelservice.h"
#include "services/snippets.h"
#include "tablemodule/cellinfo.h"
#include "text/texthooks.h"

namespace {

// One row per member of text::hooks; the size check below fails when a
// member is added without a row here (and so without the start-up's check).
struct text_row {
	const char* name;
	// A plain function pointer is enough, since the lambdas in the rows capture nothing. The table
	// is a parameter, so a row looks at whatever hooks are in force when the test calls it.
	bool (*set)(const text::hooks& h);
};
// The name serves the failure message only. Which member is checked is decided by the lambda, so
// both have to be changed together when a hook is renamed.
const text_row kTextRows[] = {
	{"font_name", [](const text::hooks& h) { return h.font_name != nullptr; }},
	{"font_ascender", [](const text::hooks& h) { return h.font_ascender != nullptr; }},
	{"missing_font_color", [](const text::hooks& h) { return h.missing_font_color != nullptr; }},
	{"chunk_substitute", [](const text::hooks& h) { return h.chunk_substitute != nullptr; }},
	{"face_check", [](const text::hooks& h) { return h.face_check != nullptr; }},
	{"quote_source", [](const text::hooks& h) { return h.quote_source != nullptr; }},
	{"hyphenate", [](const text::hooks& h) { return h.hyphenate != nullptr; }},
	{"am_pm", [](const text::hooks& h) { return h.am_pm != nullptr; }},
	{"no_image", [](const text::hooks& h) { return h.no_image != nullptr; }},
	{"multiple_images", [](const text::hooks& h) { return h.multiple_images != nullptr; }},
	{"translate", [](const text::hooks& h) { return h.translate != nullptr; }},
	{"translations_done", [](const text::hooks& h) { return h.translations_done != nullptr; }},
	{"anchor_of", [](const text::hooks& h) { return h.anchor_of != nullptr; }},
	{"make_frame", [](const text::hooks& h) { return h.make_frame != nullptr; }},
	{"define_tag", [](const text::hooks& h) { return h.define_tag != nullptr; }},
	{"tag_color", [](const text::hooks& h) { return h.tag_color != nullptr; }},
};
// The members are plain function pointers, so the struct is as large as its number of members
// times a pointer: 16 rows, or 128 bytes with 8-byte pointers. It compares numbers only; a member
// listed twice in place of another would pass. A member of another size needs a different sum, as
// for the item hooks below.
static_assert(sizeof(text::hooks) == std::size(kTextRows) * sizeof(void*), "a text hook without a row");

// Whether the start-up installs it: the tag a story holds comes with the
// story walkers.
struct item_row {
	const char* name;
	bool (*set)(const items::hooks& h);
	// False is a demand as well: the test compares for equality, so a hook marked false must be
	// empty after start-up.
	bool installed;
};
// Two kinds of members meet here. The ones converted with static_cast<bool> are callable objects
// that can be empty, while unknown_word and locale_name are plain pointers compared with nullptr.
const item_row kItemRows[] = {
	{"ps2pdf", [](const items::hooks& h) { return static_cast<bool>(h.ps2pdf); }, true},
	{"exif_script", [](const items::hooks& h) { return static_cast<bool>(h.exif_script); }, true},
	{"placed", [](const items::hooks& h) { return static_cast<bool>(h.placed); }, true},
	{"unknown_word", [](const items::hooks& h) { return h.unknown_word != nullptr; }, true},
	{"locale_name", [](const items::hooks& h) { return h.locale_name != nullptr; }, true},
	{"frame_bbox", [](const items::hooks& h) { return static_cast<bool>(h.frame_bbox); }, true},
	{"keeps_string_ids", [](const items::hooks& h) { return static_cast<bool>(h.keeps_string_ids); }, true},
	{"story_tag", [](const items::hooks& h) { return static_cast<bool>(h.story_tag); }, false},
	{"url_state", [](const items::hooks& h) { return static_cast<bool>(h.url_state); }, true},
};
// The members differ in size, so the sizes are added up one by one; the 2 pointers are
// unknown_word and locale_name. The sum does not look at kItemRows: whoever adds a member has to
// extend both the table and this expression. It also relies on there being no padding between the
// members.
static_assert(sizeof(items::hooks) == sizeof(items::hooks::ps2pdf) + sizeof(items::hooks::exif_script) +
		sizeof(items::hooks::placed) + 2 * sizeof(void*) + sizeof(items::hooks::frame_bbox) +
		sizeof(items::hooks::keeps_string_ids) + sizeof(items::hooks::story_tag) + sizeof(items::hooks::url_state),
	"an item hook without a row");

struct core_row {
	const char* name;
	bool (*set)(const corestate::hooks& h);
};
// These hooks have no installed column, because start-up has to provide all six.
const core_row kCoreRows[] = {
	{"log_switch", [](const corestate::hooks& h) { return h.log_switch != nullptr; }},
	{"transfer_login", [](const corestate::hooks& h) { return h.transfer_login != nullptr; }},
	{"server_cache", [](const corestate::hooks& h) { return h.server_cache != nullptr; }},
	{"server_text", [](const corestate::hooks& h) { return h.server_text != nullptr; }},
	{"server_store", [](const corestate::hooks& h) { return h.server_store != nullptr; }},
	{"error_alert", [](const corestate::hooks& h) { return h.error_alert != nullptr; }},
};
// Six rows stand for six pointers. A seventh member makes the struct larger than the table
// accounts for, and the build stops here instead of leaving a hook unchecked.
static_assert(sizeof(corestate::hooks) == std::size(kCoreRows) * sizeof(void*), "a base hook without a row");

// One row per function of script::hooks and whether the start-up installs
// it (the placeholder loader and the key-value service come with their
// layers).
struct script_row {
	// A name with a dot, such as data.login, tells the group inside the struct and the member in
	// it.
	const char* name;
	bool (*set)(const script::hooks& h);
	// Currently true in all rows. A hook that start-up leaves to someone else would get false
	// here, and the test would then insist on its being empty.
	bool installed;
};
// The groups data, message, url, frames, datafiles and missions are structs inside script::hooks.
// Their members get rows of their own, so that a failure names the single function and not just
// the group.
const script_row kScriptRows[] = {
	{"data.login", [](const script::hooks& h) { return h.data.login != nullptr; }, true},
	{"data.logout", [](const script::hooks& h) { return h.data.logout != nullptr; }, true},
	{"data.is_connected", [](const script::hooks& h) { return h.data.is_connected != nullptr; }, true},
	{"data.set_xmlpath", [](const script::hooks& h) { return h.data.set_xmlpath != nullptr; }, true},
	{"data.treebuffer", [](const script::hooks& h) { return h.data.treebuffer != nullptr; }, true},
	{"data.xmlindex", [](const script::hooks& h) { return h.data.xmlindex != nullptr; }, true},
	{"data.entities", [](const script::hooks& h) { return h.data.entities != nullptr; }, true},
	{"data.datafiles", [](const script::hooks& h) { return h.data.datafiles != nullptr; }, true},
	{"message.translate", [](const script::hooks& h) { return h.message.translate != nullptr; }, true},
	{"message.showhelp", [](const script::hooks& h) { return h.message.showhelp != nullptr; }, true},
	{"message.document_id", [](const script::hooks& h) { return h.message.document_id != nullptr; }, true},
	{"html_converter", [](const script::hooks& h) { return h.html_converter != nullptr; }, true},
	{"rich_text_converter", [](const script::hooks& h) { return h.rich_text_converter != nullptr; }, true},
	{"notes_repair", [](const script::hooks& h) { return h.notes_repair != nullptr; }, true},
	{"placeholder_loader", [](const script::hooks& h) { return h.placeholder_loader != nullptr; }, true},
	{"masteritems_loader", [](const script::hooks& h) { return h.masteritems_loader != nullptr; }, true},
	{"element_sorter", [](const script::hooks& h) { return h.element_sorter != nullptr; }, true},
	{"individualizer", [](const script::hooks& h) { return h.individualizer != nullptr; }, true},
	{"linklist_records", [](const script::hooks& h) { return h.linklist_records != nullptr; }, true},
	{"image_importer", [](const script::hooks& h) { return h.image_importer != nullptr; }, true},
	{"url.link", [](const script::hooks& h) { return h.url.link != nullptr; }, true},
	{"url.update", [](const script::hooks& h) { return h.url.update != nullptr; }, true},
	{"url.check", [](const script::hooks& h) { return h.url.check != nullptr; }, true},
	{"url.head_tag", [](const script::hooks& h) { return h.url.head_tag != nullptr; }, true},
	{"url_linker", [](const script::hooks& h) { return h.url_linker != nullptr; }, true},
	{"key_value", [](const script::hooks& h) { return h.key_value != nullptr; }, true},
	{"frames.load_texts", [](const script::hooks& h) { return h.frames.load_texts != nullptr; }, true},
	{"frames.load_frames", [](const script::hooks& h) { return h.frames.load_frames != nullptr; }, true},
	{"frames.build_frames", [](const script::hooks& h) { return h.frames.build_frames != nullptr; }, true},
	{"frames.load_frame", [](const script::hooks& h) { return h.frames.load_frame != nullptr; }, true},
	{"frames.define_tag", [](const script::hooks& h) { return h.frames.define_tag != nullptr; }, true},
	{"frames.sub_frames", [](const script::hooks& h) { return h.frames.sub_frames != nullptr; }, true},
	{"frames.clean_frames", [](const script::hooks& h) { return h.frames.clean_frames != nullptr; }, true},
	{"frames.set_record", [](const script::hooks& h) { return h.frames.set_record != nullptr; }, true},
	{"frames.change_frame_tags", [](const script::hooks& h) { return h.frames.change_frame_tags != nullptr; }, true},
	{"frames.change_text_tags", [](const script::hooks& h) { return h.frames.change_text_tags != nullptr; }, true},
	{"datafiles.change", [](const script::hooks& h) { return h.datafiles.change != nullptr; }, true},
	{"datafiles.enable", [](const script::hooks& h) { return h.datafiles.enable != nullptr; }, true},
	{"datafiles.commit_global", [](const script::hooks& h) { return h.datafiles.commit_global != nullptr; }, true},
	{"missions.remove", [](const script::hooks& h) { return h.missions.remove != nullptr; }, true},
	{"missions.execute", [](const script::hooks& h) { return h.missions.execute != nullptr; }, true},
	{"missions.count", [](const script::hooks& h) { return h.missions.count != nullptr; }, true},
	{"missions.remove_duplicates", [](const script::hooks& h) { return h.missions.remove_duplicates != nullptr; },
		true},
	{"tag_filter", [](const script::hooks& h) { return h.tag_filter != nullptr; }, true},
};
// The nested groups consist of pointers too, so they add to the size like direct members and one
// product covers everything: 44 rows for 44 pointers. A new member in a group is therefore noticed
// just like one in the outer struct.
static_assert(sizeof(script::hooks) == std::size(kScriptRows) * sizeof(void*), "a script hook without a row");

// A source that can be told from the start-up's own by its address. The tests below put it in
// force and then look at which address comes back.
datapool other_pool() { return datapool(); }

}  // namespace

TEST(StartUp, InstallsEveryHook)
{
	// The scope installs the services and ends with the test. It needs a name: an unnamed object
	// would be destroyed at the end of this line, before the first check.
	const testutil::services_scope services;
	// EXPECT carries on after a failure, so one run names all hooks that are missing.
	for (const text_row& r : kTextRows)
		EXPECT_TRUE(r.set(text::get_hooks())) << r.name;
	// Equality with the installed column, not mere truth: story_tag has to be empty here.
	for (const item_row& r : kItemRows)
		EXPECT_EQ(r.set(items::get_hooks()), r.installed) << r.name;
	for (const core_row& r : kCoreRows)
		EXPECT_TRUE(r.set(corestate::get_hooks())) << r.name;
	// These rows also support the comparisons further down, where two empty pointers would count
	// as equal. A hook that is missing on the script side is reported here by name.
	for (const script_row& r : kScriptRows)
		EXPECT_EQ(r.set(script::get_hooks()), r.installed) << r.name;
	// The document operations get what the script rows get, and the frames
	// of in-text tags from the script's frame placement.
	const edit::hooks& e = edit::get_hooks();
	// Both layers must hold the same function, not just some function each. If start-up gave the
	// document operations another converter than the scripts, the two would treat the same content
	// differently.
	EXPECT_EQ(e.html_converter, script::get_hooks().html_converter);
	EXPECT_EQ(e.placeholder_loader, script::get_hooks().placeholder_loader);
	EXPECT_EQ(e.image_importer, script::get_hooks().image_importer);
	EXPECT_EQ(e.url_linker, script::get_hooks().url_linker);
	EXPECT_EQ(e.tag_filter, script::get_hooks().tag_filter);
	// The names differ between the two structs: url_check and url_update here are check and update
	// in the url group of the script hooks.
	EXPECT_EQ(e.url_check, script::get_hooks().url.check);
	EXPECT_EQ(e.url_update, script::get_hooks().url.update);
	// The frame-info store is theirs alone.
	EXPECT_NE(e.frameinfo.write, nullptr);
	EXPECT_NE(e.frameinfo.remove, nullptr);
	EXPECT_NE(e.frameinfo.remove_document, nullptr);
	EXPECT_NE(e.frameinfo.restore, nullptr);
	EXPECT_NE(e.frameinfo.frame_record, nullptr);
	// Back to the hooks shared with the script layer; the frame-info members above have no
	// counterpart there to compare with.
	EXPECT_EQ(e.masteritems_loader, script::get_hooks().masteritems_loader);
	EXPECT_EQ(e.linklist_records, script::get_hooks().linklist_records);
	EXPECT_EQ(e.rich_text_converter, script::get_hooks().rich_text_converter);
	EXPECT_EQ(e.notes_repair, script::get_hooks().notes_repair);
	// Seven of the ten frame functions are shared. load_texts, load_frames and build_frames are
	// checked on the script side only, through their rows.
	EXPECT_EQ(e.frames.load_frame, script::get_hooks().frames.load_frame);
	EXPECT_EQ(e.frames.define_tag, script::get_hooks().frames.define_tag);
	EXPECT_EQ(e.frames.sub_frames, script::get_hooks().frames.sub_frames);
	EXPECT_EQ(e.frames.clean_frames, script::get_hooks().frames.clean_frames);
	EXPECT_EQ(e.frames.set_record, script::get_hooks().frames.set_record);
	EXPECT_EQ(e.frames.change_frame_tags, script::get_hooks().frames.change_frame_tags);
	EXPECT_EQ(e.frames.change_text_tags, script::get_hooks().frames.change_text_tags);
	// For these three it is only checked that something is installed, not which function it is.
	EXPECT_NE(e.template_placer, nullptr);
	EXPECT_NE(e.inline_creator, nullptr);
	EXPECT_NE(e.content_placer, nullptr);
	// The table module's shape runs of table::expand.
	EXPECT_NE(table::get_shape_runner(), nullptr);
	EXPECT_NE(table::get_reduce_runner(), nullptr);
	// The placeholder services of the table build's cells.
	EXPECT_NE(cellinfo::stPlaceholderHooks.set_recordID, nullptr);
	// The placeholder hooks are read straight from the static struct, without a getter in between.
	EXPECT_NE(cellinfo::stPlaceholderHooks.load, nullptr);
	EXPECT_NE(table::get_copy_runner(), nullptr);
	// The HTML export of the document, from the HTML layer.
	EXPECT_EQ(cdocument::html_writer(), &html::export_to_file);
	EXPECT_NE(html::get_pdf_renderer(), nullptr);
	// The document writer of saving, from the batch layer.
	EXPECT_EQ(cdocument::writer(), &batch::save_element_list);
	// The element list of the document service, from the batch layer.
	EXPECT_EQ(DataPanelDocumentServices::get_element_list_builder(), &batch::element_list_request);
	// The metadata archive of check-ins, from the batch layer.
	EXPECT_EQ(IDataPanelServiceUtils::get_metadata_writer(), &publication::create_metadata_zip);
	// The metadata and previews of PDF exports, from the batch layer.
	EXPECT_EQ(cdocument::metadata_writer(), &batch::write_export_metadata);
	// Batch previews rasterised with poppler.
	EXPECT_EQ(server::get_image_renderer(), &helpers::make_preview_image);
	// The one source of the run's pool.
	const datapool::current_source source = datapool::set_current_source(nullptr);
	// Setting a source returns the one before, so the current one is read by swapping in null and
	// then putting it back. The check is an EXPECT and not an ASSERT, because an ASSERT would
	// leave the test here and the run would stay without a source for the tests that follow.
	EXPECT_NE(source, nullptr);
	datapool::set_current_source(source);
}

// The data import framework answers xmlquery::process.
TEST(StartUp, InstallsTheImportServices)
{
	// Kept by value, since the next line empties the services in force.
	const script::import_services kept = script::get_import_services();
	// Emptied first, so that the functions found below can only come from the start-up in the
	// inner block and not from an earlier test in the same process.
	script::set_import_services(script::import_services());
	{
		// The block ends the scope before the kept services are set again. Whatever the end of the
		// scope puts back, the line after the block has the last word.
		const testutil::services_scope services;
		EXPECT_NE(script::get_import_services().load_definition, nullptr);
		EXPECT_NE(script::get_import_services().import, nullptr);
	}
	script::set_import_services(kept);
}

// The frame-policy services of the nail, magnet and preference rows: every
// member installed (the size check fails for a member without a row).
using policy_set = bool (*)(const framepolicy::hooks& h);
// The rows carry no names, so a failure prints the index counted from 0: 3 means get_closure. A
// row inserted in the middle shifts the numbers of those after it.
const policy_set kPolicyRows[] = {
	[](const framepolicy::hooks& h) { return h.get_nail != nullptr; },
	[](const framepolicy::hooks& h) { return h.set_nail != nullptr; },
	[](const framepolicy::hooks& h) { return h.set_magnet != nullptr; },
	[](const framepolicy::hooks& h) { return h.get_closure != nullptr; },
	[](const framepolicy::hooks& h) { return h.store_distances != nullptr; },
	[](const framepolicy::hooks& h) { return h.apply != nullptr; },
	[](const framepolicy::hooks& h) { return h.clear_errors != nullptr; },
	[](const framepolicy::hooks& h) { return h.apply_rules != nullptr; },
	[](const framepolicy::hooks& h) { return h.rmv_magnets != nullptr; },
	[](const framepolicy::hooks& h) { return h.activate_magnets != nullptr; },
	[](const framepolicy::hooks& h) { return h.get_original_boxes != nullptr; },
	[](const framepolicy::hooks& h) { return h.apply_layout_rules != nullptr; },
	[](const framepolicy::hooks& h) { return h.apply_list_layout_rules != nullptr; },
};
// 13 rows for 13 pointers. As above, only the number is compared, so a row copied without changing
// its member would satisfy it and leave the new member unchecked.
static_assert(sizeof(framepolicy::hooks) == std::size(kPolicyRows) * sizeof(void*), "a policy hook without a row");

TEST(StartUp, InstallsTheFramePolicyServices)
{
	const testutil::services_scope services;
	// A single scope serves the whole loop; the rows only read the hooks and change nothing
	// between the checks.
	for (size_t i = 0; i < std::size(kPolicyRows); ++i)
		EXPECT_TRUE(kPolicyRows[i](framepolicy::get_hooks())) << i;
}

// The page-template list of the products layer, for the page records and
// the page rows.
using template_set = bool (*)(const pagetemplates::hooks& h);
// Built like the policy rows, so a failure is again reported by index, with 0 for find and 8 for
// pageitem_name.
const template_set kTemplateRows[] = {
	[](const pagetemplates::hooks& h) { return h.find != nullptr; },
	[](const pagetemplates::hooks& h) { return h.open_file != nullptr; },
	[](const pagetemplates::hooks& h) { return h.load_preview != nullptr; },
	[](const pagetemplates::hooks& h) { return h.get_page_info != nullptr; },
	[](const pagetemplates::hooks& h) { return h.count_page_elements != nullptr; },
	[](const pagetemplates::hooks& h) { return h.get_element_info_by_sequ != nullptr; },
	[](const pagetemplates::hooks& h) { return h.get_element_info_by_index != nullptr; },
	[](const pagetemplates::hooks& h) { return h.smart_group != nullptr; },
	[](const pagetemplates::hooks& h) { return h.pageitem_name != nullptr; },
};
// Nine members, nine rows. The build stops when a member is added or removed without its row.
static_assert(sizeof(pagetemplates::hooks) == std::size(kTemplateRows) * sizeof(void*), "a template hook without a row");

TEST(StartUp, InstallsThePageTemplateList)
{
	const testutil::services_scope services;
	for (size_t i = 0; i < std::size(kTemplateRows); ++i)
		EXPECT_TRUE(kTemplateRows[i](pagetemplates::get_hooks())) << i;
}

// The product values and smart groups of the products layer, for the
// snippet records and picks.
TEST(StartUp, InstallsTheSnippetProductHooks)
{
	const testutil::services_scope services;
	// The hooks are read by replacing them with an empty set, which returns the previous one. They
	// go back on the next line, before the checks, so that the handler is complete again whatever
	// the checks say.
	const SnippetHandler::product_hooks h = SnippetHandler::set_product_hooks({});
	SnippetHandler::set_product_hooks(h);
	EXPECT_NE(h.productvalue, nullptr);
	EXPECT_NE(h.smart_group, nullptr);
	// Evaluated at compile time, wherever it stands in the test. With only two members there is no
	// table of rows: a third member needs a check above and a 3 here.
	static_assert(sizeof(SnippetHandler::product_hooks) == 2 * sizeof(void*), "a snippet hook without a check");
}

// The area-build services of the layout-rule layer, for the frame, item-list
// and element-list rows.
using area_set = bool (*)(const areabuild::hooks& h);
// Eleven rows, reported by index: 0 is set_parameter and 10 is reorganize.
const area_set kAreaRows[] = {
	[](const areabuild::hooks& h) { return h.set_parameter != nullptr; },
	[](const areabuild::hooks& h) { return h.get_parameter != nullptr; },
	[](const areabuild::hooks& h) { return h.is_master != nullptr; },
	[](const areabuild::hooks& h) { return h.add_to_chain != nullptr; },
	[](const areabuild::hooks& h) { return h.remove_from_chain != nullptr; },
	[](const areabuild::hooks& h) { return h.move_in_order != nullptr; },
	[](const areabuild::hooks& h) { return h.get_order != nullptr; },
	[](const areabuild::hooks& h) { return h.get_chains != nullptr; },
	[](const areabuild::hooks& h) { return h.placed_into != nullptr; },
	[](const areabuild::hooks& h) { return h.built_elements != nullptr; },
	[](const areabuild::hooks& h) { return h.reorganize != nullptr; },
};
// Ties the number of rows to the size of the struct, as for the other hook tables made of plain
// pointers.
static_assert(sizeof(areabuild::hooks) == std::size(kAreaRows) * sizeof(void*), "an area hook without a row");

TEST(StartUp, InstallsTheAreaBuildServices)
{
	const testutil::services_scope services;
	for (size_t i = 0; i < std::size(kAreaRows); ++i)
		EXPECT_TRUE(kAreaRows[i](areabuild::get_hooks())) << i;
}

TEST(StartUp, SecondCallInstallsTheSame)
{
	const testutil::services_scope services;
	// A copy, not a reference: the hooks in force are replaced below, and the comparison needs the
	// functions as start-up first installed them.
	const text::hooks first = text::get_hooks();
	// Puts the other source in force and returns the one start-up installed, which is needed for
	// the comparison at the end.
	const datapool::current_source firstSource = datapool::set_current_source(&other_pool);
	text::hooks replaced = first;
	// Two kinds of change are made to the copy, a hook removed and a hook exchanged. An
	// installation that only filled empty hooks would bring hyphenate back but leave the exchanged
	// font_name in place.
	replaced.hyphenate = nullptr;
	replaced.font_name = [](const cstring&, PDF*, int32&, ctextmodel*) { return cstring("Replaced"); };
	text::set_hooks(replaced);

	// The second call, made while the scope from the first is still open. The scope puts back the
	// hooks from before the test when it ends.
	driver::install_services();
	const text::hooks& again = text::get_hooks();
	EXPECT_EQ(again.font_name, first.font_name);
	EXPECT_EQ(again.hyphenate, first.hyphenate);
	// make_frame was not touched, so this shows that a repeated call installs the identical
	// function for the unchanged hooks too.
	EXPECT_EQ(again.make_frame, first.make_frame);
	// The call returns the source in force before it, which must be the start-up's again and not
	// other_pool. The argument is the same source, so it is in force afterwards even if the check
	// fails.
	EXPECT_EQ(datapool::set_current_source(firstSource), firstSource);
}

TEST(StartUp, FixturePutsTheHooksBack)
{
	// The four keepers come before anything is cleared and live until the end of the test, around
	// the inner scope. The data-pool source has no keeper here and is put back by hand in the last
	// line.
	const testutil::text_hooks_scope keptText;
	const testutil::item_hooks_scope keptItems;
	const testutil::script_hooks_scope keptScript;
	const testutil::edit_hooks_scope keptEdit;
	// Default-made hooks are empty. These empty sets are the state before the inner scope, and so
	// the state it has to return to.
	edit::set_hooks(edit::hooks());
	text::set_hooks(text::hooks());
	items::set_hooks(items::hooks());
	script::set_hooks(script::hooks());
	// An address of its own for the source, so that the last check can tell the source being put
	// back from the start-up's source still being in force.
	const datapool::current_source kept = datapool::set_current_source(&other_pool);
	{
		const testutil::services_scope services;
		// Without these checks inside the block the ones after it would prove nothing: hooks that
		// were never installed would be empty there as well.
		EXPECT_NE(text::get_hooks().font_name, nullptr);
		EXPECT_TRUE(static_cast<bool>(items::get_hooks().placed));
		EXPECT_NE(edit::get_hooks().content_placer, nullptr);
		EXPECT_NE(edit::get_hooks().inline_creator, nullptr);
	}
	// The scope has ended, so the hooks must be empty as set above. A pointer left over from
	// start-up would carry into the tests that run later.
	EXPECT_EQ(edit::get_hooks().content_placer, nullptr);
	EXPECT_EQ(edit::get_hooks().inline_creator, nullptr);
	EXPECT_EQ(text::get_hooks().font_name, nullptr);
	EXPECT_EQ(text::get_hooks().make_frame, nullptr);
	EXPECT_FALSE(static_cast<bool>(items::get_hooks().placed));
	// One call does two things: its result shows that the scope put other_pool back, and its
	// argument restores the source from before the test.
	EXPECT_EQ(datapool::set_current_source(kept), &other_pool);
}

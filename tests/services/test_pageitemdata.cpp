// The insertion record: option texts, position series and promises.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "placeholders/pageitems.h"

namespace {

// Turns a point into text so that tests can compare both coordinates at once. %g drops trailing
// zeros, so 10.0 and 5.5 give "10 5.5".
std::string point_text(const PMPoint& p)
{
	char text[64];
	std::snprintf(text, sizeof(text), "%g %g", ToDouble(p.x), ToDouble(p.y));
	return text;
}

}  // namespace

TEST(PageitemData, OptionTexts)
{
	using D = pageitem_data;
	// A row whose text leaves an option out expects its default: stagger, offset "10 10", pin lt
	// with offset "0 0", zeros and empty lists. When an option is repeated the last one counts, so
	// "type=row; type=column" ends as column.
	const struct {
		const char* options;
		D::Type type;
		// Taken from the number after "table(", even when the closing parenthesis is absent.
		int32 cols;
		// Only a number with a decimal point replaces a coordinate: "(4, 5)" leaves "10 10", while
		// "(4.0, 5)" changes x alone and gives "4 10".
		const char* offset;
		const char* pinOffset;
		// An unknown pin name such as xx leaves lt, but the offset behind it is still read.
		D::Pin pin;
		// The word and the number of post go to separate fields, so "post=autoload; post=12" gives
		// 2 and 12.
		int32 checker, post, postID;
		// Set through checker as well, without disturbing the checker value; checker=reset clears
		// both.
		bool ignorePagesize;
		// Only a quoted name is taken. An unclosed quote swallows the rest of the text, so the
		// type=row behind it has no effect.
		const char* layer;
		// Each link option replaces the list, and "link=()" empties it.
		const char* links;
	} cases[] = {
		{"type=row; type=column", D::column, 0, "10 10", "0 0", D::lt, 0, 0, 0, false, "", ""},
		{"type=table(3", D::table, 3, "10 10", "0 0", D::lt, 0, 0, 0, false, "", ""},
		{"offset=(4, 5)", D::stagger, 0, "10 10", "0 0", D::lt, 0, 0, 0, false, "", ""},
		{"offset=(4.0, 5)", D::stagger, 0, "4 10", "0 0", D::lt, 0, 0, 0, false, "", ""},
		{"offset=(4.0, 5.5)", D::stagger, 0, "4 5.5", "0 0", D::lt, 0, 0, 0, false, "", ""},
		{"pin=xx+(1.0, 2.0)", D::stagger, 0, "10 10", "1 2", D::lt, 0, 0, 0, false, "", ""},
		{"pin=cb+(1.5, -2.0)", D::stagger, 0, "10 10", "1.5 -2", D::cb, 0, 0, 0, false, "", ""},
		{"checker=if_not_exists; checker=ignore_pagesize", D::stagger, 0, "10 10", "0 0", D::lt, 1, 0, 0, true, "",
			""},
		{"checker=if_not_exists; checker=ignore_pagesize; checker=reset", D::stagger, 0, "10 10", "0 0", D::lt, 0, 0,
			0, false, "", ""},
		{"post=autoload; post=12", D::stagger, 0, "10 10", "0 0", D::lt, 0, 2, 12, false, "", ""},
		{"post=delete_parent_always; post=group", D::stagger, 0, "10 10", "0 0", D::lt, 0, 5, 0, false, "", ""},
		{"layer=Plain; layer='Products'", D::stagger, 0, "10 10", "0 0", D::lt, 0, 0, 0, false, "Products", ""},
		{"layer=Plain", D::stagger, 0, "10 10", "0 0", D::lt, 0, 0, 0, false, "", ""},
		{"link=(3, 4, 5)", D::stagger, 0, "10 10", "0 0", D::lt, 0, 0, 0, false, "", "3 4 5 "},
		{"link=(3, 4", D::stagger, 0, "10 10", "0 0", D::lt, 0, 0, 0, false, "", "3 4 "},
		{"link=(1); link=()", D::stagger, 0, "10 10", "0 0", D::lt, 0, 0, 0, false, "", ""},
		{"layer=\"unclosed; type=row", D::stagger, 0, "10 10", "0 0", D::lt, 0, 0, 0, false, "", ""},
		{"nosuch=1; = 4; 12; type=area;", D::area, 0, "10 10", "0 0", D::lt, 0, 0, 0, false, "", ""},
	};
	for (const auto& c : cases) {
		// A fresh record per row is needed, since init keeps some values from an earlier text.
		D d;
		d.init(c.options);
		EXPECT_TRUE(d.inited) << c.options;
		EXPECT_EQ(d.type, c.type) << c.options;
		EXPECT_EQ(d.cols, c.cols) << c.options;
		EXPECT_EQ(point_text(d.offset), c.offset) << c.options;
		EXPECT_EQ(point_text(d.pin_offset), c.pinOffset) << c.options;
		EXPECT_EQ(d.pin, c.pin) << c.options;
		EXPECT_EQ(d.checker, c.checker) << c.options;
		EXPECT_EQ(d.post, c.post) << c.options;
		EXPECT_EQ(d.postID, c.postID) << c.options;
		EXPECT_EQ(d.ignore_pagesize, c.ignorePagesize) << c.options;
		EXPECT_EQ(std::string(d.layer), c.layer) << c.options;
		// Every number is followed by a blank, so 3, 4, 5 becomes "3 4 5 " and an empty list stays
		// "".
		std::string links;
		for (int32 l : d.link_classes)
			links += std::to_string(l) + " ";
		EXPECT_EQ(links, c.links) << c.options;
	}

	// Scale, rotate, cell, fit and alignment; a later text keeps type, pin
	// name and cell but takes the rest.
	D d;
	d.init("");
	EXPECT_FALSE(d.inited);
	d.init("scale=(cc, 2.0, 3.0, content); rotate=(rb, 45.0, frame); cell=(20.0, 30.0); fit=frame; alignment=3");
	EXPECT_EQ(d.scale_pin, D::cc);
	EXPECT_EQ(point_text(d.scale), "2 3");
	EXPECT_EQ(d.scale_fit, D::content);
	EXPECT_EQ(d.rotate_pin, D::rb);
	EXPECT_EQ(d.rotate, 45.0);
	EXPECT_EQ(d.rotate_fit, D::frame);
	EXPECT_EQ(point_text(d.cell), "20 30");
	EXPECT_EQ(d.fit, D::frame);
	EXPECT_EQ(d.align, 3);
	// The type stays stagger although the first text named none, and rb is ignored while its
	// offset is taken.
	d.init("type=row; pin=rb+(1.0, 1.0); cell=(5.0, 5.0); offset=(1.0, 2.0)");
	EXPECT_EQ(d.type, D::stagger);
	EXPECT_EQ(d.pin, D::lt);
	EXPECT_EQ(point_text(d.pin_offset), "1 1");
	EXPECT_EQ(point_text(d.cell), "20 30");
	EXPECT_EQ(point_text(d.offset), "1 2");
}

TEST(PageitemData, PositionSeries)
{
	using D = pageitem_data;
	// Only the width and height are used, to size each placed item.
	const PMRect_ item(0, 0, 100, 50);
	const struct {
		const char* options;
		const char* points;
	} cases[] = {
		// Table of 2 columns, the cell learnt from the first item.
		{"type=table(2)", "10 20|120 20|10 80|120 80|"},
		// Row: the first at the pin point plus its offset, then to the right
		// of the last item plus the gap, without the pin offset.
		{"type=row; pin=lt+(5.0, 5.0)", "15 25|125 25|235 25|345 25|"},
		{"type=column", "10 20|10 80|10 140|10 200|"},
		{"type=stagger", "10 20|20 30|30 40|40 50|"},
		{"type=area", "10 20|10 20|10 20|10 20|"},
		{"pin=cc; type=stagger; offset=(0.0, 0.0)", "30 40|30 40|30 40|30 40|"},
	};
	for (const auto& c : cases) {
		D d;
		d.init(c.options);
		// The rectangle the pin refers to: lt starts at 10 20, cc at its centre, (10+50)/2 and
		// (20+60)/2, so 30 40.
		d.init(PMRect_(10, 20, 50, 60));
		d.init(PMRect_(99, 99, 99, 99));  // only the first counts
		std::string got;
		for (int i = 0; i < 4; ++i) {
			const PMPoint p = d.next_lefttop();
			got += point_text(p) + "|";
			// The next position builds on the frame reported here, so this must follow each
			// next_lefttop. In the column case 20 + 50 + gap 10 gives 80.
			d.update_frame(PMRect_(p.x, p.y, p.x + item.Width(), p.y + item.Height()));
		}
		EXPECT_EQ(got, c.points) << c.options;
	}
}

TEST(PageitemData, PromisesAndFrames)
{
	pageitem_data d(true);
	EXPECT_TRUE(d.build_call);
	EXPECT_FALSE(d.frame_inited());
	EXPECT_EQ(d.pageNum, -1);
	EXPECT_TRUE(d.sizeCheck);
	EXPECT_TRUE(d.execPageitemScript);
	EXPECT_FALSE(d.has_promises());
	d.add_promise("Logo");
	d.add_promise("Logo");
	// Promises are not merged: the same name twice counts twice.
	EXPECT_EQ(d.promises.size(), 2u);
	EXPECT_TRUE(d.has_promise("Logo"));
	EXPECT_FALSE(d.has_promise("logo"));
	d.clear_promises();
	EXPECT_FALSE(d.has_promises());
	d.set_frame_needed(PMRect_(1, 2, 3, 4));
	EXPECT_EQ(ToDouble(d.get_frame_needed().right), 3);
	// Without init_area there is no current area frame.
	UIDList frames;
	// Starts away from zero to show that the failing call still overwrites the point.
	PMPoint at(5, 5);
	EXPECT_EQ(d.get_next_area_lefttop(&frames, at), -1);
	EXPECT_EQ(point_text(at), "0 0");
	EXPECT_EQ(d.fAreaData.getCurrentFrame(), nullptr);
	bool h = false, v = false;
	// The second rectangle is shifted by 0.0005 but still 100 wide, so it fits across; at 50.5
	// high it does not fit into 50.
	pageitem_data::AreaData::fitsInto(PMRect_(0, 0, 100, 50), PMRect_(0.0005, 0, 100.0005, 50.5), h, v);
	EXPECT_TRUE(h);
	EXPECT_FALSE(v);
}

// The picture's room-keeping: text widths in DejaVu Sans, and which boxes a
// drawn segment or box leaves free.  (The browser's own measure of the
// whole page is diagram_layout_posix_test.)
#include <gtest/gtest.h>

#include "diagram/layout.h"
#include "diagram/svg_doc.h"

namespace {

using diagram::Box;
using diagram::Room;

// DejaVu Sans advances in thousandths of an em: digits 636, the space 318,
// "А" 684 (regular); bold digits 696.
TEST(DiagramRoom, TextWidthsAreTheFontsAdvances) {
    EXPECT_DOUBLE_EQ(diagram::text_width("00", 10, false), 12.72);
    EXPECT_DOUBLE_EQ(diagram::text_width("0 0", 10, false), 15.9);
    EXPECT_DOUBLE_EQ(diagram::text_width("00", 10, true), 13.92);
    EXPECT_DOUBLE_EQ(diagram::text_width("\u0410", 10, false), 6.84);
    // Markup takes no room; an entity is one character, a digit's width.
    EXPECT_DOUBLE_EQ(diagram::text_width("0<tspan dy=\"-6\">0</tspan>", 10, false), 12.72);
    EXPECT_DOUBLE_EQ(diagram::text_width("&lt;", 10, false), 6.36);
    // A character the table lacks counts as a whole em: never too narrow.
    EXPECT_DOUBLE_EQ(diagram::text_width("\u4E00", 10, false), 10);
}

TEST(DiagramRoom, TextBoxFollowsTheAnchor) {
    const Box start = diagram::text_box(100, 50, "00", 10, diagram::Anchor::Start, false);
    const Box middle = diagram::text_box(100, 50, "00", 10, diagram::Anchor::Middle, false);
    const Box end = diagram::text_box(100, 50, "00", 10, diagram::Anchor::End, false);
    EXPECT_DOUBLE_EQ(start.x0, 100);
    EXPECT_DOUBLE_EQ(middle.x0, 100 - 6.36);
    EXPECT_DOUBLE_EQ(end.x1, 100);
    EXPECT_DOUBLE_EQ(start.y0, 50 - 9.3); // the font's ascent, 0.93 em
    EXPECT_DOUBLE_EQ(start.y1, 50 + 2.4); // and descent, 0.24 em
}

struct SegmentCase {
    double x0, y0, x1, y1;
    bool free;
    const char* what;
};

TEST(DiagramRoom, ABoxIsFreeUnlessSomethingDrawnEntersIt) {
    const Box area{0, 0, 100, 100}, b{40, 40, 60, 60};
    const SegmentCase cases[] = {
        {0, 50, 100, 50, false, "across"},
        {50, 0, 50, 45, false, "ends inside"},
        {0, 0, 100, 100, false, "the diagonal"},
        {0, 30, 100, 30, true, "above"},
        {0, 39, 39, 0, true, "cuts the corner's outside"},
        {30, 0, 70, 100, false, "slanted through"},
        {61, 0, 61, 100, true, "beside"},
        {45, 45, 55, 55, false, "wholly inside"},
    };
    for (const SegmentCase& c : cases) {
        Room room;
        room.add_segment(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(room.is_free(b, area), c.free) << c.what;
    }
    Room boxes;
    boxes.add_box({55, 55, 70, 70});
    EXPECT_FALSE(boxes.is_free(b, area));
    EXPECT_TRUE(boxes.is_free({10, 10, 30, 30}, area));
    EXPECT_FALSE(Room().is_free({90, 90, 110, 110}, area)) << "past the area";
}

// A figure's raised exponent is markup of the page's own, with blanks
// between its attributes: escaping keeps it whole, and wrapping never
// breaks a line inside it (a break there once left "<tspan" without its
// ">", and escaping that piece started over from the beginning for ever).
TEST(Wrapping, KeepsAFiguresMarkupWhole) {
    using diagram::draw::escaped;
    using diagram::draw::figure;
    const std::string huge = figure(-1.5e307, 0);
    ASSERT_NE(huge.find("<tspan "), std::string::npos) << huge;
    EXPECT_EQ(escaped(huge), huge);
    EXPECT_EQ(escaped("a <tspan without its end"), "a &lt;tspan without its end");
    EXPECT_EQ(escaped("1 < 2 & \"3\""), "1 &lt; 2 &amp; &quot;3&quot;");
    const std::string text = "Ast = " + huge + " Н·м is beyond any leg, Ast = " + huge;
    for (double width : {1.0, 60.0, 200.0, 2000.0}) {
        std::string joined;
        for (const std::string& line : diagram::draw::wrapped(text, 12, width)) {
            EXPECT_EQ(line.find("&lt;"), std::string::npos) << "markup escaped as text at width " << width;
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, escaped(text)) << "every word once, in order, at width " << width;
    }
}

} // namespace

// page.h - the SVG document that both pictures are, one run's energy
// balance and a study's series: its opening (the A4 landscape page, the
// fonts, the title, the language), its heading at the top, its notes at
// the foot wrapped to the page's width, and its end.  What lies between
// (plots and legends) each picture draws with the kit (svg_doc.h).
// Internal to diagram/.
//
//   draw::Svg svg;
//   draw::open_document(svg, "Gs = 1000 kg ...", words::Lang::En);
//     // <?xml ...?> <svg xmlns=... xml:lang="en" width="297mm" ...>
//     // <title>tarvel: Gs = 1000 kg ...</title> ... the white ground
//   draw::heading(svg, {"Energy balance ...", inputs, result, "", ""}, {});
//   ... plots, legends ...
//   draw::notes(svg, {"The program's table ..."}, 782, "fill=\"#333333\"");
//   std::string bytes = draw::close_document(svg);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "diagram/svg_doc.h"
#include "diagram/texts.h"
#include "words/words.h"

namespace diagram::draw {

// Texts start here and keep as far from the right edge: 30 units (7.5 mm)
// from the page's edge, clear of the printer's margin.
inline constexpr double kTextLeft = 38;
inline constexpr double kTextWidth = kPageWidth - 2 * kTextLeft;

// The document's opening in `lang`; `title` is plain text (escaped here).
// The caller ends it with close_document().
void open_document(Svg& svg, std::string_view title, words::Lang lang);

// How the heading's lower lines look (further attributes, "" for plain).
struct HeadingLook {
    std::string_view result; // the third line
    std::string_view fourth; // the fourth line, whichever text it holds
};

// The title in bold, the inputs, the result, and a fourth line when the
// heading has one (an unphysical input first, else an endless course's
// reason); the texts are plain (escaped here).
void heading(Svg& svg, const texts::Heading& h, const HeadingLook& look);

// Paragraphs of plain text wrapped to kTextWidth, one line under the other
// from `top` down, each line with the attributes `look`.
void notes(Svg& svg, const std::vector<std::string>& paragraphs, double top, std::string_view look);

// Ends the document and hands over its bytes.
std::string close_document(Svg& svg);

} // namespace diagram::draw

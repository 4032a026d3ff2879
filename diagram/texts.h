// texts.h - every word of the two pictures, one run's energy balance and a
// study's series, in the reader's language: the headings, the plots' and
// axes' titles, the labels, the legends and the notes.  Each word comes
// from the words table (words/table.inc), which holds the Russian and the
// English side by side; the figures are written as the page shows them
// (draw::figure: a minus as U+2212, a long figure in powers of ten), the
// symbols (Gs, Ast, ymax) are the same in both.  The writers (svg.cpp,
// study_svg.cpp) place the texts and draw everything else.  Internal to
// diagram/.
//
// A text returned here is plain text: the writers (and draw::legend)
// escape it for SVG.
//
//   inputs_line({1000, 15, 1, 2}, Lang::Ru, "")
//     -> "Gs = 1000 кг     Skr = 15.0 м²     prpos = 1: эксплуатационная работа     po = 2.00 кг/см²"
//   inputs_line({1000, 15, 1, 2}, Lang::En, "po")
//     -> "Gs = 1000 kg     Skr = 15.0 m²     prpos = 1: operational work"
//   (each gap four no-break spaces and a space, which SVG keeps)
//   quantity(0.4928, 3, Word::UnitM, Lang::En)  -> "0.493 m"
//   capitalised("баланса нет: ...")             -> "Баланса нет: ..."
//   run_heading(d, Lang::En).result for 1000 15 1 2
//     -> "Balance of works: ymax = 0.493 m,  Pymax = 821 kg,  Ast = Anorm = 5163 N·m;
//         search: 171 points, 50 returns with half the step"
//   and in Russian "... поиск: 171 точка, 50 возвратов с половинным шагом"
//   (counts take the language's plural: words::count).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "diagram/diagram.h"
#include "diagram/study.h"
#include "diagram/svg_doc.h"
#include "words/words.h"

namespace diagram::texts {

using words::Lang;
using words::Word;

// ---------------------------------------------------------------------------
// Shared by both pictures
// ---------------------------------------------------------------------------

// A figure with its unit: "1000 кг", "0.493 m" (`markup` as draw::figure).
std::string quantity(double v, int decimals, Word unit, Lang lang, bool markup = true);

// The given inputs on one line, leaving out the one named by `varied`
// ("gs", "skr", "po"; "" for none); without markup for a document's
// title, which holds text only.
std::string inputs_line(const Inputs& in, Lang lang, std::string_view varied, bool markup = true);

// The first letter in capitals, Latin or Cyrillic: a verdict that opens a line.
std::string capitalised(std::string_view text);

// The three or four lines at the top of a page; a line left empty is not drawn.
struct Heading {
    std::string title, inputs, result;
    std::string unphysical;     // one run: inputs without physical meaning, else empty
    std::string endless_reason; // one run without one: why the endless course has no balance
};

// A plot's titles: above it, under its x axis and along its y axis.
struct PlotTitles {
    std::string title, x, y;
};

// ---------------------------------------------------------------------------
// One run's energy balance (svg.cpp)
// ---------------------------------------------------------------------------

// The heading: endless_reason only when the course is endless and no
// unphysical input takes the fourth line.
Heading run_heading(const Diagram& d, Lang lang);
// The inputs for the document's title.
std::string run_document_title(const Diagram& d, Lang lang);

PlotTitles works_titles(Lang lang);
PlotTitles load_titles(Lang lang);
PlotTitles search_titles(Lang lang);   // no x title: it shares the approach's axis
PlotTitles approach_titles(Lang lang); // no title: it is the search's lower half

// The label at the search's last point, its lines (the first bold).
std::vector<std::string> balance_label(const Diagram& d, const model::SearchPoint& last, Lang lang);
// The label beside the tyre's full-compression line: "dpn = dmd = 0.072 м".
std::string tyre_label(const Diagram& d, Lang lang);

// The legends.  `labelled`: the balance label
// found its place on the plot; `tyre_shown`: the tyre's line is drawn;
// `bar`: a row's two works were drawn as one bar; `with_pmd`: the tyre's
// load limit `pmd` (kg) is drawn.
std::vector<draw::Entry> works_legend(const Diagram& d, bool labelled, bool tyre_shown, bool bar, Lang lang);
std::vector<draw::Entry> load_legend(const Diagram& d, double pmd, bool with_pmd, bool tyre_shown, Lang lang);
std::vector<draw::Entry> search_legend(Lang lang);

// The notes at the foot, one paragraph each: table rows off the curves,
// the no-overshoot course's ymax, the endless course's lack of a table
// (and its reason, unless the heading holds it).
std::vector<std::string> run_notes(const Diagram& d, bool endless_in_heading, Lang lang);

// ---------------------------------------------------------------------------
// A study (study_svg.cpp)
// ---------------------------------------------------------------------------

// The input varied as the page names it.
struct InputName {
    std::string symbol, words, unit;
    int decimals; // as the program shows the input
};
InputName input_name(const std::string& name, Lang lang);

Heading study_heading(const Study& s, Lang lang);
// "Gs from 10 to 2000 kg, 25 runs; given Gs = 1000 kg", without markup.
std::string study_document_title(const Study& s, Lang lang);

// The y titles of the load and the deflection plots, the x title under
// the lower one.
std::string study_load_axis(Lang lang);
std::string study_deflection_axis(Lang lang);
std::string study_value_axis(const Study& s, Lang lang);

std::vector<draw::Entry> study_legend(const Study& s, Lang lang);

// One paragraph naming the stops: the first eight with their values and
// the variants' verdicts, then how many there are in all.
std::string study_notes(const Study& s, Lang lang);

} // namespace diagram::texts

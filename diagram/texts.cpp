// texts.cpp - the words of one run's picture, and those both pictures share.
#include "diagram/texts.h"

#include "diagram/fitting.h"
#include "model/model.h"
#include "variant/variant.h"

namespace diagram::texts {
namespace {

using draw::Entry;
using draw::figure;
using draw::Sample;

// Spaces that SVG keeps, between the inputs of a heading.
constexpr std::string_view kGap = "\u00A0\u00A0\u00A0\u00A0 ";

// The copy is an owned string, so callers can join it with + or move it into an Entry or Heading.
std::string said(Word w, Lang lang) { return std::string(words::text(w, lang)); }
// Works are shown in whole units and metres() below gives three decimals. Both leave quantity's
// `markup` at its default, true, so a very long figure may carry a raised exponent.
std::string works(double v, Lang lang) { return quantity(v, 0, Word::UnitNm, lang); }
std::string metres(double v, Lang lang) { return quantity(v, 3, Word::UnitM, lang); }

// "ymax = 0.493 м,  Pymax = 821 кг": where the search ended.
std::string search_end(const Diagram& d, Lang lang) {
    return "ymax = " + metres(d.balance.YMAX, lang) + ",  Pymax = " + quantity(d.balance.A, 0, Word::UnitKg, lang);
}

// The heading's verdict: a balance with its figures, or why none was found
// (the load of the no-overshoot course is the 30th point's, not a balance).
std::string result_line(const Diagram& d, Lang lang) {
    // Only the first two cases read d.search.back(), so those courses must come with at least one
    // search point. The other three fall out of the switch to the shared sentence below it.
    switch (d.course) {
    case variant::Course::Balance:
        // One work is enough here because the sentence gives Ast and Anorm as equal. For inputs
        // 1000 15 1 2 the values are the ymax/Pymax pair, 5163, 171 points and 50 restarts.
        return words::fill(Word::DiagramBalanceLine, lang,
                           {search_end(d, lang), works(d.search.back().AST, lang),
                            words::count(static_cast<long long>(d.search.size()), Word::NounPoint, lang),
                            words::count(d.restarts, Word::NounRestart, lang)});
    case variant::Course::NoOvershoot:
        // Without a balance the two works differ, so both are passed, each with its own unit.
        return words::fill(Word::DiagramNoOvershootLine, lang,
                           {capitalised(words::text(Word::VerdictNoOvershoot, lang)), works(d.search.back().AST, lang),
                            works(d.search.back().ANORM, lang), search_end(d, lang)});
    case variant::Course::Endless:
    case variant::Course::Stop:
    case variant::Course::Refused: break;
    }
    // The console program's own sentence, in Russian exactly as it shows it.
    return capitalised(words::text(Word::VerdictEndless, lang));
}

// Why there is no balance: the search's last point, the closest to the
// restart floor that a double holds, still overshoots.
std::string endless_line(const Diagram& d, Lang lang) {
    // Needs a non-empty search: back() on an empty vector is undefined.
    const model::SearchPoint& last = d.search.back();
    return words::fill(
        Word::DiagramEndlessLine, lang,
        {metres(last.Y, lang), figure(fit::kRestartFloor, 2), works(last.AST, lang), works(last.ANORM, lang)});
}

// The inputs that have no physical meaning but still computed.
std::string unphysical_line(const Diagram& d, Lang lang) {
    // Collects one phrase per bad input, separated by commas. It stays empty when all three inputs
    // are positive.
    std::string what;
    const auto add = [&](bool bad, Word w, double v, int decimals, Word unit) {
        if (bad) what += (what.empty() ? "" : ", ") + words::fill(w, lang, {quantity(v, decimals, unit, lang)});
    };
    // Written as !(x > 0) rather than x <= 0 so that a NaN is reported too, along with zero and
    // negative values.
    add(!(d.inputs.GS > 0), Word::DiagramUnphysicalWeight, d.inputs.GS, 0, Word::UnitKg);
    add(!(d.inputs.SKR > 0), Word::DiagramUnphysicalArea, d.inputs.SKR, 1, Word::UnitM2);
    add(!(d.inputs.PO > 0), Word::DiagramUnphysicalPressure, d.inputs.PO, 2, Word::UnitKgPerCm2);
    // The empty result matters to run_heading: it leaves the fourth line free for the reason an
    // endless course has no balance.
    if (what.empty()) return {};
    return words::fill(Word::DiagramUnphysical, lang, {what});
}

std::string off_curve_note(const Diagram& d, Lang lang) {
    // The phrase brings its own leading space, so the sentence closes up without a double space
    // when `from` stays empty. A tyre_full_y of zero or below means there is no such deflection to
    // name.
    std::string from; // where the cap begins, when the curve reaches it
    if (d.tyre_full_y > 0)
        from.append(" ").append(words::fill(Word::DiagramNoteRightOf, lang, {figure(d.tyre_full_y, 3, false)}));
    return words::fill(Word::DiagramNoteOffCurve, lang, {figure(d.parameters.DMD, 3, false), from});
}

std::string no_overshoot_note(const Diagram& d, Lang lang) {
    return words::fill(Word::DiagramNoteNoOvershoot, lang,
                       {figure(d.balance.YMAX, 3, false), std::to_string(model::kAdvancesToEnd),
                        figure(model::kSearchStartY, 1, false), figure(d.search.back().Y, 3, false)});
}

} // namespace

// `markup` affects the number only; the unit is appended as the words table gives it, after an
// ordinary space.
std::string quantity(double v, int decimals, Word unit, Lang lang, bool markup) {
    return figure(v, decimals, markup) + " " + said(unit, lang);
}

std::string inputs_line(const Inputs& in, Lang lang, std::string_view varied, bool markup) {
    // Only a PRPOS of exactly 1 reads as operational work; any other value gets the words for the
    // maximum case, with the number itself still shown before the colon.
    const std::string flag =
        figure(in.PRPOS, 0, markup) + ": " + said(in.PRPOS == 1 ? Word::CaseOperational : Word::CaseMaximum, lang);
    std::string line;
    // The gap is written before a part and only when something already stands on the line, so
    // leaving out the first input ("gs") gives no leading gap and leaving out the last ("po") no
    // trailing one. A `varied` that matches no name, such as "", keeps all four.
    const auto add = [&](std::string_view name, const std::string& part) {
        if (name == varied) return;
        if (!line.empty()) line += kGap;
        line += part;
    };
    add("gs", "Gs = " + quantity(in.GS, 0, Word::UnitKg, lang, markup));
    add("skr", "Skr = " + quantity(in.SKR, 1, Word::UnitM2, lang, markup));
    add("prpos", "prpos = " + flag);
    add("po", "po = " + quantity(in.PO, 2, Word::UnitKgPerCm2, lang, markup));
    return line;
}

// The first letter is one byte in Latin, two in Cyrillic (UTF-8).
std::string capitalised(std::string_view text) {
    // Bytes of a Cyrillic letter lie outside a..z whether char is signed or not, so they pass on
    // to the table below.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        return static_cast<char>(text[0] - 'a' + 'A') + std::string(text.substr(1));
    // The two strings must keep the same letters in the same order, two bytes each: a byte offset
    // found in one is used directly in the other. For example "б" is found at offset 2, where
    // kUpper holds "Б".
    static const std::string_view kLower = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
                                  kUpper = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
    // find() works on bytes, so a hit at an odd offset would straddle two letters and is rejected.
    // Text that is empty, shorter than two bytes, already capitalised or opening with a digit
    // comes back unchanged.
    const std::size_t at = text.size() >= 2 ? kLower.find(text.substr(0, 2)) : std::string_view::npos;
    if (at == std::string_view::npos || at % 2 != 0) return std::string(text);
    return std::string(kUpper.substr(at, 2)) + std::string(text.substr(2));
}

Heading run_heading(const Diagram& d, Lang lang) {
    Heading h{said(Word::DiagramTitle, lang), inputs_line(d.inputs, lang, ""), result_line(d, lang), {}, {}};
    // Must be set before the next line, which tests it: the two share one line of the page, and
    // unphysical inputs take precedence over the endless reason.
    h.unphysical = unphysical_line(d, lang);
    if (h.unphysical.empty() && d.course == variant::Course::Endless) h.endless_reason = endless_line(d, lang);
    return h;
}

std::string run_document_title(const Diagram& d, Lang lang) { return inputs_line(d.inputs, lang, "", false); }

PlotTitles works_titles(Lang lang) {
    return {said(Word::DiagramWorksTitle, lang), said(Word::DiagramDeflectionAxis, lang),
            said(Word::DiagramWorksAxis, lang)};
}

PlotTitles load_titles(Lang lang) {
    return {said(Word::DiagramLoadTitle, lang), said(Word::DiagramDeflectionAxis, lang),
            said(Word::DiagramLoadAxis, lang)};
}

PlotTitles search_titles(Lang lang) {
    // The x title is left empty on purpose: Plot::open draws no x labels for a plot without one.
    return {said(Word::DiagramSearchTitle, lang), {}, said(Word::DiagramSearchAxis, lang)};
}

PlotTitles approach_titles(Lang lang) {
    return {{}, said(Word::DiagramPointAxis, lang), said(Word::DiagramDistanceAxis, lang)};
}

std::vector<std::string> balance_label(const Diagram& d, const model::SearchPoint& last, Lang lang) {
    // Closes the label in both forms: two lines for a balance, three for a search that ended
    // without one.
    const std::string at = search_end(d, lang);
    if (d.course == variant::Course::Balance)
        return {words::fill(Word::DiagramLabelBalance, lang, {works(last.AST, lang)}), at};
    // The "<" is left as it is, because texts from here are plain and get escaped when drawn. The
    // unit follows the second work only and serves both.
    return {words::fill(Word::DiagramLabelSearchEnd, lang, {metres(last.Y, lang)}),
            "Ast = " + figure(last.AST, 0) + " < Anorm = " + works(last.ANORM, lang), at};
}

std::string tyre_label(const Diagram& d, Lang lang) { return "dpn = dmd = " + metres(d.parameters.DMD, lang); }

std::vector<Entry> works_legend(const Diagram& d, bool labelled, bool tyre_shown, bool bar, Lang lang) {
    // The order of the pushes is the order of the rows in the legend, and an entry without a
    // sample continues the one pushed just before it.
    std::vector<Entry> e;
    e.push_back({said(Word::DiagramKeyAst, lang), Sample::Line, draw::kBlue, 3});
    e.push_back({said(Word::DiagramKeyAnorm, lang), Sample::Line, draw::kOrange, 3, "8 3"});
    if (!d.table.empty()) {
        e.push_back({said(Word::DiagramKeyRows, lang), Sample::Square});
        // Nested under the table test, so `bar` has no effect when there are no table rows.
        if (bar) e.push_back({said(Word::DiagramKeyBar, lang), Sample::Bar});
    }
    if (fit::any_off_curve(d)) e.push_back({said(Word::DiagramKeyOffCurve, lang), Sample::OffSquare});
    // A null pointer leads to the other branch, which explains the overshoot triangles and the
    // restart floor instead of a ring. A non-null one need not be a balance, hence the check of
    // the course for the wording.
    if (const model::SearchPoint* last = fit::found_balance(d)) {
        const bool balance = d.course == variant::Course::Balance;
        e.push_back({said(balance ? Word::DiagramKeyBalance : Word::DiagramKeyLastPoint, lang), Sample::Ring});
        // When the label found no place on the plot, its lines go here without a sample, so they
        // must directly follow the ring's entry to be read as part of it.
        if (!labelled)
            for (const std::string& line : balance_label(d, *last, lang)) e.push_back({line});
    } else {
        e.push_back({said(Word::DiagramKeyOvershoots, lang), Sample::Triangle, draw::kVermilion});
        e.push_back({words::fill(Word::DiagramKeyRestartFloor, lang, {figure(fit::kRestartFloor, 2)}),
                     Sample::VerticalLine, draw::kGrey, 1.2, "2 3"});
    }
    if (tyre_shown) {
        e.push_back(
            {words::fill(Word::DiagramKeyTyreLine, lang, {metres(d.parameters.DMD, lang), metres(d.tyre_full_y, lang)}),
             Sample::VerticalLine, draw::kGreen, 2, "3 3"});
        // Has no sample, so it continues the tyre line's entry and has to stay right after it.
        e.push_back({said(Word::DiagramKeyTyreRight, lang)});
    }
    return e;
}

std::vector<Entry> load_legend(const Diagram& d, double pmd, bool with_pmd, bool tyre_shown, Lang lang) {
    std::vector<Entry> e;
    e.push_back({said(Word::DiagramKeyPy, lang), Sample::Line, draw::kBlack, 2.5});
    if (!d.table.empty()) e.push_back({said(Word::DiagramKeyPyRows, lang), Sample::Square});
    // The endless course has no Pymax to mark; every other course gets the ring with its load in
    // whole kilograms.
    if (d.course != variant::Course::Endless)
        e.push_back({words::fill(Word::DiagramKeyPymax, lang, {figure(d.balance.A, 0)}), Sample::Ring});
    // `pmd` is read only here, so its value does not matter when `with_pmd` is false. This line
    // and the tyre's below share the green, and differ in direction and dash pattern.
    if (with_pmd)
        e.push_back({words::fill(Word::DiagramKeyPmd, lang, {figure(pmd, 0)}), Sample::Line, draw::kGreen, 2, "3 4"});
    if (tyre_shown) {
        e.push_back({words::fill(Word::DiagramKeyTyreFull, lang, {metres(d.tyre_full_y, lang)}), Sample::VerticalLine,
                     draw::kGreen, 2, "3 3"});
    }
    return e;
}

std::vector<Entry> search_legend(Lang lang) {
    // Takes no diagram: the figures come from the model's constants, so the legend is the same for
    // every run in a language. The last entry has no sample and continues the grey line's.
    return {
        {words::fill(Word::DiagramKeyStep, lang, {figure(model::kSearchStartY, 1), figure(model::kSearchStartStep, 2)}),
         Sample::Dot, draw::kBlue},
        {said(Word::DiagramKeyOvershoot, lang), Sample::Triangle, draw::kVermilion},
        {said(Word::DiagramKeyOrder, lang), Sample::Line, "#999999", 1},
        {words::fill(Word::DiagramKeyEnd, lang, {std::to_string(model::kAdvancesToEnd)})},
    };
}

// The result is empty when no row lies off the curves and the course is neither NoOvershoot nor
// Endless.
std::vector<std::string> run_notes(const Diagram& d, bool endless_in_heading, Lang lang) {
    std::vector<std::string> notes;
    if (fit::any_off_curve(d)) notes.push_back(off_curve_note(d, lang));
    if (d.course == variant::Course::NoOvershoot) notes.push_back(no_overshoot_note(d, lang));
    if (d.course == variant::Course::Endless) {
        notes.push_back(words::fill(Word::DiagramNoteEndless, lang,
                                    {figure(fit::kRestartFloor, 2, false), std::to_string(model::kTableRows)}));
        // `endless_in_heading` should say whether run_heading filled endless_reason. When
        // unphysical inputs took that line, the reason is given here instead, so it appears once
        // on the page.
        if (!endless_in_heading) notes.push_back(endless_line(d, lang));
    }
    return notes;
}

} // namespace diagram::texts

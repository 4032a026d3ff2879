// study_texts.cpp - the words of a study's picture.
#include <algorithm>

#include "diagram/texts.h"
#include "variant/variant.h"

namespace diagram::texts {
namespace {

using draw::Entry;
using draw::figure;
using draw::Sample;

// The notes name this many stops with their values; the rest are counted.
constexpr std::size_t kStopsNamed = 8;

// The predicate is a plain function pointer, so only lambdas without captures can be passed. A
// series with no points gives false, and the legend then leaves out each entry that depends on a
// point.
bool any(const Study& s, bool (*pred)(const StudyPoint&)) {
    return std::any_of(s.points.begin(), s.points.end(), pred);
}

// "Gs от 10 до 2000 кг, 25 расчётов; задано Gs = 1000 кг"; "" for no points.
std::string series_line(const Study& s, Lang lang, bool markup) {
    const InputName n = input_name(s.name, lang);
    // This test must come before front() and back(), which need at least one point. They give the
    // first and last points in stored order, not the smallest and largest values.
    if (s.points.empty()) return "";
    return words::fill(Word::StudySeries, lang,
                       {n.symbol, figure(s.points.front().value, n.decimals, markup),
                        figure(s.points.back().value, n.decimals, markup), n.unit,
                        words::count(static_cast<long long>(s.points.size()), Word::NounRun, lang),
                        figure(s.given, n.decimals, markup)});
}

} // namespace

// An unknown name is not reported: whatever is neither "gs" nor "skr" gets the po symbol, unit and
// two decimals. A new input therefore needs its own branch above the last return.
InputName input_name(const std::string& name, Lang lang) {
    const auto named = [lang](const char* symbol, Word what, Word unit, int decimals) {
        return InputName{symbol, std::string(words::text(what, lang)), std::string(words::text(unit, lang)), decimals};
    };
    if (name == "gs") return named("Gs", Word::StudyNameGs, Word::UnitKg, 0);
    if (name == "skr") return named("Skr", Word::StudyNameSkr, Word::UnitM2, 1);
    return named("po", Word::StudyNamePo, Word::UnitKgPerCm2, 2);
}

Heading study_heading(const Study& s, Lang lang) {
    const InputName n = input_name(s.name, lang);
    return {words::fill(Word::StudyTitle, lang, {n.words + " " + n.symbol}),
            inputs_line(s.inputs, lang, s.name),
            series_line(s, lang, true),
            {},
            {}};
}

// Without markup, a long figure gets its exponent after a caret instead of in a tspan.
std::string study_document_title(const Study& s, Lang lang) { return series_line(s, lang, false); }

std::string study_load_axis(Lang lang) { return std::string(words::text(Word::StudyLoadAxis, lang)); }
std::string study_deflection_axis(Lang lang) { return std::string(words::text(Word::StudyDeflectionAxis, lang)); }

// The title is returned unescaped; panel() escapes it before the plot writes it.
std::string study_value_axis(const Study& s, Lang lang) {
    const InputName n = input_name(s.name, lang);
    return n.words + " " + n.symbol + ", " + n.unit;
}

// The entries follow what series_points() and given_line() draw. The converged dot and the given
// line are listed for every series, the others only if some point has that look, so a change of
// marker or colour there has to be repeated here.
std::vector<Entry> study_legend(const Study& s, Lang lang) {
    const InputName n = input_name(s.name, lang);
    const auto said = [lang](Word w) { return std::string(words::text(w, lang)); };
    std::vector<Entry> e;
    e.push_back({said(Word::StudyKeyConverged), Sample::Dot, draw::kBlue});
    if (any(s, [](const StudyPoint& p) { return p.course == variant::Course::NoOvershoot; }))
        e.push_back({words::fill(Word::StudyKeyNoOvershoot, lang, {said(Word::VerdictNoOvershoot)}), Sample::Triangle,
                     draw::kOrange});
    if (any(s, [](const StudyPoint& p) { return search_ended(p) && p.tyre_full; }))
        e.push_back({said(Word::StudyKeyTyreFull), Sample::Ring, draw::kGreen});
    const std::string given = n.symbol + " = " + figure(s.given, n.decimals) + " " + n.unit;
    e.push_back({words::fill(Word::StudyKeyGiven, lang, {given}), Sample::VerticalLine, draw::kBlack, 1.5, "6 4"});
    // Having no sample, this entry counts as a further line of the one before it, the given value,
    // and legend() tries to keep the two in one column. Putting another entry between them would
    // attach it to that one instead.
    if (any(s, [](const StudyPoint& p) { return p.course == variant::Course::Endless; }))
        e.push_back({words::fill(Word::StudyKeyEndless, lang, {said(Word::VerdictEndless)}), Sample::None});
    // Both courses share one entry because series_points() draws the same square for every point
    // that neither ended its search nor ran endless.
    const auto stopped = [](const StudyPoint& p) {
        return p.course == variant::Course::Stop || p.course == variant::Course::Refused;
    };
    if (any(s, stopped)) e.push_back({said(Word::StudyKeyStopped), Sample::OffSquare});
    return e;
}

// Gives an empty text if no run stopped or was refused. Each value is quoted as p.text, the
// input's own text, and not rounded by figure().
std::string study_notes(const Study& s, Lang lang) {
    const InputName n = input_name(s.name, lang);
    std::string text;
    std::size_t stops = 0;
    for (const StudyPoint& p : s.points) {
        if (search_ended(p) || p.course == variant::Course::Endless) continue;
        // The count goes on past the limit, since the line after the loop needs the total. With 11
        // stops, eight are named and the closing phrase is filled with 11, not with the 3 left
        // over.
        if (++stops <= kStopsNamed) text += (stops > 1 ? "; " : "") + n.symbol + " = " + p.text + ": " + p.verdict;
    }
    if (stops > kStopsNamed) text += "; " + words::fill(Word::StudyNotesMore, lang, {std::to_string(stops)});
    return text;
}

} // namespace diagram::texts

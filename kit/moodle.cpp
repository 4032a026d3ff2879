// moodle.cpp - the set as Moodle XML: one Cloze (embedded answers)
// question per variant in one category named by the set.  A quiz with one
// random question from that category gives each student one of the
// variants, and Moodle marks its two parts, Pymax and ymax, each within
// the kit's tolerance.
//
// Two layers of escaping: the question's text is HTML, which the XML
// carries as character data (so "<p>" is written "&lt;p&gt;").  Inside
// the HTML, Moodle reads "{...}" as a subquestion: the braces of our own
// text are written as character references, which the browser shows as
// braces and the Cloze reader passes over; inside a subquestion the
// answer is escaped as Cloze asks.  No student's name is in the file: the
// questions are the variants, and Moodle deals them out.
#include <string>

#include "kit/detail/set.h"
#include "textio/quote.h"

namespace kit {
namespace {

using words::Word;

// Text as HTML that no Cloze reader takes for a subquestion.
std::string plain_html(std::string_view text) {
    std::string out;
    for (const char c : textio::markup_text(text)) {
        if (c == '{') out += "&#123;";
        else if (c == '}') out += "&#125;";
        else out += c;
    }
    return out;
}

// "{1:NUMERICAL:=821:0.5}": one mark for an answer within the tolerance.
std::string numerical(std::string_view value, std::string_view tolerance) {
    return "{1:NUMERICAL:=" + escape_cloze(value) + ":" + escape_cloze(tolerance) + "}";
}

std::string paragraph(std::string_view html) { return "<p>" + std::string(html) + "</p>"; }

// The question's HTML: the variant's data, then each task and its blank.
std::string question_html(const set::Entry& e, words::Lang lang) {
    const std::string variant = words::fill(Word::KitSheetVariant, lang, {std::to_string(e.variant)});
    const std::string given = words::fill(Word::KitQuestionInputs, lang,
                                          {variant, e.input[0], e.input[1], e.input[2], e.flag_case, e.input[3]});
    const auto blank = [&](std::string_view name, std::string_view value, std::string_view tol, Word unit) {
        return paragraph(std::string(name) + " = " + numerical(value, tol) + " " + plain_html(words::text(unit, lang)));
    };
    return paragraph(plain_html(given)) + paragraph(plain_html(words::text(Word::KitAskPymax, lang))) +
           blank("Pymax", e.shown.pymax, rows::kPymaxTolerance, Word::KitUnitKg) +
           paragraph(plain_html(words::text(Word::KitAskYmax, lang))) +
           blank("ymax", e.shown.ymax, rows::kYmaxTolerance, Word::KitUnitM);
}

// An element holding one <text>, its content XML character data.
std::string text_element(std::string_view tag, std::string_view attributes, std::string_view content) {
    return "    <" + std::string(tag) + std::string(attributes) + ">\n      <text>" + textio::markup_text(content) +
           "</text>\n    </" + std::string(tag) + ">\n";
}

std::string category_question(const set::Set& s, words::Lang lang) {
    return "  <question type=\"category\">\n" + text_element("category", "", "$course$/top/" + set::category(s, lang)) +
           text_element("info", " format=\"html\"", paragraph(plain_html(set::name(s, lang)))) + "  </question>\n";
}

std::string cloze_question(const set::Entry& e, words::Lang lang) {
    return "  <question type=\"cloze\">\n" +
           text_element("name", "", words::fill(Word::KitSheetVariant, lang, {std::to_string(e.variant)})) +
           text_element("questiontext", " format=\"html\"", question_html(e, lang)) +
           text_element("generalfeedback", " format=\"html\"", "") +
           "    <defaultgrade>2</defaultgrade>\n    <penalty>0.3333333</penalty>\n    <hidden>0</hidden>\n"
           "  </question>\n";
}

} // namespace

std::string escape_cloze(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '}' || c == '#' || c == '~' || c == '/' || c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

Made moodle_xml(table::Input& in, words::Lang lang) {
    set::Set s = set::read(in, lang);
    if (s.made.kind != table::Summary::Kind::Done) return std::move(s.made);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- " +
                      words::fill(Word::KitSetMade, lang, {set::name(s, lang)}) + " -->\n<quiz>\n" +
                      category_question(s, lang);
    for (const set::Entry& e : s.entries) out += cloze_question(e, lang);
    out += "</quiz>\n";
    s.made.bytes = std::move(out);
    return std::move(s.made);
}

} // namespace kit

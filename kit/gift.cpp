// gift.cpp - the variants as Moodle GIFT numerical questions.
#include <string>

#include "kit/detail/set.h"

namespace kit {
namespace {

using words::Word;

// The question's text: the student, the four inputs with their units.
std::string inputs_text(const set::Entry& e, words::Lang lang) {
    return words::fill(Word::KitQuestionInputs, lang,
                       {e.student, e.input[0], e.input[1], e.input[2], e.flag_case, e.input[3]});
}

// The set named: a comment a person reads, and the category the questions
// are imported into (the one the Moodle XML file of the set names too).
// Both lines are read as they stand, to their end, and the words and
// figures of the name hold no line end.
std::string set_head(const set::Set& s, words::Lang lang) {
    return "// " + words::fill(Word::KitSetMade, lang, {set::name(s, lang)}) + "\n$CATEGORY: $course$/top/" +
           set::category(s, lang) + "\n\n";
}

// "::TITLE::[plain]TEXT{#VALUE:TOL}" and the blank line that ends it.
void append_question(std::string& out, std::string_view title, std::string_view text, std::string_view value,
                     std::string_view tolerance) {
    out += "::";
    out += escape_gift(title);
    out += "::[plain]";
    out += escape_gift(text);
    out += "{#";
    // Value and tolerance skip escape_gift: they hold only digits and a point, as in {#821:0.5},
    // and the colon between them must stay bare as syntax.
    out += value;
    out += ':';
    out += tolerance;
    out += "}\n\n";
}

} // namespace

std::string escape_gift(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Each byte is replaced by itself, so CR LF becomes two blanks.
        if (c == '\r' || c == '\n') {
            out += ' ';
            continue;
        }
        // Comparing single bytes cannot split a UTF-8 character, whose multi-byte sequences use no
        // ASCII values.
        if (c == '~' || c == '=' || c == '#' || c == '{' || c == '}' || c == ':' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

Made gift(table::Input& in, words::Lang lang) {
    set::Set s = set::read(in, lang);
    if (s.made.kind != table::Summary::Kind::Done) return std::move(s.made);
    std::string out = set_head(s, lang);
    for (const set::Entry& e : s.entries) {
        const std::string given = inputs_text(e, lang);
        append_question(out, e.student + " Pymax", given + " " + std::string(words::text(Word::KitAskPymax, lang)),
                        e.shown.pymax, rows::kPymaxTolerance);
        append_question(out, e.student + " ymax", given + " " + std::string(words::text(Word::KitAskYmax, lang)),
                        e.shown.ymax, rows::kYmaxTolerance);
    }
    s.made.bytes = std::move(out);
    return std::move(s.made);
}

} // namespace kit

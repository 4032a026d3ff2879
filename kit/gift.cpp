// gift.cpp - the variants as Moodle GIFT numerical questions.
#include <string>

#include "kit/detail/rows.h"

namespace kit {
namespace {

using words::Word;

// The question's text: the student, the four inputs with their units.
std::string inputs_text(const rows::Row& row, words::Lang lang) {
    // The flag goes in twice, as the text that was run and as its case in words, so po, the fourth
    // input, is the sixth argument.
    return words::fill(Word::KitQuestionInputs, lang,
                       {row.student, row.input[0], row.input[1], row.input[2], rows::flag_case(row.outcome, lang),
                        row.input[3]});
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
    std::string out;
    Made made = rows::each_balance(in, lang, [&](const rows::Row& row) {
        const rows::Shown s = rows::shown(row.outcome);
        // Left unescaped here, since append_question escapes it; doing both would double the
        // backslashes.
        const std::string given = inputs_text(row, lang);
        append_question(out, row.student + " Pymax", given + " " + std::string(words::text(Word::KitAskPymax, lang)),
                        s.pymax, rows::kPymaxTolerance);
        append_question(out, row.student + " ymax", given + " " + std::string(words::text(Word::KitAskYmax, lang)),
                        s.ymax, rows::kYmaxTolerance);
    });
    // After a failed read this still holds the questions made so far, so callers must look at kind
    // first.
    made.bytes = std::move(out);
    return made;
}

} // namespace kit

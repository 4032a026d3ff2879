// against.cpp - the students' answers marked against the set handed out:
// the truth is the set's, each answer row finds its variant by number or
// name, and every variant of the set is a row of the result.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "kit/detail/columns.h"
#include "kit/detail/marks.h"
#include "kit/detail/rows.h"
#include "textio/quote.h"

namespace kit {
namespace {

using words::Word;
constexpr std::size_t kNone = table::kNoColumn;
// In the order of the cells array of Variant and of the columns from kGs on: differences uses one
// k for all three, so they must change together.
constexpr std::string_view kInputNames[] = {"gs", "skr", "prpos", "po"};

// Where the columns stand, in the set (the first seven) and in the answers.
enum At : std::size_t { kNumber, kSeedAt, kStudentAt, kGs, kPymaxAt = 7, kYmaxAt, kLearnerAt, kColumns };

// One row of the set, copied out of the reader so that it outlives it. With balance set, shown
// holds the values to mark against and refusal stays empty; without it, refusal says why and shown
// keeps its defaults.
struct Variant {
    std::uint64_t number = 0, line = 0;
    std::string seed, student, learner;
    bool named = false;               // the student is a name given, not "Variant N"
    std::array<std::string, 4> cells; // gs, skr, prpos, po as written
    bool balance = false;
    std::string refusal; // no balance: why
    rows::Shown shown;
};

// The set with its three ways to look a variant up. The maps hold indexes into variants, not
// pointers, so they stay good while the vector grows.
struct Handed {
    std::vector<Variant> variants;
    char sep = ',';
    std::map<std::uint64_t, std::size_t> by_number;
    std::multimap<std::string, std::size_t> by_name; // folded
    std::map<std::string, std::size_t> by_learner;   // as the LMS gives the id
};

// A whole number cell ("3", " 3 ", "'3"); false for anything else.
bool whole(std::string_view text, std::uint64_t& n) {
    const std::string t = columns::folded(text);
    // Nine digits at most keeps the value at or below 999999999, so stoull cannot overflow or
    // throw; requiring digits throughout also turns away signs, points and exponents.
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) return false;
    n = std::stoull(t);
    return true;
}

// Tried in both languages whatever language the check runs in, since the set may have been written
// in the other one.
bool is_default_name(const std::string& student, std::uint64_t number) {
    const std::string n = std::to_string(number);
    return student == words::fill(Word::KitStudent, words::Lang::En, {n}) ||
           student == words::fill(Word::KitStudent, words::Lang::Ru, {n});
}

Variant variant_of(const rows::Row& row, const std::array<std::size_t, kColumns>& at, std::uint64_t ordinal,
                   words::Lang lang) {
    Variant v;
    v.line = row.line;
    // A row without a usable number takes its place in the set, counted from 1. That place can
    // equal a number written in another row: if the first row says 2 and the second says nothing,
    // both are 2 and read_set turns the set down.
    if (!whole(columns::cell(row.cells, at[kNumber]), v.number)) v.number = ordinal;
    v.seed = columns::folded(columns::cell(row.cells, at[kSeedAt]));
    v.student = row.student;
    v.learner = columns::learner_id(columns::cell(row.cells, at[kLearnerAt]));
    // A set without a student column, or with a default name there, gives no name to hold an
    // answer to; differences compares names when this is true.
    v.named = at[kStudentAt] != kNone && !is_default_name(row.student, v.number);
    for (std::size_t k = 0; k < 4; ++k) v.cells[k] = columns::cell(row.cells, at[kGs + k]);
    v.balance = row.balance();
    if (v.balance) v.shown = rows::shown(row.outcome);
    else v.refusal = rows::no_balance_reason(row, lang);
    return v;
}

// The set's rows; false with `made` told (set_fault) when it is at fault.
bool read_set(table::Input& in, words::Lang lang, Handed& set, Made& made) {
    // Raised before the first read so that each early return below blames the set; it is lowered
    // once the whole set has been read.
    made.set_fault = true;
    rows::Reader reader(in, lang);
    if ((made.kind = reader.open(made.message)) != table::Summary::Kind::Done) return false;
    const table::Variants& t = reader.variants();
    const std::vector<std::string>& names = t.names();
    // Listed in the order of At, whose values index this array. Pymax and ymax are kNone because
    // the truth comes from the row's computed outcome, not from cells of the set.
    const std::array<std::size_t, kColumns> at = {columns::find(names, columns::kVariant).at,
                                                  columns::find(names, columns::kSeed).at,
                                                  columns::find(names, columns::kStudent).at,
                                                  t.column("gs"),
                                                  t.column("skr"),
                                                  t.column("prpos"),
                                                  t.column("po"),
                                                  kNone,
                                                  kNone,
                                                  columns::find(names, columns::kLearner).at};
    set.sep = t.separator();
    for (rows::Row row; reader.next(row);) {
        const Variant v = variant_of(row, at, set.variants.size() + 1, lang);
        // The index is the size before push_back, so this must come before the variant is stored.
        // On a repeated number emplace keeps the earlier entry, and `it` leads to the first row,
        // whose line the message gives beside the second's.
        const auto [it, fresh] = set.by_number.emplace(v.number, set.variants.size());
        if (!fresh) {
            made.kind = table::Summary::Kind::BadHeader;
            made.message = words::fill(
                Word::KitSetTwice, lang,
                {std::to_string(set.variants[it->second].line), std::to_string(v.line), std::to_string(v.number)});
            return false;
        }
        // A multimap, because two students may share a name; match then reports the name as
        // ambiguous instead of picking one.
        set.by_name.emplace(columns::folded(v.student), set.variants.size());
        // Empty ids are left out, so by_learner is empty exactly when no variant has an id, which
        // is how match tells whether to look at ids at all.
        if (!v.learner.empty()) set.by_learner.emplace(v.learner, set.variants.size());
        set.variants.push_back(v);
    }
    // The loop ends the same way at the end of the input and on a failed read, so the difference
    // has to be asked for here; otherwise a set cut short would pass as whole.
    if (t.read_failed()) return made.kind = table::Summary::Kind::ReadFailed, false;
    made.set_fault = false;
    return true;
}

// The answers file's columns: variant, seed, student, gs, skr, prpos, po, Pymax, ymax, learner.
using AnswerColumns = std::array<std::size_t, kColumns>;

// The aliases stand in the order of At, as do the names in answer_columns, so k means the same
// column in all three.
columns::Found found(const std::vector<std::string>& names, std::size_t k) {
    static constexpr std::string_view gs[] = {"gs"}, skr[] = {"skr"}, prpos[] = {"prpos"}, po[] = {"po"};
    static constexpr columns::Aliases all[] = {columns::kVariant, columns::kSeed, columns::kStudent, gs, skr, prpos, po,
                                               columns::kPymax,   columns::kYmax, columns::kLearner};
    return columns::find(names, all[k]);
}

// Sets kind to BadHeader first and back to Done at the end, so both early returns need to fill in
// just the message. A column matched by two headers is refused, since either could hold the
// answer.
bool answer_columns(const table::Records& r, AnswerColumns& at, Made& made, words::Lang lang) {
    static constexpr std::string_view shown[] = {"variant", "seed", "student", "gs",   "skr",
                                                 "prpos",   "po",   "Pymax",   "ymax", "learner"};
    const std::vector<std::string>& names = r.names();
    made.kind = table::Summary::Kind::BadHeader;
    for (std::size_t k = 0; k < at.size(); ++k) {
        const columns::Found f = found(names, k);
        if (f.second != kNone) return made.message = columns::twice(names, f, shown[k], lang), false;
        at[k] = f.at;
    }
    // A seed or the inputs alone do not name a variant: match goes by number, learner id or
    // student, so one of these columns must be there.
    if (at[kNumber] == kNone && at[kStudentAt] == kNone && at[kLearnerAt] == kNone)
        return made.message = words::text(Word::KitAnswersNoMatch, lang), false;
    made.kind = table::Summary::Kind::Done;
    return true;
}

// A row of the answers with its own cells, so it can be written after the reader is gone. Either
// variant is an index into the set, or it is kNone and why gives the reason.
struct Answer {
    std::uint64_t line = 0;
    std::vector<std::string> cells;
    std::size_t variant = kNone; // the set's row it answers
    std::string why;             // unknown: why none
};

// Which variant the answer row names: by number, else by the learner's
// id (in a set of learners), else by name.
void match(Answer& a, const AnswerColumns& at, const Handed& set, words::Lang lang) {
    const std::string_view number = columns::cell(a.cells, at[kNumber]);
    // The first identification that applies decides alone. A number cell such as "3a", or a number
    // the set lacks, makes the row unknown even if its student name would match, so a mistyped
    // number is reported and not papered over.
    if (!columns::folded(number).empty()) {
        std::uint64_t n = 0;
        const auto it = whole(number, n) ? set.by_number.find(n) : set.by_number.end();
        if (it == set.by_number.end()) a.why = words::fill(Word::KitNoSuchVariant, lang, {textio::quoted(number)});
        else a.variant = it->second;
        return;
    }
    const std::string learner = columns::learner_id(columns::cell(a.cells, at[kLearnerAt]));
    // Ids are passed over when the set has none, and the name decides; once the set has some, an
    // id it lacks makes the row unknown without trying the name.
    if (!learner.empty() && !set.by_learner.empty()) {
        const auto it = set.by_learner.find(learner);
        if (it == set.by_learner.end()) a.why = words::fill(Word::KitNoSuchLearner, lang, {textio::quoted(learner)});
        else a.variant = it->second;
        return;
    }
    const std::string name = columns::folded(columns::cell(a.cells, at[kStudentAt]));
    if (name.empty()) return void(a.why = words::text(Word::KitAnswerNamesNone, lang));
    const auto [from, to] = set.by_name.equal_range(name);
    if (from == to)
        return void(a.why = words::fill(Word::KitNoSuchStudent, lang,
                                        {textio::quoted(columns::cell(a.cells, at[kStudentAt]))}));
    // More than one variant under this name: the message gives the numbers of the first two, and
    // the row stays unknown. std::next is valid here because from == to has already returned.
    if (std::next(from) != to)
        return void(a.why = words::fill(Word::KitStudentAmbiguous, lang,
                                        {std::to_string(set.variants[from->second].number),
                                         std::to_string(set.variants[std::next(from)->second].number)}));
    a.variant = from->second;
}

// What in the answer row is not its variant's: inputs, seed, name.
std::string differences(const Answer& a, const AnswerColumns& at, const Variant& v, words::Lang lang) {
    std::string why;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string_view given = columns::cell(a.cells, at[kGs + k]);
        // An empty cell is no contradiction. Numbers are compared by value, not spelling: "0,50"
        // and "0.5" both reduce to digits 5 with exponent -1, so they agree.
        if (!columns::folded(given).empty() && !marks::same_number(given, v.cells[k]))
            marks::add_reason(
                why, words::fill(Word::KitInputDiffers, lang, {kInputNames[k], textio::quoted(given), v.cells[k]}));
    }
    const std::string_view seed = columns::cell(a.cells, at[kSeedAt]);
    // Needs a seed on both sides; a set without seeds cannot contradict the answer's.
    if (!columns::folded(seed).empty() && !v.seed.empty() && !marks::same_number(seed, v.seed))
        marks::add_reason(why, words::fill(Word::KitSeedDiffers, lang, {textio::quoted(seed), v.seed}));
    const std::string_view name = columns::cell(a.cells, at[kStudentAt]);
    if (v.named && !columns::folded(name).empty() && columns::folded(name) != columns::folded(v.student))
        marks::add_reason(why,
                          words::fill(Word::KitNameDiffers, lang, {textio::quoted(name), textio::quoted(v.student)}));
    return why;
}

// Builds the result in memory, row by row. A row is the variant's seven cells, the two answer
// cells, then end, which closes the line and updates the counts in made; skipping or reordering
// these calls shifts cells under the wrong headers. made is held by reference and must outlive the
// writer.
struct Writer {
    std::string out;
    char sep;
    Made& made;

    // The separator goes before the text, so the first cell of a row has to be appended without
    // this method, as variant and write_unknown do.
    void cell(std::string_view text) { (out += sep), table::append_cell(out, text, sep); }
    // variant, seed, student, gs, skr, prpos, po
    void variant(const Variant& v) {
        out += std::to_string(v.number);
        cell(v.seed);
        cell(v.student);
        for (const std::string& c : v.cells) cell(c);
    }
    void end(const marks::Marked& m, const rows::Shown& s, std::uint64_t line) {
        marks::append_cells(out, m, s, sep);
        out += sep;
        if (line != 0) out += std::to_string(line);
        out += "\r\n";
        // Counted where the row is closed, so the verdict counts and rows follow what was really
        // written.
        marks::count(made.verdicts, m.verdict);
        ++made.rows;
    }
};

// The names must keep the order in which Writer::variant, the two answer cells,
// marks::append_cells and the line number are written.
void write_header(Writer& w, bool bom) {
    if (bom) w.out += "\xEF\xBB\xBF";
    w.out += "variant";
    for (const std::string_view name : {"seed", "student", "gs", "skr", "prpos", "po", "Pymax", "ymax"})
        (w.out += w.sep) += name;
    for (const std::string_view name : marks::kColumns) (w.out += w.sep) += name;
    w.out += w.sep;
    w.out += "line\r\n";
}

// The variant's rows: missing, one marked, or each of several a duplicate.
void write_variant(Writer& w, const Variant& v, const std::vector<const Answer*>& given, const AnswerColumns& at,
                   words::Lang lang) {
    if (given.empty()) {
        w.variant(v);
        w.cell(""), w.cell("");
        marks::Marked m{"missing", "missing", "missing", 0, std::string(words::text(Word::KitNoAnswerRow, lang))};
        // A variant without a balance had no values to answer, so it is refused rather than
        // missing.
        if (!v.balance) m = marks::overruled({}, "refused", v.refusal);
        return w.end(m, v.shown, 0);
    }
    std::string lines;
    // All the line numbers, such as "4, 9", so that each duplicate row points to the others.
    for (const Answer* a : given) lines += (lines.empty() ? "" : ", ") + std::to_string(a->line);
    for (const Answer* a : given) {
        w.variant(v);
        w.cell(columns::cell(a->cells, at[kPymaxAt])), w.cell(columns::cell(a->cells, at[kYmaxAt]));
        // The refused mark is the starting point and is replaced when there is a balance to mark
        // against.
        marks::Marked m = marks::overruled({}, "refused", v.refusal);
        if (v.balance)
            m = marks::mark(columns::cell(a->cells, at[kPymaxAt]), columns::cell(a->cells, at[kYmaxAt]), v.shown, lang);
        const std::string differs = differences(*a, at, v, lang);
        if (v.balance && !differs.empty()) m = marks::overruled(m, "wrong", differs);
        // Applied last, so duplicate goes over refused, wrong or whatever mark gave: with several
        // rows for one variant, none is taken as the answer.
        if (given.size() > 1) m = marks::overruled(m, "duplicate", words::fill(Word::KitDuplicateRows, lang, {lines}));
        w.end(m, v.shown, a->line);
    }
}

// Echoes the answer's own cells, as there is no variant to take them from. The number plus kSeedAt
// to kYmaxAt makes nine cells, the same nine that write_variant puts before the marks; the learner
// id is not among them.
void write_unknown(Writer& w, const Answer& a, const AnswerColumns& at) {
    table::append_cell(w.out, columns::cell(a.cells, at[kNumber]), w.sep);
    for (std::size_t k = kSeedAt; k <= kYmaxAt; ++k) w.cell(columns::cell(a.cells, at[k]));
    w.end(marks::overruled({}, "unknown", a.why), {}, a.line);
}

// The answers file's rows; false with `made` told when it is at fault.
bool read_answers(table::Input& in, words::Lang lang, const Handed& set, std::vector<Answer>& answers,
                  AnswerColumns& at, Made& made) {
    table::Records r(in);
    // A row counts as the header if it has a Pymax or a ymax column; one of the two is enough.
    made.kind = r.open([](const std::vector<std::string>& h) {
        return columns::find(h, columns::kPymax).at != kNone || columns::find(h, columns::kYmax).at != kNone;
    });
    if (made.kind == table::Summary::Kind::BadHeader) made.message = words::text(Word::KitHeaderNoAnswers, lang);
    if (made.kind == table::Summary::Kind::NoHeader) made.message = words::text(Word::KitAnswersEmpty, lang);
    // answer_columns runs only after a successful open, because it overwrites kind and needs the
    // names.
    if (made.kind != table::Summary::Kind::Done || !answer_columns(r, at, made, lang)) return false;
    for (table::Record rec; r.next(rec, lang);) {
        if (rec.fault.empty() && columns::blank_row(rec.cells)) continue; // a spreadsheet's empty row: ";;;"
        // A reader's fault becomes the reason at once, and such a row is not matched: its cells
        // may be out of place, so it goes out as unknown.
        Answer a{rec.line, std::move(rec.cells), kNone, rec.fault};
        if (a.why.empty()) match(a, at, set, lang);
        answers.push_back(std::move(a));
    }
    if (r.read_failed()) return made.kind = table::Summary::Kind::ReadFailed, false;
    return true;
}

} // namespace

// Reads the set before the answers, since match needs the set's lookups, and stops at the first
// that fails, returning made with no bytes. Otherwise it writes the variants in the set's order,
// then the unknown rows in the answers' order, with the set's separator.
Made check_against(table::Input& answers, table::Input& set_in, words::Lang lang, bool bom) {
    Made made;
    Handed set;
    std::vector<Answer> given;
    AnswerColumns at{};
    if (!read_set(set_in, lang, set, made) || !read_answers(answers, lang, set, given, at, made)) return made;
    // The pointers lead into given, which must not grow or be reordered from here on. The outer
    // index is the variant's place in the set, and each list keeps the order of the answers file.
    std::vector<std::vector<const Answer*>> by_variant(set.variants.size());
    for (const Answer& a : given)
        if (a.variant != kNone) by_variant[a.variant].push_back(&a);
    Writer w{std::string(), set.sep, made};
    write_header(w, bom);
    for (std::size_t i = 0; i < set.variants.size(); ++i) write_variant(w, set.variants[i], by_variant[i], at, lang);
    for (const Answer& a : given)
        if (a.variant == kNone) write_unknown(w, a, at);
    made.variants = set.variants.size();
    made.bytes = std::move(w.out);
    return made;
}

} // namespace kit

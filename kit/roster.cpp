// roster.cpp - a class list and an LMS's list of learners, read as the
// class table is read (any separator, any encoding it knows).
#include <map>
#include <string>

#include "kit/detail/columns.h"
#include "kit/kit.h"
#include "textio/quote.h"

namespace kit {
namespace {

using words::Word;

// The id's columns, the first the header has taken.
constexpr std::string_view kLearnerId[] = {"learner", "learner_id", "learner id"};
constexpr std::string_view kStudentId[] = {"student_id", "student id"};
constexpr std::string_view kUsername[] = {"username", "user name", "имя пользователя", "логин"};
constexpr std::string_view kId[] = {"id"};
constexpr std::string_view kIdNumber[] = {"idnumber", "id number", "индивидуальный номер"};
constexpr std::string_view kEmail[] = {"email", "email address", "e-mail", "адрес электронной почты",
                                       "электронная почта"};
// The order here is the priority between kinds of id, whatever the order of the columns in the
// file: a header "email;username" takes the id from username.
constexpr columns::Aliases kIds[] = {kLearnerId, kStudentId, kUsername, kId, kIdNumber, kEmail};
constexpr std::string_view kName[] = {"student", "студент", "name", "full name", "полное имя", "фио"};
constexpr std::string_view kFirst[] = {"first name", "firstname", "имя"};
constexpr std::string_view kLast[] = {"last name", "lastname", "surname", "фамилия"};

// Each key's first line: a second one is the list's fault, both named.
class Once {
public:
    // emplace leaves an existing entry untouched, so on a repeat at->second is still the line that
    // had the key first. The key may be a folded form, while shown is the spelling put in the
    // message.
    bool first(const std::string& key, std::uint64_t line, std::string_view shown, words::Lang lang,
               std::string& error) {
        const auto [at, fresh] = lines_.emplace(key, line);
        if (!fresh)
            error = words::fill(Word::KitListTwice, lang,
                                {std::to_string(at->second), std::to_string(line), textio::quoted(shown)});
        return fresh;
    }

private:
    std::map<std::string, std::uint64_t> lines_;
};

// The list's opening: false with `error` when it cannot be read at all.
bool opened(table::Records& r, table::Summary::Kind kind, words::Lang lang, std::string& error) {
    // The result is read off error, so the caller must pass it in empty. BadHeader is not a
    // failure here: read_names goes on with it as a plain list, and read_learners deals with it
    // before calling.
    if (kind == table::Summary::Kind::NoHeader) error = words::text(Word::KitListEmpty, lang);
    else if (kind == table::Summary::Kind::ReadFailed || r.read_failed())
        error = words::text(Word::KitListUnreadable, lang);
    return error.empty();
}

// Also needs error empty on entry. The callers ask after adding an entry, so the 10000th is
// accepted and the 10001st refused.
bool too_many(std::size_t n, words::Lang lang, std::string& error) {
    if (n > kMaxVariants) error = words::fill(Word::KitListTooLong, lang, {std::to_string(kMaxVariants)});
    return !error.empty();
}

} // namespace

// On false, names may already hold the entries read before the fault, so a caller must not use it
// then.
bool read_names(table::Input& in, words::Lang lang, std::vector<std::string>& names, std::string& error) {
    table::Records r(in);
    std::size_t column = 0;
    // The test of the header also stores the column it found, which the loop below reads from.
    const auto kind = r.open([&](const std::vector<std::string>& header) {
        return (column = columns::find(header, columns::kStudent).at) != table::kNoColumn;
    });
    if (!opened(r, kind, lang, error)) return false;
    // Without a header the search above has left kNoColumn in column, so the names are taken from
    // the first cell.
    if (!r.headed()) column = 0;
    // The search is repeated on the names of the header to learn of a second student column, which
    // is refused since either could be meant.
    const columns::Found f = columns::find(r.names(), columns::kStudent);
    if (r.headed() && f.second != table::kNoColumn) return error = columns::twice(r.names(), f, "student", lang), false;
    Once once;
    for (table::Record rec; r.next(rec, lang);) {
        if (!rec.fault.empty()) return error = rec.fault, false;
        const std::string name(columns::trimmed(columns::cell(rec.cells, column)));
        // Blank names are passed over before the check for repeats, otherwise two empty lines
        // would count as one name given twice.
        if (columns::folded(name).empty()) continue;
        // A table whose header names no student column is no list of names.
        if (!r.headed() && name.find_first_of(";\t") != std::string::npos)
            return error = words::fill(Word::KitNamesNoColumn, lang, {std::to_string(rec.line)}), false;
        // Folding serves the comparison only: "Иванов" and "иванов" clash, but the name kept is
        // the trimmed text as written.
        if (!once.first(columns::folded(name), rec.line, name, lang, error)) return false;
        names.push_back(name);
        if (too_many(names.size(), lang, error)) return false;
    }
    // The loop also ends when reading breaks off, so this is asked before the test for an empty
    // list; a failed read would otherwise pass for a short or empty class.
    if (r.read_failed()) return error = words::text(Word::KitListUnreadable, lang), false;
    if (names.empty()) return error = words::text(Word::KitListEmpty, lang), false;
    return true;
}

namespace {

struct LearnerColumns {
    std::size_t id = table::kNoColumn, name = table::kNoColumn, first = table::kNoColumn, last = table::kNoColumn;
};

// Used twice by read_learners, on the candidate header and then on the names of the opened table,
// so both apply one choice of columns. Once an id column is found, the later alias lists are not
// searched.
LearnerColumns learner_columns(const std::vector<std::string>& header) {
    LearnerColumns c;
    for (const auto& aliases : kIds)
        if (c.id == table::kNoColumn) c.id = columns::find(header, aliases).at;
    c.name = columns::find(header, kName).at;
    c.first = columns::find(header, kFirst).at;
    c.last = columns::find(header, kLast).at;
    return c;
}

// A name column decides alone, even when its cell is blank; first and last names are looked at
// only without one. An absent first or last column is passed to columns::cell as kNoColumn and has
// to come back as an empty cell.
std::string learner_name(const std::vector<std::string>& cells, const LearnerColumns& c) {
    if (c.name != table::kNoColumn) return std::string(columns::trimmed(columns::cell(cells, c.name)));
    const std::string first(columns::trimmed(columns::cell(cells, c.first))),
        last(columns::trimmed(columns::cell(cells, c.last)));
    // The blank goes in only between two given parts, so a lone surname gets no space before it.
    return first.empty() || last.empty() ? first + last : first + " " + last;
}

} // namespace

bool read_learners(table::Input& in, words::Lang lang, std::vector<Learner>& learners, std::string& error) {
    table::Records r(in);
    const auto kind =
        r.open([](const std::vector<std::string>& h) { return learner_columns(h).id != table::kNoColumn; });
    // Unlike a list of names, a list of learners has no form without a header, so a header with no
    // id column ends the reading here, before opened() would let it through.
    if (kind == table::Summary::Kind::BadHeader) return error = words::text(Word::KitLearnersNoId, lang), false;
    if (!opened(r, kind, lang, error)) return false;
    const LearnerColumns c = learner_columns(r.names());
    Once once;
    for (table::Record rec; r.next(rec, lang);) {
        if (!rec.fault.empty()) return error = rec.fault, false;
        // Only a row with nothing in it is skipped; one with a name but no id is refused just
        // below, so that no learner is dropped silently.
        if (columns::blank_row(rec.cells)) continue; // a spreadsheet's empty row: ";;;"
        Learner l{columns::learner_id(columns::cell(rec.cells, c.id)), learner_name(rec.cells, c)};
        if (l.id.empty())
            return error = words::fill(Word::KitLearnerNoId, lang,
                                       {std::to_string(rec.line), textio::quoted(r.names()[c.id])}),
                   false;
        // The id is the key unfolded, unlike a name: "Ann" and "ann" are two learners, as the draw
        // of the variant hashes the id's bytes.
        if (!once.first(l.id, rec.line, l.id, lang, error)) return false;
        learners.push_back(std::move(l));
        if (too_many(learners.size(), lang, error)) return false;
    }
    if (r.read_failed()) return error = words::text(Word::KitListUnreadable, lang), false;
    if (learners.empty()) return error = words::text(Word::KitListEmpty, lang), false;
    return true;
}

} // namespace kit

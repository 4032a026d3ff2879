// marks.cpp - a row's answers and the row marked, and their cells.
#include "kit/detail/marks.h"

#include "textio/quote.h"

namespace kit::marks {
namespace {

using words::Word;

// An empty answer counts as blank too, since the loop finds nothing to refuse. Only the space and
// the tab are looked for: a cell holding U+00A0 alone goes on to judge() and is not reported as
// missing.
bool blank(std::string_view s) {
    for (const char c : s)
        if (c != ' ' && c != '\t') return false;
    return true;
}

// One answer's verdict, its reason added to `reason` unless right.
std::string_view mark_one(std::string_view name, std::string_view answer, std::string_view shown, Quantity q,
                          std::string_view tolerance, std::string& reason, words::Lang lang) {
    // The comma operator adds the reason first and then yields the token, so each early return
    // leaves both set.
    if (blank(answer)) return add_reason(reason, words::fill(Word::KitAnswerNotGiven, lang, {name})), "missing";
    const Judged j = judge(answer, shown, q, lang);
    switch (j.judgement) {
    case Judgement::Within: return "right";
    case Judgement::Unreadable: return add_reason(reason, j.why), "unreadable";
    case Judgement::Outside: break;
    }
    add_reason(reason, words::fill(Word::KitAnswerWrong, lang, {name, textio::quoted(answer), shown, tolerance}));
    return "wrong";
}

} // namespace

// The separator goes in only between two reasons, so a caller can add to an empty text or pass an
// empty reason without leaving a stray "; ".
void add_reason(std::string& reason, std::string_view more) {
    if (more.empty()) return;
    if (!reason.empty()) reason += "; ";
    reason += more;
}

// Pymax is marked before ymax because both append to m.reason, which therefore lists them in that
// order.
Marked mark(std::string_view pymax, std::string_view ymax, const rows::Shown& s, words::Lang lang) {
    Marked m;
    m.pymax = mark_one("Pymax", pymax, s.pymax, Quantity::Pymax, rows::kPymaxTolerance, m.reason, lang);
    m.ymax = mark_one("ymax", ymax, s.ymax, Quantity::Ymax, rows::kYmaxTolerance, m.reason, lang);
    const auto both = [&](std::string_view v) { return m.pymax == v && m.ymax == v; };
    const auto either = [&](std::string_view v) { return m.pymax == v || m.ymax == v; };
    // The order of the tests is the rule: one right answer gives partly whatever the other is, so
    // 821 with an unreadable ymax scores 1. Past that, unreadable outranks wrong, and a missing
    // answer beside a wrong one makes the row wrong.
    if (both("right")) m.verdict = "right", m.points = 2;
    else if (either("right")) m.verdict = "partly", m.points = 1;
    else if (both("missing")) m.verdict = "missing", m.reason = words::text(Word::KitAnswersMissing, lang);
    else m.verdict = either("unreadable") ? "unreadable" : "wrong";
    return m;
}

// The overruling reason is put before the reasons of the answers, while the two answer verdicts in
// m stay as they were marked.
Marked overruled(Marked m, std::string_view verdict, std::string_view why) {
    m.verdict = verdict;
    m.points = 0;
    std::string reason(why);
    add_reason(reason, m.reason);
    m.reason = std::move(reason);
    return m;
}

// The two arrays are parallel, so a new verdict needs its place in both at the same index. A token
// found in neither is counted nowhere.
void count(Made::Verdicts& v, std::string_view verdict) {
    std::uint64_t* const by[] = {&v.right,      &v.partly,  &v.wrong,     &v.missing,
                                 &v.unreadable, &v.unknown, &v.duplicate, &v.refused};
    constexpr std::string_view names[] = {"right",      "partly",  "wrong",     "missing",
                                          "unreadable", "unknown", "duplicate", "refused"};
    for (std::size_t k = 0; k < std::size(names); ++k)
        if (verdict == names[k]) ++*by[k];
}

// Every point is replaced, so the text must be a bare figure: with ';' 0.493 becomes 0,493, with
// any other separator it is left alone.
std::string number_cell(std::string text, char separator) {
    if (separator == ';')
        for (char& ch : text) ch = ch == '.' ? ',' : ch;
    return text;
}

// Begins with a separator, so the row's earlier cells must already be in out, and ends without a
// line end. The verdict tokens are plain words and go in raw; the reason may quote a student's
// text and so needs append_cell.
void append_cells(std::string& out, const Marked& m, const rows::Shown& s, char sep) {
    out += sep + number_cell(s.pymax, sep) + sep + number_cell(s.ymax, sep);
    for (const std::string_view token : {m.pymax, m.ymax, m.verdict}) (out += sep) += token;
    out += sep + std::to_string(m.points) + sep;
    table::append_cell(out, m.reason, sep);
}

} // namespace kit::marks

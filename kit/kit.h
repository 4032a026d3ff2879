// kit.h - the course kit: a teacher's set of variants for a group, the
// questions for a quiz system, the printed sheets and the marking of what
// the students hand in.  Every figure is the program's own: each variant is
// run (variant/variant.h), and only a balance is handed out or asked for.
//
// The four are tarvel-table's verbs (app/tarvel-table): generate makes the
// set, and the others read a table of variants by the class table's rules
// (table/table.h: separators, quotes, encodings, the columns gs, skr, prpos
// and po in any order and case), the student's name from a column
// "student" or "студент" (any case in both alphabets), else "Variant N"
// for the N-th row.
// Each returns its output whole; the command writes it whole or not at all.
// Each sets up the floating-point environment of the calling thread, on
// which it runs its variants one after another (in the same order on every
// run, as a WebAssembly run that a stop ends and replays needs).
//
// The answers are the screen's: Pymax is A as the result line shows it (0
// decimals, kg), ymax is YMAX (3 decimals, m).  An answer is right within
// half a unit of the shown value's last digit: 0.5 kg, 0.0005 m, the
// bounds included, compared exactly in decimal (never in binary floating
// point, where 0.4935 - 0.493 comes out above 0.0005).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/table.h"
#include "words/words.h"

namespace kit {

inline constexpr unsigned kMaxVariants = 10000;

// ---------------------------------------------------------------------------
// generate.cpp
// ---------------------------------------------------------------------------

// A set of variants: a CSV in UTF-8 (a byte-order mark first when `bom`),
// CR LF line ends, one row a variant:
//   variant,seed,student,gs,skr,prpos,po          (English: ',' and points)
//   1,7,Variant 1,405,24.2,0,1.19
//   variant;seed;student;gs;skr;prpos;po          (Lang::Ru: ';' and decimal
//   1;7;Вариант 1;405;24,2;0;1,19                  commas, as a Russian
//                                                  spreadsheet opens it)
// `variant` is the row's number from 1, `seed` the set's in every row,
// `student` the name given (else words' KitStudent, "Variant N"); a set
// for learners has a column `learner` after it, the learner's id.
// Inputs of a light aircraft, written as a student types them: gs a whole
// number of kg from 150 to 5700, skr in m² from 4 to 80 with at most one
// decimal, the wing loading gs/skr from 10 to 300 kg/m², po in kg/cm² from
// 0.3 to 10 with at most two decimals, trailing zeros left out.  Each
// candidate is run, and only one with a balance is kept.  The draws are
// integers alone (splitmix64, FNV-1a, bounded draws by rejection), so every
// build gives the same bytes.
//
// The rule of the draws.  mix(z) is splitmix64's finaliser, and a stream
// keyed by (seed, domain, key) starts at mix(mix(seed ^ domain) + key) and
// gives mix(state += 0x9e3779b97f4a7c15) each draw; between(lo, hi) takes
// a word w below 2^64 - 2^64 % span (else the next) and gives lo + w % span.
// A candidate draws gs, then skr within the loadings for that gs, then po.
//  - Variant i of a count or a list (i from 1): the candidates of the
//    stream (seed, 0, i), the first that balances and has not the four
//    inputs of a variant before it.  Its flag: the pair of i, k = (i+1)/2,
//    draws b = between(0, 1) from (seed, 0x7061697273, k); the odd one of
//    the pair gets b, the even one 1 - b, so any first n hold half of each.
//    Variant i thus depends on the seed and i alone: --generate 29 keeps the
//    28 rows of --generate 28 byte for byte, and a name added at the end of
//    a list changes no one's variant.
//  - A learner's variant: the stream (seed, 0x6c6561726e6572, FNV-1a of the
//    id's UTF-8 bytes), its first draw between(0, 1) the flag, then the
//    first candidate that balances.  The same id and seed give the same
//    variant on every build, whatever the list around it; two learners
//    hardly ever have the same four inputs (the candidates are some 8e9).
struct Learner {
    std::string id;   // as the LMS reports it (blanks around cut)
    std::string name; // empty: the id is the row's student
};
struct Set {
    std::uint64_t seed = 0;
    words::Lang lang = words::Lang::En; // the words, and with Ru ';' and decimal commas
    bool bom = true;
    unsigned count = 0;             // variants 1..count, unnamed
    std::vector<std::string> names; // or one variant per name, in order
    std::vector<Learner> learners;  // or one per learner, from its id
};
std::string generate(const Set& set);
// Variants 1..n, unnamed (1 <= n <= kMaxVariants).
std::string generate(unsigned n, std::uint64_t seed, words::Lang lang, bool bom);

// One learner's variant, as a page inside an LMS asks for it: a list of
// one, the id quoted as CSV quotes (a separator or a quote in it kept):
//   learners.csv:  learner\r\n"<the id, each \" doubled>"\r\n
//   tarvel-table --generate --learners learners.csv --seed S --lang en --no-bom
//     -> variant,seed,student,learner,gs,skr,prpos,po\r\n1,S,<id>,<id>,<gs>,...\r\n
// and the learner's answers judged against it, the same reading and
// tolerance as for a class:
//   answers.csv:   variant,Pymax,ymax\r\n1,"<as typed>","<as typed>"\r\n
//   tarvel-table --check answers.csv --variants set.csv --lang en --no-bom
//     -> the row of variant 1: Pymax_verdict, ymax_verdict, verdict, points
//        (the output's separator is the set's: ';' for a set made in Russian).

// A variant's inputs in units of their last digits (gs kg, skr 0.1 m²,
// po 0.01 kg/cm²), and a learner's as the rule above draws it:
//   the row of learner_inputs(s, id) is what --generate --learners writes for id
struct Inputs {
    std::uint64_t gs = 0, skr_tenths = 0, po_hundredths = 0, flag = 0;
    std::uint64_t key() const;
};
Inputs learner_inputs(std::uint64_t seed, std::string_view id);

// ---------------------------------------------------------------------------
// roster.cpp
// ---------------------------------------------------------------------------

// A class list: the names of a CSV's column student (студент, matched
// without case in both alphabets) or, when the first line names no such
// column, one name a line (a line with ';' or a tab is then refused: a
// table without the column); any encoding the table reads; a blank name
// passed over.  Refused (false, `error` in `lang`) when it holds no name,
// more than kMaxVariants, a line that cannot be read, or one name twice
// (compared without case and with blanks made one), both lines named:
//   "Иванов\nПетров\nиванов \n" -> false, "lines 1 and 3 both name 'иванов'"
bool read_names(table::Input& in, words::Lang lang, std::vector<std::string>& names, std::string& error);

// A list of learners as an LMS exports its participants (Moodle's
// participants or grades download, a CSV of any separator and encoding).
// The id is the cell of the first of these columns the header has (names
// matched without case in both alphabets):
//   learner, learner_id, student_id, username, user name, имя пользователя,
//   логин, id, idnumber, id number, индивидуальный номер, email,
//   email address, адрес электронной почты, электронная почта
// (Moodle's SCORM player reports the username as the learner's id; keep
// that column in the export).  The name is a column student, студент,
// name, full name, полное имя, фио, else "first name" (имя) and "last name"
// (surname, фамилия) joined, else none (the id shows).  Refused as
// read_names is: no id column (the columns looked for named), an empty id,
// a line unreadable, an id twice (both lines named).  The id is exact but
// for the blanks around it and the apostrophe a written CSV puts before
// =, +, -, @, a tab or a CR: a set the kit wrote, read as a list, keys
// "'=x" as the LMS's "=x".
//   learners.csv "username\n=x\n" -> the set's learner cell "'=x"; that set as
//   the list again -> the same set, byte for byte
bool read_learners(table::Input& in, words::Lang lang, std::vector<Learner>& learners, std::string& error);

// The seed as generate draws it when none is given: `unchosen` (the
// platform's) brought to nine digits, easy to note down.
//   drawn_seed(0x123456789abcdef0) -> 463790320 (that number mod 10^9)
std::uint64_t drawn_seed(std::uint64_t unchosen);

// ---------------------------------------------------------------------------
// What the verbs on a table give
// ---------------------------------------------------------------------------

struct Made {
    table::Summary::Kind kind = table::Summary::Kind::Done; // or the table's fault: nothing made
    std::string message;                                    // NoHeader, BadHeader: what is wrong
    std::string bytes;                                      // the file
    std::vector<std::string> refused; // a line for each row that gave nothing: its line, student, reason
    std::uint64_t rows = 0;           // records read (check_against: rows written)
    std::uint64_t variants = 0;       // rows with a balance, written
    // --check: output rows of each verdict.
    struct Verdicts {
        std::uint64_t right = 0, partly = 0, wrong = 0, missing = 0, unreadable = 0, unknown = 0, duplicate = 0,
                      refused = 0;
    } verdicts;
    bool set_fault = false; // check_against: `kind` and `message` are of the set's file
};

// ---------------------------------------------------------------------------
// gift.cpp
// ---------------------------------------------------------------------------

// Every file made from a table of variants names the set: its seed (the
// `seed` column's, when every row has the same) and its count of records,
// "seed 4242, 28 variants" ("no seed, 5 variants, set 9c1f03a2" for a
// table without the column, "mixed seeds, ..." for rows of several: eight
// hexadecimal digits of a digest of the variants' numbers and inputs, so
// that two such sets of one count never share a quiz category).  A
// variant is numbered by its `variant` column (a whole number from 1),
// else by its record's place in the table.

// Moodle GIFT, UTF-8 without a byte-order mark: the set named in a
// comment and the category the questions go into, then for each row with
// a balance two numerical questions, a blank line after each:
//   // составлено tarvel-table: зерно 7, 3 варианта
//   $CATEGORY: $course$/top/Варианты tarvel, зерно 7, 3 варианта
//
//   ::Вариант 1 Pymax::[plain]Вариант 1. Вес самолёта GS \= 1000 кг, ...
//   Найдите ... Pymax в кг, целым числом.{#821:0.5}
//
//   ::Вариант 1 ymax::[plain]... {#0.493:0.0005}
// The questions are named by the student: a quiz for each, or questions
// picked by name.  The text is plain (Moodle shows < and & as they are)
// in `lang`, with the four inputs as the program reads them and their
// units.  GIFT's own
// characters ~ = # { } : and the backslash are escaped with a backslash
// everywhere in the title and text; a line end in a name becomes a blank
// (a blank line would end the question).  A row without a balance (no
// overshoot, endless, a stop, refused, unreadable) gives no question and
// a line in `refused`.
//   escape_gift("a:b{c}") -> "a\\:b\\{c\\}"
Made gift(table::Input& in, words::Lang lang);
std::string escape_gift(std::string_view text);

// ---------------------------------------------------------------------------
// moodle.cpp
// ---------------------------------------------------------------------------

// Moodle XML (UTF-8, LF): the set named in a comment, a category question
// "$course$/top/" + the set's category (as in the GIFT file), then one
// Cloze (embedded answers) question per row with a balance, named by its
// variant ("Вариант 7") and never by a student, in `lang`:
//   <p>Вариант 7. Вес самолёта GS = 1000 кг, ...</p><p>Найдите ... Pymax ...</p>
//   <p>Pymax = {1:NUMERICAL:=821:0.5} кг</p><p>Найдите ... ymax ...</p>
//   <p>ymax = {1:NUMERICAL:=0.493:0.0005} м</p>
// (the HTML carried in <questiontext> as XML character data).  Each part
// is one mark of the question's two, right within the kit's tolerance.
// A quiz with one random question from the category gives each student a
// variant, and Moodle marks both parts.  Rows without a balance as for
// gift().  An answer inside a subquestion is escaped as Cloze asks (a
// backslash before } # ~ / " and the backslash); a brace in the text
// outside one is a character reference, never the start of a subquestion.
//   escape_cloze("-0.072") -> "-0.072"     escape_cloze("a/b}") -> "a\\/b\\}"
Made moodle_xml(table::Input& in, words::Lang lang);
std::string escape_cloze(std::string_view text);

// ---------------------------------------------------------------------------
// sheets.cpp
// ---------------------------------------------------------------------------

// One self-contained printable HTML page (UTF-8, no script): an A4 sheet
// for each row with a balance (the student, the variant's number, the
// four inputs with their units, the task in `lang`, room for the answers,
// a footer with the set's name and the variant's number), each sheet one
// printed page whatever its text (a fixed height, the overflow cut), then
// the answer key, headed by the set's name: variant, student, gs, skr,
// prpos, po, then Pymax, ymax, dpn, Ar, Apn as the screen shows them, a
// table whose header repeats on each page it takes (about 40 rows a
// page).  Rows without a balance as for gift().
Made sheets(table::Input& in, words::Lang lang);

// ---------------------------------------------------------------------------
// check.cpp, against.cpp, answer.cpp
// ---------------------------------------------------------------------------

// The students' answers marked: two ways, one set of columns and verdicts.
//
// Each answer (the columns Pymax and ymax, any case; two columns of one
// name refused, both named) is read as students write it (judge() below)
// and judged against the screen's value:
//   Pymax_verdict, ymax_verdict
//     right       within half a unit of the shown value's last digit
//     wrong       a number outside it
//     missing     blank, or the column absent
//     unreadable  not a number, or with a unit that is not the answer's
// and the row (the answer row's own verdict, points):
//   verdict  right       both right                                   2
//            partly      one right, the other not                     1
//            wrong       none right, one wrong, none unreadable;      0
//                        or inputs, seed or name that differ from the
//                        variant's (never marked right)
//            unreadable  none right, one unreadable                   0
//            missing     neither given                                0
//            refused     the variant has no balance (or its row of    0
//                        the table cannot be read): nothing to mark
//            unknown     (check_against) an answer row that matches   0
//                        no variant of the set
//            duplicate   (check_against) one of two or more answer    0
//                        rows for one variant, each marked in its
//                        answer verdicts, the row left to the teacher
//   reason   every answer not right and why (what is right, the unit
//            wanted), inputs that differ, the lines of a duplicate
// The counts of the rows' verdicts are in made.verdicts.  Lines end in CR
// LF, a byte-order mark first when `bom`; a figure written has a decimal
// comma with ';'; every cell goes through table::append_cell (a formula is
// written as text).
//
// check(): the inputs taken from the answers file itself, which holds the
// variant columns gs, skr, prpos, po and the answers.  Out: every input
// cell as it was read, then Pymax_expected, ymax_expected, Pymax_verdict,
// ymax_verdict, verdict, points, reason, in the input's separator.  A
// header without either answer column is BadHeader.
//   Pymax 821 ymax ""      -> right, missing; partly 1 "ymax not given"
//   Pymax 821.5 ymax 0,493 -> right, right; right 2    (the bound is within)
//   Pymax 821.6            -> wrong: "Pymax '821.6' is not 821 within 0.5"
Made check(table::Input& in, words::Lang lang, bool bom);

// check_against(): the truth from the set handed out (a table of variants
// as generate writes it, or any with gs, skr, prpos, po; its columns
// variant and student where it has them, else the row's number and
// "Variant N").  The answers file needs a column Pymax or ymax, and a
// column variant (вариант), learner or student (студент) to match each
// row by: its variant number when that cell is given, else the learner's
// id (a set of --learners, exactly), else its student's name (compared
// without case, blanks made one); any other columns (gs, skr,
// prpos, po, seed) are compared with the variant's, as numbers.  It is
// read in any separator and encoding the table reads (Excel's "Unicode
// text" too: UTF-16, tabs, decimal commas).  Out, in the set's separator:
//   variant, seed, student, gs, skr, prpos, po   the set's variant
//   Pymax, ymax                                  the answers as written
//   Pymax_expected, ymax_expected, Pymax_verdict, ymax_verdict, verdict,
//   points, reason                               as above
//   line                                         the answer row's line
// One row for every variant of the set, in its order (missing, line
// empty, when no answer row names it; one row for each of two or more,
// duplicate), then every answer row that matches no variant (unknown:
// its own cells, the reason why).  An answer row whose inputs differ from
// its variant's is wrong, the reason naming each one.
//   set 1..3, answers "variant;Pymax;ymax / 2;821;0,493 / 7;1;1"
//     -> 1 missing, 2 (marked), 3 missing, then 7 unknown "variant 7 is not in the set"
Made check_against(table::Input& answers, table::Input& set, words::Lang lang, bool bom);

// How an answer text stands to a shown value, read as students write it:
// blanks around it (and U+00A0), a leading + or a spreadsheet's
// apostrophe, a decimal point or comma, the whole part's digits grouped in
// threes by a space, U+00A0 or U+202F, an exponent (8,89E+02), and the
// answer's unit after it (кг or kg for Pymax, м or m for ymax, any case).
// Within half a unit of the shown value's last digit, bounds included,
// compared exactly in decimal; else Outside; anything else is Unreadable,
// `why` saying so in `lang`.
//   judge("0,4935", "0.493", Ymax)   -> Within     judge("0.49351", "0.493", Ymax) -> Outside
//   judge("8,21E+02 кг", "821", Pymax) -> Within   judge("1 000", "821", Pymax)    -> Outside
//   judge("821 м", "821", Pymax)     -> Unreadable "Pymax '821 м' cannot be read: the unit 'м' is not Pymax's (кг, kg)"
enum class Judgement : std::uint8_t { Within, Outside, Unreadable };
enum class Quantity : std::uint8_t { Pymax, Ymax };
struct Judged {
    Judgement judgement = Judgement::Unreadable;
    std::string why; // Unreadable: the whole reason
};
Judged judge(std::string_view answer, std::string_view shown, Quantity q, words::Lang lang);

} // namespace kit

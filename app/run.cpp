// run.cpp - the run from start to exit: report file, banner, dialogue,
// calculation, screen table, wait for Enter, report.
#include "app/app.h"

#include "app/calc.h"
#include "model/model.h"
#include "report/report.h"
#include "textio/textio.h"

namespace app {
namespace {

using textio::Statement;
using namespace report;

// Вес самолета в кг Gs=  (21)
inline constexpr std::string_view kPromptWeight = "\x82\xA5\xE1 \xE1\xA0\xAC\xAE\xAB\xA5\xE2\xA0 \xA2 \xAA\xA3 Gs=";

// Площадь крыла в м2 Skr=  (23)
inline constexpr std::string_view kPromptArea = "\x8F\xAB\xAE\xE9\xA0\xA4\xEC \xAA\xE0\xEB\xAB\xA0 \xA2 \xAC" "2 Skr=";

// Признак посадки, эксплуатационная работа - 1, максимальная - 0  (62)
inline constexpr std::string_view kFlagInfo = "\x8F\xE0\xA8\xA7\xAD\xA0\xAA \xAF\xAE\xE1\xA0\xA4\xAA\xA8, \xED\xAA\xE1\xAF\xAB\xE3\xA0\xE2\xA0\xE6\xA8\xAE\xAD\xAD\xA0\xEF \xE0\xA0\xA1\xAE\xE2\xA0 - 1, \xAC\xA0\xAA\xE1\xA8\xAC\xA0\xAB\xEC\xAD\xA0\xEF - 0";

// prpos=  (6)
inline constexpr std::string_view kPromptFlag = "prpos=";

// Bыбранноe давлениe в пневматике, kg/cm2   po=  (45)
inline constexpr std::string_view kPromptPressure = "B\xEB\xA1\xE0\xA0\xAD\xAD\xAE" "e \xA4\xA0\xA2\xAB\xA5\xAD\xA8" "e \xA2 \xAF\xAD\xA5\xA2\xAC\xA0\xE2\xA8\xAA\xA5, kg/cm2   po=";

// Признак посадки, эксплуатационная работа  1, максимальная 0    prpos=  (69)
inline constexpr std::string_view kEchoFlag = "\x8F\xE0\xA8\xA7\xAD\xA0\xAA \xAF\xAE\xE1\xA0\xA4\xAA\xA8, \xED\xAA\xE1\xAF\xAB\xE3\xA0\xE2\xA0\xE6\xA8\xAE\xAD\xAD\xA0\xEF \xE0\xA0\xA1\xAE\xE2\xA0  1, \xAC\xA0\xAA\xE1\xA8\xAC\xA0\xAB\xEC\xAD\xA0\xEF 0    prpos=";

// Вес самолета  Gs=   (18)
inline constexpr std::string_view kEchoWeight = "\x82\xA5\xE1 \xE1\xA0\xAC\xAE\xAB\xA5\xE2\xA0  Gs= ";

// Выбранное начальное давление в пневматике     (44)
inline constexpr std::string_view kEchoPressure = "\x82\xEB\xA1\xE0\xA0\xAD\xAD\xAE\xA5 \xAD\xA0\xE7\xA0\xAB\xEC\xAD\xAE\xA5 \xA4\xA0\xA2\xAB\xA5\xAD\xA8\xA5 \xA2 \xAF\xAD\xA5\xA2\xAC\xA0\xE2\xA8\xAA\xA5   ";

// y=  (2)
inline constexpr std::string_view kRowY = "y=";

//    Py,кг=  (9)
inline constexpr std::string_view kRowPy = "   Py,\xAA\xA3=";

//     Ast=  (8)
inline constexpr std::string_view kRowAst = "    Ast=";

//   Anorm=  (8)
inline constexpr std::string_view kRowAnorm = "  Anorm=";

//    yct=  (7)
inline constexpr std::string_view kRowYct = "   yct=";

//   S kg/mm2=  (11)
inline constexpr std::string_view kRowS = "  S kg/mm2=";

// Баланс работ не найден: работа стойки превышает нормируемую при любом прогибе оси  (81)
inline constexpr std::string_view kNoBalance = "\x81\xA0\xAB\xA0\xAD\xE1 \xE0\xA0\xA1\xAE\xE2 \xAD\xA5 \xAD\xA0\xA9\xA4\xA5\xAD: \xE0\xA0\xA1\xAE\xE2\xA0 \xE1\xE2\xAE\xA9\xAA\xA8 \xAF\xE0\xA5\xA2\xEB\xE8\xA0\xA5\xE2 \xAD\xAE\xE0\xAC\xA8\xE0\xE3\xA5\xAC\xE3\xEE \xAF\xE0\xA8 \xAB\xEE\xA1\xAE\xAC \xAF\xE0\xAE\xA3\xA8\xA1\xA5 \xAE\xE1\xA8";

constexpr textio::Routine kIn = textio::Routine::Main;

// Stop address of the n-th place in the run sequence.
constexpr textio::Site at(int n) { return {0x00401000u + 0x17u * static_cast<std::uint32_t>(n), kIn}; }

// Flag limits: the flag is stored in 16 bits.
constexpr std::int32_t kFlagMin = -32768;
constexpr std::int32_t kFlagMax = 32767;

// Creates the report file empty right away, so that a run that stops
// early leaves an empty file and a file that cannot be created stops the
// run before anything is shown.
void create_report(model::CalcState& st) {
    textio::bind(st.OUT, kReportFileName);
    textio::create(st.OUT);
    textio::io_check(at(1));
}

void show_banner(textio::Channel& con) {
    Statement(con, at(2)).text({}, 3).character('"').text(kTitle).line();
    Statement(con, at(3)).text({}, 10).text(kSubtitle).character('"').line();
    Statement(con, at(4)).text({}, 32).text(kTeaching).text({}, 3).line();
    write_credits(con, at(5));
    Statement(con, at(6)).line();
}

// Prompts, reads a real, stores it in `field` (rounding to a double) and
// throws away the rest of the line.  An overflow of the store is reported
// by the next poll, so its flag is held right after the store, before the
// system calls of the discard and of the next prompt.
void ask_real(textio::Channel& con, textio::InputChannel& in, std::string_view prompt, int place, double& field) {
    Statement(con, at(place)).text(prompt).prompt();
    long double v = textio::read_real(in, at(place + 1));
    textio::io_check(at(place + 1));
    field = static_cast<double>(v); // a store to the state: done before the call below
    textio::fp_hold();
    textio::discard_line(in);
    textio::io_check(at(place + 2));
}

std::int16_t ask_flag(textio::Channel& con, textio::InputChannel& in) {
    Statement(con, at(13)).text(kFlagInfo).line();
    Statement(con, at(14)).text(kPromptFlag).prompt();
    std::int32_t v = textio::read_integer(in);
    textio::io_check(at(15));
    textio::range_check(v, kFlagMin, kFlagMax, at(16));
    auto flag = static_cast<std::int16_t>(v);
    textio::discard_line(in);
    textio::io_check(at(17));
    return flag;
}

void dialogue(model::CalcState& st, textio::Channel& con, textio::InputChannel& in) {
    ask_real(con, in, kPromptWeight, 7, st.GS);
    ask_real(con, in, kPromptArea, 10, st.SKR);
    st.PRPOS = ask_flag(con, in);
    ask_real(con, in, kPromptPressure, 18, st.PO);
}

void show_echo_and_result(const model::CalcState& st, textio::Channel& con) {
    Statement(con, at(22)).text(kEchoFlag).integer(st.PRPOS, 2).line();
    Statement(con, at(23))
        .text(kEchoWeight).real(st.GS, 4, 0)
        .text(kEchoArea).real(st.SKR, 4, 1)
        .text(kUnitArea)
        .line();
    Statement(con, at(24)).text(kEchoPressure).real(st.PO, 4, 2).text(kUnitPressure).line();
    Statement(con, at(25)).text("  ").line();
    Statement(con, at(26)).text(kResultHead1).line();
    Statement(con, at(27)).text(kResultHead2).line();
    write_result_line(con, st, at(28));
    Statement(con, at(29)).character(' ').line();
}

void show_table(model::CalcState& st, textio::Channel& con) {
    Statement(con, at(30)).text(kTableHead1).line();
    Statement(con, at(31)).text(kTableHead2).line();
    Statement(con, at(32)).text(kTableHead3).line();
    for (st.I = 1; st.I <= 10; ++st.I) {
        textio::range_check(st.I, model::kColumnFirst, model::kColumnLast, at(33));
        Statement(con, at(34))
            .text(kRowY).real(st.MY[st.I], 5, 3)
            .text(kRowPy).real(st.MPY[st.I], 5, 0)
            .text(kRowAst).real(st.MAST[st.I], 5, 0)
            .text(kRowAnorm).real(st.MANORM[st.I], 5, 0)
            .text(kRowYct).real(st.MYCT[st.I], 5, 3)
            .text(kRowS).real(st.MS[st.I], 5, 1)
            .line();
    }
    Statement(con, at(35)).character(' ').line();
}

// The balance search found no balance (the leg's work exceeds the
// normative work at every deflection): say so and end with status 1,
// leaving the report empty.
[[noreturn]] void no_balance(textio::Channel& con) {
    Statement(con, at(36)).text(kNoBalance).line();
    textio::flush_console();
    platform::exit_process(1);
}

} // namespace

int run() {
    platform::init();
    textio::fp_init();
    textio::open_console();
    textio::open_console_input();
    textio::Channel& con = textio::console_output();
    textio::InputChannel& in = textio::console_input();

    static model::CalcState st; // one state for the whole run
    create_report(st);
    show_banner(con);
    dialogue(st, con, in);

    model::derive_parameters(st);
    if (!model::BALANS(st).found) no_balance(con);
    set_balance_load(st);
    textio::fp_check(at(21));
    show_echo_and_result(st, con);

    model::SWEEP(st);
    show_table(st, con);

    textio::discard_line(in); // wait for Enter
    textio::io_check(at(37));

    OUT1(st);
    textio::close(st.OUT);
    textio::io_check(at(38));
    textio::flush_console();
    return 0;
}

} // namespace app

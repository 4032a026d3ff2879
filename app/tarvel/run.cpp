// run.cpp - the run from start to exit: report file, banner, dialogue,
// calculation, screen table, wait for Enter, report.
#include "app/tarvel/run.h"

#include <cstdint>
#include <string_view>

#include "app/tarvel/texts.h"
#include "extended/extended.h"
#include "model/model.h"
#include "platform/platform.h"
#include "report/report.h"
#include "report/texts.h"
#include "textio/channel.h"
#include "textio/input.h"
#include "textio/statement.h"
#include "textio/stop.h"

namespace app::tarvel {
namespace {

using textio::Statement;
using namespace report;

// Stop address of the n-th place in the run sequence.
constexpr textio::Site at(int n) { return {0x00401000u + 0x17u * static_cast<std::uint32_t>(n), model::kInMain}; }
// Place 21, the poll after A, is model::calculate's.
static_assert(at(21).address == model::kAtBalanceLoad.address);

// Creates the report file empty right away, so that a run that stops
// early leaves an empty file and a file that cannot be created stops the
// run before anything is shown.
void create_report(textio::Channel& out) {
    textio::bind(out, kReportFileName);
    textio::create(out);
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
    ext::Extended v = textio::read_real(in, at(place + 1));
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
    textio::range_check(v, model::kFlagMin, model::kFlagMax, at(16));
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
    write_echo(con, st, {kEchoFlag, kEchoWeight, kEchoPressure, at(22), at(23), at(24)});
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
    for (st.I = 1; st.I <= model::kTableRows; ++st.I) {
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

// Between the balance and the sweep the console shows the echo and the
// result lines.
struct ConsoleHooks final : model::CalcHooks {
    textio::Channel& con;
    explicit ConsoleHooks(textio::Channel& c) : con(c) {}
    void balanced(const model::CalcState& st) override { show_echo_and_result(st, con); }
};

} // namespace

int run() {
    platform::init();
    textio::fp_init();
    textio::open_console();
    textio::open_console_input();
    textio::Channel& con = textio::console_output();
    textio::InputChannel& in = textio::console_input();

    static model::CalcState st;     // one state for the whole run
    static textio::Channel OUT;     // the report, named kReportFileName
    create_report(OUT);
    show_banner(con);
    dialogue(st, con, in);

    ConsoleHooks hooks(con);
    if (!model::calculate(st, hooks).found) no_balance(con);
    show_table(st, con);

    textio::discard_line(in); // wait for Enter
    textio::io_check(at(37));

    OUT1(st, OUT);
    textio::close(OUT);
    textio::io_check(at(38));
    textio::flush_console();
    return 0;
}

} // namespace app::tarvel

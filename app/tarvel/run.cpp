// run.cpp - the run from start to exit: report file, banner, dialogue,
// calculation, screen table, wait for Enter, report.
#include "app/tarvel/run.h"

#include <cstdint>
#include <string_view>

#include "extended/extended.h"
#include "model/model.h"
#include "platform/platform.h"
#include "platform/stop_numbers.h"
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

// The places of the run sequence where it can stop, in the order it
// passes them.  A place's stop address is the n-th step of 0x17 bytes from
// 0x00401000, n its number here: the addresses are the program's and must
// not move, so a place is never renumbered, only added at the end.
// Laid out by hand: a line a stage of the run, its places' numbers beside it.
// clang-format off
enum class Place : std::uint32_t {
    CreateReport = 1,
    Title, Subtitle, Teaching, Credits, BannerEnd,           // 2 .. 6
    WeightPrompt, WeightRead, WeightLineEnd,                 // 7 .. 9
    AreaPrompt, AreaRead, AreaLineEnd,                       // 10 .. 12
    FlagInfo, FlagPrompt, FlagRead, FlagRange, FlagLineEnd,  // 13 .. 17
    PressurePrompt, PressureRead, PressureLineEnd,           // 18 .. 20
    BalanceLoad,                                             // 21: model::calculate's poll after A
    EchoFlag, EchoWeight, EchoPressure,                      // 22 .. 24
    ResultGap, ResultHead1, ResultHead2, ResultLine, ResultEnd, // 25 .. 29
    TableHead1, TableHead2, TableHead3, TableIndex, TableRow, TableEnd, // 30 .. 35
    NoBalance, WaitForEnter, CloseReport,                    // 36 .. 38
};
// clang-format on

constexpr textio::Site at(Place p) { return {0x00401000u + 0x17u * static_cast<std::uint32_t>(p), model::kInMain}; }
static_assert(at(Place::BalanceLoad).address == model::kAtBalanceLoad.address);

// Creates the report file empty right away, so that a run that stops
// early leaves an empty file and a file that cannot be created stops the
// run before anything is shown.
void create_report(textio::Channel& out) {
    textio::bind(out, kReportFileName);
    textio::create(out);
    textio::io_check(at(Place::CreateReport));
}

void show_banner(textio::Channel& con) {
    write_title(con, TitleFrame::Screen, {at(Place::Title), at(Place::Subtitle), at(Place::Teaching)});
    write_credits(con, at(Place::Credits));
    Statement(con, at(Place::BannerEnd)).line();
}

// A prompt for a real and its three places: the prompt, the read, the
// discard of the rest of the line.
struct RealPrompt {
    std::string_view text;
    Place prompt, read, line_end;
};
constexpr RealPrompt kWeight{kPromptWeight, Place::WeightPrompt, Place::WeightRead, Place::WeightLineEnd};
constexpr RealPrompt kArea{kPromptArea, Place::AreaPrompt, Place::AreaRead, Place::AreaLineEnd};
constexpr RealPrompt kPressure{kPromptPressure, Place::PressurePrompt, Place::PressureRead, Place::PressureLineEnd};

// Prompts, reads a real, stores it in `field` (rounding to a double) and
// throws away the rest of the line.  An overflow of the store is reported
// by the next poll, so its flag is held right after the store, before the
// system calls of the discard and of the next prompt.
void ask_real(textio::Channel& con, textio::InputChannel& in, const RealPrompt& p, double& field) {
    Statement(con, at(p.prompt)).text(p.text).prompt();
    ext::Extended v = textio::read_real(in, at(p.read));
    textio::io_check(at(p.read));
    field = static_cast<double>(v); // a store to the state: done before the call below
    textio::fp_hold();
    textio::discard_line(in);
    textio::io_check(at(p.line_end));
}

std::int16_t ask_flag(textio::Channel& con, textio::InputChannel& in) {
    Statement(con, at(Place::FlagInfo)).text(kFlagInfo).line();
    Statement(con, at(Place::FlagPrompt)).text(kPromptFlag).prompt();
    std::int32_t v = textio::read_integer(in);
    textio::io_check(at(Place::FlagRead));
    textio::range_check(v, model::kFlagMin, model::kFlagMax, at(Place::FlagRange));
    auto flag = static_cast<std::int16_t>(v);
    textio::discard_line(in);
    textio::io_check(at(Place::FlagLineEnd));
    return flag;
}

void dialogue(model::CalcState& st, textio::Channel& con, textio::InputChannel& in) {
    ask_real(con, in, kWeight, st.GS);
    ask_real(con, in, kArea, st.SKR);
    st.PRPOS = ask_flag(con, in);
    ask_real(con, in, kPressure, st.PO);
}

void show_echo_and_result(const model::CalcState& st, textio::Channel& con) {
    write_echo(
        con, st,
        {kEchoFlag, kEchoWeight, kEchoPressure, at(Place::EchoFlag), at(Place::EchoWeight), at(Place::EchoPressure)});
    Statement(con, at(Place::ResultGap)).text("  ").line();
    Statement(con, at(Place::ResultHead1)).text(kResultHead1).line();
    Statement(con, at(Place::ResultHead2)).text(kResultHead2).line();
    write_result_line(con, st, at(Place::ResultLine));
    Statement(con, at(Place::ResultEnd)).character(' ').line();
}

void show_table(model::CalcState& st, textio::Channel& con) {
    Statement(con, at(Place::TableHead1)).text(kTableHead1).line();
    Statement(con, at(Place::TableHead2)).text(kTableHead2).line();
    Statement(con, at(Place::TableHead3)).text(kTableHead3).line();
    for (st.I = 1; st.I <= model::kTableRows; ++st.I) {
        textio::range_check(st.I, model::kColumnFirst, model::kColumnLast, at(Place::TableIndex));
        Statement(con, at(Place::TableRow))
            .text(kRowY)
            .real(st.MY[st.I], 5, 3)
            .text(kRowPy)
            .real(st.MPY[st.I], 5, 0)
            .text(kRowAst)
            .real(st.MAST[st.I], 5, 0)
            .text(kRowAnorm)
            .real(st.MANORM[st.I], 5, 0)
            .text(kRowYct)
            .real(st.MYCT[st.I], 5, 3)
            .text(kRowS)
            .real(st.MS[st.I], 5, 1)
            .line();
    }
    Statement(con, at(Place::TableEnd)).character(' ').line();
}

// The balance search found no balance (the leg's work exceeds the
// normative work at every deflection): say so and end with status 1,
// leaving the report empty.
[[noreturn]] void no_balance(textio::Channel& con) {
    Statement(con, at(Place::NoBalance)).text(kNoBalance).line();
    textio::flush_console();
    platform::exit_process(platform::stop::kNoBalanceStatus);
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
    platform::hold_own_console_on_failure(kPressEnterToClose);
    textio::fp_init();
    textio::open_console();
    textio::open_console_input();
    textio::Channel& con = textio::console_output();
    textio::InputChannel& in = textio::console_input();

    static model::CalcState st; // one state for the whole run
    static textio::Channel OUT; // the report, named kReportFileName
    create_report(OUT);
    show_banner(con);
    dialogue(st, con, in);

    ConsoleHooks hooks(con);
    if (!model::calculate(st, hooks).found) no_balance(con);
    show_table(st, con);

    textio::discard_line(in); // wait for Enter
    textio::io_check(at(Place::WaitForEnter));

    OUT1(st, OUT);
    textio::close(OUT);
    textio::io_check(at(Place::CloseReport));
    textio::flush_console();
    return 0;
}

} // namespace app::tarvel

// out1.cpp - the report file: title, echo, result and table in a layout of
// its own, then the credits; and the lines it shares with the screen.
#include <cstdint>
#include <string_view>

#include "model/model.h"
#include "report/report.h"
#include "report/texts.h"
#include "textio/channel.h"
#include "textio/cp866.h"
#include "textio/statement.h"
#include "textio/stop.h"

namespace report {
namespace {

using textio::Statement;

inline constexpr std::string_view kReportFlag =
    cp866<u8"  Признак посадки - эксплуатационная работа  1 максимальная  0    prpos=">;                       // 72
inline constexpr std::string_view kReportWeight = cp866<u8"  Вес самолета  Gs= ">;                             // 20
inline constexpr std::string_view kReportPressure = cp866<u8"  Выбранное начальное давление в пневматике   ">; // 46
inline constexpr std::string_view kReportColumns =
    cp866<u8"  y, м     Py, кг    Ast, нм   Anorm, нм    yct, м   Smax, кг/мм2">; // 65

// OUT1 is called from main and returns into it here.
constexpr std::uint32_t kReturnIntoMain = 0x00401F7A;
constexpr textio::ReturnChain kIn = textio::called_from(model::kInMain, kReturnIntoMain);

// Stop address of report line n (1 to 33); rows 20 to 29 share one.
constexpr textio::Site line_site(int n) { return {0x00402400u + 0x1Cu * static_cast<std::uint32_t>(n), kIn}; }

// One table row: every value in a fixed column while it fits its width.
void write_row(const model::CalcState& st, textio::Channel& out, int i) {
    Statement(out, line_site(20))
        .character(' ')
        .real(st.MY[i], 5, 3)
        .text({}, 4)
        .real(st.MPY[i], 5, 0)
        .text({}, 5)
        .real(st.MAST[i], 5, 0)
        .text({}, 7)
        .real(st.MANORM[i], 5, 0)
        .text({}, 7)
        .real(st.MYCT[i], 5, 3)
        .text({}, 6)
        .real(st.MS[i], 5, 1)
        .line();
}

// Lines 13 to 19: the heads of the table and its column header.
void write_table_head(textio::Channel& out) {
    Statement(out, line_site(13)).character(' ').line();
    Statement(out, line_site(14)).text(kTableHead1).line();
    Statement(out, line_site(15)).text(kTableHead2).line();
    Statement(out, line_site(16)).text(kTableHead3).line();
    Statement(out, line_site(17)).character(' ').line();
    Statement(out, line_site(18)).text(kReportColumns).line();
    Statement(out, line_site(19)).character(' ').line();
}

} // namespace

void write_title(textio::Channel& ch, TitleFrame frame, const TitleSites& sites) {
    const bool screen = frame == TitleFrame::Screen;
    {
        Statement title(ch, sites.title);
        title.text({}, 3);
        if (screen) title.character('"');
        title.text(kTitle).line();
    }
    {
        Statement subtitle(ch, sites.subtitle);
        subtitle.text({}, 10).text(kSubtitle);
        if (screen) subtitle.character('"');
        subtitle.line();
    }
    Statement teaching(ch, sites.teaching);
    teaching.text({}, 32).text(kTeaching);
    if (screen) teaching.text({}, 3);
    teaching.line();
}

void write_credits(textio::Channel& ch, const textio::Site& site) {
    Statement(ch, site).text({}, kCreditIndent1).text(kCredit1).line();
    Statement(ch, site).text({}, kCreditIndent2).text(kCredit2).line();
    Statement(ch, site).text({}, kCreditIndent3).text(kCredit3).line();
}

void write_result_line(textio::Channel& ch, const model::CalcState& st, const textio::Site& site) {
    Statement(ch, site)
        .text(kPymax)
        .real(st.A, 5, 0)
        .text(kDpn)
        .real(st.DPN, 5, 3)
        .text(kYmax)
        .real(st.YMAX, 5, 3)
        .text(kAr)
        .real(st.AR, 5, 0)
        .text(kApn)
        .real(st.APN, 5, 0)
        .text(kNm)
        .line();
}

void OUT1(model::CalcState& st, textio::Channel& OUT) {
    write_title(OUT, TitleFrame::Report, {line_site(1), line_site(2), line_site(3)});
    Statement(OUT, line_site(4)).text("  ").line();
    write_echo(OUT, st, {kReportFlag, kReportWeight, kReportPressure, line_site(5), line_site(6), line_site(7)});
    Statement(OUT, line_site(8)).text("  ").line();
    Statement(OUT, line_site(9)).text("  ").line();
    Statement(OUT, line_site(10)).text(kResultHead1).line();
    Statement(OUT, line_site(11)).text(kResultHead2).line();
    // DPN, AR and APN here are those of the sweep's last row.
    write_result_line(OUT, st, line_site(12));
    write_table_head(OUT);
    for (st.I = 1; st.I <= model::kTableRows; ++st.I) {
        textio::range_check(st.I, model::kColumnFirst, model::kColumnLast, line_site(20));
        write_row(st, OUT, st.I);
    }
    Statement(OUT, line_site(30)).character(' ').line();
    write_credits(OUT, line_site(31));
}

} // namespace report

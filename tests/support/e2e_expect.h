// e2e_expect.h - expected screen and report bytes, built line by line from
// the program's screen and report layouts (texts written here in UTF-8 and
// converted to code page 866), and the form of a run-time stop block.
#pragma once

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"

namespace e2e {

// `s` right-aligned in `w` characters (never cut).
inline std::string pad(std::string_view s, std::size_t w) {
    return std::string(s.size() < w ? w - s.size() : 0, ' ') + std::string(s);
}

struct Row {
    const char *y, *py, *ast, *anorm, *yct, *s;
};

// What a run shows, as the fields' texts without their padding.
struct Figures {
    const char *flag, *gs, *skr, *po;          // echo
    const char *pymax, *dpn, *ymax, *ar, *apn; // screen result line
    const char *rdpn, *rar, *rapn;             // report result line (the sweep's row 10)
    Row rows[10];
};

inline const std::vector<std::string>& credit_lines() {
    static const std::vector<std::string> lines = {
        std::string(53, ' ') + "Программа разработана",
        std::string(58, ' ') + "кафедрой ОРВЕЛИН",
        std::string(48, ' ') + "проф., д.т.н. Д.Е. Ламорин",
    };
    return lines;
}

// Banner lines, ending with the empty line before the first prompt.
inline std::string expected_banner() {
    std::vector<std::string> banner = {
        "   \"РАСЧЕТ ЭКСПЛУАТАЦИОННОЙ НАГРУЗКИ НА ОСНОВНУЮ СТОЙКУ ШАССИ ЛЕГКОГО САМОЛЕТА",
        "          ПО ЭКСПЕРИМЕНТАЛЬНЫМ ДИАГРАММАМ ОБЖАТИЯ РЕССОРЫ И ПНЕВМАТИКА\"",
        std::string(32, ' ') + "(учебная версия)   ",
    };
    banner.insert(banner.end(), credit_lines().begin(), credit_lines().end());
    banner.push_back("");
    return crlf_lines(banner);
}

inline std::string prompt_weight() { return cp866("Вес самолета в кг Gs="); }
inline std::string prompt_area() { return cp866("Площадь крыла в м2 Skr="); }
inline std::string flag_info_line() {
    return crlf_lines({"Признак посадки, эксплуатационная работа - 1, максимальная - 0"});
}
inline std::string prompt_flag() { return "prpos="; }
// Latin B and e inside the Cyrillic words of this prompt.
inline std::string prompt_pressure() {
    return std::string("B") + cp866("ыбранно") + "e " + cp866("давлени") + "e " + cp866("в пневматике") +
           ", kg/cm2   po=";
}

// Banner and all four prompts: what is on screen when the last value is in.
inline std::string expected_dialogue() {
    return expected_banner() + prompt_weight() + prompt_area() + flag_info_line() + prompt_flag() + prompt_pressure();
}

inline std::string result_line(const Figures& f, const char* dpn, const char* ar, const char* apn) {
    return std::string("Pymax=") + pad(f.pymax, 5) + "кг  dpn=" + pad(dpn, 5) + "м   ymax=" + pad(f.ymax, 5) +
           "м   Ar=" + pad(ar, 5) + "нм   Apn=" + pad(apn, 5) + "нм";
}

inline std::string screen_row(const Row& r) {
    return std::string("y=") + pad(r.y, 5) + "   Py,кг=" + pad(r.py, 5) + "    Ast=" + pad(r.ast, 5) +
           "  Anorm=" + pad(r.anorm, 5) + "   yct=" + pad(r.yct, 5) + "  S kg/mm2=" + pad(r.s, 5);
}

inline std::string report_row(const Row& r) {
    return std::string(" ") + pad(r.y, 5) + "    " + pad(r.py, 5) + "     " + pad(r.ast, 5) + "       " +
           pad(r.anorm, 5) + "       " + pad(r.yct, 5) + "      " + pad(r.s, 5);
}

// The echo of weight and wing area, and of the pressure: the report shows
// them indented by two spaces.
inline std::string weight_and_area_line(const Figures& f) {
    return "Вес самолета  Gs= " + pad(f.gs, 4) + " кг         Площадь крыла  Skr= " + pad(f.skr, 4) + " м2";
}
inline std::string pressure_line(const Figures& f) {
    return "Выбранное начальное давление в пневматике   " + pad(f.po, 4) + " кг/мм2";
}

// The two lines above the result line, on screen and in the report.
inline const char* const kResultHeadings[] = {
    "Эксплуатационная нагрузка на стойку, обжатие пневматика, максимальный",
    "прогиб оси колеса, работа рессоры и пневматика при эксплуатационной нагрузке",
};

// Echo and result lines after the dialogue (8 lines).
inline std::vector<std::string> echo_lines(const Figures& f) {
    return {
        "Признак посадки, эксплуатационная работа  1, максимальная 0    prpos=" + pad(f.flag, 2),
        weight_and_area_line(f),
        pressure_line(f),
        "  ",
        kResultHeadings[0],
        kResultHeadings[1],
        result_line(f, f.dpn, f.ar, f.apn),
        " ",
    };
}

inline std::vector<std::string> table_headings() {
    return {
        "Вывод прогибов оси колеса, вертикальной нагрузки, работы стойки,",
        "нормируемой работы, смещение цт с учетом прогибов оси и обжатия",
        "пневматиков, напряжение в корневом сечении при эксплуатационной нагрузке",
    };
}

inline std::string expected_screen(const Figures& f) {
    std::vector<std::string> rest = echo_lines(f);
    for (const auto& h : table_headings()) rest.push_back(h);
    for (const Row& r : f.rows) rest.push_back(screen_row(r));
    rest.push_back(" ");
    return expected_dialogue() + crlf_lines(rest);
}

inline std::string expected_report(const Figures& f) {
    std::vector<std::string> lines = {
        "   РАСЧЕТ ЭКСПЛУАТАЦИОННОЙ НАГРУЗКИ НА ОСНОВНУЮ СТОЙКУ ШАССИ ЛЕГКОГО САМОЛЕТА",
        "          ПО ЭКСПЕРИМЕНТАЛЬНЫМ ДИАГРАММАМ ОБЖАТИЯ РЕССОРЫ И ПНЕВМАТИКА",
        std::string(32, ' ') + "(учебная версия)",
        "  ",
        "  Признак посадки - эксплуатационная работа  1 максимальная  0    prpos=" + pad(f.flag, 2),
        "  " + weight_and_area_line(f),
        "  " + pressure_line(f),
        "  ",
        "  ",
        kResultHeadings[0],
        kResultHeadings[1],
        result_line(f, f.rdpn, f.rar, f.rapn),
        " ",
    };
    for (const auto& h : table_headings()) lines.push_back(h);
    lines.push_back(" ");
    lines.push_back("  y, м     Py, кг    Ast, нм   Anorm, нм    yct, м   Smax, кг/мм2");
    lines.push_back(" ");
    for (const Row& r : f.rows) lines.push_back(report_row(r));
    lines.push_back(" ");
    lines.insert(lines.end(), credit_lines().begin(), credit_lines().end());
    return crlf_lines(lines);
}

// 1000 kg, 15 m2, operational case, 2 kg/cm2: the converged, uncapped run.
inline const Figures kTypical = {" 1",
                                 "1000",
                                 "15.0",
                                 "2.00",
                                 "821",
                                 "0.069",
                                 "0.493",
                                 "2304",
                                 "278",
                                 "0.069",
                                 "2304",
                                 "278",
                                 {{"0.049", "118", "69", "3519", "0.059", "8.0"},
                                  {"0.099", "227", "268", "3710", "0.118", "16.0"},
                                  {"0.148", "329", "584", "3900", "0.175", "23.7"},
                                  {"0.197", "423", "1007", "4086", "0.233", "31.1"},
                                  {"0.246", "509", "1524", "4271", "0.289", "38.1"},
                                  {"0.296", "588", "2126", "4454", "0.345", "44.7"},
                                  {"0.345", "658", "2801", "4634", "0.400", "50.8"},
                                  {"0.394", "720", "3539", "4813", "0.455", "56.4"},
                                  {"0.443", "775", "4329", "4989", "0.508", "61.3"},
                                  {"0.493", "821", "5163", "5163", "0.562", "65.7"}}};

// The typical run typed at a terminal: what the program has shown before
// each of its four reads, and the line typed there (the final Enter is the
// caller's).
inline std::vector<std::pair<std::string, std::string>> typical_dialogue() {
    return {
        {expected_banner() + prompt_weight(), "1000\n"},
        {prompt_area(), "15\n"},
        {flag_info_line() + prompt_flag(), "1\n"},
        {prompt_pressure(), "2\n"},
    };
}

// The run ended as the typical run does: status 0, the typical screen of
// 1,990 bytes and the typical report of 1,762.
inline void expect_typical_run(const Run& r) {
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), 1990u);
    EXPECT_EQ(r.out, expected_screen(kTypical));
    EXPECT_EQ(r.report.size(), 1762u);
    EXPECT_EQ(r.report, expected_report(kTypical));
}

// A stop block taken apart:
//   Runtime error N at $XXXXXXXX / two spaces $XXXXXXXX / returns / empty.
struct StopBlock {
    int number;
    std::uint32_t address;              // the place of the stop
    std::vector<std::uint32_t> returns; // return addresses, innermost first
};

// `s` read as exactly one stop block (number without leading zeros, the
// address repeated on the second line), or nothing if it is not one.
inline std::optional<StopBlock> parse_stop_block(const std::string& s) {
    static const std::regex block("Runtime error (0|[1-9][0-9]{0,4}) at \\$([0-9A-F]{8})\r\n  \\$\\2\r\n"
                                  "((?:  \\$[0-9A-F]{8}\r\n)*)\r\n");
    std::smatch m;
    if (!std::regex_match(s, m, block)) return std::nullopt;
    StopBlock b{std::stoi(m[1].str()), static_cast<std::uint32_t>(std::stoul(m[2].str(), nullptr, 16)), {}};
    const std::string returns = m[3].str();
    for (std::size_t at = 0; at < returns.size(); at += 13) // "  $XXXXXXXX" CR LF
        b.returns.push_back(static_cast<std::uint32_t>(std::stoul(returns.substr(at + 3, 8), nullptr, 16)));
    return b;
}

// The stop block that ends `out`, or nothing if `out` does not end in one.
inline std::optional<StopBlock> final_stop_block(const std::string& out) {
    const std::size_t at = out.rfind("Runtime error ");
    return at == std::string::npos ? std::nullopt : parse_stop_block(out.substr(at));
}

// A stop block for `number` with `returns` return lines.
inline bool is_stop_block(const std::string& s, int number, int returns) {
    const std::optional<StopBlock> b = parse_stop_block(s);
    return b && b->number == number && b->returns.size() == static_cast<std::size_t>(returns);
}

// True if `out` is `prefix` followed by exactly one stop block.
inline bool stopped_after(const std::string& out, const std::string& prefix, int number, int returns) {
    return out.size() >= prefix.size() && out.compare(0, prefix.size(), prefix) == 0 &&
           is_stop_block(out.substr(prefix.size()), number, returns);
}

} // namespace e2e

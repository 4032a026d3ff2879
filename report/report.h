// report.h - the report file tarvel.out, and the texts that the screen and
// the report share.
//
// Texts are code page 866 bytes, written unchanged; each is shown above its
// definition as it reads, with its length in bytes.
//
// The report channel is the run's, not the calculation's: the run binds it
// to kReportFileName and creates the file empty at its start, has OUT1 fill
// it after the wait for Enter, and closes it.
#pragma once

#include <string_view>

#include "model/model.h"
#include "textio/channel.h"
#include "textio/stop.h"

namespace report {

inline constexpr std::string_view kReportFileName = "tarvel.out";

// Credit lines are right-aligned to 74 columns by this many leading spaces.
inline constexpr int kCreditIndent1 = 53;
inline constexpr int kCreditIndent2 = 58;
inline constexpr int kCreditIndent3 = 48;

// РАСЧЕТ ЭКСПЛУАТАЦИОННОЙ НАГРУЗКИ НА ОСНОВНУЮ СТОЙКУ ШАССИ ЛЕГКОГО САМОЛЕТА  (74)
inline constexpr std::string_view kTitle = "\x90\x80\x91\x97\x85\x92 \x9D\x8A\x91\x8F\x8B\x93\x80\x92\x80\x96\x88\x8E\x8D\x8D\x8E\x89 \x8D\x80\x83\x90\x93\x87\x8A\x88 \x8D\x80 \x8E\x91\x8D\x8E\x82\x8D\x93\x9E \x91\x92\x8E\x89\x8A\x93 \x98\x80\x91\x91\x88 \x8B\x85\x83\x8A\x8E\x83\x8E \x91\x80\x8C\x8E\x8B\x85\x92\x80";

// ПО ЭКСПЕРИМЕНТАЛЬНЫМ ДИАГРАММАМ ОБЖАТИЯ РЕССОРЫ И ПНЕВМАТИКА  (60)
inline constexpr std::string_view kSubtitle = "\x8F\x8E \x9D\x8A\x91\x8F\x85\x90\x88\x8C\x85\x8D\x92\x80\x8B\x9C\x8D\x9B\x8C \x84\x88\x80\x83\x90\x80\x8C\x8C\x80\x8C \x8E\x81\x86\x80\x92\x88\x9F \x90\x85\x91\x91\x8E\x90\x9B \x88 \x8F\x8D\x85\x82\x8C\x80\x92\x88\x8A\x80";

// (учебная версия)  (16)
inline constexpr std::string_view kTeaching = "(\xE3\xE7\xA5\xA1\xAD\xA0\xEF \xA2\xA5\xE0\xE1\xA8\xEF)";

// Программа разработана  (21)
inline constexpr std::string_view kCredit1 = "\x8F\xE0\xAE\xA3\xE0\xA0\xAC\xAC\xA0 \xE0\xA0\xA7\xE0\xA0\xA1\xAE\xE2\xA0\xAD\xA0";

// кафедрой ОРВЕЛИН  (16)
inline constexpr std::string_view kCredit2 = "\xAA\xA0\xE4\xA5\xA4\xE0\xAE\xA9 \x8E\x90\x82\x85\x8B\x88\x8D";

// проф., д.т.н. Д.Е. Ламорин  (26)
inline constexpr std::string_view kCredit3 = "\xAF\xE0\xAE\xE4., \xA4.\xE2.\xAD. \x84.\x85. \x8B\xA0\xAC\xAE\xE0\xA8\xAD";

//  кг         Площадь крыла  Skr=   (32)
inline constexpr std::string_view kEchoArea = " \xAA\xA3         \x8F\xAB\xAE\xE9\xA0\xA4\xEC \xAA\xE0\xEB\xAB\xA0  Skr= ";

//  м2  (3)
inline constexpr std::string_view kUnitArea = " \xAC" "2";

//  кг/мм2  (7)
inline constexpr std::string_view kUnitPressure = " \xAA\xA3/\xAC\xAC" "2";

// Эксплуатационная нагрузка на стойку, обжатие пневматика, максимальный  (69)
inline constexpr std::string_view kResultHead1 = "\x9D\xAA\xE1\xAF\xAB\xE3\xA0\xE2\xA0\xE6\xA8\xAE\xAD\xAD\xA0\xEF \xAD\xA0\xA3\xE0\xE3\xA7\xAA\xA0 \xAD\xA0 \xE1\xE2\xAE\xA9\xAA\xE3, \xAE\xA1\xA6\xA0\xE2\xA8\xA5 \xAF\xAD\xA5\xA2\xAC\xA0\xE2\xA8\xAA\xA0, \xAC\xA0\xAA\xE1\xA8\xAC\xA0\xAB\xEC\xAD\xEB\xA9";

// прогиб оси колеса, работа рессоры и пневматика при эксплуатационной нагрузке  (76)
inline constexpr std::string_view kResultHead2 = "\xAF\xE0\xAE\xA3\xA8\xA1 \xAE\xE1\xA8 \xAA\xAE\xAB\xA5\xE1\xA0, \xE0\xA0\xA1\xAE\xE2\xA0 \xE0\xA5\xE1\xE1\xAE\xE0\xEB \xA8 \xAF\xAD\xA5\xA2\xAC\xA0\xE2\xA8\xAA\xA0 \xAF\xE0\xA8 \xED\xAA\xE1\xAF\xAB\xE3\xA0\xE2\xA0\xE6\xA8\xAE\xAD\xAD\xAE\xA9 \xAD\xA0\xA3\xE0\xE3\xA7\xAA\xA5";

// Pymax=  (6)
inline constexpr std::string_view kPymax = "Pymax=";

// кг  dpn=  (8)
inline constexpr std::string_view kDpn = "\xAA\xA3  dpn=";

// м   ymax=  (9)
inline constexpr std::string_view kYmax = "\xAC   ymax=";

// м   Ar=  (7)
inline constexpr std::string_view kAr = "\xAC   Ar=";

// нм   Apn=  (9)
inline constexpr std::string_view kApn = "\xAD\xAC   Apn=";

// нм  (2)
inline constexpr std::string_view kNm = "\xAD\xAC";

// Вывод прогибов оси колеса, вертикальной нагрузки, работы стойки,  (64)
inline constexpr std::string_view kTableHead1 = "\x82\xEB\xA2\xAE\xA4 \xAF\xE0\xAE\xA3\xA8\xA1\xAE\xA2 \xAE\xE1\xA8 \xAA\xAE\xAB\xA5\xE1\xA0, \xA2\xA5\xE0\xE2\xA8\xAA\xA0\xAB\xEC\xAD\xAE\xA9 \xAD\xA0\xA3\xE0\xE3\xA7\xAA\xA8, \xE0\xA0\xA1\xAE\xE2\xEB \xE1\xE2\xAE\xA9\xAA\xA8,";

// нормируемой работы, смещение цт с учетом прогибов оси и обжатия  (63)
inline constexpr std::string_view kTableHead2 = "\xAD\xAE\xE0\xAC\xA8\xE0\xE3\xA5\xAC\xAE\xA9 \xE0\xA0\xA1\xAE\xE2\xEB, \xE1\xAC\xA5\xE9\xA5\xAD\xA8\xA5 \xE6\xE2 \xE1 \xE3\xE7\xA5\xE2\xAE\xAC \xAF\xE0\xAE\xA3\xA8\xA1\xAE\xA2 \xAE\xE1\xA8 \xA8 \xAE\xA1\xA6\xA0\xE2\xA8\xEF";

// пневматиков, напряжение в корневом сечении при эксплуатационной нагрузке  (72)
inline constexpr std::string_view kTableHead3 = "\xAF\xAD\xA5\xA2\xAC\xA0\xE2\xA8\xAA\xAE\xA2, \xAD\xA0\xAF\xE0\xEF\xA6\xA5\xAD\xA8\xA5 \xA2 \xAA\xAE\xE0\xAD\xA5\xA2\xAE\xAC \xE1\xA5\xE7\xA5\xAD\xA8\xA8 \xAF\xE0\xA8 \xED\xAA\xE1\xAF\xAB\xE3\xA0\xE2\xA0\xE6\xA8\xAE\xAD\xAD\xAE\xA9 \xAD\xA0\xA3\xE0\xE3\xA7\xAA\xA5";

// Writes the three credit lines to `ch`, each stopping at `site` on a
// failed write; the same lines close the report and follow the screen title.
void write_credits(textio::Channel& ch, const textio::Site& site);

// "Pymax=" A (5,0) "кг  dpn=" DPN (5,3) "м   ymax=" YMAX (5,3) "м   Ar=" AR (5,0)
// "нм   Apn=" APN (5,0) "нм", the result line of the screen and the report.
void write_result_line(textio::Channel& ch, const model::CalcState& st, const textio::Site& site);

// Writes the 33 report lines to OUT, which is open and empty; the caller
// closes it.  Reads st, but for the shared loop counter I that the table
// uses.  A block that fails to go out stops the run with 101 (with the
// return lines of a stop inside OUT1).
void OUT1(model::CalcState& st, textio::Channel& OUT);

} // namespace report

// texts.h - the console program's texts, the screen's and the report's, as
// code page 866 bytes (textio/cp866.h); their lengths in bytes stand beside
// them.  First those that the screen and the report share, then the
// screen's own.
#pragma once

#include <string_view>

#include "model/model.h"
#include "textio/cp866.h"

namespace report {

using textio::cp866;

// The title; the screen puts it in quotation marks, the report does not.
inline constexpr std::string_view kTitle =
    cp866<u8"РАСЧЕТ ЭКСПЛУАТАЦИОННОЙ НАГРУЗКИ НА ОСНОВНУЮ СТОЙКУ ШАССИ ЛЕГКОГО САМОЛЕТА">; // 74
inline constexpr std::string_view kSubtitle =
    cp866<u8"ПО ЭКСПЕРИМЕНТАЛЬНЫМ ДИАГРАММАМ ОБЖАТИЯ РЕССОРЫ И ПНЕВМАТИКА">; // 60
inline constexpr std::string_view kTeaching = cp866<u8"(учебная версия)">;   // 16

// The credit lines, right-aligned to 74 columns by their leading spaces.
inline constexpr std::string_view kCredit1 = cp866<u8"Программа разработана">;      // 21
inline constexpr std::string_view kCredit2 = cp866<u8"кафедрой ОРВЕЛИН">;           // 16
inline constexpr std::string_view kCredit3 = cp866<u8"проф., д.т.н. Д.Е. Ламорин">; // 26
inline constexpr int kCreditIndent1 = 53;
inline constexpr int kCreditIndent2 = 58;
inline constexpr int kCreditIndent3 = 48;

// The echo of the inputs: what follows the weight, and the units.
inline constexpr std::string_view kEchoArea = cp866<u8" кг         Площадь крыла  Skr= ">; // 32
inline constexpr std::string_view kUnitArea = cp866<u8" м2">;                              // 3
inline constexpr std::string_view kUnitPressure = cp866<u8" кг/мм2">;                      // 7

// The two lines that head the result line.
inline constexpr std::string_view kResultHead1 =
    cp866<u8"Эксплуатационная нагрузка на стойку, обжатие пневматика, максимальный">; // 69
inline constexpr std::string_view kResultHead2 =
    cp866<u8"прогиб оси колеса, работа рессоры и пневматика при эксплуатационной нагрузке">; // 76

// The pieces of the result line, in order.
inline constexpr std::string_view kPymax = cp866<u8"Pymax=">;   // 6
inline constexpr std::string_view kDpn = cp866<u8"кг  dpn=">;   // 8
inline constexpr std::string_view kYmax = cp866<u8"м   ymax=">; // 9
inline constexpr std::string_view kAr = cp866<u8"м   Ar=">;     // 7
inline constexpr std::string_view kApn = cp866<u8"нм   Apn=">;  // 9
inline constexpr std::string_view kNm = cp866<u8"нм">;          // 2

// The three lines that head the table.
inline constexpr std::string_view kTableHead1 =
    cp866<u8"Вывод прогибов оси колеса, вертикальной нагрузки, работы стойки,">; // 64
inline constexpr std::string_view kTableHead2 =
    cp866<u8"нормируемой работы, смещение цт с учетом прогибов оси и обжатия">; // 63
inline constexpr std::string_view kTableHead3 =
    cp866<u8"пневматиков, напряжение в корневом сечении при эксплуатационной нагрузке">; // 72

// ---------------------------------------------------------------------------
// The screen's own
// ---------------------------------------------------------------------------

// Prompts, and the line about the flag before its prompt.
inline constexpr std::string_view kPromptWeight = cp866<u8"Вес самолета в кг Gs=">; // 21
inline constexpr std::string_view kPromptArea = cp866<u8"Площадь крыла в м2 Skr=">; // 23
inline constexpr std::string_view kFlagInfo =
    cp866<u8"Признак посадки, эксплуатационная работа - 1, максимальная - 0">; // 62
inline constexpr std::string_view kPromptFlag = cp866<u8"prpos=">;             // 6
// "Bыбранноe давлениe": the first letter of the first word and the last of
// the first two words are Latin B and e (0x42, 0x65), the rest Cyrillic.
inline constexpr std::string_view kPromptPressure =
    cp866<u8"B", u8"ыбранно", u8"e", u8" давлени", u8"e", u8" в пневматике, kg/cm2   po=">; // 45

// The echo of the inputs, before the result line.
inline constexpr std::string_view kEchoFlag =
    cp866<u8"Признак посадки, эксплуатационная работа  1, максимальная 0    prpos=">;                      // 69
inline constexpr std::string_view kEchoWeight = cp866<u8"Вес самолета  Gs= ">;                             // 18
inline constexpr std::string_view kEchoPressure = cp866<u8"Выбранное начальное давление в пневматике   ">; // 44

// The pieces of a table row, in order.
inline constexpr std::string_view kRowY = cp866<u8"y=">;           // 2
inline constexpr std::string_view kRowPy = cp866<u8"   Py,кг=">;   // 9
inline constexpr std::string_view kRowAst = cp866<u8"    Ast=">;   // 8
inline constexpr std::string_view kRowAnorm = cp866<u8"  Anorm=">; // 8
inline constexpr std::string_view kRowYct = cp866<u8"   yct=">;    // 7
inline constexpr std::string_view kRowS = cp866<u8"  S kg/mm2=">;  // 11

// When the balance search finds no balance.
inline constexpr std::string_view kNoBalance = cp866<model::kNoBalanceSentence>; // 81

// In a console window of the program's own (started by a double-click),
// after a stop block or the no-balance message: the window waits for Enter
// ("press Enter to close the window") instead of closing unread.
inline constexpr std::string_view kPressEnterToClose = cp866<u8"Нажмите Enter, чтобы закрыть окно">; // 33

} // namespace report

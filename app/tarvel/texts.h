// texts.h - the texts of the screen dialogue, as code page 866 bytes
// (textio/cp866.h); their lengths in bytes stand beside them.  The texts
// that the report shares are in report/texts.h.
#pragma once

#include <string_view>

#include "model/model.h"
#include "textio/cp866.h"

namespace app::tarvel {

using textio::cp866;

// Prompts, and the line about the flag before its prompt.
inline constexpr std::string_view kPromptWeight = cp866<u8"Вес самолета в кг Gs=">;    // 21
inline constexpr std::string_view kPromptArea = cp866<u8"Площадь крыла в м2 Skr=">;   // 23
inline constexpr std::string_view kFlagInfo =
    cp866<u8"Признак посадки, эксплуатационная работа - 1, максимальная - 0">; // 62
inline constexpr std::string_view kPromptFlag = cp866<u8"prpos=">; // 6
// "Bыбранноe давлениe": the first letter of the first word and the last of
// the first two words are Latin B and e (0x42, 0x65), the rest Cyrillic.
inline constexpr std::string_view kPromptPressure =
    cp866<u8"B", u8"ыбранно", u8"e", u8" давлени", u8"e", u8" в пневматике, kg/cm2   po=">; // 45

// The echo of the inputs, before the result line.
inline constexpr std::string_view kEchoFlag =
    cp866<u8"Признак посадки, эксплуатационная работа  1, максимальная 0    prpos=">; // 69
inline constexpr std::string_view kEchoWeight = cp866<u8"Вес самолета  Gs= ">; // 18
inline constexpr std::string_view kEchoPressure =
    cp866<u8"Выбранное начальное давление в пневматике   ">; // 44

// The pieces of a table row, in order.
inline constexpr std::string_view kRowY = cp866<u8"y=">;            // 2
inline constexpr std::string_view kRowPy = cp866<u8"   Py,кг=">;     // 9
inline constexpr std::string_view kRowAst = cp866<u8"    Ast=">;     // 8
inline constexpr std::string_view kRowAnorm = cp866<u8"  Anorm=">;   // 8
inline constexpr std::string_view kRowYct = cp866<u8"   yct=">;      // 7
inline constexpr std::string_view kRowS = cp866<u8"  S kg/mm2=">;    // 11

// When the balance search finds no balance.
inline constexpr std::string_view kNoBalance = cp866<model::kNoBalanceSentence>; // 81

// In a console window of the program's own (started by a double-click),
// after a stop block or the no-balance message: the window waits for Enter
// ("press Enter to close the window") instead of closing unread.
inline constexpr std::string_view kPressEnterToClose = cp866<u8"Нажмите Enter, чтобы закрыть окно">; // 33

} // namespace app::tarvel

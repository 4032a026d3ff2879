// texts.cpp - the words of an outcome, from the one table (words/).
#include <string>

#include "platform/stop_numbers.h"
#include "rounded/rounded.h"
#include "textio/field.h"
#include "textio/input.h"
#include "textio/quote.h"
#include "variant/variant.h"

namespace variant {
namespace {

using words::Lang;
using words::Word;
namespace stop = platform::stop;

// A figure as the program's field rule shows it, without the blanks that
// widen the field.
std::string shown(double v, int decimals) {
    const textio::FieldText t = textio::real_text(v, decimals);
    std::string_view text = t.view();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // The result owns its characters, so it does not depend on t, which ends with this call.
    return std::string(text);
}

// An input as stored: the shortest decimal that reads back as that double.
std::string exact(double v) { return rounded::shortest(v); }

// Puts a point for every comma, "2,5" to "2.5". It is the same replacement decimal_comma in
// variant.cpp makes before it tries the conversion, so the number a message suggests is one that
// was found to read; change the two together.
std::string pointed(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}

// Three fault numbers have words of their own; for the rest the number itself is filled in, so a
// stop with a new number still gets a name.
std::string fault_name(std::uint16_t number, Lang lang) {
    switch (number) {
    case stop::kDivisionByZero: return std::string(words::text(Word::FaultDivisionByZero, lang));
    case stop::kOverflow: return std::string(words::text(Word::FaultOverflow, lang));
    case stop::kInvalidOperation: return std::string(words::text(Word::FaultInvalidOperation, lang));
    default: return words::fill(Word::FaultOther, lang, {std::to_string(number)});
    }
}

// There is no default, so a compiler can warn of an enumerator left out. At run time such a value
// would fall through to the words for FlagRange.
Word refusal_word(Refusal r) {
    switch (r) {
    case Refusal::Empty: return Word::RefusedEmpty;
    case Refusal::NotNumber: return Word::RefusedNotNumber;
    case Refusal::DecimalComma: return Word::RefusedDecimalComma;
    case Refusal::MoreThanANumber: return Word::RefusedMoreThanANumber;
    case Refusal::TooLong: return Word::RefusedTooLong;
    case Refusal::NotFlag: return Word::RefusedNotFlag;
    case Refusal::FlagRange: break;
    }
    return Word::RefusedFlagRange;
}

std::string refusal(const Outcome& o, Lang lang) {
    // o.text is the whole input, blanks included, so the number is cut out again before its comma
    // is replaced: " 2,5 " gives "2.5". Other refusals pass read_as, "1" for "1 000", which is
    // empty when the reader gave none.
    const std::string extra = o.refusal == Refusal::DecimalComma ? pointed(textio::number_text(o.text)) : o.read_as;
    return words::fill(refusal_word(o.refusal), lang, {input_name(o.input, lang), textio::quoted(o.text), extra});
}

// Reading shares the words of Parameters, but the two causes the reader sets do not use the place
// in their text.
std::string_view where(Place p, Lang lang) {
    switch (p) {
    case Place::Balance: return words::text(Word::PlaceBalance, lang);
    case Place::Sweep: return words::text(Word::PlaceSweep, lang);
    case Place::Reading:
    case Place::Parameters: break;
    }
    return words::text(Word::PlaceParameters, lang);
}

// After a stop, st keeps the inputs but is otherwise reset, save for a few result fields, so only
// GS, SKR and PO are quoted from it.
std::string cause(const Outcome& o, Lang lang) {
    const model::CalcState& st = o.st;
    const std::string_view at = where(o.place, lang);
    switch (o.cause) {
    // The two reading causes quote the text as given: the field was either not stored at all or
    // holds an infinity, so its value would tell nothing.
    case Cause::BeyondExtended:
        return words::fill(Word::CauseBeyondExtended, lang, {input_name(o.input, lang), textio::quoted(o.text)});
    case Cause::BeyondDouble:
        return words::fill(Word::CauseBeyondDouble, lang, {input_name(o.input, lang), textio::quoted(o.text)});
    case Cause::WingAreaZero: return std::string(words::text(Word::CauseWingAreaZero, lang));
    case Cause::WeightZero: return std::string(words::text(Word::CauseWeightZero, lang));
    case Cause::BothZero: return std::string(words::text(Word::CauseBothZero, lang));
    case Cause::OppositeSigns: return words::fill(Word::CauseOppositeSigns, lang, {exact(st.GS), exact(st.SKR)});
    case Cause::PressureTooLarge: return words::fill(Word::CausePressureTooLarge, lang, {exact(st.PO)});
    case Cause::PressureZero: return words::fill(Word::CausePressureZero, lang, {at});
    // This cause can arise in the search as well as in the sweep, so the place is told with the
    // pressure.
    case Cause::PressureTooSmall: return words::fill(Word::CausePressureTooSmall, lang, {exact(st.PO), at});
    case Cause::WeightTooLarge: return words::fill(Word::CauseWeightTooLarge, lang, {exact(st.GS), at});
    case Cause::None:
    case Cause::Unexplained: break;
    }
    return words::fill(Word::CauseUnexplained, lang, {at});
}

// The works come from last_AST and last_ANORM, kept when the search ended, because the sweep after
// it goes on changing st. With no decimals, a load of 926.5... is shown as 927.
std::string no_overshoot(const Outcome& o, Lang lang) {
    return words::fill(Word::ReasonNoOvershoot, lang,
                       {shown(o.st.YMAX, 2), shown(o.last_AST, 0), shown(o.last_ANORM, 0), shown(o.st.A, 0)});
}

} // namespace

std::string_view input_name(Input i, Lang lang) {
    switch (i) {
    case Input::GS: return words::text(Word::InputGS, lang);
    case Input::SKR: return words::text(Word::InputSKR, lang);
    case Input::PRPOS: return words::text(Word::InputPRPOS, lang);
    case Input::PO: break;
    }
    return words::text(Word::InputPO, lang);
}

// The tokens are literals, so the views stay valid for the whole run and do not vary with the
// language.
std::string_view token(Course c) {
    switch (c) {
    case Course::Balance: return "converged";
    case Course::NoOvershoot: return "no-overshoot";
    case Course::Endless: return "endless";
    case Course::Stop: return "stop";
    case Course::Refused: break;
    }
    return "refused";
}

std::string status(const Outcome& o) {
    // o.stop has a meaning for Stop alone; in other courses it stays 0 and is left out.
    if (o.course != Course::Stop) return std::string(token(o.course));
    return "stop " + std::to_string(o.stop);
}

std::string reason(const Outcome& o, Lang lang) {
    switch (o.course) {
    case Course::Balance: return {};
    case Course::NoOvershoot: return no_overshoot(o, lang);
    case Course::Endless: return std::string(words::text(Word::ReasonEndless, lang));
    // Two parts are joined, the fault by its number and the cause by its enumerator: "1e400" for
    // GS gives the overflow's name, then the words of BeyondDouble with the input's name and its
    // quoted text.
    case Course::Stop: return words::fill(Word::ReasonStop, lang, {fault_name(o.stop, lang), cause(o, lang)});
    case Course::Refused: break;
    }
    return refusal(o, lang);
}

std::string verdict(const Outcome& o, Lang lang) {
    switch (o.course) {
    case Course::Balance: return std::string(words::text(Word::VerdictBalance, lang));
    case Course::NoOvershoot: return std::string(words::text(Word::VerdictNoOvershoot, lang));
    case Course::Endless: return std::string(words::text(Word::VerdictEndless, lang));
    case Course::Stop: return words::fill(Word::VerdictStop, lang, {std::to_string(o.stop), fault_name(o.stop, lang)});
    case Course::Refused: break;
    }
    // Names just the input; why it was refused is left to reason().
    return words::fill(Word::VerdictRefused, lang, {input_name(o.input, lang)});
}

} // namespace variant

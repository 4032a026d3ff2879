// variant.cpp - one variant: its four texts read by the prompts' rules,
// the program's steps behind one guard, and the outcome.
#include "variant/variant.h"

#include <cmath>
#include <type_traits>

#include "platform/guard.h"
#include "platform/stop_numbers.h"
#include "textio/input.h"
#include "textio/stop.h"

namespace variant {
namespace {

namespace stop = platform::stop;

// ---------------------------------------------------------------------------
// Reading the texts as the prompts do, each one number and nothing more
// ---------------------------------------------------------------------------

bool blank_after(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i)
        if (!textio::is_blank_byte(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// The number text of `text` when the text is that number alone (blanks
// around it allowed); otherwise why not, in `why`.
bool whole_number_text(std::string_view text, std::string_view& number, Refusal& why) {
    number = textio::number_text(text);
    if (number.empty()) return why = Refusal::Empty, false;
    const std::size_t end = static_cast<std::size_t>(number.data() - text.data()) + number.size();
    if (number.size() == textio::kNumberTextCapacity && end < text.size() &&
        textio::is_number_byte(static_cast<unsigned char>(text[end])))
        return why = Refusal::TooLong, false;
    if (!blank_after(text, end)) return why = Refusal::MoreThanANumber, false;
    return true;
}

// "2,5" read with a point would be a number: the prompt's 106 comes from
// the comma alone.
bool decimal_comma(std::string_view number) {
    std::string pointed(number);
    bool comma = false;
    for (char& c : pointed)
        if (c == ',') c = '.', comma = true;
    if (!comma) return false;
    const bool reads = textio::convert_real_text(pointed).error == 0;
    textio::fp_clear();
    return reads;
}

class Reader {
public:
    Reader(const Texts& t, Outcome& o) : texts_{t.gs, t.skr, t.prpos, t.po}, o_(o) {}

    // In the program's order: GS, SKR, the flag, PO; a store that
    // overflowed a double is reported where the program reports it, at the
    // next read (GS, SKR) or at the first step (PO).
    bool all(model::CalcState& st) {
        if (!real(Input::GS, st.GS)) return false;
        if (overflowed(st.GS)) return stopped(Input::GS, Cause::BeyondDouble);
        if (!real(Input::SKR, st.SKR)) return false;
        if (!flag(st.PRPOS)) return false;
        if (overflowed(st.SKR)) return stopped(Input::SKR, Cause::BeyondDouble);
        if (!real(Input::PO, st.PO)) return false;
        if (overflowed(st.PO)) return stopped(Input::PO, Cause::BeyondDouble);
        return true;
    }

private:
    std::string_view text(Input i) const { return texts_[static_cast<std::size_t>(i)]; }

    bool refused(Input i, Refusal why, std::string_view read_as = {}) {
        o_.course = Course::Refused;
        o_.input = i;
        o_.refusal = why;
        o_.text = std::string(text(i));
        o_.read_as = std::string(read_as);
        return false;
    }

    bool stopped(Input i, Cause cause) {
        o_.course = Course::Stop;
        o_.stop = stop::kOverflow;
        o_.place = Place::Reading;
        o_.input = i;
        o_.cause = cause;
        o_.text = std::string(text(i));
        return false;
    }

    // The conversion, then the store rounded to a double.
    bool real(Input i, double& field) {
        std::string_view number;
        Refusal why;
        if (!whole_number_text(text(i), number, why)) return refused(i, why, number);
        const textio::RealConversion r = textio::convert_real_text(number);
        if (r.error == stop::kOverflow) return stopped(i, Cause::BeyondExtended);
        if (r.error != 0) return refused(i, decimal_comma(number) ? Refusal::DecimalComma : Refusal::NotNumber);
        field = static_cast<double>(r.value);
        return true;
    }

    bool flag(std::int16_t& field) {
        std::string_view number;
        Refusal why;
        if (!whole_number_text(text(Input::PRPOS), number, why)) return refused(Input::PRPOS, why, number);
        const textio::IntegerConversion f = textio::convert_integer_text(number);
        if (f.error != 0) return refused(Input::PRPOS, Refusal::NotFlag);
        if (f.value < model::kFlagMin || f.value > model::kFlagMax) return refused(Input::PRPOS, Refusal::FlagRange);
        field = static_cast<std::int16_t>(f.value);
        return true;
    }

    // Told by the stored value itself: the reader gives a finite extended
    // value (no text spells an infinity), so the double is infinite exactly
    // when its store overflowed.
    static bool overflowed(double stored) { return std::isinf(stored); }

    std::string_view texts_[4];
    Outcome& o_;
};

// ---------------------------------------------------------------------------
// The program's steps behind the guard
// ---------------------------------------------------------------------------

// What a stopped run leaves for its outcome: small and trivially copyable,
// since under WebAssembly it is journalled byte for byte (platform/guard.h).
struct Trace {
    model::Step step;
    Cause cause;
    bool shown;
    double VYE, DMD, A, YMAX, PYMAX, DPN, AR, APN;
};
static_assert(std::is_trivially_copyable_v<Trace>);

// The cause of a stop in the design speed: the wing loading GG*GS/SKR and
// its logarithm, then the tyre's maximum load.
Cause parameters_cause(std::uint16_t number, const model::CalcState& st) {
    if (number == stop::kDivisionByZero) return st.SKR == 0 ? Cause::WingAreaZero : Cause::WeightZero;
    if (number == stop::kInvalidOperation) return st.GS == 0 && st.SKR == 0 ? Cause::BothZero : Cause::OppositeSigns;
    if (number == stop::kOverflow && !std::isfinite(st.PMD)) return Cause::PressureTooLarge;
    return Cause::Unexplained;
}

// The cause of a stop at a point of the search or the sweep.  A point's
// steps run in order, so the first field that is not finite faulted (the
// later ones still hold an earlier point's values).
Cause point_cause(std::uint16_t number, const model::CalcState& st) {
    if (number == stop::kDivisionByZero) return Cause::PressureZero;
    if (number != stop::kOverflow) return Cause::Unexplained;
    if (!std::isfinite(st.APN) || !std::isfinite(st.DPN) || !std::isfinite(st.AST)) return Cause::PressureTooSmall;
    if (!std::isfinite(st.ANORM)) return Cause::WeightTooLarge;
    return Cause::Unexplained;
}

// The hooks and the stop handler of one run: they learn the step as
// calculate enters it, keep the result line when the balance is found, and
// on a stop note its cause and leave the guard.
void stopped(Outcome& o, std::uint16_t number, const Trace& t);

class Steps final : public model::CalcHooks, public textio::StopHandler {
public:
    Steps(model::CalcState& st, Outcome& o, model::SearchRecord* record, Ending ending)
        : st_(st), o_(o), record_(record), ending_(ending) {}

    void entering(model::Step step) override { trace.step = step; }
    void balanced(const model::CalcState& st) override {
        trace.shown = true;
        trace.VYE = st.VYE, trace.DMD = st.DMD, trace.A = st.A, trace.YMAX = st.YMAX, trace.PYMAX = st.PYMAX;
        trace.DPN = st.DPN, trace.AR = st.AR, trace.APN = st.APN;
        o_.last_AST = st.AST, o_.last_ANORM = st.ANORM;
    }
    [[noreturn]] void stop(std::uint16_t number, const textio::Site&) override {
        trace.cause = trace.step == model::Step::Parameters ? parameters_cause(number, st_) : point_cause(number, st_);
        platform::leave_guard(number);
    }

    static void body(void* self) {
        auto& s = *static_cast<Steps*>(self);
        s.o_.search = model::calculate(s.st_, s, s.record_);
    }

    // The stop could not come back: the caller's ending tells it.
    static void unrecoverable(void* self, std::uint16_t number) {
        auto& s = *static_cast<Steps*>(self);
        if (s.ending_.end == nullptr) return;
        stopped(s.o_, number, s.trace);
        s.ending_.end(s.ending_.context, s.o_);
    }

    Trace trace{model::Step::Parameters, Cause::None, false, 0, 0, 0, 0, 0, 0, 0, 0};

private:
    model::CalcState& st_;
    Outcome& o_;
    model::SearchRecord* record_;
    Ending ending_;
};

Course course_of(const model::BalanceOutcome& search) {
    if (!search.found) return Course::Endless;
    return search.restarts == 0 ? Course::NoOvershoot : Course::Balance;
}

Place place_of(model::Step step) {
    switch (step) {
    case model::Step::Parameters: return Place::Parameters;
    case model::Step::Balance: return Place::Balance;
    case model::Step::Sweep: break;
    }
    return Place::Sweep;
}

// After a stop the outcome holds the inputs and what the trace kept, and
// nothing else of the run, on every platform alike.
void stopped(Outcome& o, std::uint16_t number, const Trace& t) {
    const model::CalcState inputs = o.st;
    o.st = model::CalcState{};
    o.st.GS = inputs.GS, o.st.SKR = inputs.SKR, o.st.PRPOS = inputs.PRPOS, o.st.PO = inputs.PO;
    o.course = Course::Stop;
    o.stop = number;
    o.place = place_of(t.step);
    o.cause = t.cause;
    o.shown = t.shown;
    o.reported = false;
    o.search = {false, 0, 0};
    o.last_AST = o.last_ANORM = 0;
    o.DPN = o.AR = o.APN = 0;
    if (t.shown) {
        o.st.VYE = t.VYE, o.st.DMD = t.DMD, o.st.A = t.A, o.st.YMAX = t.YMAX, o.st.PYMAX = t.PYMAX;
        o.DPN = t.DPN, o.AR = t.AR, o.APN = t.APN;
    }
}

} // namespace

bool read(const Texts& texts, Outcome& o) {
    o = Outcome{};
    textio::fp_clear();
    Reader reader(texts, o);
    const bool all = reader.all(o.st);
    textio::fp_clear();
    return all;
}

Outcome run(const Texts& texts, model::SearchRecord* record, Ending ending) {
    Outcome o;
    if (!read(texts, o)) return o;
    Steps steps(o.st, o, record, ending);
    textio::set_stop_handler(&steps);
    const std::uint16_t number =
        platform::guarded(&Steps::body, &steps, &steps.trace, sizeof steps.trace, &Steps::unrecoverable);
    textio::set_stop_handler(nullptr);
    if (number != 0) {
        stopped(o, number, steps.trace);
        textio::fp_init(); // flags and environment as at the start, for the next variant
        return o;
    }
    o.course = course_of(o.search);
    o.shown = steps.trace.shown;
    o.reported = o.shown;
    o.DPN = steps.trace.DPN, o.AR = steps.trace.AR, o.APN = steps.trace.APN;
    return o;
}

} // namespace variant

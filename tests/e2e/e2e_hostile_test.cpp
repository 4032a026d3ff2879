// Hostile typed input at every prompt, and standard input that ends or
// carries the end mark at every place.  Each typed line either runs exactly
// as a plain text typed in its place would (the screen shows stored values,
// never the typed bytes, so the two runs must match byte for byte) or stops
// with its stop number right after its read.  The report stays empty unless
// the run completes.
#include <gtest/gtest.h>

#include <map>

#include "e2e_expect.h"

namespace {

using namespace std::literals;

enum Prompt { kWeight, kArea, kFlag, kPressure };
const char* const kTypicalText[] = {"1000", "15", "1", "2"};

// The screen from the start through the prompt `p`.
std::string shown_through(int p) {
    std::string s = e2e::expected_banner() + e2e::prompt_weight();
    if (p >= kArea) s += e2e::prompt_area();
    if (p >= kFlag) s += e2e::flag_info_line() + e2e::prompt_flag();
    if (p >= kPressure) s += e2e::prompt_pressure();
    return s;
}

// The typical input with `line` (its line end included) typed at `p`.
std::string input_with(int p, const std::string& line) {
    std::string s;
    for (int i = kWeight; i <= kPressure; ++i) s += i == p ? line : std::string(kTypicalText[i]) + "\n";
    return s + "\n";
}

// Runs of plain inputs, each made once per test program.
const e2e::Run& plain_run(const std::string& input) {
    static std::map<std::string, e2e::Run> runs;
    auto it = runs.find(input);
    if (it == runs.end()) it = runs.emplace(input, e2e::run(input)).first;
    return it->second;
}

void expect_report_only_after_completion(const e2e::Run& r) {
    EXPECT_EQ(r.signal, 0);
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(r.report_exists);
    if (r.status != 0) EXPECT_EQ(r.report, "");
    else EXPECT_NE(r.report, "");
}

void expect_same_run(const e2e::Run& r, const e2e::Run& plain) {
    expect_report_only_after_completion(r);
    EXPECT_EQ(r.status, plain.status);
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.report, plain.report);
}

void expect_stop(const e2e::Run& r, int stop, const std::string& shown) {
    expect_report_only_after_completion(r);
    EXPECT_EQ(r.status, stop);
    EXPECT_TRUE(e2e::stopped_after(r.out, shown, stop, 1)) << "stop " << stop << " expected after:\n"
                                                           << shown << "\ngot:\n"
                                                           << r.out;
}

std::string repeat(std::string_view unit, std::size_t length) {
    std::string s;
    while (s.size() < length) s += unit;
    s.resize(length);
    return s;
}
// Text bytes of every kind (no blank, no end mark): digits, letters, signs,
// code page 866 letters and 0xFF.
std::string junk(std::size_t length) { return repeat("9x+-.e$\xA0\x8F\xFF#", length); }
// Blank bytes of every kind but line ends: space, tab, NUL, other controls.
std::string blanks(std::size_t length) { return repeat(" \t\x00\x01\x0B\x0C\x1B\x1F"sv, length); }
std::string zeros(std::size_t length) { return std::string(length, '0'); }

// ---------------------------------------------------------------------------
// The real prompts: weight, wing area, pressure
// ---------------------------------------------------------------------------

// What a typed line does.
struct Outcome {
    enum Kind { As, Stop, DelayedOverflow } kind;
    std::string plain; // As: the plain text it reads like
    int stop = 0;      // Stop: the stop number right after the read
};
Outcome as(std::string plain) { return {Outcome::As, std::move(plain)}; }
Outcome stop(int number) { return {Outcome::Stop, {}, number}; }
// A value that fits the extended range but not a double: 205 comes from the
// next floating-point operation.
Outcome delayed_overflow() { return {Outcome::DelayedOverflow, {}, 205}; }

struct RealCase {
    const char* what;
    std::string line; // typed at the prompt, line end included
    Outcome outcome;
};

// The screen a delayed overflow at `p` leaves before its stop block: at the
// weight, the next read's start; at the wing area, the pressure read's
// start (the flag is read on the way); at the pressure, the first step of
// the calculation.
std::string shown_before_delayed_overflow(int p) { return shown_through(p == kWeight ? kArea : kPressure); }

class RealPrompt : public testing::TestWithParam<Prompt> {
protected:
    void check(const std::vector<RealCase>& cases) {
        const int p = GetParam();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            e2e::Run r = e2e::run(input_with(p, c.line));
            switch (c.outcome.kind) {
            case Outcome::As: expect_same_run(r, plain_run(input_with(p, c.outcome.plain + "\n"))); break;
            case Outcome::Stop: expect_stop(r, c.outcome.stop, shown_through(p)); break;
            case Outcome::DelayedOverflow: expect_stop(r, 205, shown_before_delayed_overflow(p)); break;
            }
        }
    }
    std::string value() const { return kTypicalText[GetParam()]; }
};

TEST_P(RealPrompt, LongLinesAndLongNumbers) {
    const std::string v = value();
    const std::string cut = (zeros(256 - v.size()) + v).substr(0, 255);
    check({
        // The text is cut after 255 bytes; the rest goes with the line.
        {"100,000-byte line, the number in its first 255 bytes", zeros(255 - v.size()) + v + junk(100000 - 255) + "\n",
         as(v)},
        {"100,000 blank bytes before the number", blanks(100000) + v + "\n", as(v)},
        {"the number, then 100,000 bytes", v + " " + junk(100000) + "\n", as(v)},
        {"255 digits", zeros(255 - v.size()) + v + "\n", as(v)},
        {"256 digits: the last one is discarded with the line", zeros(256 - v.size()) + v + "\n", as(cut)},
        {"empty and blank lines before the number", "\n\r\n \t\n" + v + "\n", as(v)},
    });
}

TEST_P(RealPrompt, ControlBytesAndLineEnds) {
    const std::string v = value();
    check({
        {"NUL bytes before the number", "\0\0\0"s + v + "\n", as(v)},
        {"NUL ends the number", v + "\0"s + "999\n", as(v)},
        {"other control bytes around the number",
         "\x01\x02\x1B\x1F" + v +
             "\x04\x1C"
             "777\n",
         as(v)},
        {"DEL is no blank", v + "\x7F\n", stop(106)},
        {"0xFF after the number", v + "\xFF\n", stop(106)},
        {"0xFF before the number", "\xFF" + v + "\n", stop(106)},
        {"0xFF alone", "\xFF\n", stop(106)},
        {"a code page 866 letter after the number", v + "\xAA\n", stop(106)},
        {"CR alone ends the line", v + "\r", as(v)},
        {"CR LF ends the line", v + "\r\n", as(v)},
        {"LF then CR", v + "\n\r", as(v)},
    });
}

TEST_P(RealPrompt, ExponentsAroundTheOverflowLimits) {
    // 10^4932 is the largest power of ten in the extended range; a net
    // power of 9863 or more needs a second factor of 10^4933 and overflows
    // whatever the digits, in either direction.
    check({
        {"exponent 0", value() + "e0\n", as(value())},
        {"1e4932: fits the extended range, not a double", "1e4932\n", delayed_overflow()},
        {"-1e4932", "-1e4932\n", delayed_overflow()},
        {"1.8e308: just beyond the doubles", "1.8e308\n", delayed_overflow()},
        {"1e4933", "1e4933\n", stop(205)},
        {"-1e4933", "-1e4933\n", stop(205)},
        {"0e9862", "0e9862\n", as("0")},
        {"0e9863", "0e9863\n", stop(205)},
        {"-0e9863", "-0e9863\n", stop(205)},
        {"0e-9862", "0e-9862\n", as("0")},
        {"0e-9863", "0e-9863\n", stop(205)},
        {"1e-9862: underflows to zero", "1e-9862\n", as("0")},
        {"-1e-9862: underflows to a negative zero", "-1e-9862\n", as("-0")},
        {"1e-9863", "1e-9863\n", stop(205)},
        {"-1e-9863", "-1e-9863\n", stop(205)},
        {"0.0e9863: the fraction digit lowers the power to 9862", "0.0e9863\n", as("0")},
        {"1.0e-9862: the fraction digit raises the power to 9863", "1.0e-9862\n", stop(205)},
        {"1e-4951: below the extended denormals", "1e-4951\n", as("0")},
        {"1e-400: below the double denormals", "1e-400\n", as("0")},
        // 99999999999 wraps modulo 2^32 to 1215752191, still far beyond.
        {"exponent beyond 32 bits", "1e99999999999\n", stop(205)},
        {"1e", "1e\n", stop(106)},
        {"1e+", "1e+\n", stop(106)},
        {"1e-", "1e-\n", stop(106)},
        {"e5", "e5\n", stop(106)},
    });
}

TEST_P(RealPrompt, SignsAndPrefixesAlone) {
    check({
        {"plus alone", "+\n", stop(106)},
        {"minus alone", "-\n", stop(106)},
        {"point alone", ".\n", stop(106)},
        {"signed point", "-.\n", stop(106)},
        {"two signs", "+-1\n", stop(106)},
        {"hexadecimal prefix", "$10\n", stop(106)},
        {"0x prefix", "0x10\n", stop(106)},
        {"Inf", "Inf\n", stop(106)},
        {"NaN", "NaN\n", stop(106)},
        {"plus sign before the number", std::string("+").append(value()) + "\n", as(value())},
    });
}

INSTANTIATE_TEST_SUITE_P(EveryRealPrompt, RealPrompt, testing::Values(kWeight, kArea, kPressure),
                         [](const testing::TestParamInfo<Prompt>& info) {
                             return std::string(info.param == kWeight ? "Weight"
                                                : info.param == kArea ? "Area"
                                                                      : "Pressure");
                         });

// ---------------------------------------------------------------------------
// The flag prompt
// ---------------------------------------------------------------------------

// The stored flag, or a stop.
struct FlagCase {
    const char* what;
    std::string line;
    int value;
    int stop; // 0: the run goes on with `value`
};

std::string screen_echo(const std::string& flag_field) {
    return e2e::cp866("Признак посадки, эксплуатационная работа  1, максимальная 0    prpos=") + flag_field + "\r\n";
}
std::string report_echo(const std::string& flag_field) {
    return e2e::cp866("  Признак посадки - эксплуатационная работа  1 максимальная  0    prpos=") + flag_field + "\r\n";
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    std::size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// A flag of 1 runs the operational case like a typed 1, any other value
// the maximum case like a typed 0; the echoes show the stored value.
void check_flags(const std::vector<FlagCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Run r = e2e::run(input_with(kFlag, c.line));
        if (c.stop != 0) {
            expect_stop(r, c.stop, shown_through(kFlag));
            continue;
        }
        const char* like = c.value == 1 ? "1" : "0";
        const e2e::Run& plain = plain_run(input_with(kFlag, std::string(like) + "\n"));
        const std::string was = e2e::pad(like, 2), now = e2e::pad(std::to_string(c.value), 2);
        expect_report_only_after_completion(r);
        EXPECT_EQ(r.status, plain.status);
        EXPECT_EQ(r.out, replaced(plain.out, screen_echo(was), screen_echo(now)));
        EXPECT_EQ(r.report, replaced(plain.report, report_echo(was), report_echo(now)));
    }
}

TEST(FlagPrompt, LongLinesControlBytesAndLineEnds) {
    check_flags({
        {"100,000-byte line, the flag in its first 255 bytes", zeros(254) + "1" + junk(100000 - 255) + "\n", 1, 0},
        {"100,000 blank bytes before the flag", blanks(100000) + "1\n", 1, 0},
        {"the flag, then 100,000 bytes", "1 " + junk(100000) + "\n", 1, 0},
        {"255 digits", zeros(254) + "1\n", 1, 0},
        {"256 digits: the 1 is discarded with the line", zeros(255) + "1\n", 0, 0},
        {"255 nines: beyond 32 bits", std::string(255, '9') + "\n", 0, 106},
        {"NUL bytes before the flag", "\0\0001\n"s, 1, 0},
        {"NUL ends the flag",
         "1\0"
         "2\n"s,
         1, 0},
        {"other control bytes around the flag",
         "\x01\x1B"
         "1\x1F"
         "5\n",
         1, 0},
        {"DEL is no blank", "1\x7F\n", 0, 106},
        {"0xFF after the flag", "1\xFF\n", 0, 106},
        {"0xFF before the flag",
         "\xFF"
         "1\n",
         0, 106},
        {"CR alone ends the line", "1\r", 1, 0},
        {"a real number text", "1.0\n", 0, 106},
        {"an exponent", "1e0\n", 0, 106},
        {"-0", "-0\n", 0, 0},
    });
}

TEST(FlagPrompt, SixteenAndThirtyTwoBitLimitsInEveryBase) {
    check_flags({
        // Decimal: signed 32-bit texts, then the 16-bit range check.
        {"32767", "32767\n", 32767, 0},
        {"+32767", "+32767\n", 32767, 0},
        {"32767 with leading zeros", "0000000000032767\n", 32767, 0},
        {"32768", "32768\n", 0, 201},
        {"-32768", "-32768\n", -32768, 0},
        {"-32769", "-32769\n", 0, 201},
        {"65535", "65535\n", 0, 201},
        {"2147483647", "2147483647\n", 0, 201},
        {"-2147483648", "-2147483648\n", 0, 201},
        {"2147483648", "2147483648\n", 0, 106},
        {"-2147483649", "-2147483649\n", 0, 106},
        {"4294967295", "4294967295\n", 0, 106},
        // Hexadecimal, every prefix: 32 bits taken as a signed value.
        {"$7FFF", "$7FFF\n", 32767, 0},
        {"0x7fff", "0x7fff\n", 32767, 0},
        {"0X7FFF", "0X7FFF\n", 32767, 0},
        {"x7fff", "x7fff\n", 32767, 0},
        {"X7FFF", "X7FFF\n", 32767, 0},
        {"$8000", "$8000\n", 0, 201},
        {"$FFFF", "$FFFF\n", 0, 201},
        {"$FFFF8000 is -32768", "$FFFF8000\n", -32768, 0},
        {"$FFFF7FFF is -32769", "$FFFF7FFF\n", 0, 201},
        {"$FFFFFFFF is -1", "$FFFFFFFF\n", -1, 0},
        {"$00000000FFFFFFFF", "$00000000FFFFFFFF\n", -1, 0},
        {"$7FFFFFFF", "$7FFFFFFF\n", 0, 201},
        {"$80000000", "$80000000\n", 0, 201},
        {"$100000000", "$100000000\n", 0, 106},
        {"-$1", "-$1\n", -1, 0},
        {"-$FFFFFFFF is 1", "-$FFFFFFFF\n", 1, 0},
        {"-$8000", "-$8000\n", -32768, 0},
        {"-$8001", "-$8001\n", 0, 201},
        {"$G", "$G\n", 0, 106},
        // Octal.
        {"&77777", "&77777\n", 32767, 0},
        {"&100000", "&100000\n", 0, 201},
        {"-&100000", "-&100000\n", -32768, 0},
        {"&37777700000 is -32768", "&37777700000\n", -32768, 0},
        {"&37777677777 is -32769", "&37777677777\n", 0, 201},
        {"&37777777777 is -1", "&37777777777\n", -1, 0},
        {"&40000000000", "&40000000000\n", 0, 106},
        {"&8", "&8\n", 0, 106},
        // Binary.
        {"%111111111111111", "%111111111111111\n", 32767, 0},
        {"%1000000000000000", "%1000000000000000\n", 0, 201},
        {"-%1000000000000000", "-%1000000000000000\n", -32768, 0},
        {"%1 then 15 zeros after 16 ones is -32768", "%11111111111111111000000000000000\n", -32768, 0},
        {"-32769 in 32 bits", "%11111111111111110111111111111111\n", 0, 201},
        {"32 ones is -1", "%" + std::string(32, '1') + "\n", -1, 0},
        {"2^32", "%1" + zeros(32) + "\n", 0, 106},
        {"%2", "%2\n", 0, 106},
    });
}

TEST(FlagPrompt, SignsAndPrefixesAlone) {
    std::vector<FlagCase> cases;
    for (const char* t : {"+", "-", "$", "%", "&", "0x", "0X", "x", "X", "+$", "-0x", "+-1", "--1", "$-1", "-+1"})
        cases.push_back({t, std::string(t) + "\n", 0, 106});
    check_flags(cases);
}

// ---------------------------------------------------------------------------
// Standard input that ends, or holds the end mark 0x1A, at every place
// ---------------------------------------------------------------------------

struct InputCase {
    const char* what;
    std::string input;
    int status;        // 0: the typical run completes
    int shown_through; // the last prompt shown before the stop
};

void check_inputs(const std::vector<InputCase>& cases, bool before_start = false) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Options opt;
        opt.input_before_start = before_start;
        e2e::Run r = e2e::run(c.input, opt);
        if (c.status == 0) {
            e2e::expect_typical_run(r);
        } else {
            expect_stop(r, c.status, shown_through(c.shown_through));
        }
    }
}

TEST(StandardInput, EndsAtEachPromptAndAtTheWait) {
    check_inputs({
        {"no input at all", "", 106, kWeight},
        {"ends after the weight", "1000\n", 106, kArea},
        {"ends inside the weight line", "1000", 106, kArea},
        // The flag read takes end of input as 0; the pressure read then stops.
        {"ends after the wing area", "1000\n15\n", 106, kPressure},
        {"ends after the flag", "1000\n15\n1\n", 106, kPressure},
        {"ends without the pressure's line end", "1000\n15\n1\n2", 0, 0},
        {"ends at the wait", "1000\n15\n1\n2\n", 0, 0},
        // A blank, then the end: the wing area reads as 0 without a stop.
        {"blank line, then the end, at the wing area", "1000\n\n", 106, kPressure},
    });
}

TEST(StandardInput, EndMarkAtEachPlace) {
    check_inputs({
        {"at the weight",
         "\x1A"
         "1000\n15\n1\n2\n\n",
         106, kWeight},
        {"after blanks at the weight",
         "  \x1A"
         "1000\n15\n1\n2\n\n",
         106, kWeight},
        // The mark ends the text and stays: the next read meets it.
        {"inside the weight",
         "10\x1A"
         "00\n15\n1\n2\n\n",
         106, kArea},
        {"at the wing area",
         "1000\n\x1A"
         "15\n1\n2\n\n",
         106, kArea},
        // The flag reads it as 0 and leaves it for the pressure read.
        {"at the flag",
         "1000\n15\n\x1A"
         "1\n2\n\n",
         106, kPressure},
        {"at the pressure",
         "1000\n15\n1\n\x1A"
         "2\n\n",
         106, kPressure},
        {"right after the pressure", "1000\n15\n1\n2\x1A\n", 0, 0},
        {"at the wait", "1000\n15\n1\n2\n\x1A", 0, 0},
    });
}

TEST(StandardInput, TypeAheadOfAllLinesInOneWriteBeforeTheStart) {
    check_inputs(
        {
            {"four lines and Enter", e2e::inputs("1000", "15", "1", "2"), 0, 0},
            {"CR-only line ends", "1000\r15\r1\r2\r\r", 0, 0},
            // More than one 256-byte block ahead of the first read.
            {"long lines of type-ahead",
             "1000 " + junk(300) + "\n15 " + junk(300) + "\n1 " + junk(300) + "\n2 " + junk(300) + "\n" + junk(300) +
                 "\n",
             0, 0},
        },
        /*before_start=*/true);
}

} // namespace

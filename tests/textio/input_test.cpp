// Console number input: number text syntax and conversion, reads over real
// pipes (refills, end of input, end mark, line ends), refill failures and the
// overflow stop of a real read.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#if !defined(_WIN32) && !defined(__wasi__) // WASI: no pipes or child processes
#include <sys/wait.h>
#include <unistd.h>

#include "child.h"
#endif

#include "extended/extended.h"
#include "platform/platform.h"
#include "textio/channel.h"
#include "textio/input.h"
#include "textio/stop.h"

namespace {

using ext::Extended;
using namespace ext::literals;
using textio::InputChannel;

// The sign bit: a comparison cannot tell -0 from +0.
bool sign_of(Extended v) { return ext::to_soft(v).negative(); }

constexpr textio::Site kSite{0x00401234, {0x0040A6C5}};

class FpEnv : public ::testing::Test {
protected:
    void SetUp() override { textio::fp_init(); }
    void TearDown() override { textio::fp_clear(); }
};

// ---------------------------------------------------------------------------
// Real texts
// ---------------------------------------------------------------------------

struct RealRow {
    const char* text;
    Extended value;
    std::uint16_t error;
};

// Values: exact digit values scaled by exact powers of ten, one rounding at
// most, so each equals the compiler's correctly rounded literal.
const RealRow kRealRows[] = {
    {"1200", 1200.0_x, 0},
    {"-12.5", -12.5_x, 0},
    {"+.5", 0.5_x, 0},
    {"5.", 5.0_x, 0},
    {"5.e3", 5000.0_x, 0},
    {"1.5E-3", 0.0015_x, 0},
    {"007", 7.0_x, 0},
    {"1.5", 1.5_x, 0},
    {"1.5e0", 1.5_x, 0},
    {"15e-1", 1.5_x, 0},
    {"0.1", 0.1_x, 0},
    {"123456789012345678.9", 123456789012345678.9_x, 0}, // 19 digits: still exact before the division
    {"1e-5000", 0.0_x, 0},                               // below the denormals: zero, no stop
    {"1e4294967297", 10.0_x, 0},                         // exponent digits wrap modulo 2^32 to 1
    {".", 0, 106},
    {"+", 0, 106},
    {"-", 0, 106},
    {"1,5", 0, 106},
    {"1e", 0, 106},
    {"1e+", 0, 106},
    {"e5", 0, 106},
    {"0x10", 0, 106},
    {"12abc", 0, 106},
    {"1.2.3", 0, 106},
    {"Inf", 0, 106},
    {"2e4932", 0, 205},
    {"1e-9863", 0, 205},
    {"0e9863", 0, 205},
    {"1e4933x", 0, 205},       // the overflow comes before the trailing byte is judged
    {"1e-4294967295", 0, 205}, // a huge power overflows without a long loop
};

TEST_F(FpEnv, RealTextTable) {
    for (const RealRow& row : kRealRows) {
        SCOPED_TRACE(row.text);
        textio::RealConversion r = textio::convert_real_text(row.text);
        EXPECT_EQ(r.error, row.error);
        EXPECT_EQ(r.value, row.value);
        EXPECT_FALSE(sign_of(r.value) != sign_of(row.value));
        textio::fp_clear();
    }
}

TEST_F(FpEnv, RealSignAndStoredRounding) {
    // -0 keeps its sign.
    textio::RealConversion zero = textio::convert_real_text("-0");
    EXPECT_EQ(zero.error, 0);
    EXPECT_EQ(zero.value, 0.0_x);
    EXPECT_TRUE(sign_of(zero.value));

    // Rounded to extended, then to double: one unit below the nearest double.
    textio::RealConversion r = textio::convert_real_text("8.48538017");
    ASSERT_EQ(r.error, 0);
    volatile double stored = static_cast<double>(r.value);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(stored)),
              std::bit_cast<std::uint64_t>(0x1.0f883bfe88dc8p+3));
}

// ---------------------------------------------------------------------------
// Integer texts
// ---------------------------------------------------------------------------

TEST(IntegerText, Table) {
    struct Row {
        const char* text;
        std::int32_t value;
        std::uint16_t error;
    };
    const Row rows[] = {
        {"1", 1, 0},
        {"+1", 1, 0},
        {"01", 1, 0},
        {"$1", 1, 0},
        {"%1", 1, 0},
        {"&1", 1, 0},
        {"0x1", 1, 0},
        {"0X1", 1, 0},
        {"x1", 1, 0},
        {"X1", 1, 0},
        {"$ff", 255, 0},
        {"&17", 15, 0},
        {"%101", 5, 0},
        {"$FFFFFFFF", -1, 0},
        {"-$1", -1, 0},
        {"-$FFFFFFFF", 1, 0},
        {"$80000000", INT32_MIN, 0},
        {"2147483647", INT32_MAX, 0},
        {"-2147483648", INT32_MIN, 0},
        {"40000", 40000, 0},
        {"$000000001", 1, 0},
        {"-0", 0, 0},
        {"2147483648", 0, 106},
        {"-2147483649", 0, 106},
        {"$100000000", 0, 106},
        {"1.0", 0, 106},
        {"1e0", 0, 106},
        {"%2", 0, 106},
        {"&8", 0, 106},
        {"A", 0, 106},
        {"$", 0, 106},
        {"-", 0, 106},
        {"0x", 0, 106},
        {"+-1", 0, 106},
        {"$G", 0, 106},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        textio::IntegerConversion r = textio::convert_integer_text(row.text);
        EXPECT_EQ(r.error, row.error);
        EXPECT_EQ(r.value, row.value);
    }
}

// ---------------------------------------------------------------------------
// Reads over a channel
// ---------------------------------------------------------------------------

enum class Op { Real, Integer, Discard };

struct Step {
    Op op;
    Extended value; // the read's result (ignored for Discard)
    std::uint16_t pending;
};

// Runs the steps on `in`, checking each result and pending error, then
// clearing the error as the I/O check after each operation would.
void run_steps(InputChannel& in, const std::vector<Step>& steps) {
    for (std::size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        const Step& s = steps[k];
        switch (s.op) {
        case Op::Real: EXPECT_EQ(textio::read_real(in, kSite), s.value); break;
        case Op::Integer: EXPECT_EQ(textio::read_integer(in), static_cast<std::int32_t>(s.value)); break;
        case Op::Discard: textio::discard_line(in); break;
        }
        EXPECT_EQ(textio::pending_error(), s.pending);
        textio::set_pending_error(0);
    }
}

// Bytes already in the block, then a refill that fails (invalid handle: 6).
struct FailCase {
    const char* block;
    Step step;
};

const FailCase kFailCases[] = {
    {"", {Op::Real, 0, 106}}, // empty text: the rejection replaces the platform error
    {"", {Op::Integer, 0, 6}},     {"", {Op::Discard, 0, 6}},
    {"  ", {Op::Real, 0, 6}},      // blanks skipped: the platform error stands
    {"1.5", {Op::Real, 1.5_x, 6}}, // valid text: the platform error stands
    {"1,5", {Op::Real, 0, 106}},   {"1x", {Op::Integer, 0, 6}},
    {"ab", {Op::Discard, 0, 6}},
};

TEST_F(FpEnv, FailedRefill) {
    for (const FailCase& c : kFailCases) {
        SCOPED_TRACE(c.block);
        InputChannel in;
        std::string_view block = c.block;
        block.copy(reinterpret_cast<char*>(in.buffer.data()), block.size());
        in.len = static_cast<int>(block.size());
        ASSERT_EQ(in.handle, platform::kInvalidHandle);
        run_steps(in, {c.step});
    }
}

#if !defined(_WIN32) && !defined(__wasi__) // pipes and child processes

// A pipe already holding `chunks`, written one by one with the write end then
// closed, so reading it gives the bytes and then end of input.
class FilledPipe {
public:
    explicit FilledPipe(const std::vector<std::string>& chunks) {
        int fds[2];
        if (pipe(fds) != 0) ADD_FAILURE() << "pipe";
        for (const std::string& c : chunks)
            EXPECT_EQ(write(fds[1], c.data(), c.size()), static_cast<ssize_t>(c.size()));
        close(fds[1]);
        fd_ = fds[0];
    }
    ~FilledPipe() { close(fd_); }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

struct PipeCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<Step> steps;
};

const std::string kLongDigits = std::string(254, '0') + "7" + std::string(45, '9'); // 300 digits

const PipeCase kPipeCases[] = {
    // End of input and the end mark at each kind of read.
    {"nothing at all", {""}, {{Op::Real, 0, 106}, {Op::Integer, 0, 0}, {Op::Discard, 0, 0}}},
    {"blanks then end", {" \r\n"}, {{Op::Real, 0, 0}}},
    {"blanks then end, integer", {" \r\n"}, {{Op::Integer, 0, 0}}},
    {"end mark at once", {"\x1A"}, {{Op::Real, 0, 106}, {Op::Integer, 0, 0}, {Op::Discard, 0, 0}, {Op::Real, 0, 106}}},
    {"blanks then end mark", {" \n\x1A"}, {{Op::Real, 0, 106}, {Op::Real, 0, 106}}},
    {"blanks then end mark, integer",
     {" \n\x1A"
      "5"},
     {{Op::Integer, 0, 0}, {Op::Integer, 0, 0}}},
    {"end mark ends a text", {"12\x1A"}, {{Op::Real, 12, 0}, {Op::Discard, 0, 0}, {Op::Real, 0, 106}}},
    // Lines.
    {"empty lines skipped", {"\n\r\n \t \n1000 15\n2\n"}, {{Op::Real, 1000, 0}, {Op::Discard, 0, 0}, {Op::Real, 2, 0}}},
    {"each line end",
     {"1\r\n2\n3\r4\r"},
     {{Op::Real, 1, 0},
      {Op::Discard, 0, 0},
      {Op::Real, 2, 0},
      {Op::Discard, 0, 0},
      {Op::Real, 3, 0},
      {Op::Discard, 0, 0},
      {Op::Integer, 4, 0},
      {Op::Discard, 0, 0},
      {Op::Real, 0, 106}}},
    {"discard takes a whole line", {"  junk 1\r\n9\n"}, {{Op::Discard, 0, 0}, {Op::Real, 9, 0}}},
    {"CR then end mark", {"1\r\x1A"}, {{Op::Integer, 1, 0}, {Op::Discard, 0, 0}, {Op::Real, 0, 106}}},
    {"discard stops at the end mark", {"1 x\x1A\n2\n"}, {{Op::Real, 1, 0}, {Op::Discard, 0, 0}, {Op::Integer, 0, 0}}},
    {"bad text, then the next line", {"1,5 x\n2\n"}, {{Op::Real, 0, 106}, {Op::Discard, 0, 0}, {Op::Real, 2, 0}}},
    {"integer then end without line end", {"42"}, {{Op::Integer, 42, 0}, {Op::Discard, 0, 0}, {Op::Integer, 0, 0}}},
    // Refills.
    {"number straddles two refills", {std::string(250, ' ') + "12345678901\n"}, {{Op::Real, 12345678901.0_x, 0}}},
    {"two chunks", {"  31", "4\n-2\n"}, {{Op::Real, 314, 0}, {Op::Discard, 0, 0}, {Op::Integer, -2, 0}}},
    {"line end straddles two refills", {std::string(255, ' ') + "\r\n7\n"}, {{Op::Discard, 0, 0}, {Op::Real, 7, 0}}},
    {"text cut after 255 bytes", {kLongDigits + "\n5\n"}, {{Op::Real, 7, 0}, {Op::Discard, 0, 0}, {Op::Real, 5, 0}}},
};

TEST_F(FpEnv, ReadsOverPipe) {
    for (const PipeCase& c : kPipeCases) {
        SCOPED_TRACE(c.name);
        FilledPipe pipe(c.chunks);
        InputChannel in;
        in.handle = pipe.fd();
        run_steps(in, c.steps);
    }
}

// ---------------------------------------------------------------------------
// The overflow stop of a real read (in a child process: a stop exits)
// ---------------------------------------------------------------------------

// Runs `scenario` in a child whose standard output is captured and whose
// console input channel reads `input`; the scenario must not return.
child::Result run_child(const std::string& input, void (*scenario)(InputChannel&)) {
    FilledPipe in_pipe({input});
    return child::run_code([&] {
        platform::init();
        textio::fp_init();
        textio::open_console();
        InputChannel in;
        in.handle = in_pipe.fd();
        scenario(in);
        return 0;
    });
}

// A read whose text overflows the extended range.
void read_too_large(InputChannel& in) { textio::read_real(in, kSite); }

// A value that fits the extended range but not a double, stored the way the
// dialogue stores it; the next read reports the store's overflow first.
void store_then_read(InputChannel& in) {
    volatile double stored = static_cast<double>(textio::read_real(in, kSite));
    (void)stored;
    if (textio::pending_error() != 0) return;
    textio::discard_line(in);
    textio::read_real(in, kSite);
}

TEST(ReadRealStop, OverflowStopsAtOnce) {
    struct Row {
        const char* name;
        const char* input;
        void (*scenario)(InputChannel&);
    };
    const Row rows[] = {
        {"conversion overflow", "2e4932\n", read_too_large},
        {"delayed store overflow", "1e400\n5\n", store_then_read},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        child::Result r = run_child(row.input, row.scenario);
        EXPECT_EQ(r.status, 205);
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "Runtime error 205 at $00401234\r\n");
    }
}

#endif // !_WIN32 && !__wasi__

} // namespace

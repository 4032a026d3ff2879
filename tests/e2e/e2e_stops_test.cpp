// The places of the run-time stops: every stop that the other tests
// provoke, and every other place some input can reach, with the address
// that names the place and the chain of return addresses.  The addresses
// are those the program is built with; each place has its own, and a place
// gives the same one however it is reached.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "e2e_arrange.h"
#include "e2e_expect.h"

namespace {

// Return addresses: into main after the call of BALANS and of OUT1, and
// from main into the start-up code.
constexpr std::uint32_t kIntoMainAfterBalans = 0x00401B2E;
constexpr std::uint32_t kIntoMainAfterOut1 = 0x00401F7A;
constexpr std::uint32_t kFromMain = 0x0040A6C5;

enum class Routine { Main, Balans, Out1 };

struct Place {
    const char* name;
    std::uint32_t address;
    Routine routine;
};

// Every place a case below reaches.  No input reaches the others: the
// design speed is at most about 1e158, and its faults come at the wing
// loading or its logarithm; the tyre work at start is a 28th of the tyre
// load checked before it; the load, the spring work and the table's step,
// columns and stress stay small for deflections below 1.3; the tyre
// deflection and the travel stay below a tyre work that overflows first;
// the sweep's tyre ratio fails in the search first, and its tyre work
// overflows only at a deflection the search has passed or, in row 10 of a
// course without an overshoot, after the leg work of row 9 has.
const Place kCreateReport{"creating the report", 0x00401017, Routine::Main};
const Place kWeightRead{"weight read", 0x004010B8, Routine::Main};
const Place kAreaRead{"wing-area read", 0x004010FD, Routine::Main};
const Place kFlagRead{"flag read", 0x00401159, Routine::Main};
const Place kFlagRange{"flag range check", 0x00401170, Routine::Main};
const Place kPressureRead{"pressure read", 0x004011B5, Routine::Main};
const Place kDerivationStart{"start of the parameters", 0x00401A10, Routine::Main};
const Place kWingLoading{"wing loading", 0x00401A47, Routine::Main};
const Place kLogarithm{"logarithm of the wing loading", 0x00401A5B, Routine::Main};
const Place kTyreLoad{"tyre load", 0x00401B0D, Routine::Main};
const Place kSearchTyreRatio{"search: tyre load ratio", 0x0040206B, Routine::Balans};
const Place kSearchTyreWork{"search: tyre work", 0x00402091, Routine::Balans};
const Place kSearchLegWork{"search: leg work", 0x0040213A, Routine::Balans};
const Place kSearchNormWork{"search: normative work", 0x004021A6, Routine::Balans};
const Place kSweepLegWork{"sweep: leg work", 0x00401CC6, Routine::Main};
const Place kSweepNormWork{"sweep: normative work", 0x00401D50, Routine::Main};
const Place kReportLine5{"report line 5", 0x0040248C, Routine::Out1};
const Place kReportLine11{"report line 11", 0x00402534, Routine::Out1};
const Place kReportRow{"report table row", 0x00402630, Routine::Out1};
const Place kReportCredits{"report credits", 0x00402764, Routine::Out1};
const Place kReportClose{"closing the report", 0x0040136A, Routine::Main};

// The return addresses a stop at `p` lists, innermost first.
std::vector<std::uint32_t> return_chain(const Place& p) {
    switch (p.routine) {
    case Routine::Balans: return {kIntoMainAfterBalans, kFromMain};
    case Routine::Out1: return {kIntoMainAfterOut1, kFromMain};
    case Routine::Main: break;
    }
    return {kFromMain};
}

const char* return_name(std::uint32_t address) {
    return address == kIntoMainAfterBalans ? "return into main after BALANS"
           : address == kIntoMainAfterOut1 ? "return into main after OUT1"
                                           : "return from main";
}

// Where a case can be arranged: anywhere, or only for a Linux program
// (the native one, or the aarch64 one under qemu-user, which runs it in
// the very process that the arrangement acts on).  A fault set up with
// POSIX calls in the child would, under Wine, act on the emulator instead
// of on the Windows program; and the address sanitizer's run-time cannot
// start without a free descriptor.
enum Where { kAnywhere, kLinux, kLinuxUnsanitized };

struct StopCase {
    const char* what;
    std::string input;
    int number;
    const Place& place;
    e2e::Options opt = {};
    Where where = kAnywhere;
    // Why the case cannot be arranged for the WebAssembly module (null: it
    // can): Node stands between the arrangement and the module.
    const char* not_for_wasi = nullptr;
};

TEST(StopPlaces, EveryStopNamesItsPlaceAndItsReturns) {
    using e2e::inputs;
    const std::string typical = inputs("1000", "15", "1", "2");
    const StopCase cases[] = {
        {"a directory named tarvel.out", typical, 5, kCreateReport, {.prepare = e2e::report_name_taken_by_a_directory}},
        {"working directory removed",
         typical,
         3,
         kCreateReport,
         {.in_child = e2e::working_directory_removed},
         kLinux,
         "a WASI runtime cannot give the module a removed directory (its stop is held in e2e_faults)"},
        {"no descriptor left for the report",
         typical,
         4,
         kCreateReport,
         {.in_child = e2e::descriptor_limit_with_closed(0)},
         kLinuxUnsanitized,
         e2e::kNodeNeedsDescriptors},

        {"no input", "", 106, kWeightRead},
        {"a bad weight", inputs("1,5", "15", "1", "2"), 106, kWeightRead},
        {"a weight beyond the extended range", inputs("2e4932", "15", "1", "2"), 205, kWeightRead},
        {"input ends after the weight", "1000\n", 106, kAreaRead},
        {"a bad wing area", inputs("1000", "1,5", "1", "2"), 106, kAreaRead},
        {"a weight too large for a double", inputs("1e400", "15", "1", "2"), 205, kAreaRead},
        {"a bad flag", inputs("1000", "15", "1.0", "2"), 106, kFlagRead},
        {"a flag beyond 32 bits", inputs("1000", "15", "2147483648", "2"), 106, kFlagRead},
        {"a flag beyond 16 bits", inputs("1000", "15", "40000", "2"), 201, kFlagRange},
        {"a flag beyond 16 bits after a wing area too large", inputs("1000", "1e400", "40000", "2"), 201, kFlagRange},
        {"a bad pressure", inputs("1000", "15", "1", "1,5"), 106, kPressureRead},
        {"input ends after the flag", "1000\n15\n1\n", 106, kPressureRead},
        {"a wing area too large for a double", inputs("1000", "1e400", "1", "2"), 205, kPressureRead},
        {"a pressure too large for a double", inputs("1000", "15", "1", "1e400"), 205, kDerivationStart},

        {"zero wing area", inputs("1000", "0", "1", "2"), 200, kWingLoading},
        {"0/0 wing loading", inputs("0", "0", "1", "2"), 207, kWingLoading},
        {"logarithm of 0", inputs("0", "15", "1", "2"), 200, kLogarithm},
        {"logarithm of a negative loading", inputs("1000", "-15", "1", "2"), 207, kLogarithm},
        {"tyre load beyond the double range", inputs("1000", "15", "1", "1e305"), 205, kTyreLoad},
        {"zero tyre load", inputs("1000", "15", "1", "0"), 200, kSearchTyreRatio},
        {"tyre work beyond the double range", inputs("1000", "15", "1", "1e-306"), 205, kSearchTyreWork},
        {"normative work beyond the double range", inputs("1e207", "15", "1", "2"), 205, kSearchNormWork},
        {"uncapped tyre work in the sweep", inputs("1000", "15", "1", "5e-306"), 205, kSweepLegWork},
        // A negative pressure escapes the tyre cap: at the first point (y
        // 0.1, load 2261.88) the tyre work is -43.75/3.4e-307, about
        // -1.29e308, still a double, and twice it is not.
        {"negative tyre work beyond the double range", inputs("1000", "15", "1", "-3.4e-307"), 205, kSearchLegWork},
        // Weight 1e306 on 1e306 m2: the search runs its 30 advances without
        // an overshoot; the sweep's uncapped tyre deflection at 1e-10 kg/cm2
        // (2.8e8 in row 1) takes the normative work to about 9e314.
        {"uncapped travel in the sweep's normative work", inputs("1e306", "1e306", "1", "1e-10"), 205, kSweepNormWork},

        // The typical report is 1762 bytes in 256-byte blocks: block k goes
        // out when byte 256k comes, and its failure stops the statement
        // that writes that byte (lines 5, 11, 21 and 31 for blocks 1, 2, 4
        // and 6); the last 226 bytes go out at the close in main.
        {"report limited to 0 bytes", typical, 101, kReportLine5, {.in_child = e2e::file_size_limit(0)}, kLinux},
        {"report limited to 255 bytes", typical, 101, kReportLine5, {.in_child = e2e::file_size_limit(255)}, kLinux},
        {"report limited to 256 bytes", typical, 101, kReportLine11, {.in_child = e2e::file_size_limit(256)}, kLinux},
        {"report limited to 1000 bytes", typical, 101, kReportRow, {.in_child = e2e::file_size_limit(1000)}, kLinux},
        {"report limited to 1535 bytes",
         typical,
         101,
         kReportCredits,
         {.in_child = e2e::file_size_limit(1535)},
         kLinux},
        {"report limited to 1600 bytes", typical, 101, kReportClose, {.in_child = e2e::file_size_limit(1600)}, kLinux},
    };
    const bool windows = e2e::windows_program();
    std::map<std::string, std::set<std::uint32_t>> addresses_of;
    std::map<std::uint32_t, std::set<std::string>> places_at;
    for (const auto& c : cases) {
        if (c.where != kAnywhere && windows) continue;
        if (c.where == kLinuxUnsanitized && e2e::kSanitizerRunTime) continue;
        if (c.not_for_wasi != nullptr && e2e::wasi_program()) {
            e2e::skip_case(c.what, c.not_for_wasi);
            continue;
        }
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.number << " at " << c.place.name);
        e2e::Run r = e2e::run(c.input, c.opt);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, c.number);
        const std::optional<e2e::StopBlock> block = e2e::final_stop_block(r.out);
        ASSERT_TRUE(block.has_value()) << r.out;
        EXPECT_EQ(block->number, c.number);
        EXPECT_EQ(block->address, c.place.address) << std::hex << block->address;
        EXPECT_EQ(block->returns, return_chain(c.place));
        addresses_of[c.place.name].insert(block->address);
        places_at[block->address].insert(c.place.name);
        for (std::uint32_t a : block->returns) {
            addresses_of[return_name(a)].insert(a);
            places_at[a].insert(return_name(a));
        }
    }
    for (const auto& [place, addresses] : addresses_of)
        EXPECT_EQ(addresses.size(), 1u) << place << " is named by more than one address";
    for (const auto& [address, places] : places_at)
        EXPECT_EQ(places.size(), 1u) << std::hex << address << " names more than one place";
}

} // namespace

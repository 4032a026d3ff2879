// speed_probe - the design speed VYE as this build derives it, to hold two
// builds (the x86-64 one and the aarch64 one under qemu-user) side by side;
// not a test of its own (tools/cross-sample.py runs it).
//
// Each line of standard input is "WEIGHT AREA", two number texts read as
// the program reads them (rounded to extended, stored as doubles); the
// line printed for it is the bits of VYE in hex and VYE itself:
//   1000 15   -> the 16 hex digits of VYE's bits, then 2.5790788095158335
// A text the program would reject, or a weight and area that are not both
// positive (the derivation would stop the run), prints "-".
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "model/model.h"
#include "textio/input.h"
#include "textio/stop.h"

namespace {

// The text read as the program reads it, or false if it would stop.
bool read_as_the_program(const std::string& text, double& value) {
    textio::fp_clear();
    const textio::RealConversion r = textio::convert_real_text(text);
    if (r.error != 0) return false;
    value = static_cast<double>(r.value);
    return textio::fp_fault() == 0;
}

} // namespace

int main() {
    textio::fp_init();
    std::string weight, area;
    while (std::cin >> weight >> area) {
        model::CalcState st;
        st.PRPOS = 1;
        st.PO = 2;
        if (!read_as_the_program(weight, st.GS) || !read_as_the_program(area, st.SKR) || !(st.GS > 0) ||
            !(st.SKR > 0)) {
            std::puts("-");
            continue;
        }
        model::derive_parameters(st);
        const auto bits = std::bit_cast<std::uint64_t>(st.VYE);
        char shortest[32];
        const auto end = std::to_chars(shortest, shortest + sizeof shortest, st.VYE).ptr;
        std::printf("%016llx %.*s\n", static_cast<unsigned long long>(bits), static_cast<int>(end - shortest),
                    shortest);
    }
    return 0;
}

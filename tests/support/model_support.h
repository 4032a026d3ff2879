// model_support.h - the state of a run after its parameters are derived,
// for the tests that drive the model in the process.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "textio/stop.h"

namespace model_test {

// The inputs as the dialogue stores them, with the floating-point
// environment set up first as the run sets it.
inline model::CalcState inputs(double gs, double skr, int flag, double po) {
    textio::fp_init();
    model::CalcState st;
    st.GS = gs;
    st.SKR = skr;
    st.PRPOS = static_cast<std::int16_t>(flag);
    st.PO = po;
    return st;
}

// The same, then derive_parameters.
inline model::CalcState derived(double gs, double skr, int flag, double po) {
    model::CalcState st = inputs(gs, skr, flag, po);
    model::derive_parameters(st);
    return st;
}

} // namespace model_test

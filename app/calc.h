// calc.h - steps of the run sequence that both commands take alike.
#pragma once

#include <cstdint>

#include "extended/extended.h"
#include "model/model.h"

namespace app {

// Flag limits: the flag is stored in 16 bits.
inline constexpr std::int32_t kFlagMin = -32768;
inline constexpr std::int32_t kFlagMax = 32767;

// A = PYMAX / GG: the balance load in kg, as main sets it after the search
// (it cannot fault: PYMAX is a finite load and GG is 9.81).
inline void set_balance_load(model::CalcState& st) {
    st.A = static_cast<double>(ext::Extended(st.PYMAX) / ext::Extended(st.GG));
}

} // namespace app

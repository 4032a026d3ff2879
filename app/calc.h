// calc.h - steps of the run sequence that both commands take alike.
#pragma once

#include "model/model.h"

namespace app {

// A = PYMAX / GG: the balance load in kg, as main sets it after the search
// (it cannot fault: PYMAX is a finite load and GG is 9.81).
inline void set_balance_load(model::CalcState& st) {
    st.A = static_cast<double>(static_cast<long double>(st.PYMAX) / static_cast<long double>(st.GG));
}

} // namespace app

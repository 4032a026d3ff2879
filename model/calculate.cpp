// calculate.cpp - the balance load, the one step of calculate (model.h)
// that is not a routine of its own.
#include "extended/extended.h"
#include "model/model.h"

namespace model {

void set_balance_load(CalcState& st) {
    st.A = static_cast<double>(ext::Extended(st.PYMAX) / ext::Extended(st.GG));
}

} // namespace model

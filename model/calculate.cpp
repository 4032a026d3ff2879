// calculate.cpp - the calculation as the run takes it, step by step.
#include "extended/extended.h"
#include "model/model.h"
#include "textio/stop.h"

namespace model {

// Runs the calculation's steps in order on one shared state, each reading what earlier ones left
// there, and ends early without a balance.
void set_balance_load(CalcState& st) { st.A = static_cast<double>(ext::Extended(st.PYMAX) / ext::Extended(st.GG)); }

BalanceOutcome calculate(CalcState& st, CalcHooks& hooks, SearchRecord* record) {
    hooks.entering(Step::Parameters);
    derive_parameters(st);
    hooks.entering(Step::Balance);
    const BalanceOutcome outcome = record != nullptr ? BALANS(st, *record) : BALANS(st);
    if (!outcome.found) return outcome;
    set_balance_load(st);
    // Polled before hooks.balanced, so that a fault from the division surfaces ahead of the hook's
    // use of A.
    textio::fp_check(kAtBalanceLoad);
    hooks.balanced(st);
    hooks.entering(Step::Sweep);
    SWEEP(st);
    return outcome;
}

} // namespace model

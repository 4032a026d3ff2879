// Model figures: exact doubles of the parameter derivation and the balance
// search for the inputs whose results are known.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "extended/extended.h"
#include "model/model.h"
#include "model_support.h"
#include "textio/stop.h"

namespace {

using namespace ext::literals;
using model_test::derived;
using model_test::inputs;

struct SpeedCase {
    double gs, skr, vye;
};

TEST(DesignSpeed, FourthRootOfWingLoadingWithFloor) {
    const SpeedCase cases[] = {
        {1000, 15, 2.5790788095158335},
        {600, 12, 2.400103272142693},
        {3000, 18, 3.2430199128720765},
        {20000, 40, 4.268054230818396},
        {300, 20, 2.13},
        {30, 15, 2.13}, // below the floor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gs << " kg on " << c.skr << " m2");
        EXPECT_EQ(derived(c.gs, c.skr, 1, 2).VYE, c.vye);
    }
}

TEST(LandingCase, FlagOneIsOperationalEveryOtherMaximum) {
    model::CalcState op = derived(1000, 15, 1, 2);
    EXPECT_EQ(op.VY, op.VYE);
    EXPECT_EQ(op.L, 2.0 / 3.0);
    for (int flag : {0, 2, -7}) {
        model::CalcState mx = derived(1000, 15, flag, 2);
        EXPECT_NEAR(mx.VY, 3.094894571419, 5e-13) << flag;
        EXPECT_EQ(mx.VY, static_cast<double>(ext::Extended(mx.VYE) * 1.2_x));
        EXPECT_EQ(mx.L, 1.0);
    }
}

TEST(TyreData, ScalesWithPressure) {
    struct Case {
        double po, pmd, amd;
    };
    // PMD and AMD scale PMDZ = 8420 and AMDZ (nearest 303.12) by po/2.
    const Case cases[] = {{0.5, 2105, 75.78}, {4, 16840, 606.24}, {5, 21050, 757.8}};
    for (const auto& c : cases) {
        model::CalcState st = derived(1000, 15, 1, c.po);
        EXPECT_EQ(st.PMD, c.pmd);
        EXPECT_DOUBLE_EQ(st.AMD, c.amd);
    }
    model::CalcState st = derived(1000, 15, 1, 2);
    EXPECT_EQ(st.AMDZ, 303.12);
    EXPECT_EQ(st.IX, 135000);
}

TEST(Balance, TypicalRunEndsAtExactBalance) {
    model::CalcState st = derived(1000, 15, 1, 2);
    model::BalanceOutcome r = model::BALANS(st);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.evaluations, 171);
    EXPECT_EQ(r.restarts, 50);
    EXPECT_EQ(st.YMAX, 0.4927712755679787);
    EXPECT_EQ(st.AST, 5162.515960886599);
    EXPECT_EQ(st.ANORM, 5162.515960886599);
    EXPECT_EQ(st.PYMAX, 8058.442715645946);
    EXPECT_EQ(st.Y, st.YMAX); // the last point evaluated is the result point
}

struct CourseCase {
    double gs, skr;
    int flag;
    double po;
    int restarts;
};

TEST(Balance, RestartsPerCourse) {
    // Restarts: 48 - floor(log2 YMAX) when the search converges.
    const CourseCase cases[] = {
        {1000, 15, 1, 2, 50}, {1000, 15, 0, 2, 50}, {600, 12, 1, 0.5, 50}, {100, 15, 1, 2, 52}, {3000, 18, 1, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gs << "/" << c.skr << "/" << c.flag << "/" << c.po);
        model::CalcState st = derived(c.gs, c.skr, c.flag, c.po);
        model::BalanceOutcome r = model::BALANS(st);
        ASSERT_TRUE(r.found);
        EXPECT_EQ(r.restarts, c.restarts);
    }
}

TEST(Balance, NoOvershootEndsAtSeventyAfterThirtyPoints) {
    model::CalcState st = derived(3000, 18, 1, 4);
    model::BalanceOutcome r = model::BALANS(st);
    EXPECT_EQ(r.evaluations, 30);
    EXPECT_EQ(st.YMAX, 0.7000000000000003); // the running sum of 0.1 and 30 steps of 0.02
    EXPECT_NEAR(st.PYMAX / st.GG, 926.5357, 5e-5);
}

TEST(Balance, EndlessCourseIsDetected) {
    struct Case {
        double gs, skr;
        int flag;
        double po;
    };
    const Case cases[] = {{30, 15, 1, 2}, {-1000, -15, 1, 2}, {1000, 15, 1, -0.005}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gs << "/" << c.skr << "/" << c.po);
        model::CalcState st = derived(c.gs, c.skr, c.flag, c.po);
        model::BalanceOutcome r = model::BALANS(st);
        EXPECT_FALSE(r.found);
        // The restart points sink to the double next above 0.06, and the
        // 54th overshoot can no longer move Y.
        EXPECT_EQ(st.Y, 0.060000000000000005);
        EXPECT_EQ(r.restarts, 54);
    }
}

TEST(Sweep, RowTenAtBalanceAndUncappedTyre) {
    model::CalcState st = derived(1000, 15, 1, 2);
    model::BALANS(st);
    model::SWEEP(st);
    EXPECT_EQ(st.MY[10], st.YMAX);
    EXPECT_EQ(st.MAST[10], st.MANORM[10]);
    EXPECT_EQ(st.MY[11], 0.0);

    model::CalcState cap = derived(600, 12, 1, 0.5);
    model::BALANS(cap);
    EXPECT_EQ(cap.DPN, cap.DMD); // capped at the balance point
    model::SWEEP(cap);
    EXPECT_GT(cap.DPN, cap.DMD); // the sweep does not cap
    EXPECT_GT(cap.MAST[10], cap.MANORM[10]);

    model::CalcState pinned = derived(3000, 18, 1, 4);
    model::BALANS(pinned);
    model::SWEEP(pinned);
    EXPECT_EQ(pinned.MY[10], 0.7000000000000005);
}

// The calculation as both commands take it: the steps in the run's order,
// the hook between the balance and the sweep, the record as the only
// difference.
struct Steps final : model::CalcHooks {
    std::string seen;
    double load_at_balance = -1, row_ten_at_balance = -1;
    void entering(model::Step step) override {
        seen += step == model::Step::Parameters ? "P" : step == model::Step::Balance ? "B" : "S";
    }
    void balanced(const model::CalcState& st) override {
        seen += "|";
        load_at_balance = st.A;
        row_ten_at_balance = st.MY[10];
    }
};

struct Count final : model::SearchRecord {
    int points = 0;
    void point(const model::SearchPoint&) override { ++points; }
};

TEST(Calculate, StepsInTheRunsOrderWithTheHookBeforeTheSweep) {
    model::CalcState st = inputs(1000, 15, 1, 2);
    Steps steps;
    const model::BalanceOutcome r = model::calculate(st, steps);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(steps.seen, "PB|S");
    // A is set before the hook (the screen shows Pymax = 821 kg), the table
    // only after it.
    EXPECT_NEAR(steps.load_at_balance, 8058.442715645946 / 9.81, 1e-9);
    EXPECT_EQ(steps.row_ten_at_balance, 0.0);
    EXPECT_EQ(st.MY[10], st.YMAX);
    EXPECT_EQ(st.YMAX, 0.4927712755679787);
}

TEST(Calculate, NoBalanceStopsAfterTheSearch) {
    model::CalcState st = inputs(30, 15, 1, 2);
    Steps steps;
    EXPECT_FALSE(model::calculate(st, steps).found);
    EXPECT_EQ(steps.seen, "PB"); // neither A, nor the hook, nor the sweep
    EXPECT_EQ(st.A, 0.0);
    EXPECT_EQ(st.MY[1], 0.0);
}

TEST(Calculate, ARecordSeesEveryPointAndChangesNothing) {
    model::CalcState plain = inputs(1000, 15, 1, 2);
    model::CalcState recorded = plain;
    Steps a, b;
    Count count;
    const model::BalanceOutcome r = model::calculate(plain, a);
    const model::BalanceOutcome q = model::calculate(recorded, b, &count);
    EXPECT_EQ(count.points, 171);
    EXPECT_EQ(q.evaluations, r.evaluations);
    EXPECT_EQ(q.restarts, r.restarts);
    EXPECT_EQ(b.seen, a.seen);
    EXPECT_EQ(recorded.A, plain.A);
    for (int i = 1; i <= model::kTableRows; ++i) EXPECT_EQ(recorded.MS[i], plain.MS[i]) << i;
}

} // namespace

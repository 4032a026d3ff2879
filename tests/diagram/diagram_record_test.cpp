// The diagram's record in the process: the balance search's point record,
// the point evaluated as the search does, the table rows on or off the
// curve, and the JSON numbers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "diagram/diagram.h"
#include "model_support.h"
#include "textio/stop.h"

namespace {

using model_test::derived;

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The fields the search leaves, compared bit for bit.
void expect_same_search_state(const model::CalcState& a, const model::CalcState& b) {
    const double fa[] = {a.Y, a.DY, a.PY, a.APN, a.DPN, a.AR, a.AST, a.YCT, a.ANORM, a.PYMAX, a.YMAX};
    const double fb[] = {b.Y, b.DY, b.PY, b.APN, b.DPN, b.AR, b.AST, b.YCT, b.ANORM, b.PYMAX, b.YMAX};
    for (std::size_t i = 0; i < std::size(fa); ++i) EXPECT_TRUE(same_bits(fa[i], fb[i])) << "field " << i;
    EXPECT_EQ(a.I, b.I);
}

TEST(SearchRecord, HoldsEveryEvaluationAndChangesNothing) {
    struct Case {
        double gs, skr;
        int flag;
        double po;
        int points;
    };
    // 171 points at the typical inputs; 30 without an overshoot; the
    // endless course is recorded up to where it is detected.
    const Case cases[] = {{1000, 15, 1, 2, 171}, {3000, 18, 1, 4, 30}, {600, 12, 1, 0.5, -1}, {30, 15, 1, 2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gs);
        model::CalcState plain = derived(c.gs, c.skr, c.flag, c.po);
        model::CalcState recorded = plain;
        const model::BalanceOutcome a = model::BALANS(plain);
        diagram::SearchLog log;
        const model::BalanceOutcome b = model::BALANS(recorded, log);
        EXPECT_EQ(a.found, b.found);
        EXPECT_EQ(a.evaluations, b.evaluations);
        EXPECT_EQ(a.restarts, b.restarts);
        expect_same_search_state(plain, recorded);
        ASSERT_EQ(static_cast<int>(log.points.size()), b.evaluations);
        if (c.points > 0) { EXPECT_EQ(b.evaluations, c.points); }
        int overs = 0;
        for (const auto& p : log.points) overs += p.over ? 1 : 0;
        EXPECT_EQ(overs, b.restarts);
        // The state is left at the last point recorded.
        const model::SearchPoint& last = log.points.back();
        EXPECT_TRUE(same_bits(last.AST, recorded.AST));
        EXPECT_TRUE(same_bits(last.ANORM, recorded.ANORM));
        EXPECT_TRUE(same_bits(last.DPN, recorded.DPN));
    }
}

TEST(BalancePoint, IsTheSearchsOwnEvaluation) {
    model::CalcState st = derived(1000, 15, 1, 2);
    const model::CalcState before = st;
    const model::SearchPoint p = model::balance_point(st, 0.4927712755679787);
    EXPECT_EQ(p.AST, 5162.515960886599);
    EXPECT_EQ(p.ANORM, 5162.515960886599);
    EXPECT_FALSE(p.over);                               // equal works are no overshoot
    EXPECT_EQ(std::memcmp(&before, &st, sizeof st), 0); // the state is not touched

    // Every recorded point is what balance_point gives at its deflection.
    diagram::SearchLog log;
    model::BALANS(st, log);
    for (const model::SearchPoint& r : log.points) {
        const model::SearchPoint q = model::balance_point(before, r.Y);
        EXPECT_TRUE(same_bits(q.PY, r.PY) && same_bits(q.APN, r.APN) && same_bits(q.DPN, r.DPN) &&
                    same_bits(q.AR, r.AR) && same_bits(q.AST, r.AST) && same_bits(q.YCT, r.YCT) &&
                    same_bits(q.ANORM, r.ANORM) && q.over == r.over)
            << r.Y;
    }
    // With the tyre fully compressed the cap holds: DPN = DMD, APN = AMD.
    model::CalcState soft = derived(600, 12, 1, 0.5);
    const model::SearchPoint capped = model::balance_point(soft, 0.3);
    EXPECT_EQ(capped.DPN, soft.DMD);
    EXPECT_EQ(capped.APN, soft.AMD);
}

diagram::Diagram described(const char* gs, const char* skr, const char* flag, const char* po) {
    textio::fp_init();
    diagram::SearchLog log;
    const variant::Outcome o = variant::run({gs, skr, flag, po}, &log);
    return diagram::describe(o, std::move(log));
}

TEST(Describe, TableRowsLeaveTheCurveWhereTheTyreCapHolds) {
    const diagram::Diagram typical = described("1000", "15", "1", "2");
    ASSERT_EQ(typical.table.size(), 10u);
    for (const auto& r : typical.table) EXPECT_TRUE(r.on_curve) << r.MY; // the cap never holds below 0.539 m
    EXPECT_NEAR(typical.tyre_full_y, 0.539, 0.0005);

    // At 0.5 kg/cm2 the tyre is full at 0.093 m: rows 1 and 2 (0.034, 0.068
    // m) lie below, the eight rows above it off the curve.
    const diagram::Diagram soft = described("600", "12", "1", "0.5");
    ASSERT_EQ(soft.table.size(), 10u);
    EXPECT_NEAR(soft.tyre_full_y, 0.093, 0.0005);
    for (const auto& r : soft.table) EXPECT_EQ(r.on_curve, r.MY < soft.tyre_full_y) << r.MY;

    const diagram::Diagram endless = described("30", "15", "1", "2");
    EXPECT_EQ(endless.course, variant::Course::Endless);
    EXPECT_TRUE(endless.table.empty());
    EXPECT_FALSE(endless.curve.empty());
    EXPECT_EQ(textio::fp_fault(), 0);
}

TEST(DiagramJsonNumbers, ShortestDecimalThatReadsBack) {
    diagram::Diagram d = described("1000", "15", "1", "2");
    // Inputs whose shortest forms follow from the format: the nearest
    // double to 0.1 is written 0.1, the smallest denormal 5e-324, 1e21 in
    // the exponent form, a negative zero with its sign.
    d.inputs = {0.1, 5e-324, -7, -0.0};
    const std::string j = diagram::json(d);
    EXPECT_NE(j.find("\"inputs\": {\"GS\": 0.1, \"SKR\": 5e-324, \"PRPOS\": -7, \"PO\": -0}"), std::string::npos)
        << j.substr(0, 120);
    d.inputs.GS = 1e21;
    EXPECT_NE(diagram::json(d).find("\"GS\": 1e+21,"), std::string::npos);
    EXPECT_EQ(diagram::json(d).back(), '\n');
}

} // namespace

/*
 * Compares the easing functions and the keyframed curves with numbers worked out by hand. The ease
 * tests sample Eases::Evaluate directly or through MaxOver and MinOver, which scan the range for
 * its extremes, and a constant table supplies the expected midpoints. The curve tests evaluate
 * AnimationCurve objects built in code or read through FieldCodec, which reports bad content in a
 * LoadContext.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/content/Register.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

using namespace engine;

namespace {

struct EaseCase {
    Ease ease;
    float mid;  // value at t = 0.5, worked out by hand from each formula
};

const std::vector<EaseCase>& EaseTable() {
    // InExpo is 2^(10 * (0.5 - 1)) = 0.03125, and InBack with an overshoot of 1.70158 is 2.70158 *
    // 0.125 - 1.70158 * 0.25 = -0.0876975. Each Out ease mirrors its In ease, so their two
    // midpoints add up to 1.
    static const std::vector<EaseCase> table = {
        {Ease::Linear, 0.5f},           {Ease::InSine, 0.29289322f},     {Ease::OutSine, 0.70710678f},
        {Ease::InOutSine, 0.5f},        {Ease::InQuad, 0.25f},           {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},        {Ease::InCubic, 0.125f},         {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},       {Ease::InQuart, 0.0625f},        {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},       {Ease::InQuint, 0.03125f},       {Ease::OutQuint, 0.96875f},
        {Ease::InOutQuint, 0.5f},       {Ease::InExpo, 0.03125f},        {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},        {Ease::InCirc, 0.13397460f},     {Ease::OutCirc, 0.86602540f},
        {Ease::InOutCirc, 0.5f},        {Ease::InElastic, -0.015625f},   {Ease::OutElastic, 1.015625f},
        {Ease::InOutElastic, 0.5f},     {Ease::InBack, -0.0876975f},     {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},        {Ease::InBounce, 0.234375f},     {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f},
    };
    return table;
}

// Takes 1001 evenly spaced samples, both ends included. A true peak can lie between two of them,
// so the result may fall slightly short of it.
float MaxOver(Ease e, float param, float period = 0.f) {
    float m = -1e9f;
    for (int i = 0; i <= 1000; ++i) m = std::max(m, Eases::Evaluate(e, i / 1000.f, param, period));
    return m;
}

float MinOver(Ease e, float param) {
    float m = 1e9f;
    for (int i = 0; i <= 1000; ++i) m = std::min(m, Eases::Evaluate(e, i / 1000.f, param));
    return m;
}

}  // namespace

TEST(Eases, EndsAreExactAndMidpointsMatchTheFormulas) {
    ASSERT_EQ(static_cast<int>(EaseTable().size()), EnumNames<Ease>::count) << "every ease has a case";
    for (const auto& c : EaseTable()) {
        SCOPED_TRACE(Eases::Name(c.ease));
        // The ends are compared without a tolerance: 1 - 2^(-10t) alone would leave OutExpo at
        // 0.99902 for t = 1.
        EXPECT_EQ(Eases::Evaluate(c.ease, 0.f), 0.f);
        EXPECT_EQ(Eases::Evaluate(c.ease, 1.f), 1.f);
        EXPECT_NEAR(Eases::Evaluate(c.ease, 0.5f), c.mid, 2e-6f);
        // Outside the range (and for NaN) the ends hold.
        EXPECT_EQ(Eases::Evaluate(c.ease, -0.5f), 0.f);
        EXPECT_EQ(Eases::Evaluate(c.ease, 1.5f), 1.f);
        // NaN is neither below 0 nor above 1 in a comparison, yet it must come out as the start
        // value.
        EXPECT_EQ(Eases::Evaluate(c.ease, std::numeric_limits<float>::quiet_NaN()), 0.f);
    }
}

TEST(Eases, InOutEasesAreSymmetricAboutTheMiddle) {
    // Symmetry about the middle means f(t) + f(1 - t) = 1. InOutQuad gives 2 * 0.04 = 0.08 at 0.2
    // and 0.92 at 0.8.
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                   Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutBounce, Ease::InOutElastic}) {
        SCOPED_TRACE(Eases::Name(e));
        for (float t : {0.1f, 0.2f, 0.3f, 0.45f})
            EXPECT_NEAR(Eases::Evaluate(e, t) + Eases::Evaluate(e, 1.f - t), 1.f, 1e-5f);
    }
}

// NaN as the parameter asks for the ease's default. Zero cannot serve for that, because it is a
// real setting that means no overshoot.
TEST(Eases, BackOvershootFollowsItsParameter) {
    // The usual overshoot carries OutBack about 10 % past the end; none stays within the range.
    EXPECT_NEAR(MaxOver(Ease::OutBack, std::numeric_limits<float>::quiet_NaN()), 1.1f, 0.005f);
    EXPECT_LE(MaxOver(Ease::OutBack, 0.f), 1.f + 1e-6f);
    EXPECT_GT(MaxOver(Ease::OutBack, 3.f), MaxOver(Ease::OutBack, 1.70158f));
    // InBack, t^2 * (2.70158t - 1.70158), is lowest near t = 0.42, where it is about -0.1.
    EXPECT_NEAR(MinOver(Ease::InBack, 1.70158f), -0.1f, 0.005f);
    EXPECT_LT(MinOver(Ease::InOutBack, 1.70158f), 0.f);
    EXPECT_GT(MaxOver(Ease::InOutBack, 1.70158f), 1.f);
}

TEST(Eases, ElasticOvershootsAndSettlesWithAmplitudeAndPeriod) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float peak = MaxOver(Ease::OutElastic, nan);
    EXPECT_GT(peak, 1.2f);
    EXPECT_LT(peak, 1.5f);
    // Late in the tween it has nearly settled.
    EXPECT_NEAR(Eases::Evaluate(Ease::OutElastic, 0.9f), 1.f, 0.01f);
    EXPECT_GT(MaxOver(Ease::OutElastic, 2.f), peak + 0.1f);
    // Amplitudes below 1 act as 1.
    EXPECT_FLOAT_EQ(Eases::Evaluate(Ease::OutElastic, 0.3f, 0.5f), Eases::Evaluate(Ease::OutElastic, 0.3f, 1.f));
    // A shorter period swings more often: count crossings of the end value.
    auto crossings = [](float period) {
        int n = 0;
        float prev = Eases::Evaluate(Ease::OutElastic, 0.001f, 1.f, period) - 1.f;
        for (int i = 2; i <= 1000; ++i) {
            float v = Eases::Evaluate(Ease::OutElastic, i / 1000.f, 1.f, period) - 1.f;
            // A value of exactly 1 counts as not above, so coming down onto 1 at the very end adds
            // a crossing too.
            if ((v > 0.f) != (prev > 0.f)) ++n;
            prev = v;
        }
        return n;
    };
    EXPECT_GT(crossings(0.1f), crossings(0.3f));
    // InElastic does its swinging around 0 before it shoots up, so its largest value is the end
    // itself.
    EXPECT_LT(MaxOver(Ease::InElastic, nan), 1.f + 1e-6f);
}

TEST(Eases, NamesMatchTheEnumeration) {
    EXPECT_STREQ(Eases::Name(Ease::Linear), "Linear");
    EXPECT_STREQ(Eases::Name(Ease::OutBack), "OutBack");
    EXPECT_STREQ(Eases::Name(Ease::InOutBounce), "InOutBounce");
    EXPECT_EQ(Eases::Name(static_cast<Ease>(999)), nullptr);
}

TEST(Eases, ContentReadsEasesByName) {
    LoadContext ctx;
    Ease e = Ease::Linear;
    FieldCodec<Ease>::Read(Json("OutBack"), e, ctx);
    EXPECT_EQ(e, Ease::OutBack);
    EXPECT_EQ(FieldCodec<Ease>::Write(Ease::InOutSine), Json("InOutSine"));
    // The variable still holds OutBack from the first read, so the last check shows that an
    // unknown name leaves the field untouched.
    FieldCodec<Ease>::Read(Json("Wobbly"), e, ctx);
    EXPECT_FALSE(ctx.ok());
    EXPECT_EQ(e, Ease::OutBack);
}

// ---- curves ----

TEST(AnimationCurves, HermiteSegmentsUseTangentsScaledByTheSegmentLength) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float time, value;
    };
    // Half way along a segment the Hermite weights are 0.5 for each value and 0.125 and -0.125 for
    // the tangents, so the first row gives 0.125 * 2 + 0.5 * 1 = 0.75. In the two-second row, time
    // 0.5 is a quarter of the way and each slope of 2 counts as 4, which gives 1; unscaled slopes
    // would give 0.8125.
    const std::vector<Case> cases = {
        // Steep start, flat end (a rise that eases out).
        {"tangent 2 to flat", AnimationCurve{{0, 0, 2, 2}, {1, 1, 0, 0}}, 0.5f, 0.75f},
        {"ease in-out middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease in-out quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"linear", AnimationCurve::Linear(0, 0, 1, 1), 0.3f, 0.3f},
        // Two seconds long: the tangents must be scaled by the segment's length to stay straight.
        {"linear over two seconds", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.f},
        {"three keys, second segment", AnimationCurve{{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 0, 0, 0}}, 2.f, 1.f},
        {"exactly on a key", AnimationCurve{{0, 0, 5, 5}, {1, 2, -3, 7}, {2, 1, 0, 0}}, 1.f, 2.f},
        {"before the first key", AnimationCurve::Linear(1, 3, 2, 5), 0.f, 3.f},
        {"after the last key", AnimationCurve::Linear(1, 3, 2, 5), 9.f, 5.f},
        {"one key", AnimationCurve{{0.5f, 7, 0, 0}}, 0.1f, 7.f},
        {"empty", AnimationCurve{}, 0.5f, 0.f},
        {"constant", AnimationCurve::Constant(0, 1, 4), 0.7f, 4.f},
        {"step from an infinite tangent",
         AnimationCurve{{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 3, 0, 0}}, 0.99f, 1.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5f);
    }
    EXPECT_EQ(AnimationCurve::Linear(0, 0, 1, 1).Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.f);
}

TEST(AnimationCurves, KeysStaySortedAndOneKeyPerTime) {
    AnimationCurve c{{1, 10, 0, 0}, {0, 0, 0, 0}, {0.5f, 5, 0, 0}, {0.5f, 6, 0, 0}};
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[0].time, 0.f);
    EXPECT_EQ(c.keys()[1].value, 6.f) << "the last key given at a time wins";
    EXPECT_EQ(c.keys()[2].time, 1.f);
    // AddKey returns the index where the key now sits. The key at 0.25 lands at 1 and pushes the
    // one at time 1 to index 3, where the next call replaces it instead of adding a fifth.
    EXPECT_EQ(c.AddKey({0.25f, 1, 0, 0}), 1);
    EXPECT_EQ(c.AddKey({1, 11, 0, 0}), 3);
    EXPECT_EQ(c.length(), 4);
    EXPECT_EQ(c.Evaluate(1.f), 11.f);
    // A NaN time has no place in a sorted list, so AddKey answers -1 and the constructor drops the
    // key.
    EXPECT_EQ(c.AddKey({std::numeric_limits<float>::quiet_NaN(), 1, 0, 0}), -1);
    AnimationCurve withNan{{std::numeric_limits<float>::quiet_NaN(), 3, 0, 0}, {0, 1, 0, 0}};
    EXPECT_EQ(withNan.length(), 1);
}

TEST(AnimationCurves, ContentReadsKeysAndRejectsMalformedOnes) {
    {
        LoadContext ctx;
        AnimationCurve c;
        FieldCodec<AnimationCurve>::Read(
            Json::parse(R"([[1, 1], {"time": 0, "value": 0, "inTangent": 2, "outTangent": 2}])"), c, ctx);
        ASSERT_TRUE(ctx.ok());
        ASSERT_EQ(c.length(), 2);
        // The text lists time 1 first, so reading sorts as well. The short pair of time and value
        // gets flat tangents.
        EXPECT_EQ(c.keys()[0], (Keyframe{0, 0, 2, 2}));
        EXPECT_EQ(c.keys()[1], (Keyframe{1, 1, 0, 0}));
        EXPECT_NEAR(c.Evaluate(0.5f), 0.75f, 1e-6f);
        // Written and read back unchanged.
        AnimationCurve back;
        FieldCodec<AnimationCurve>::Read(FieldCodec<AnimationCurve>::Write(c), back, ctx);
        EXPECT_TRUE(ctx.ok());
        EXPECT_EQ(back, c);
    }
    // In turn: text instead of a list, three entries in a pair, a value that is no number, a
    // missing value, an unknown field, and an object around the list.
    for (const char* bad : {R"("EaseInOut")", R"([[0, 1, 2]])", R"([[0, "a"]])", R"([{"time": 0}])",
                            R"([{"time": 0, "value": 1, "weight": 3}])", R"({"keys": []})"}) {
        SCOPED_TRACE(bad);
        LoadContext ctx;
        AnimationCurve c{{0, 5, 0, 0}};
        FieldCodec<AnimationCurve>::Read(Json::parse(bad), c, ctx);
        EXPECT_FALSE(ctx.ok());
    }
}

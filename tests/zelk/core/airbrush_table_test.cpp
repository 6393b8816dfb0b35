/*
 * Checks the brush weight tables against a falloff computed independently here. Falloff gives the
 * curve and Entry turns it into a stored integer; together they predict the raw arrays of
 * CDistanceTable and, through the fixture's Expected, the weights CAirBrushTable returns for
 * pixels. Tables are indexed by squared distance, so the tests take a square root to get back to a
 * distance. In CAirBrushTable, Create resets the centre, so SetCenter has to follow it. Radii that
 * are tiny, huge, negative or NaN are included to show how sizes and indices stay bounded.
 */
#include "zelk/core/airbrush_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

using namespace zelk;

namespace {

// The falloff written out: Gaussian of the given 2 sigma^2 at d^power, tapered to 0
// over the last tenth.
double Falloff(double d, double power, double twoSigma2)
{
    d = std::pow(d, power);
    double v = std::exp(-d * d / twoSigma2);
    // At d = 0.9 the factor is 1, so the taper joins the curve without a step, and at d = 1 it
    // reaches 0. Beyond 1 it turns negative, which Entry clamps away.
    if (d >= 0.9) v *= (1 - d) * 10;
    return v;
}

// Clamps to 0..1 and then cuts off the fraction instead of rounding: 0.18002 * 255 = 45.9 is
// stored as 45. The scale must not be negative here, since the result is converted to an unsigned
// type.
uint64_t Entry(double v, int scale)
{
    v = std::fmin(std::fmax(v, 0.0), 1.0);
    return uint64_t(std::trunc(v * scale));
}

// CreateGaussTable hands ownership of a raw array to the caller, and these tests release it with
// std::free, so the default delete of unique_ptr would not match.
struct TableFree {
    void operator()(uint64_t* p) const { std::free(p); }
};

} // namespace

TEST(DistanceTableGauss, KnownValues)
{
    EXPECT_DOUBLE_EQ(CDistanceTable::Gauss(0, 1), 1.0);
    EXPECT_NEAR(CDistanceTable::Gauss(0.9, 1), std::exp(-0.81 / 0.1458), 1e-12);
    EXPECT_NEAR(CDistanceTable::Gauss(0.9, 1), 0.0039, 1e-4);
    EXPECT_NEAR(CDistanceTable::Gauss(1, 1), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(CDistanceTable::Gauss(0.5, 1), std::exp(-0.25 / 0.1458));
    // The power applies to the distance before it is squared: 0.5^2 = 0.25, and 0.25^2 = 0.0625.
    EXPECT_DOUBLE_EQ(CDistanceTable::Gauss(0.5, 2), std::exp(-0.0625 / 0.1458));
    EXPECT_DOUBLE_EQ(CDistanceTable::Gauss2(0.5, 1), std::exp(-0.25 / 0.22217778));
    // The bare function is not clamped: past the rim the taper factor is (1 - 1.2) * 10 = -2.
    // Clamping happens when a table is filled.
    EXPECT_LT(CDistanceTable::Gauss(1.2, 1), 0.0);
}

TEST(DistanceTableGauss, TableEntriesFollowTheFalloff)
{
    struct Case { double radius; int scale; int kind; double power; double twoSigma2; };
    const Case cases[] = {
        {10.0, 255, 0, 1.0, 0.1458},   {10.0, 255, 1, 1.0, 0.22217778},
        {7.6, 65535, 0, 2.5, 0.1458},  {3.0, 255, 1, 0.2, 0.22217778},
        {2.0, 255, 0, 400.0, 0.1458},
    };
    for (const Case& c : cases) {
        const int count = int((5 + c.radius) * 4);
        // The index at which the distance reaches the rim. Radius 10 gives 40 within 60 entries;
        // radius 7.6 gives int(30.4) = 30 within int(50.4) = 50.
        const int div = int(4 * c.radius);
        // Powers are held to 1..100, which the cases with 0.2 and 400 reach from either side.
        const double power = std::fmin(std::fmax(c.power, 1.0), 100.0);
        ASSERT_EQ(CDistanceTable::GaussTableSize(c.radius), count);
        std::unique_ptr<uint64_t, TableFree> t(
            CDistanceTable::CreateGaussTable(c.radius, c.scale, c.kind, c.power));
        ASSERT_NE(t, nullptr);
        for (int i = 0; i < count; ++i) {
            // Entry i stands for the squared distance i / div as a share of the radius squared:
            // with radius 10, entry 10 is sqrt(10 / 40) = 0.5, halfway to the rim.
            const double d = std::sqrt(double(i) / div);
            EXPECT_EQ(t.get()[i], Entry(Falloff(d, power, c.twoSigma2), c.scale))
                << "radius " << c.radius << " entry " << i;
        }
        EXPECT_EQ(t.get()[0], uint64_t(c.scale));
        EXPECT_EQ(t.get()[div], 0u);
    }
}

TEST(DistanceTableGauss, OtherKindsHoldTheDistance)
{
    std::unique_ptr<uint64_t, TableFree> t(CDistanceTable::CreateGaussTable(10, 1000, 7, 1));
    ASSERT_NE(t, nullptr);
    // A kind other than 0 and 1 stores the distance itself, so entry 10 is 500. Entries past index
    // 40 lie beyond the rim and stay at the full scale.
    for (int i = 0; i < 60; ++i) EXPECT_EQ(t.get()[i], Entry(std::sqrt(i / 40.0), 1000)) << i;
    EXPECT_EQ(t.get()[59], 1000u);

    std::unique_ptr<uint64_t, TableFree> negative(CDistanceTable::CreateGaussTable(4, -255, 0, 1));
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(negative.get()[0], 0u);
}

TEST(DistanceTableGauss, RadiusIsBounded)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double small[] = {0.0, -5.0, 0.1, nan, -1e300};
    // A size of 21 is what radius 0.25 gives, int(5.25 * 4). Unbounded, 0.1 would give 20 entries
    // and a rim index of int(0.4) = 0, a division by zero when the table is filled.
    for (double r : small) EXPECT_EQ(CDistanceTable::GaussTableSize(r), 21) << r;
    const int largest = int((5 + CDistanceTable::MAX_RADIUS) * 4);
    EXPECT_EQ(CDistanceTable::GaussTableSize(1e12), largest);
    EXPECT_EQ(CDistanceTable::GaussTableSize(std::numeric_limits<double>::infinity()), largest);

    // The smallest table has its rim at index 1.
    std::unique_ptr<uint64_t, TableFree> t(CDistanceTable::CreateGaussTable(nan, 255, 0, nan));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t.get()[0], 255u);
    EXPECT_EQ(t.get()[1], 0u);
}

class AirBrushTableTest : public ::testing::Test {
protected:
    // Weight for squared distance d2 in a table of integer radius r built for radius R.
    static uint64_t Expected(int d2, int r, double R)
    {
        if (d2 >= r * r) return 0;
        // The same integer division the lookup has to make. For the pixel (3, 4) and r = 10, d2 is
        // 25 and the index 100 / 10 = 10, which is half the radius and a weight of 45.
        const int index = (4 * d2) / r;
        return Entry(Falloff(std::sqrt(double(index) / int(4 * R)), 1.0, 0.1458), 255);
    }

    CAirBrushTable table;
};

// A table can be asked for weights before Create and answers 0 everywhere it is asked here.
TEST_F(AirBrushTableTest, FreshTableHasNoWeights)
{
    EXPECT_EQ(table.Table(), nullptr);
    EXPECT_EQ(table.IndexScale(), 0);
    EXPECT_EQ(table.WeightAt(0, 0), 0u);
}

TEST_F(AirBrushTableTest, WeightsAtCentreMidRadiusAndBeyond)
{
    ASSERT_TRUE(table.Create(10.0, 255, 0, 1.0));
    // Weights are measured from the whole pixel (20, 30), while the exact centre stays available
    // through CenterX.
    table.SetCenter(20.7, 30.2);
    EXPECT_EQ(table.IntCenterX(), 20);
    EXPECT_EQ(table.IntCenterY(), 30);
    EXPECT_DOUBLE_EQ(table.CenterX(), 20.7);
    EXPECT_EQ(table.IntRadius(), 10);
    EXPECT_EQ(table.IntRadius2(), 100);
    EXPECT_EQ(table.IndexScale(), 40);
    EXPECT_EQ(table.TableSize(), 60);

    struct Case { int dx, dy; };
    // (10, 0), (6, 8) and (0, -10) lie exactly on the rim with d2 = 100 and must give 0; (7, 7)
    // with d2 = 98 is just inside and reads index 39.
    const Case cases[] = {{0, 0}, {5, 0}, {0, -5}, {3, 4}, {7, 7}, {9, 4}, {-9, -4},
                          {10, 0}, {6, 8}, {0, -10}, {11, 0}, {40, 40}};
    for (const Case& c : cases) {
        const int d2 = c.dx * c.dx + c.dy * c.dy;
        EXPECT_EQ(table.WeightAt(20 + c.dx, 30 + c.dy), Expected(d2, 10, 10.0))
            << c.dx << "," << c.dy;
    }
    EXPECT_EQ(table.WeightAt(20, 30), 255u);
    EXPECT_EQ(table.WeightAt(25, 30), Entry(std::exp(-0.25 / 0.1458), 255));
    // The distance from the centre to these coordinates does not fit in an int, or its square does
    // not, yet the answer must still be 0 and not a wrapped index.
    EXPECT_EQ(table.WeightAt(INT_MAX, INT_MIN), 0u);
    EXPECT_EQ(table.WeightAt(INT_MIN, 30), 0u);
}

TEST_F(AirBrushTableTest, EveryPixelOfTheDiscReadsInsideTheTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double radii[] = {-5.0, 0.0, 0.2, 0.5, 1.0, 1.9, 2.5, 13.75, nan};
    for (double radius : radii) {
        ASSERT_TRUE(table.Create(radius, 255, 0, 1.0));
        table.SetCenter(0, 0);
        const int r = table.IntRadius();
        EXPECT_GE(r, 1);
        EXPECT_GE(table.IndexScale(), 1);
        for (int y = -r; y <= r; ++y) {
            for (int x = -r; x <= r; ++x) {
                const int d2 = x * x + y * y;
                // WeightAt needs the table just inside this bound. There d2 is at most r * r - 1,
                // so the index stays below 4 * r.
                if (d2 < table.IntRadius2()) {
                    EXPECT_LT((4 * d2) / r, table.TableSize()) << radius;
                }
            }
        }
        EXPECT_EQ(table.WeightAt(0, 0), 255u);
    }

    ASSERT_TRUE(table.Create(1e12, 255, 0, 1.0));
    const int r = table.IntRadius();
    EXPECT_EQ(r, int(CDistanceTable::MAX_RADIUS));
    EXPECT_EQ(table.IntRadius2(), r * r);
    // The product is formed in 64 bits so that the check itself cannot overflow at the largest
    // radius.
    EXPECT_LT((4 * int64_t(table.IntRadius2() - 1)) / r, table.TableSize());
    table.SetCenter(0, 0);
    EXPECT_EQ(table.WeightAt(r - 1, 0), Expected((r - 1) * (r - 1), r, double(r)));
}

TEST_F(AirBrushTableTest, ClearDropsTheTable)
{
    ASSERT_TRUE(table.Create(6.0, 255, 1, 1.0));
    table.SetCenter(3, 4);
    table.Clear();
    EXPECT_EQ(table.Table(), nullptr);
    EXPECT_EQ(table.IntCenterX(), 0);
    EXPECT_EQ(table.IntCenterY(), 0);
    EXPECT_EQ(table.Radius(), 1.0);
    EXPECT_EQ(table.IntRadius2(), 1);
    EXPECT_EQ(table.WeightAt(0, 0), 0u);

    // A centre may be set without a table. Values outside the int range stop at its end and NaN
    // becomes 0, as converting either directly to int is undefined.
    table.SetCenter(1e300, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(table.IntCenterX(), INT_MAX);
    EXPECT_EQ(table.IntCenterY(), 0);
}

// A table used again holds exactly what a fresh one for the new dab holds, whether
// the dab grows it, shrinks it, keeps its size with another falloff or repeats the
// last one; and its centre starts again at (0, 0).
TEST_F(AirBrushTableTest, ATableUsedAgainHoldsWhatAFreshOneHolds)
{
    struct Dab {
        double radius;
        int scale, kind;
        double power;
    };
    const Dab dabs[] = {{6.0, 255, 0, 1.0},  {40.5, 65535, 0, 2.0}, {3.0, 255, 1, 1.0}, {3.0, 255, 1, 1.0},
                        {3.0, 255, 2, 1.0},  {3.0, 200, 2, 1.0},    {3.0, 200, 2, 3.5}, {120.0, 255, 0, 1.0},
                        {120.0, 255, 0, 1.0}};
    for (const Dab& d : dabs) {
        // Moves the centre away from the origin first, so the zeros checked below can come from
        // nothing but Create.
        table.SetCenter(11.5, 12.5);
        ASSERT_TRUE(table.Create(d.radius, d.scale, d.kind, d.power));
        CAirBrushTable fresh;
        ASSERT_TRUE(fresh.Create(d.radius, d.scale, d.kind, d.power));
        // Asserted rather than expected, because the loop below indexes both tables by the fresh
        // one's size.
        ASSERT_EQ(table.TableSize(), fresh.TableSize());
        EXPECT_EQ(table.IndexScale(), fresh.IndexScale());
        EXPECT_EQ(table.IntRadius(), fresh.IntRadius());
        EXPECT_EQ(table.IntCenterX(), 0);
        EXPECT_EQ(table.CenterY(), 0.0);
        for (int i = 0; i < fresh.TableSize(); ++i)
            ASSERT_EQ(table.Table()[i], fresh.Table()[i]) << d.radius << " entry " << i;
    }
}

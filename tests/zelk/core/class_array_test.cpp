/*
 * Tests the owning pointer array class_array and its variant class_array_sel, which pairs the
 * entries with selection flags. The entries are Tracked objects that record their own creation and
 * destruction, so a leak or a double delete shows up in the counters. The fixture resets these
 * counters before a test and checks the balance after it. Order and Flags turn an array into short
 * strings, and tables of cases compare those strings and the current index after each move. Longer
 * operation sequences run through RunStep, where a step starts from the state the previous one
 * left.
 */
#include "zelk/core/class_array.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

using namespace zelk;

namespace {

// Counts its lives; each instance is named by a letter in creation order (A, B, ...).
struct Tracked {
    static inline int s_next = 0;
    static inline int s_constructed = 0;
    static inline int s_destroyed = 0;
    static inline int s_unknownDeletes = 0;
    // Addresses of the objects now alive. The set compares pointers without dereferencing them, so
    // asking about a deleted entry is allowed.
    static std::set<const Tracked*>& Live()
    {
        static std::set<const Tracked*> live;
        return live;
    }
    // Call this only while no Tracked is alive: a survivor would later be destroyed without a
    // matching entry in Live() and upset the balance.
    static void Reset()
    {
        s_next = s_constructed = s_destroyed = s_unknownDeletes = 0;
        Live().clear();
    }

    Tracked() : id(s_next++)
    {
        ++s_constructed;
        Live().insert(this);
    }
    ~Tracked()
    {
        ++s_destroyed;
        // erase returns 0 for an address that is not in the set, so a second delete is counted
        // here.
        if (Live().erase(this) != 1)
            ++s_unknownDeletes;
    }

    int id;
};

using Array = class_array<Tracked, 1024>;
using SelArray = class_array_sel<Tracked, 1024>;

static_assert(!std::is_copy_constructible_v<Array> && !std::is_copy_assignable_v<Array>,
              "a copy would delete the entries twice");
static_assert(!std::is_copy_constructible_v<SelArray> && !std::is_copy_assignable_v<SelArray>,
              "a copy would delete the entries twice");

template <class A>
std::string Order(const A& a)
{
    // The letter comes from the creation number, not the position, so "BCA" shows how entries have
    // moved. Meant for small arrays, as numbers from 26 up leave the alphabet.
    std::string s;
    for (int i = 0; i < a.count(); ++i)
        s += char('A' + a.item(i)->id);
    return s;
}

std::string Flags(const SelArray& a)
{
    std::string s;
    for (int i = 0; i < a.count(); ++i)
        s += a.selected(i) ? '*' : '.';
    return s;
}

void AddN(Array& a, int n)
{
    // A failed ASSERT leaves only this helper; the calling test carries on.
    for (int i = 0; i < n; ++i)
        ASSERT_NE(a.add(), nullptr);
}

// Every test ends with every created entry destroyed exactly once.
class ClassArray : public testing::Test {
protected:
    void SetUp() override { Tracked::Reset(); }
    // Runs after the test body has ended, when the arrays local to it have already destroyed their
    // entries.
    void TearDown() override { ExpectBalanced(); }

    // For a loop over cases: checks the last case's array, then starts naming at A.
    static void NextCase()
    {
        // Must come before the loop body declares its array. The array of the previous round is
        // gone by then, and the new one starts again with the letter A.
        ExpectBalanced();
        Tracked::Reset();
    }

    static void ExpectBalanced()
    {
        EXPECT_EQ(Tracked::s_constructed, Tracked::s_destroyed);
        EXPECT_TRUE(Tracked::Live().empty());
        EXPECT_EQ(Tracked::s_unknownDeletes, 0);
    }
};

} // namespace

// ---- Ownership --------------------------------------------------------------

TEST_F(ClassArray, EraseAndClearDestroyExactlyTheirEntries)
{
    Array a;
    AddN(a, 5);
    std::vector<Tracked*> p;
    // The addresses are kept from before the erase so that the survivors can be recognised as the
    // same objects.
    for (int i = 0; i < 5; ++i)
        p.push_back(a.item(i));

    ASSERT_TRUE(a.erase(2));
    EXPECT_EQ(Tracked::s_destroyed, 1);
    EXPECT_EQ(Tracked::Live().count(p[2]), 0u);
    // The survivors are the same objects, shifted down, not copies.
    EXPECT_EQ(a.item(2), p[3]);
    EXPECT_EQ(a.item(3), p[4]);
    EXPECT_EQ(a.item(4), nullptr);

    a.clear();
    // One entry went with the erase and four with clear.
    EXPECT_EQ(Tracked::s_destroyed, 5);
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.item(0), nullptr);
    EXPECT_TRUE(Tracked::Live().empty());

    ASSERT_NE(a.add(), nullptr);
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(Tracked::s_constructed, 6);
}

TEST_F(ClassArray, DestructionDestroysWhatIsLeft)
{
    {
        // The inner scope ends the array's life before the totals are checked.
        Array a;
        AddN(a, 3);
        a.erase(0);
        EXPECT_EQ(Tracked::s_destroyed, 1);
    }
    EXPECT_EQ(Tracked::s_constructed, 3);
    EXPECT_EQ(Tracked::s_destroyed, 3);
    {
        SelArray s;
        int index = -1;
        for (int i = 0; i < 4; ++i)
            ASSERT_NE(s.add(&index), nullptr);
        s.erase(1);
        s.clear();
        // A literal 0 selects the overload that takes a position, not the one that takes an int
        // pointer, so both calls insert at the front.
        ASSERT_NE(s.add(0), nullptr);
        ASSERT_NE(s.add(0), nullptr);
        // Three from the first array, then one erased and three cleared here; the two entries
        // added last are still alive.
        EXPECT_EQ(Tracked::s_destroyed, 3 + 4);
    }
    EXPECT_EQ(Tracked::s_constructed, 9);
    EXPECT_EQ(Tracked::s_destroyed, 9);
}

TEST_F(ClassArray, MovesNeitherCreateNorDestroy)
{
    Array a;
    AddN(a, 6);
    // Addresses are compared as sets: the moves may change the order but not which objects the
    // array holds.
    const std::set<const Tracked*> before = Tracked::Live();
    EXPECT_TRUE(a.insert(0, 5));
    EXPECT_TRUE(a.inserts(6, 0, 3));
    EXPECT_TRUE(a.inserts(1, {0, 2, 5}));
    EXPECT_EQ(Tracked::s_constructed, 6);
    EXPECT_EQ(Tracked::s_destroyed, 0);
    std::set<const Tracked*> after;
    for (int i = 0; i < a.count(); ++i)
        after.insert(a.item(i));
    EXPECT_EQ(after, before);
}

// ---- Capacity ---------------------------------------------------------------

TEST_F(ClassArray, FullArrayRefusesWithoutCreating)
{
    Array a;
    std::set<const Tracked*> seen;
    for (int i = 0; i < 1024; ++i) {
        Tracked* t = a.add();
        ASSERT_NE(t, nullptr);
        seen.insert(t);
        EXPECT_EQ(a.current(), i);
    }
    EXPECT_EQ(seen.size(), 1024u);
    // Moves current off the last index, so that a refused add that still touched it would be
    // noticed.
    a.set_current(10);
    EXPECT_EQ(a.add(), nullptr);
    EXPECT_EQ(a.count(), 1024);
    EXPECT_EQ(a.current(), 10);
    // The limit has to be tested before the entry is created: creating one and deleting it again
    // would raise this count.
    EXPECT_EQ(Tracked::s_constructed, 1024);

    // Room made by an erase is usable again.
    ASSERT_TRUE(a.erase(0));
    EXPECT_NE(a.add(), nullptr);
    EXPECT_EQ(a.count(), 1024);
    EXPECT_EQ(a.current(), 1023);
}

TEST_F(ClassArray, FullSelectionArrayLeavesEverythingAsItWas)
{
    SelArray s;
    int index = -1;
    for (int i = 0; i < 1024; ++i) {
        ASSERT_NE(s.add(&index), nullptr);
        ASSERT_EQ(index, i);
    }
    ASSERT_TRUE(s.set_current(5));
    ASSERT_TRUE(s.set_selected(5, true));
    // A marker value: a refused add must not write to the caller's index.
    index = -7;
    EXPECT_EQ(s.add(&index), nullptr);
    EXPECT_EQ(s.add(0), nullptr);
    EXPECT_EQ(s.add(nullptr), nullptr);
    EXPECT_EQ(index, -7);
    EXPECT_EQ(s.count(), 1024);
    EXPECT_EQ(s.flags().count(), 1024);
    EXPECT_EQ(s.current(), 5);
    // 1023 is selected because the last successful add selected its own entry alone; 5 was added
    // to the selection by hand.
    EXPECT_EQ(s.select_list(), (std::vector<int>{5, 1023}));
    EXPECT_EQ(Tracked::s_constructed, 1024);
}

// ---- Out-of-range indices ---------------------------------------------------

TEST_F(ClassArray, BadIndicesChangeNothing)
{
    Array a;
    AddN(a, 5);
    a.set_current(2);
    // The first index past the end and both int extremes are included, so bounds arithmetic such
    // as start plus length must not overflow.
    for (int bad : {-1, 5, 6, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(a.item(bad), nullptr);
        EXPECT_EQ(a[bad], nullptr);
        EXPECT_FALSE(a.set_current(bad));
        EXPECT_FALSE(a.erase(bad));
        EXPECT_FALSE(a.insert(bad, 0));
        EXPECT_FALSE(a.insert(0, bad));
        EXPECT_FALSE(a.inserts(0, bad, 1));
        EXPECT_FALSE(a.inserts(4, 0, bad));
        EXPECT_FALSE(a.inserts(0, {bad}));
        // The first list entry is valid and the second is not, so the whole list has to be checked
        // before anything moves.
        EXPECT_FALSE(a.inserts(0, {0, bad}));
    }
    // The block form refuses a target out of range, whereas the list form clamps it, as kListCases
    // shows with -3 and 99.
    EXPECT_FALSE(a.inserts(INT_MIN, 2, 1));
    EXPECT_FALSE(a.inserts(INT_MAX, 2, 1));
    EXPECT_EQ(Order(a), "ABCDE");
    EXPECT_EQ(a.current(), 2);
    EXPECT_EQ(Tracked::s_destroyed, 0);
}

TEST_F(ClassArray, BadIndicesLeaveSelectionAsItWas)
{
    SelArray s;
    for (int i = 0; i < 3; ++i)
        s.add(nullptr);
    for (int bad : {-1, 3, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(s.erase(bad));
        EXPECT_FALSE(s.set_current(bad));
        EXPECT_FALSE(s.set_selected(bad, true));
        EXPECT_FALSE(s.selected(bad));
        EXPECT_EQ(s.item(bad), nullptr);
    }
    EXPECT_EQ(Order(s), "ABC");
    // The last add left only C selected and current.
    EXPECT_EQ(Flags(s), "..*");
    EXPECT_EQ(s.current(), 2);
}

TEST_F(ClassArray, EmptyAndSingleEntryArraysHaveNothingToMove)
{
    Array a;
    EXPECT_FALSE(a.erase(0));
    EXPECT_FALSE(a.inserts(0, {0}));
    AddN(a, 1);
    EXPECT_FALSE(a.insert(0, 0));
    EXPECT_FALSE(a.insert(1, 0));
    EXPECT_FALSE(a.inserts(1, 0, 1));
    // With one entry even a list move is refused, although in a longer array a list move that
    // changes nothing still succeeds.
    EXPECT_FALSE(a.inserts(1, {0}));
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(a.current(), 0);

    // The last entry erased while current: empty, current back to 0.
    EXPECT_TRUE(a.erase(0));
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.current(), 0);
}

// ---- Single-entry moves -------------------------------------------------------

namespace {

// to is the index the entry has after the move, and current follows it there: insert(3, 0) turns
// ABCDE into BCDAE with current 3. A refused move leaves current at 4, where the adds put it.
// Moving an entry onto itself counts as refused.
struct InsertCase {
    int to, from;
    bool ok;
    const char* order;
    int current;
};

const InsertCase kInsertCases[] = {
    {0, 3, true, "DABCE", 0},
    {3, 0, true, "BCDAE", 3},
    {4, 0, true, "BCDEA", 4},
    {0, 4, true, "EABCD", 0},
    {2, 1, true, "ACBDE", 2},
    {1, 2, true, "ACBDE", 1},
    {2, 2, false, "ABCDE", 4},
    {5, 0, false, "ABCDE", 4},
    {-1, 2, false, "ABCDE", 4},
    {2, -1, false, "ABCDE", 4},
    {1, 5, false, "ABCDE", 4},
};

} // namespace

TEST_F(ClassArray, InsertMovesOneEntry)
{
    for (const InsertCase& c : kInsertCases) {
        SCOPED_TRACE(testing::Message() << "insert(" << c.to << ", " << c.from << ")");
        NextCase();
        Array a;
        AddN(a, 5);
        EXPECT_EQ(a.insert(c.to, c.from), c.ok);
        EXPECT_EQ(Order(a), c.order);
        EXPECT_EQ(a.current(), c.current);
    }
}

// ---- Block moves --------------------------------------------------------------

namespace {

// Here to is counted before the block is taken out, so 5, one past the end, is a valid target. A
// target from from up to from + n - 1 lies in the block itself and is refused.
struct BlockCase {
    int to, from, n;
    bool ok;
    const char* order;
    // Index of the block's last entry after a move: to + n - 1 when it moves to the front, to - 1
    // when it moves to the back. Moving BC with to = 4 gives ADBCE and current 3.
    int current;
};

// On A B C D E, current 4. The block lands in front of the entry that was at to.
const BlockCase kBlockCases[] = {
    // Up and down, to both ends.
    {5, 0, 2, true, "CDEAB", 4},
    {0, 3, 2, true, "DEABC", 1},
    {0, 4, 1, true, "EABCD", 0},
    {5, 0, 1, true, "BCDEA", 4},
    {1, 3, 2, true, "ADEBC", 2},
    {4, 1, 2, true, "ADBCE", 3},
    // Target next to the block, new place overlapping the old one.
    {2, 3, 2, true, "ABDEC", 3},
    {1, 2, 3, true, "ACDEB", 3},
    {4, 0, 3, true, "DABCE", 3},
    // Right behind itself: the order stays, the block's last entry becomes current.
    {5, 3, 2, true, "ABCDE", 4},
    {3, 1, 2, true, "ABCDE", 2},
    {5, 0, 5, true, "ABCDE", 4},
    // Onto or into itself, empty or overlong blocks, targets out of range.
    {0, 0, 2, false, "ABCDE", 4},
    {1, 0, 3, false, "ABCDE", 4},
    {2, 0, 3, false, "ABCDE", 4},
    {4, 2, 3, false, "ABCDE", 4},
    {0, 2, 4, false, "ABCDE", 4},
    {0, 3, 3, false, "ABCDE", 4},
    {0, 2, 0, false, "ABCDE", 4},
    {0, 2, -1, false, "ABCDE", 4},
    {6, 0, 1, false, "ABCDE", 4},
    {-1, 0, 1, false, "ABCDE", 4},
    {0, 5, 1, false, "ABCDE", 4},
};

} // namespace

TEST_F(ClassArray, BlockMoves)
{
    for (const BlockCase& c : kBlockCases) {
        SCOPED_TRACE(testing::Message() << "inserts(" << c.to << ", " << c.from << ", " << c.n << ")");
        NextCase();
        Array a;
        AddN(a, 5);
        EXPECT_EQ(a.inserts(c.to, c.from, c.n), c.ok);
        EXPECT_EQ(Order(a), c.order);
        EXPECT_EQ(a.current(), c.current);
    }
}

// ---- Moves of a list of entries --------------------------------------------------

namespace {

// The list lands behind the unlisted entries that stood in front of pos. With pos 4 and list {1,
// 3} those are A and C, so B and D follow them and E comes last: ACBDE.
struct ListCase {
    int pos;
    std::vector<int> list;
    bool ok;
    const char* order;
};

// On A B C D E: the listed entries go, in list order, in front of the entry that
// was at pos; the unlisted ones in front of pos stay in front.
const ListCase kListCases[] = {
    {0, {2, 3}, true, "CDABE"},
    {5, {2, 3}, true, "ABECD"},
    {0, {1, 3}, true, "BDACE"},
    {4, {1, 3}, true, "ACBDE"},
    {0, {4}, true, "EABCD"},
    // pos among the listed entries.
    {1, {1, 3}, true, "ABDCE"},
    {2, {1, 3}, true, "ABDCE"},
    {3, {1, 3}, true, "ACBDE"},
    {2, {0, 4}, true, "BAECD"},
    {2, {1, 2}, true, "ABCDE"},
    {3, {0, 1, 2, 3, 4}, true, "ABCDE"},
    // pos clamped to the array.
    {-3, {0}, true, "ABCDE"},
    {99, {0}, true, "BCDEA"},
    // Lists that are not ascending, distinct and valid.
    {0, {}, false, "ABCDE"},
    {0, {3, 1}, false, "ABCDE"},
    {0, {1, 1}, false, "ABCDE"},
    {0, {5}, false, "ABCDE"},
    {0, {-1, 2}, false, "ABCDE"},
    {0, {0, 1, 2, 3, 4, 5}, false, "ABCDE"},
};

} // namespace

TEST_F(ClassArray, ListMovesKeepCurrentIndex)
{
    for (const ListCase& c : kListCases) {
        SCOPED_TRACE(testing::Message() << "inserts(" << c.pos << ", " << testing::PrintToString(c.list) << ")");
        NextCase();
        Array a;
        AddN(a, 5);
        // Current is an index here and does not follow its entry: after {0, {1, 3}} the order is
        // BDACE and index 1 means D instead of B. This differs from the single and block moves,
        // which set current.
        a.set_current(1);
        EXPECT_EQ(a.inserts(c.pos, c.list), c.ok);
        EXPECT_EQ(Order(a), c.order);
        EXPECT_EQ(a.current(), 1);
    }
}

// ---- Current entry and selection through operation sequences ---------------------

namespace {

enum class Op { Add, AddAt, Erase, Clear, Select, Deselect, SetCurrent, Adjust, Insert, Inserts, InsertsList };

// args: AddAt, Erase, Select, Deselect, SetCurrent {pos}; Insert {to, from};
// Inserts {to, from, n}; InsertsList {pos, list...}.
struct Step {
    Op op;
    std::vector<int> args;
    // The expected result of RunStep. Clear and Adjust have no result of their own and count as
    // true.
    bool ok;
    const char* order;
    // May lie past the end: clear keeps the old index, so an emptied array of three still reports
    // 2 until the next add.
    int current;
    const char* selected;
};

struct SelCase {
    const char* name;
    int initialAdds; // A, B, ... added first: the last one current and the only selection
    std::vector<Step> steps;
};

// Add, Erase, InsertsList and Adjust settle current against the selection: an unselected current
// gives way to the highest selected entry, and with nothing selected the current one, brought into
// range, becomes selected. Select, Deselect, SetCurrent, Insert and Inserts do not, so steps after
// them may show a current entry without a star. Example: ABCDE with C and E selected and current 2
// becomes BCDE on erasing A; index 2 is now the unselected D, so current goes to 3.
const SelCase kSelCases[] = {
    {"AddSelectsOnlyTheNewEntry", 0, {
        {Op::Add, {}, true, "A", 0, "*"},
        {Op::Add, {}, true, "AB", 1, ".*"},
        {Op::Select, {0}, true, "AB", 1, "**"},
        {Op::Add, {}, true, "ABC", 2, "..*"},
    }},
    {"AddAtPosition", 3, {
        {Op::AddAt, {0}, true, "DABC", 0, "*..."},
        {Op::AddAt, {2}, true, "DAEBC", 2, "..*.."},
        {Op::AddAt, {5}, true, "DAEBCF", 5, ".....*"},
        {Op::AddAt, {-1}, true, "DAEBCFG", 6, "......*"},
        {Op::AddAt, {99}, true, "DAEBCFGH", 7, ".......*"},
    }},
    {"AddAtOnEmpty", 0, {
        {Op::AddAt, {0}, true, "A", 0, "*"},
        {Op::AddAt, {0}, true, "BA", 0, "*."},
        {Op::AddAt, {1}, true, "BCA", 1, ".*."},
    }},
    {"EraseDownToEmpty", 5, {
        {Op::Erase, {4}, true, "ABCD", 3, "...*"},
        {Op::Erase, {0}, true, "BCD", 2, "..*"},
        {Op::SetCurrent, {0}, true, "BCD", 0, "..*"},
        {Op::Erase, {2}, true, "BC", 0, "*."},
        {Op::Erase, {5}, false, "BC", 0, "*."},
        {Op::Erase, {-1}, false, "BC", 0, "*."},
        {Op::Erase, {0}, true, "C", 0, "*"},
        {Op::Erase, {0}, true, "", 0, ""},
        {Op::Erase, {0}, false, "", 0, ""},
    }},
    // The current index stays where it was; the selection then decides the entry.
    {"EraseInFrontOfCurrent", 5, {
        {Op::Select, {2}, true, "ABCDE", 4, "..*.*"},
        {Op::SetCurrent, {2}, true, "ABCDE", 2, "..*.*"},
        {Op::Erase, {0}, true, "BCDE", 3, ".*.*"},
        {Op::Erase, {3}, true, "BCD", 1, ".*."},
        {Op::Erase, {0}, true, "CD", 0, "*."},
    }},
    {"SelectAdjust", 5, {
        {Op::Deselect, {4}, true, "ABCDE", 4, "....."},
        {Op::SetCurrent, {0}, true, "ABCDE", 0, "....."},
        {Op::Select, {1}, true, "ABCDE", 0, ".*..."},
        {Op::Select, {3}, true, "ABCDE", 0, ".*.*."},
        {Op::Adjust, {}, true, "ABCDE", 3, ".*.*."},
        {Op::Deselect, {1}, true, "ABCDE", 3, "...*."},
        {Op::Deselect, {3}, true, "ABCDE", 3, "....."},
        {Op::Adjust, {}, true, "ABCDE", 3, "...*."},
        {Op::SetCurrent, {7}, false, "ABCDE", 3, "...*."},
    }},
    {"ClearThenAdd", 3, {
        {Op::Clear, {}, true, "", 2, ""},
        {Op::Adjust, {}, true, "", 2, ""},
        {Op::Erase, {0}, false, "", 2, ""},
        {Op::Add, {}, true, "D", 0, "*"},
        {Op::Add, {}, true, "DE", 1, ".*"},
    }},
    {"MovesCarryFlags", 5, {
        {Op::Select, {1}, true, "ABCDE", 4, ".*..*"},
        {Op::Insert, {0, 3}, true, "DABCE", 0, "..*.*"},
        {Op::Inserts, {5, 0, 2}, true, "BCEDA", 4, "*.*.."},
        // The index stays at 4, now an unselected entry: the highest selected one wins.
        {Op::InsertsList, {0, 1, 3}, true, "CDBEA", 3, "..**."},
        {Op::Insert, {9, 0}, false, "CDBEA", 3, "..**."},
        {Op::Inserts, {2, 0, 3}, false, "CDBEA", 3, "..**."},
        {Op::InsertsList, {0, 3, 1}, false, "CDBEA", 3, "..**."},
    }},
    {"MultiEntryMoveToTheEnd", 5, {
        {Op::Select, {1}, true, "ABCDE", 4, ".*..*"},
        {Op::Select, {3}, true, "ABCDE", 4, ".*.**"},
        {Op::SetCurrent, {3}, true, "ABCDE", 3, ".*.**"},
        {Op::Deselect, {4}, true, "ABCDE", 3, ".*.*."},
        {Op::InsertsList, {5, 1, 3}, true, "ACEBD", 3, "...**"},
    }},
};

// Lets GoogleTest print a case by its name. It is found by argument-dependent lookup and so has to
// stay in the namespace of SelCase.
void PrintTo(const SelCase& c, std::ostream* os) { *os << c.name; }

bool RunStep(SelArray& s, const Step& step)
{
    const std::vector<int>& a = step.args;
    switch (step.op) {
    case Op::Add: {
        int index = -1;
        const bool ok = s.add(&index) != nullptr;
        // Without a position the entry is appended, so the reported index must be the last one.
        EXPECT_EQ(index, s.count() - 1);
        return ok;
    }
    case Op::AddAt:
        // The int argument selects the position overload. Positions out of range, such as -1 or
        // 99, append instead of failing.
        return s.add(a[0]) != nullptr;
    case Op::Erase:
        return s.erase(a[0]);
    case Op::Clear:
        s.clear();
        return true;
    case Op::Select:
        return s.set_selected(a[0], true);
    case Op::Deselect:
        return s.set_selected(a[0], false);
    case Op::SetCurrent:
        return s.set_current(a[0]);
    case Op::Adjust:
        s.select_adjust();
        return true;
    case Op::Insert:
        return s.insert(a[0], a[1]);
    case Op::Inserts:
        return s.inserts(a[0], a[1], a[2]);
    case Op::InsertsList:
        // The first argument is the position and the rest form the list, so args must hold at
        // least one value.
        return s.inserts(a[0], std::vector<int>(a.begin() + 1, a.end()));
    }
    return false;
}

// Inherits the fixture's reset and balance check, so each parameter starts naming at A and must
// destroy what it created.
class SelectionSequence : public ClassArray, public testing::WithParamInterface<SelCase> {};

} // namespace

TEST_P(SelectionSequence, OrderCurrentAndFlags)
{
    const SelCase& c = GetParam();
    SelArray s;
    for (int i = 0; i < c.initialAdds; ++i)
        ASSERT_NE(s.add(nullptr), nullptr);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        // Steps build on each other, so after a failure the later mismatches may only be
        // consequences; look at the lowest step number first.
        EXPECT_EQ(RunStep(s, step), step.ok);
        EXPECT_EQ(Order(s), step.order);
        EXPECT_EQ(s.current(), step.current);
        EXPECT_EQ(Flags(s), step.selected);
        // The flag array stays paired with the entries.
        EXPECT_EQ(s.flags().count(), s.count());
        EXPECT_EQ(s.flags().current(), s.current());
        // Rebuilds the index list from the stars, so ".*.*." must give {1, 3}, in ascending order.
        std::vector<int> expected;
        for (int k = 0; step.selected[k]; ++k)
            if (step.selected[k] == '*')
                expected.push_back(k);
        EXPECT_EQ(s.select_list(), expected);
    }
}

// The name of a case becomes part of the test name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(ClassArraySel, SelectionSequence, testing::ValuesIn(kSelCases),
                         [](const testing::TestParamInfo<SelCase>& info) { return std::string(info.param.name); });

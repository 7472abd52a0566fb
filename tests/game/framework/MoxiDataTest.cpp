/*
 * Checks that a settings record starts from known defaults, stores each value in its own field and
 * returns to the defaults on reset, and that a string splitter cuts text at a separator. Two
 * tables pair field names with getter and setter pointers, so the default and storage tests loop
 * over them instead of naming each accessor. The record is a shared singleton, so the fixture
 * resets it around each test. The splitter is called without an instance and runs over its own
 * list of parameters.
 */
#include "app/MoxiGame.h"
#include "framework/MoxiData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// One row per integer field. The name only labels failures, and defaultValue is what the getter
// must return straight after a reset.
struct IntField {
    const char* name;
    int defaultValue;
    int (MoxiData::*get)() const;
    void (MoxiData::*set)(int);
};

// Has no default column because a fresh record must read false for every flag listed.
struct BoolField {
    const char* name;
    bool (MoxiData::*get)() const;
    void (MoxiData::*set)(bool);
};

// Built on the first call and kept until the program ends, so callers may hold the returned
// reference. An accessor missing from this table is skipped by both table-driven tests.
const std::vector<IntField>& intFields() {
    static const std::vector<IntField> fields = {
        {"CoinNum", 0, &MoxiData::getCoinNum, &MoxiData::setCoinNum},
        {"TouFa", 1, &MoxiData::getTouFa, &MoxiData::setTouFa},
        {"TouShi", 0, &MoxiData::getTouShi, &MoxiData::setTouShi},
        {"XiangLian", 0, &MoxiData::getXiangLian, &MoxiData::setXiangLian},
        {"ErHuan", 0, &MoxiData::getErHuan, &MoxiData::setErHuan},
        {"LianYiQun", 1, &MoxiData::getLianYiQun, &MoxiData::setLianYiQun},
        {"Shoe", 1, &MoxiData::getShoe, &MoxiData::setShoe},
        {"ShouChi", 0, &MoxiData::getShouChi, &MoxiData::setShouChi},
        {"WaZi", 0, &MoxiData::getWaZi, &MoxiData::setWaZi},
        {"Pet", 2, &MoxiData::getPet, &MoxiData::setPet},
        {"PetBingQing", 0, &MoxiData::getPetBingQing, &MoxiData::setPetBingQing},
        {"PetWa", 1, &MoxiData::getPetWa, &MoxiData::setPetWa},
        {"PetWo1", 0, &MoxiData::getPetWo1, &MoxiData::setPetWo1},
        {"PetWo2", 0, &MoxiData::getPetWo2, &MoxiData::setPetWo2},
        {"PetWo3", 0, &MoxiData::getPetWo3, &MoxiData::setPetWo3},
        {"PetWo4", 0, &MoxiData::getPetWo4, &MoxiData::setPetWo4},
        {"HuaWen", 1, &MoxiData::getHuaWen, &MoxiData::setHuaWen},
        {"PetType", 0, &MoxiData::getPetType, &MoxiData::setPetType},
        {"PetXie", 0, &MoxiData::getPetXie, &MoxiData::setPetXie},
        {"PetJingQuan", 0, &MoxiData::getPetJingQuan, &MoxiData::setPetJingQuan},
        {"PetYiFu", 0, &MoxiData::getPetYiFu, &MoxiData::setPetYiFu},
        {"PetTouShi", 0, &MoxiData::getPetTouShi, &MoxiData::setPetTouShi},
        {"PetWeiBa", 0, &MoxiData::getPetWeiBa, &MoxiData::setPetWeiBa},
    };
    return fields;
}

const std::vector<BoolField>& boolFields() {
    static const std::vector<BoolField> fields = {
        {"BannerClose", &MoxiData::getBannerClose, &MoxiData::setBannerClose},
        {"BannerSuccess", &MoxiData::getBannerSuccess, &MoxiData::setBannerSuccess},
        {"FirstHome", &MoxiData::getFirstHome, &MoxiData::setFirstHome},
        {"BannerVisible", &MoxiData::getBannerVisible, &MoxiData::setBannerVisible},
    };
    return fields;
}

// Resetting before as well as after keeps values left by an earlier test out of this one, and this
// one's values out of the next.
class MoxiDataTest : public ::testing::Test {
protected:
    void SetUp() override { MoxiGame::resetForTesting(); }
    void TearDown() override { MoxiGame::resetForTesting(); }
    // Looks the instance up on every call, so no reference is held across a reset in the middle of
    // a test.
    MoxiData& data() { return MoxiData::getInstance(); }
};

TEST_F(MoxiDataTest, FreshRecordHasTheLaunchDefaults) {
    // The parentheses around the member access are required, since a call binds tighter than the
    // .* operator.
    for (const IntField& f : intFields()) EXPECT_EQ((data().*f.get)(), f.defaultValue) << f.name;
    for (const BoolField& f : boolFields()) EXPECT_FALSE((data().*f.get)()) << f.name;
    EXPECT_TRUE(data().getAppList().empty());
}

// Each setter must reach its own field only: give every field a distinct value, then read all back.
TEST_F(MoxiDataTest, EverySetterStoresIntoItsOwnField) {
    const auto& ints = intFields();
    // Values start at 100, clear of the defaults 0, 1 and 2, so a setter that stores nothing shows
    // up too. Pet, at index 9, gets 109.
    for (size_t i = 0; i < ints.size(); ++i) (data().*ints[i].set)(100 + static_cast<int>(i));
    // Reading waits until all the writes are done. Checked one by one, a getter and setter that
    // both used the same wrong field would still agree.
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ((data().*ints[i].get)(), 100 + static_cast<int>(i)) << ints[i].name;

    const auto& bools = boolFields();
    for (size_t i = 0; i < bools.size(); ++i) {
        // A flag has only two values, so distinct ones can't be handed out as for the integers.
        // Clearing the record each round leaves exactly one flag set.
        MoxiInstance<MoxiData>::resetForTesting();
        (data().*bools[i].set)(true);
        // Only the flag just set may read true: in round 1, BannerSuccess is true and the other
        // three must be false.
        for (size_t j = 0; j < bools.size(); ++j) EXPECT_EQ((data().*bools[j].get)(), i == j) << bools[i].name << " set, read " << bools[j].name;
        (data().*bools[i].set)(false);
        // Storing false must work too, which catches a setter that ignores its argument and always
        // stores true.
        EXPECT_FALSE((data().*bools[i].get)()) << bools[i].name;
    }
}

TEST_F(MoxiDataTest, SettersTakeAnyValueUnchecked) {
    data().setPet(-7);
    data().setCoinNum(2147483647);
    EXPECT_EQ(data().getPet(), -7);
    EXPECT_EQ(data().getCoinNum(), 2147483647);
}

TEST_F(MoxiDataTest, SetAppListReplacesTheWholeList) {
    data().setAppList({"com.a", "com.b", "com.c"});
    EXPECT_EQ(data().getAppList(), (Strings{"com.a", "com.b", "com.c"}));
    // Going from three entries to one would expose leftovers if the setter appended or overwrote
    // in place.
    data().setAppList({"com.z"});
    EXPECT_EQ(data().getAppList(), (Strings{"com.z"}));
    data().setAppList({});
    EXPECT_TRUE(data().getAppList().empty());
}

TEST_F(MoxiDataTest, ResetGivesBackTheDefaults) {
    // The values differ from the defaults (4 against 2 here, 6 against 1 below), otherwise the
    // checks after the reset would pass without one.
    data().setPet(4);
    data().setHuaWen(6);
    data().setBannerClose(true);
    data().setAppList({"com.a"});
    MoxiInstance<MoxiData>::resetForTesting();
    EXPECT_EQ(data().getPet(), 2);
    EXPECT_EQ(data().getHuaWen(), 1);
    EXPECT_FALSE(data().getBannerClose());
    EXPECT_TRUE(data().getAppList().empty());
    EXPECT_EQ(&MoxiData::getInstance(), &data());
}

struct SplitCase {
    const char* text;
    const char* separator;
    Strings expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SplitCase. It makes a failing case print as its text and separator.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.text << "\" by \"" << c.separator << '"'; }

class StringVectorTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(StringVectorTest, SplitsAtTheSeparator) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(MoxiData::getStringVector(c.text, c.separator), c.expected);
}

// A separator closes the piece before it, even an empty one, while text after the last separator
// counts only if there is some. So "a,,b" gives three pieces, "a," one and ",," two. A longer
// separator matches only as a whole: "::" leaves "a:b" uncut.
INSTANTIATE_TEST_SUITE_P(Cases, StringVectorTest,
                         ::testing::Values(SplitCase{"a,b", ",", {"a", "b"}},
                                           SplitCase{"a,,b", ",", {"a", "", "b"}},
                                           SplitCase{"a,", ",", {"a"}},
                                           SplitCase{",a", ",", {"", "a"}},
                                           SplitCase{",", ",", {""}},
                                           SplitCase{",,", ",", {"", ""}},
                                           SplitCase{"", ",", {}},
                                           SplitCase{"com.x.y", ",", {"com.x.y"}},
                                           SplitCase{"a::b::", "::", {"a", "b"}},
                                           SplitCase{"a:b", "::", {"a:b"}},
                                           SplitCase{"abc", "", {"abc"}},
                                           SplitCase{"", "", {}}));

} // namespace

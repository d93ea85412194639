/*
 * Checks that a Value answers only the accessors that fit the type it holds, and that find() and
 * set() act only on dicts. A mismatch shows as an empty optional or a null pointer, depending on
 * the accessor.
 */
#include "platform/cf/value.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::cf;

TEST(Value, TypedAccessKeepsIntegersRealsAndBoolsApart)
{
    const Value integer(7);
    const Value real(2.5);
    const Value flag(true);
    EXPECT_EQ(integer.asInteger(), 7);
    EXPECT_FALSE(integer.asReal());
    EXPECT_FALSE(integer.asBool());
    EXPECT_EQ(real.asReal(), 2.5);
    EXPECT_FALSE(real.asInteger());
    EXPECT_EQ(flag.asBool(), true);
    EXPECT_FALSE(flag.asInteger());
    // asNumber() takes integers and reals only, so a bool gives nothing instead of 1.0.
    EXPECT_FALSE(flag.asNumber());
    EXPECT_EQ(integer.asNumber(), 7.0);
    EXPECT_EQ(real.asNumber(), 2.5);
    // Equality compares the held type along with the number, so 1, 1.0 and true are three
    // different values.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(true));
}

TEST(Value, OtherTypesAnswerNothing)
{
    const Value text("x");
    EXPECT_EQ(text.type(), Type::String);
    EXPECT_EQ(*text.asString(), "x");
    EXPECT_EQ(text.asData(), nullptr);
    EXPECT_EQ(text.asArray(), nullptr);
    EXPECT_EQ(text.asDict(), nullptr);
    EXPECT_FALSE(text.asDate());
    EXPECT_EQ(Value(Date{3}).asDate(), Date{3});
    EXPECT_EQ(*Value(Data{1, 2}).asData(), (Data{1, 2}));
}

TEST(Value, DictFindAndSet)
{
    Value dict;  // a new value is an empty dict
    ASSERT_TRUE(dict.is(Type::Dict));
    EXPECT_EQ(dict.find("a"), nullptr);
    dict.set("a", 1);
    // The second set() overwrites the entry, which is why size() is still 1 below.
    dict.set("a", "replaced");
    ASSERT_NE(dict.find("a"), nullptr);
    EXPECT_EQ(*dict.find("a")->asString(), "replaced");
    dict.find("a")->set("x", 1);  // not a dict: left alone
    EXPECT_EQ(*dict.find("a"), Value("replaced"));
    EXPECT_EQ(dict.asDict()->size(), 1u);

    Value array(Array{1});
    array.set("b", 2);
    EXPECT_EQ(array, Value(Array{1}));
    EXPECT_EQ(array.find("b"), nullptr);
}

}  // namespace

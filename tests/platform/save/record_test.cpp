/*
 * Checks that records and struct layouts survive encoding and decoding, and that bytes which do
 * not fit are either passed over field by field or refused as a whole. Records built with Set, and
 * byte strings put together with SaveRecordWriter where Set could not produce them, go through
 * Decode and Merge. The layout tests hold SaveLayout to the same byte format by comparing its
 * Encode with ToRecord followed by the record's own Encode. The tests share no changing state, so
 * their order does not matter.
 */
#include "platform/save/record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/save/layout.h"
#include "platform/save/test_support.h"

using namespace tarmac;
using tarmac::testing::Progress;
using tarmac::testing::ProgressLayout;
using tarmac::testing::SameBits;

namespace {

// Picks values that a careless encoder would change: the integer limits, negative zero, the
// smallest denormal, NaN with either sign, and a text whose explicit length of 4 keeps the zero
// byte inside it.
SaveRecord EveryType() {
  SaveRecord r;
  r.Set("flag", true)
      .Set("off", false)
      .Set("i32min", std::numeric_limits<std::int32_t>::min())
      .Set("i32max", std::numeric_limits<std::int32_t>::max())
      .Set("i64min", std::numeric_limits<std::int64_t>::min())
      .Set("i64max", std::numeric_limits<std::int64_t>::max())
      .Set("money", 12.5f)
      .Set("negzero", -0.0f)
      .Set("tiny", std::numeric_limits<float>::denorm_min())
      .Set("inf", std::numeric_limits<float>::infinity())
      .Set("nan", std::numeric_limits<float>::quiet_NaN())
      .Set("pi", 3.141592653589793)
      .Set("dnan", -std::numeric_limits<double>::quiet_NaN())
      .Set("empty", "")
      .Set("text", std::string("a\0b\xff", 4))
      .Set("", 7);  // even an empty name is a name
  return r;
}

TEST(SaveRecordTest, EveryFieldTypeRoundTripsBitForBit) {
  SaveRecord r = EveryType();
  std::optional<SaveRecord> back = SaveRecord::Decode(r.Encode());
  ASSERT_TRUE(back);
  // Plain == would fail on the two NaN fields even after a perfect round trip, and would let
  // negzero come back as +0.0.
  EXPECT_TRUE(SameBits(r, *back));
  for (const SaveField& f : r.fields()) EXPECT_EQ(back->Find(f.name)->type(), f.type()) << f.name;
}

TEST(SaveRecordTest, SetReplacesByNameAndKeepsTheOrder) {
  SaveRecord r;
  // The second Set of "a" changes both value and type but keeps position 0, so the record ends as
  // a (Int64, 3), then b.
  r.Set("a", 1).Set("b", 2.0f).Set("a", std::int64_t{3});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r.fields()[0].name, "a");
  EXPECT_EQ(r.fields()[0].type(), SaveValueType::Int64);
  EXPECT_EQ(r.Get<std::int32_t>("a"), nullptr);  // the wrong type reads as absent
  EXPECT_EQ(*r.Get<std::int64_t>("a"), 3);
  EXPECT_TRUE(r.Remove("a"));
  EXPECT_FALSE(r.Remove("a"));
}

// A newer version wrote a field this one does not know (and one of a type it does not know);
// an older version wrote a record that lacks a field this one has.
TEST(SaveRecordTest, UnknownFieldsAreSkippedAndMissingOnesKeepTheDefault) {
  std::string newer;
  SaveRecordWriter w(newer);
  w.Add("helipadColour", std::string_view("red"));
  w.Add("money", 99.25f);
  // The reader can step over type 42 without knowing it, so a field of unknown type does not make
  // the rest of the record unreadable.
  w.AddRaw("route", 42, std::string_view("\x01\x02\x03", 3));  // a type from the future
  w.Finish();

  SaveRecord defaults;
  defaults.Set("money", 0.0f).Set("activeRoads", 3);
  // The defaults decide which fields exist and in what order. Here money becomes 99.25,
  // activeRoads stays 3, and helipadColour is dropped because the defaults do not name it.
  SaveRecord merged = SaveRecord::Merge(defaults, newer);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged.fields()[0].name, "money");
  EXPECT_EQ(*merged.Get<float>("money"), 99.25f);
  EXPECT_EQ(*merged.Get<std::int32_t>("activeRoads"), 3);

  // Decoding alone keeps what it knows, in stored order.
  std::optional<SaveRecord> decoded = SaveRecord::Decode(newer);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->size(), 2u);
  EXPECT_EQ(decoded->fields()[0].name, "helipadColour");
}

TEST(SaveRecordTest, AFieldWhoseTypeChangedKeepsTheDefault) {
  SaveRecord stored;
  stored.Set("activeRoads", std::int64_t{5}).Set("money", 1.0);  // double where float is expected
  SaveRecord defaults;
  defaults.Set("activeRoads", 2).Set("money", 4.0f);
  // Merge does not convert between types, not even when the value would fit: the stored 5 is an
  // Int64, so the Int32 default of 2 stays.
  SaveRecord merged = SaveRecord::Merge(defaults, stored.Encode());
  EXPECT_EQ(merged, defaults);
}

TEST(SaveRecordTest, MalformedBytesAreRefusedAndMergeKeepsTheDefaults) {
  std::string good = EveryType().Encode();
  // Set would replace the first "money", so the duplicate has to be written field by field.
  std::string twice;
  {
    SaveRecordWriter w(twice);
    w.Add("money", 1.0f);
    w.Add("money", 2.0f);
    w.Finish();
  }
  std::string badBool;
  {
    SaveRecordWriter w(badBool);
    // The payload has the right length for a bool but holds 2, which is neither false nor true.
    w.AddRaw("flag", static_cast<std::uint8_t>(SaveValueType::Bool), "\x02");
    w.Finish();
  }
  std::string shortInt;
  {
    SaveRecordWriter w(shortInt);
    w.AddRaw("n", static_cast<std::uint8_t>(SaveValueType::Int32), "abc");
    w.Finish();
  }
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut inside the count", good.substr(0, 3)},
      {"cut inside a field", good.substr(0, good.size() / 2)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"trailing byte", good + "x"},
      {"count beyond the bytes", std::string("\xff\xff\xff\x7f", 4)},
      {"name length beyond the bytes", std::string("\x01\0\0\0\x02\xff\xff\xff\xff", 9)},
      {"a name twice", twice},
      {"a bool of 2", badBool},
      {"an int32 of 3 bytes", shortInt},
  };
  SaveRecord defaults;
  // A refused record must not be merged in part. In the case that is one byte short, money is
  // stored whole as 12.5 before the cut, yet the result must still be 5.
  defaults.Set("money", 5.0f);
  for (const Case& c : cases) {
    EXPECT_FALSE(SaveRecord::Decode(c.bytes)) << c.what;
    EXPECT_EQ(SaveRecord::Merge(defaults, c.bytes), defaults) << c.what;
  }
}

TEST(SaveLayoutTest, MapsAStructToItsRecordAndBack) {
  Progress p = Progress::FromCounter(7);
  // FromCounter(7) gives lvl9planes 7 * 16 = 112. Setting it to -1 puts a negative number in the
  // last field as well.
  p.lvl9planes = -1;
  const auto& layout = ProgressLayout();
  EXPECT_EQ(layout.Encode(p), layout.ToRecord(p).Encode());

  Progress back;
  ASSERT_TRUE(layout.Apply(layout.Encode(p), back));
  EXPECT_EQ(back, p);

  // Only the fields the record holds with the member's type are taken.
  SaveRecord partial;
  // Starting from FromCounter(1), money goes from 1.5 to 3.0, while activeRoads stays 6 because a
  // float is stored for an int32 member. Neither that field nor the unknown one makes Apply fail.
  partial.Set("money", 3.0f).Set("activeRoads", 2.5f).Set("unknown", 1);
  Progress target = Progress::FromCounter(1);
  Progress expected = target;
  expected.money = 3.0f;
  ASSERT_TRUE(layout.Apply(partial.Encode(), target));
  EXPECT_EQ(target, expected);
  // Bytes that do not decode make Apply return false, and the target keeps its earlier values.
  EXPECT_FALSE(layout.Apply("junk", target));
  EXPECT_EQ(target, expected);
}

TEST(SaveLayoutTest, EveryMemberTypeEncodesAsTheRecordWriterDoes) {
  // Encoded from the layout's kept fixed bytes, with strings put in between.
  struct Fixed {
    bool b = true;
    std::int32_t i = -7;
    std::int64_t l = std::numeric_limits<std::int64_t>::min();
    float f = std::numeric_limits<float>::quiet_NaN();
    double d = -0.0;
    bool off = false;
  };
  struct Named {
    // The text sits between two fixed-size members, so where d lands in the output depends on the
    // length of the text.
    std::int32_t i = 3;
    std::string text = "hangar \xE2\x9C\x88";
    double d = 0.25;
  };
  static const auto fixed = SaveLayout<Fixed>()
                                .Field("b", &Fixed::b)
                                .Field("i", &Fixed::i)
                                .Field("l", &Fixed::l)
                                .Field("f", &Fixed::f)
                                .Field("d", &Fixed::d)
                                .Field("off", &Fixed::off);
  static const auto named = SaveLayout<Named>().Field("i", &Named::i).Field("text", &Named::text).Field("d", &Named::d);
  Fixed a;
  EXPECT_EQ(fixed.Encode(a), fixed.ToRecord(a).Encode());
  // The same static layout encodes again with other values, so anything left over from the first
  // call would show up in the comparison.
  a.b = false, a.i = 1 << 30, a.f = 1.5f, a.off = true;
  std::string twice = "x";
  fixed.EncodeTo(a, twice);  // appends
  EXPECT_EQ(twice, "x" + fixed.ToRecord(a).Encode());
  Named n;
  EXPECT_EQ(named.Encode(n), named.ToRecord(n).Encode());
  n.text.clear();
  EXPECT_EQ(named.Encode(n), named.ToRecord(n).Encode());
  // A length of 300 does not fit in one byte, so the upper bytes of the stored length are used
  // too.
  n.text = std::string(300, 'z');
  EXPECT_EQ(named.Encode(n), named.ToRecord(n).Encode());
  EXPECT_EQ(SaveLayout<Fixed>().Encode(a), SaveRecord().Encode()) << "no members: an empty record";
}

TEST(SaveLayoutTest, ProgressFieldsAreStoredUnderTheirNamesAndTypes) {
  SaveRecord r = ProgressLayout().ToRecord(Progress::FromCounter(2));
  // Two floats and fourteen int32 members, in the order ProgressLayout registers them. A renamed
  // or retyped field would no longer match what is already stored, and would load as its default.
  ASSERT_EQ(r.size(), 16u);
  EXPECT_EQ(r.fields()[0].name, "money");
  EXPECT_EQ(r.fields()[1].type(), SaveValueType::Float);  // addButtonCostIndex is a float
  EXPECT_EQ(r.fields()[15].name, "lvl9planes");
  EXPECT_EQ(r.fields()[15].type(), SaveValueType::Int32);
}

}  // namespace

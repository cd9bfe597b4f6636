/*
 * Checks how values become JSON text. A JsonObject maps names to JsonProperty values, each of
 * which takes its type from what it is given, and ToString on the outer object writes the nested
 * objects and arrays too. The tests compare the exact text, including its uneven spacing: a space
 * after a colon, none after the comma between properties, one after the comma in an array.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/json/JsonObject.h"

namespace {

using VoGameFramework::Json::JsonObject;
using VoGameFramework::Json::JsonProperty;
using VoGameFramework::Json::JsonPropertyType;

struct Word {
  friend std::ostream& operator<<(std::ostream& os, const Word&) { return os << "abc"; }
};
// A type known only through its stream operator is judged by the text it writes: 42 makes a
// number, while the abc of Word is refused.
struct Digits {
  friend std::ostream& operator<<(std::ostream& os, const Digits&) { return os << "42"; }
};

TEST(JsonObjectTest, PropertiesKeepTheOrderTheyWereFirstSet) {
  JsonObject o;
  EXPECT_TRUE(o.IsNull());
  EXPECT_EQ(o.ToString(), "{}");
  o["a"] = 1;
  o["b"] = "x";
  EXPECT_FALSE(o.IsNull());
  EXPECT_EQ(o.ToString(), "{\"a\": 1,\"b\": \"x\"}");
  // Setting a name again replaces the value, even with another type, and leaves its place in the
  // order.
  o["a"] = true;
  EXPECT_EQ(o.ToString("ignored"), "{\"a\": true,\"b\": \"x\"}");
}

TEST(JsonObjectTest, ValuesAreTypedByWhatTheyAre) {
  struct Case {
    const char* name;
    JsonProperty value;
    JsonPropertyType type;
    const char* text;
  };
  auto inner = std::make_shared<JsonObject>();
  (*inner)["k"] = 2.5;
  // Numbers switch to an exponent from 1e15 upwards and below 0.0001, so 0.00001 is written 1E-05.
  // A float is written from its own precision; widened to double first, 0.1f would show extra
  // digits.
  const Case cases[] = {
      {"none", JsonProperty(nullptr), JsonPropertyType::Null, "null"},
      {"default", JsonProperty(), JsonPropertyType::Null, "null"},
      {"text", JsonProperty(std::string("hi")), JsonPropertyType::String, "\"hi\""},
      {"bool", JsonProperty(false), JsonPropertyType::Bool, "false"},
      {"int", JsonProperty(3), JsonPropertyType::Number, "3"},
      {"double", JsonProperty(2.5), JsonPropertyType::Number, "2.5"},
      {"negative", JsonProperty(-0.25), JsonPropertyType::Number, "-0.25"},
      {"float keeps its short text", JsonProperty(0.1f), JsonPropertyType::Number, "0.1"},
      {"big", JsonProperty(1e15), JsonPropertyType::Number, "1E+15"},
      {"just below", JsonProperty(123456789012345.0), JsonPropertyType::Number, "123456789012345"},
      {"small", JsonProperty(0.0001), JsonPropertyType::Number, "0.0001"},
      {"smaller", JsonProperty(0.00001), JsonPropertyType::Number, "1E-05"},
      {"long", JsonProperty(INT64_C(-9000000000)), JsonPropertyType::Number, "-9000000000"},
      {"streamed digits", JsonProperty(Digits{}), JsonPropertyType::Number, "42"},
      {"object", JsonProperty(inner), JsonPropertyType::Object, "{\"k\": 2.5}"},
      {"array", JsonProperty(std::vector<JsonProperty>{1, true, nullptr}), JsonPropertyType::Array, "[1, true, null]"},
      {"empty array", JsonProperty(std::vector<JsonProperty>{}), JsonPropertyType::Array, "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.Type(), c.type);
    EXPECT_EQ(c.value.ToString(), c.text);
  }
}

TEST(JsonObjectTest, ObjectsHeldByPointerShowLaterChanges) {
  auto inner = std::make_shared<JsonObject>();
  JsonObject outer;
  outer["shared"] = inner;
  // Copies the object while it is still empty, so the property added later shows only under
  // shared.
  outer["copied"] = *inner;
  (*inner)["late"] = 1;
  EXPECT_EQ(outer.ToString(), "{\"shared\": {\"late\": 1},\"copied\": {}}");
}

TEST(JsonObjectTest, NamesAndTextsAreEscaped) {
  JsonObject o;
  o["q\"b\\"] = std::string("line\nnext\ttab\r\b\f\x01\x1f \xE4\xB8\xAD");
  EXPECT_EQ(o.ToString(), "{\"q\\\"b\\\\\": \"line\\nnext\\ttab\\r\\b\\f\\u0001\\u001f \xE4\xB8\xAD\"}");
}

TEST(JsonObjectTest, TextThatIsNoNumberIsRefused) {
  try {
    JsonProperty p(Word{});
    ADD_FAILURE() << "no error";
  } catch (const VoGameFramework::Core::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "错误的参数类型!");
  }
  JsonProperty p(5);
  // Real strings skip the number test that streamed types face, and the property's type changes
  // along with its value.
  p.SetValue("now text");
  EXPECT_EQ(p.Type(), JsonPropertyType::String);
}

}  // namespace

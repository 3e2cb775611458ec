// JSON helpers: the server-save blob reader, member-pruning writers and the untyped facade.
#include <gtest/gtest.h>

#include <array>

#include "framework/json/json_helper.h"
#include "framework/json/json_save_game_converter.h"
#include "framework/json/json_workaround.h"

using namespace game;
using Json = engine::json::Json;

namespace {

// Pins down how a server's list of name and data entries becomes a map from name to JSON text, how
// two writers leave members out, and how the untyped wrappers convert values. Reader tests go from
// well-formed replies through refused ones to randomly damaged ones. The writers walk the Fields()
// of small nested records, and depth pruning takes effect only while a tracker is current. That
// tracker is reached through the static Resolver::Current(), so each pruning test ends its
// trackers and checks that none is left.
TEST(JsonSaveGameConverterTest, KeepsBlanksInsideTextsAndExactNumbers) {
    // Indented as a server sends it, with CRLF line breaks; the reward text holds a blank and the
    // name holds braces.
    std::string reply =
        "[\r\n  {\r\n    \"name\" : \"UserData\",\r\n    \"data\" : {\r\n      \"Reward\" : \"1.5 B\",\r\n"
        "      \"Title\" : \"{ Boss } \\\"Office\\\"\",\r\n      \"Money\" : 1.50,\r\n      \"List\" : [ 1, "
        "2 ]\r\n"
        "    }\r\n  },\r\n  { \"name\" : \"Other\", \"data\" : \"plain text\" }\r\n]";
    auto blobs = JsonSaveGameConverter::Read(reply);
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_EQ(blobs.at("UserData"), R"({"Reward":"1.5 B","Title":"{ Boss } \"Office\"","Money":1.50,"List":[1,2]})");
    EXPECT_EQ(blobs.at("Other"), R"("plain text")");
    // the data reads back as the record it was
    EXPECT_EQ(engine::json::Parse(blobs.at("UserData")).at("Reward"), "1.5 B");
}

TEST(JsonSaveGameConverterTest, ParsedValuesAndEmptyLists) {
    Json value = Json::parse(R"([{"name":"A","data":{"x":"a b"}},{"name":"A","data":2}])");
    auto blobs = JsonSaveGameConverter::ReadValue(value);
    EXPECT_EQ(blobs, (JsonSaveGameConverter::Blobs{{"A", "2"}}));  // the last data of a name wins
    // Null and an empty list both mean that there are no blobs, and neither is an error.
    EXPECT_TRUE(JsonSaveGameConverter::Read("null").empty());
    EXPECT_TRUE(JsonSaveGameConverter::Read(" [ ] ").empty());
    // The blob goes out as an escaped string, not as a nested object, so its text is carried
    // unchanged.
    EXPECT_EQ(JsonSaveGameConverter::Write({{"UserData", "{\"a\":1}"}}).dump(), R"({"UserData":"{\"a\":1}"})");
}

TEST(JsonSaveGameConverterTest, LeadingByteOrderMarkIsSkipped) {
    auto blobs = JsonSaveGameConverter::Read("\xEF\xBB\xBF[{\"name\":\"A\",\"data\":{\"r\":\"1.5 B\"}}]");
    EXPECT_EQ(blobs, (JsonSaveGameConverter::Blobs{{"A", R"({"r":"1.5 B"})"}}));
}

TEST(JsonSaveGameConverterTest, RefusesWhatIsNotABlobList) {
    // Each of these is valid JSON of the wrong shape: an object in place of the list, an entry
    // that is no object, a missing name, a name that is no string, and missing data. That is why a
    // TypeError is expected here and not a ParseError.
    for (const char* bad :
         {R"({"name":"A"})", R"([1])", R"([{"data":1}])", R"([{"name":3,"data":1}])", R"([{"name":"A"}])"})
        EXPECT_THROW(JsonSaveGameConverter::Read(bad), engine::json::TypeError) << bad;
    // The last object and the list are never closed, so this fails as text before its shape
    // matters.
    EXPECT_THROW(JsonSaveGameConverter::Read(R"([{"name":"A","data":{"x":1})"), engine::json::ParseError);
    // Blanks between the letters or digits of one token are no blanks between tokens: the text is
    // malformed as sent, whatever it would be without them.
    for (const char* bad : {R"([{"name":"A","data":1 2}])", R"([{"name":"A","data":tr ue}])",
                            R"([{"name":"A","data":n ull}])", R"([{"name":"A","data":-1.5e 3}])"})
        EXPECT_THROW(JsonSaveGameConverter::Read(bad), engine::json::ParseError) << bad;
}

struct Leaf {
    int Id = 3;
    std::string Secret = "s";
    static auto Fields() {
        return std::make_tuple(engine::json::Field("Id", &Leaf::Id), engine::json::Field("Secret", &Leaf::Secret));
    }
    // Names the members kept once the object lies deeper than the resolver's limit. Secret is not
    // among them, so it disappears there.
    static auto JsonIncludeAtDepth() { return std::array<std::string_view, 1>{"Id"}; }
};
struct Middle {
    int Id = 2;
    std::string Note = "n";
    std::vector<Leaf> Leaves{Leaf{}};
    static auto Fields() {
        return std::make_tuple(engine::json::Field("Id", &Middle::Id), engine::json::Field("Note", &Middle::Note),
                               engine::json::Field("Leaves", &Middle::Leaves));
    }
    // Leaves is marked, so a pruned Middle still writes its list, and each Leaf in it is then
    // pruned by its own marks. Note is dropped.
    static auto JsonIncludeAtDepth() { return std::array<std::string_view, 2>{"Id", "Leaves"}; }
};
// The root record, at depth 0, is written in full. It reaches a Leaf both through the list in
// Child and directly through Extra, so the same type turns up at different depths.
struct Top {
    int Id = 1;
    Middle Child;
    std::optional<Leaf> Extra = Leaf{};
    static auto Fields() {
        return std::make_tuple(engine::json::Field("Id", &Top::Id), engine::json::Field("Child", &Top::Child),
                               engine::json::Field("Extra", &Top::Extra));
    }
};

TEST(DepthPruningTest, NestedObjectsKeepMarkedMembersOnlyUnderATracker) {
    using Resolver = JsonHelper::DepthPruningContractResolver;
    // The limit is the greatest depth still written in full; with 0 that is the root alone.
    Resolver resolver(0);
    EXPECT_EQ(resolver.Write(Top{}), engine::json::Write(Top{}));  // no tracker: everything
    {
        auto tracker = Resolver::CreateTracker();
        EXPECT_EQ(resolver.Write(Top{}).dump(), R"({"Id":1,"Child":{"Id":2,"Leaves":[{"Id":3}]},"Extra":{"Id":3}})");
        // The count must return to its start, or a second write under the same tracker would prune
        // too early.
        EXPECT_EQ(tracker->Depth, 0);  // back to the start after the write
        Resolver one(1);
        // With limit 1, Child and Extra at depth 1 keep Note and Secret, while the Leaf inside
        // Child lies deeper and is cut to its Id.
        EXPECT_EQ(one.Write(Top{}).dump(),
                  R"({"Id":1,"Child":{"Id":2,"Note":"n","Leaves":[{"Id":3}]},"Extra":{"Id":3,"Secret":"s"}})");
    }
    // Leaving the block ended the tracker, so writes from here on are no longer pruned.
    EXPECT_EQ(Resolver::Current(), nullptr);
    EXPECT_THROW(Resolver(-1), std::out_of_range);
}

TEST(DepthPruningTest, DisposingTwiceRestoresOnce) {
    using Resolver = JsonHelper::DepthPruningContractResolver;
    auto outer = Resolver::CreateTracker();
    auto inner = Resolver::CreateTracker();
    EXPECT_EQ(Resolver::Current(), inner.get());
    inner->Dispose();
    EXPECT_EQ(Resolver::Current(), outer.get());
    auto next = Resolver::CreateTracker();
    // This second Dispose must do nothing. If it restored again, outer would become current
    // although next is still in use.
    inner->Dispose();
    EXPECT_EQ(Resolver::Current(), next.get());
    // The newest tracker goes first, so each one hands back the tracker that was current before
    // it.
    next.reset();
    outer.reset();
    EXPECT_EQ(Resolver::Current(), nullptr);
}

struct Settings {
    int Volume = 5;
    std::string Name = "x";
    // The record's own rule drops Name even when the resolver lets every member through.
    bool ShouldSerialize(std::string_view member) const { return member != "Name"; }
    static auto Fields() {
        return std::make_tuple(engine::json::Field("Volume", &Settings::Volume),
                               engine::json::Field("Name", &Settings::Name));
    }
};

TEST(CustomContractResolverTest, ConditionGatesEveryMember) {
    // The condition captures this by reference and is asked again on each write, so the same
    // resolver can change its answer.
    bool on = false;
    CustomContractResolver resolver([&] { return on; });
    EXPECT_EQ(resolver.Write(Settings{}).dump(), "{}");
    on = true;
    EXPECT_EQ(resolver.Write(Settings{}).dump(), R"({"Volume":5})");  // the record's own condition too
}

TEST(JsonWorkaroundTest, ArrayGettersAnswerNothingInsteadOfThrowing) {
    namespace W = JsonWorkaround;
    W::JsonArray a(Json::parse(R"(["12", 3.5, "yes", "1", true, {"k":1}, [1,2], null, 7])"));
    EXPECT_EQ(a.GetInt(0), 12);
    // 3.5 is not whole, so there is no int; it is not cut down to 3.
    EXPECT_EQ(a.GetInt(1), std::nullopt);
    EXPECT_EQ(a.GetDouble(1), 3.5);
    // A text that does not mean true reads as false, whereas an index past the end gives no value
    // at all.
    EXPECT_EQ(a.GetBool(2), false);
    EXPECT_EQ(a.GetBool(3), true);
    EXPECT_EQ(a.GetBool(4), true);
    EXPECT_EQ(a.GetBool(99), std::nullopt);
    EXPECT_EQ(a.GetString(1), "3.5");
    EXPECT_EQ(a.GetString(99), "");
    ASSERT_TRUE(a.GetObject(5));
    EXPECT_EQ(a.GetObject(5)->GetInt("k"), 1);
    EXPECT_FALSE(a.GetObject(6));
    EXPECT_EQ(a.GetArray(6)->size(), 2u);
    EXPECT_EQ(a.GetInt(7), std::nullopt);
    EXPECT_EQ(a.GetInt(8), 7);
    // Returns the same object and not a copy, so the pointer is valid only as long as a lives.
    EXPECT_EQ(a.ToArray(), &a);
    EXPECT_EQ(a.ToObject(), nullptr);
}

TEST(JsonWorkaroundTest, ObjectsAndTables) {
    namespace W = JsonWorkaround;
    W::JsonObject o(Json::parse(R"({"n":"4","e":"","f":false})"));
    EXPECT_EQ(o.GetInt("n"), 4);
    EXPECT_EQ(o.GetString("e"), std::nullopt);
    EXPECT_EQ(o.GetInt("missing"), std::nullopt);
    EXPECT_EQ(o.GetBool("f"), false);
    o.SetValue(1, "new");
    // The value comes first and the key second. The key "new" is already taken, so this throws and
    // does not overwrite.
    EXPECT_THROW(o.SetValue(2, "new"), std::invalid_argument);
    EXPECT_TRUE(o.Contains("new"));

    W::JsonTable t(Json::parse(R"({"o":{"a":1},"s":"t\"x","b":true,"i":7,"big":5000000000,"d":2.5,"l":[1]})"));
    EXPECT_EQ(t.ToJson("o"), R"({"a":1})");
    EXPECT_EQ(t.ToJson("s"), R"("t\"x")");
    EXPECT_EQ(t.ToJson("b"), "true");
    EXPECT_EQ(t.ToJson("i"), "7");
    // 5000000000 is beyond the 32-bit limit of 2147483647, so unlike 7 it is not written out as a
    // number.
    EXPECT_EQ(t.ToJson("big"), "");
    EXPECT_EQ(t.ToJson("d"), "");
    EXPECT_EQ(t.ToJson("l"), "");
    EXPECT_EQ(t.ToInt("d"), 2);  // halves to even
    EXPECT_EQ(t.ToInt("b"), 1);
    EXPECT_TRUE(t.ToBoolean("b"));
    EXPECT_TRUE(t.IsArray("l"));
    EXPECT_TRUE(t.IsTable("o"));
    EXPECT_EQ(t.GetSubtable("o").ToInt("a"), 1);
    // A missing key and a value of the wrong kind throw different types, so a caller can tell them
    // apart.
    EXPECT_THROW(t.ToInt("missing"), std::out_of_range);
    EXPECT_THROW(t.ToInt("o"), std::invalid_argument);
}

TEST(JsonWorkaroundTest, DecodeKinds) {
    namespace W = JsonWorkaround;
    EXPECT_NE(W::Json::Decode(R"({"a":1})")->ToObject(), nullptr);
    EXPECT_NE(W::Json::Decode("[1]")->ToArray(), nullptr);
    // A bare number is valid JSON but neither object nor array, so it gives null just as broken
    // text does; callers have to check the result before using it.
    EXPECT_EQ(W::Json::Decode("3"), nullptr);
    EXPECT_EQ(W::Json::Decode("{broken"), nullptr);
    EXPECT_EQ(W::Json::DecodeString(R"("hi")"), "hi");
    EXPECT_EQ(W::Json::DecodeString("4"), std::nullopt);
    EXPECT_EQ(W::Json::DecodeDouble("4.25"), 4.25);
    EXPECT_EQ(W::Json::DecodeDouble("{broken"), std::nullopt);
    // Broken text gives no value, but valid JSON of the wrong kind throws, so callers have to
    // allow for both.
    EXPECT_THROW(W::Json::DecodeDouble(R"("x")"), engine::json::TypeError);
    EXPECT_EQ(W::Json::DecodeBool("true"), true);
    EXPECT_EQ(W::Json::Encode(W::JsonObject(Json::parse(R"({"a":[1,"b"]})"))), R"({"a":[1,"b"]})");
}

}  // namespace

namespace {

// Server replies are outside input: any damage to a valid reply must end in a clear error or a
// result, never in a crash or a read past the text.
TEST(JsonSaveGameConverterTest, DamagedRepliesNeverCrash) {
    // The text is full of traps: an escaped quote and lone brackets inside a string, nested lists
    // and objects, a null and an exponent. Small edits therefore reach many states of the reader.
    const std::string valid =
        R"([{"name":"UserData","data":{"a":"x \" { ] y","b":[1,{"c":null}],"d":-1.5e3}},{"name":"B","data":true}])";
    // The fixed start value makes each run damage the texts in the same way, so a failure can be
    // repeated.
    std::uint32_t state = 12345;
    // The arithmetic wraps modulo 2^32, which is well defined for unsigned values.
    auto next = [&] { return state = state * 1103515245u + 12345u; };
    const std::string alphabet = "{}[]\",:\\ 0a-e";
    for (int round = 0; round < 3000; ++round) {
        std::string text = valid;
        int edits = 1 + static_cast<int>(next() % 4);
        for (int e = 0; e < edits; ++e) {
            // Adding 1 lets an insertion land after the last character and keeps the divisor above
            // zero once a cut has emptied the text.
            std::size_t pos = next() % (text.size() + 1);
            switch (next() % 3) {
                case 0:
                    text.insert(pos, 1, alphabet[next() % alphabet.size()]);
                    break;
                case 1:
                    // pos may equal the length, where there is no character to erase.
                    if (pos < text.size()) text.erase(pos, 1);
                    break;
                default:
                    text = text.substr(0, pos);
            }
        }
        // Only the JSON errors are caught. Any other exception, such as an out_of_range from the
        // string class, leaves the test and fails it.
        try {
            auto blobs = JsonSaveGameConverter::Read(text);
            // Damaged text may still be readable, but then each blob handed back must itself be
            // valid JSON.
            for (const auto& [name, data] : blobs) EXPECT_TRUE(engine::json::TryParse(data)) << text;
        } catch (const engine::json::Error&) {
        }
    }
}

}  // namespace

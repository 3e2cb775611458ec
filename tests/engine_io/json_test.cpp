/*
 * Turns C++ records into JSON text and back, and pins down what happens to values that are
 * missing, null, of another type or too large. A record lists its members in Fields, while a type
 * with its own form specializes Codec; reading and writing both work from these. Strict reading
 * stops with an error that names the path of the value, and lenient reading passes over that value
 * and reports it. The later tests cover the parser itself: error positions, nesting depth, stray
 * bytes and key lookup.
 */
#include "engine/io/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::json::Field;
using engine::json::Json;
using engine::json::Match;

// The gap before 7 makes a written value differ from the position in the list, so the tests can
// tell a number from an index.
enum class Color { Red = 0, Green = 1, Blue = 7 };

// Stands in for a value type that saves itself as two named fields.
struct Big {
    double Number = 0;
    int Exponent = 0;
    bool operator==(const Big&) const = default;
};

struct Inner {
    std::string Name = "inner";
    int Level = 0;
    bool operator==(const Inner&) const = default;
    // Each entry pairs a JSON key with a member pointer. The order here is the order of the
    // written keys.
    static auto Fields() { return std::make_tuple(Field("Name", &Inner::Name), Field("Level", &Inner::Level)); }
};

struct Base {
    int Id = -1;
    std::string Title;
    static auto Fields() { return std::make_tuple(Field("Id", &Base::Id), Field("Title", &Base::Title)); }
};

struct Derived : Base {
    double Weight = 0.5;
    // The base entries are joined in front, so the keys come out as Id, Title, Weight. Without
    // this call the inherited members would be neither written nor read.
    static auto Fields() { return std::tuple_cat(Base::Fields(), std::make_tuple(Field("Weight", &Derived::Weight))); }
};

struct Everything {
    bool Flag = false;
    int Small = 0;
    std::int64_t Large = 0;
    std::uint64_t Unsigned = 0;
    double Real = 0;
    float Single = 0;
    std::string Text = "default";
    Color Tint = Color::Red;
    std::optional<int> Maybe;
    std::vector<int> List;
    std::map<std::string, Inner> ByName;
    std::map<int, std::string> ByNumber;
    Inner Nested;
    std::vector<Inner> Rows;
    Big Money;
    Json Raw;
    bool operator==(const Everything&) const = default;

    // A new member has to be added here as well as above. If Sample also gives it a value other
    // than its default, the round trip test fails when the entry is forgotten.
    static auto Fields() {
        return std::make_tuple(
            Field("Flag", &Everything::Flag), Field("Small", &Everything::Small), Field("Large", &Everything::Large),
            Field("Unsigned", &Everything::Unsigned), Field("Real", &Everything::Real),
            Field("Single", &Everything::Single), Field("Text", &Everything::Text), Field("Tint", &Everything::Tint),
            Field("Maybe", &Everything::Maybe), Field("List", &Everything::List), Field("ByName", &Everything::ByName),
            Field("ByNumber", &Everything::ByNumber), Field("Nested", &Everything::Nested),
            Field("Rows", &Everything::Rows), Field("Money", &Everything::Money), Field("Raw", &Everything::Raw));
    }
};

}  // namespace

// A specialization must stand in a namespace that encloses the template, so the unnamed namespace
// is closed before it and opened again after it. It also has to come before the first code that
// reads or writes a Big.
template <>
struct engine::json::Codec<Big> {
    static Json Write(const Big& b) { return Json{{"Number", b.Number}, {"Exponent", b.Exponent}}; }
    // A key that is absent leaves its member as it was, and the match mode is passed on so that
    // the inner keys follow the same rule as the outer ones. A value of the wrong type makes get
    // throw, which the caller turns into an error for "Money".
    static void Read(const Json& j, Big& b, Match m) {
        if (const Json* n = Find(j, "Number", m)) b.Number = n->get<double>();
        if (const Json* e = Find(j, "Exponent", m)) b.Exponent = e->get<int>();
    }
};

namespace {

Everything Sample() {
    Everything e;
    e.Flag = true;
    e.Small = -42;
    // Far above 2^53, where a double no longer holds every whole number, so a detour through
    // double would change it.
    e.Large = std::numeric_limits<std::int64_t>::max() - 1;
    e.Unsigned = std::numeric_limits<std::uint64_t>::max();
    e.Real = 0.1 + 0.2;
    // Widened to double this is 0.10000000149011612, so its text shows whether the float was
    // written as a float.
    e.Single = 0.1f;
    e.Text = "h\u00e9llo \"quoted\"\n";
    e.Tint = Color::Blue;
    e.Maybe = 5;
    e.List = {3, 1, 2};
    e.ByName = {{"b", {"bee", 2}}, {"a", {"ay", 1}}};
    // JSON keys are texts, so the whole numbers are written as "10" and "-1" and have to be parsed
    // again on reading.
    e.ByNumber = {{10, "ten"}, {-1, "minus"}};
    e.Nested = {"deep", 9};
    e.Rows = {{"r1", 1}, {"r2", 2}};
    e.Money = {123.456, 3};
    e.Raw = Json{{"any", Json::array({1, "x", nullptr})}};
    return e;
}

// Equality is exact, floating-point members included, so the text must carry enough digits to
// restore each value.
TEST(Json, RoundTripKeepsEveryValueKind) {
    Everything in = Sample();
    std::string text = engine::json::ToText(in);
    Everything out;
    engine::json::FromText(text, out);
    EXPECT_EQ(out, in);
    EXPECT_EQ(out.Large, std::numeric_limits<std::int64_t>::max() - 1);
    EXPECT_EQ(out.Unsigned, std::numeric_limits<std::uint64_t>::max());
}

TEST(Json, WritesInDeclarationOrderWithPlainValues) {
    Json j = engine::json::Write(Sample());
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"Flag", "Small", "Large", "Unsigned", "Real", "Single", "Text", "Tint", "Maybe",
                                        "List", "ByName", "ByNumber", "Nested", "Rows", "Money", "Raw"}));
    EXPECT_EQ(j["Tint"], 7);               // enums as numbers
    EXPECT_EQ(j["Single"].dump(), "0.1");  // a float writes its own shortest text
    EXPECT_EQ(j["ByNumber"].dump(), R"({"-1":"minus","10":"ten"})");
    EXPECT_EQ(j["Money"].dump(), R"({"Number":123.456,"Exponent":3})");
    EXPECT_EQ(j["Large"].dump(), "9223372036854775806");

    Everything empty;
    EXPECT_TRUE(engine::json::Write(empty)["Maybe"].is_null());
}

TEST(Json, AbsentKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    Everything out;
    // 77 is not the default, so a reader that resets absent members would be noticed.
    out.Small = 77;
    engine::json::FromText(R"({"Text":"set","Unknown":{"x":1},"Nested":{"Level":3}})", out);
    EXPECT_EQ(out.Small, 77);
    EXPECT_EQ(out.Text, "set");
    EXPECT_EQ(out.Nested.Name, "inner");
    EXPECT_EQ(out.Nested.Level, 3);
}

// Null empties the text, the list and the optional. A number keeps its value, and so does a nested
// record as a whole.
TEST(Json, NullClearsContainersAndKeepsScalars) {
    Everything out = Sample();
    engine::json::FromText(R"({"Small":null,"Text":null,"List":null,"Maybe":null,"Nested":null})", out);
    EXPECT_EQ(out.Small, -42);
    EXPECT_EQ(out.Text, "");
    EXPECT_TRUE(out.List.empty());
    EXPECT_FALSE(out.Maybe.has_value());
    EXPECT_EQ(out.Nested.Name, "deep");
}

TEST(Json, DerivedRecordIncludesBaseFields) {
    Derived d;
    d.Id = 4;
    d.Title = "t";
    d.Weight = 2.5;
    EXPECT_EQ(engine::json::ToText(d), R"({"Id":4,"Title":"t","Weight":2.5})");
    Derived back;
    engine::json::FromText(R"({"Id":9,"Weight":1.0})", back);
    EXPECT_EQ(back.Id, 9);
    EXPECT_EQ(back.Weight, 1.0);
}

TEST(Json, MatchingByCase) {
    // "Text" and "text" are both present so that the loose mode has two candidates for one member.
    const char* text = R"({"flag":true,"SMALL":3,"nested":{"name":"n"},"Text":"exact","text":"lower"})";
    Everything exact;
    engine::json::FromText(text, exact);
    EXPECT_FALSE(exact.Flag);
    EXPECT_EQ(exact.Small, 0);
    EXPECT_EQ(exact.Text, "exact");

    Everything loose;
    engine::json::FromText(text, loose, Match::CaseInsensitive);
    EXPECT_TRUE(loose.Flag);
    EXPECT_EQ(loose.Small, 3);
    // The loose mode reaches into nested records too: "name" inside "nested" is found.
    EXPECT_EQ(loose.Nested.Name, "n");
    EXPECT_EQ(loose.Text, "exact");  // an exact key wins over a case-folded one
}

TEST(Json, ScalarsSentAsTextAreRead) {
    Everything out;
    // -9007199254740993 is one step beyond 2^53 and has no exact double, so the text must be read
    // as an integer. The other way round, 3.0 is accepted for an unsigned member because it has no
    // fraction, and the number 15 becomes the text "15".
    engine::json::FromText(
        R"({"Flag":"True","Small":"12","Large":"-9007199254740993","Real":"2.5","Tint":"1","Text":15,"Unsigned":3.0})",
        out);
    EXPECT_TRUE(out.Flag);
    EXPECT_EQ(out.Small, 12);
    EXPECT_EQ(out.Large, -9007199254740993LL);
    EXPECT_EQ(out.Real, 2.5);
    EXPECT_EQ(out.Tint, Color::Green);
    EXPECT_EQ(out.Text, "15");
    EXPECT_EQ(out.Unsigned, 3u);
}

TEST(Json, ValuesThatDoNotFitNameTheirPath) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The limits are hit closely. 4294967296 is 2^32 and would wrap to 0 in 32 bits, 2147483648 is
    // one above the largest int, and 1e39 exceeds the largest float of about 3.4e38.
    // -9223372036854775809 is held as a double and rounds to exactly -2^63, which would seem to
    // fit, yet it must be refused.
    const Case cases[] = {
        {R"({"Small":"abc"})", "Small: expected a whole number, got text \"abc\""},
        {R"({"Small":1.5})", "Small: expected a whole number"},
        {R"({"Small":4294967296})", "Small: number 4294967296 is out of range"},
        {R"({"Unsigned":-1})", "Unsigned: number -1 is out of range"},
        // Unsigned values beyond a signed field's range fail instead of wrapping negative.
        {R"({"Small":18446744073709551615})", "Small: number 18446744073709551615 is out of range"},
        {R"({"Large":9223372036854775808})", "Large: number 9223372036854775808 is out of range"},
        {R"({"Small":2147483648})", "Small: number 2147483648 is out of range"},
        {R"({"Flag":"yes"})", "Flag: expected a flag"},
        {R"({"List":{"a":1}})", "List: expected a list, got object"},
        {R"({"Rows":[{"Level":1},{"Level":[]}]})", "Rows[1].Level: expected a number, got list"},
        {R"({"ByNumber":{"x":"y"}})", "ByNumber.x: key \"x\" is not a whole number"},
        {R"({"Nested":5})", "Nested: expected an object, got number"},
        {R"([1,2])", "expected an object, got list"},
        {R"({"Money":{"Number":"x"}})", "Money: "},  // a codec's own failure still names the member
        // Text that only looks like a number, and numbers a field cannot hold exactly.
        {R"({"Small":"+-5"})", "Small: expected a whole number, got text \"+-5\""},
        {R"({"Real":"+-5"})", "Real: expected a number, got text"},
        {R"({"Real":"nan"})", "Real: expected a number, got text \"nan\""},
        {R"({"Real":"inf"})", "Real: expected a number, got text \"inf\""},
        {R"({"Single":"-Infinity"})", "Single: expected a number, got text"},
        {R"({"Single":1e39})", "Single: number 1e+39 is out of range"},
        {R"({"Large":-9223372036854775809})", "Large: number -9.223372036854776e+18 is out of range"},
        {R"({"Large":9.3e18})", "Large: number 9.3e+18 is out of range"},
        {R"({"Unsigned":18446744073709551616})", "Unsigned: number 1.8446744073709552e+19 is out of range"},
    };
    for (const auto& c : cases) {
        // A new record for each case keeps values read before one failure out of the next case.
        Everything out;
        std::string error;
        EXPECT_FALSE(engine::json::TryFromText(c.text, out, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(Json, LenientReadingSkipsOnlyTheValuesThatDoNotFit) {
    Everything out;
    out.Small = 77;
    std::vector<engine::json::Skipped> skipped;
    // Good and bad values are mixed at several depths, to show that a bad one costs its own place
    // and not its neighbours: the first row keeps its name although its level is refused.
    engine::json::ReadLenient(
        engine::json::Parse(
            R"({"Flag":"maybe","Text":"kept","List":[1,"x",3],"Rows":[{"Name":"a","Level":"high"},{"Name":"b"}],)"
            R"("ByNumber":{"x":"y","2":"two"},"Nested":5,"Maybe":"no","Money":{"Number":"x"},"Real":"2.5"})"),
        out, skipped);
    EXPECT_FALSE(out.Flag);
    EXPECT_EQ(out.Small, 77) << "absent keys keep their value";
    EXPECT_EQ(out.Text, "kept");
    EXPECT_EQ(out.Real, 2.5);
    // The refused element becomes 0, so 3 stays at index 2.
    EXPECT_EQ(out.List, (std::vector<int>{1, 0, 3})) << "a bad element keeps its place";
    ASSERT_EQ(out.Rows.size(), 2u);
    EXPECT_EQ(out.Rows[0].Name, "a");
    EXPECT_EQ(out.Rows[0].Level, 0);
    EXPECT_EQ(out.Rows[1].Name, "b");
    // A key that is no number has no place in the map, so that entry is dropped while "2" is kept.
    EXPECT_EQ(out.ByNumber, (std::map<int, std::string>{{2, "two"}}));
    EXPECT_EQ(out.Nested, Inner{});
    EXPECT_FALSE(out.Maybe.has_value()) << "an optional that does not read stays empty";
    EXPECT_EQ(out.Money, Big{});

    std::vector<std::string> paths;
    for (const auto& s : skipped) {
        paths.push_back(s.path);
        // rfind with start 0 can match at the very front alone, so this tests for a prefix.
        EXPECT_EQ(s.message.rfind(s.path + ": ", 0), 0u) << "the message names the value: " << s.message;
    }
    // The reports follow the order of Fields and not of the text: "Maybe" comes second although
    // the text has it near the end, and "Rows" comes after "Nested".
    EXPECT_EQ(paths,
              (std::vector<std::string>{"Flag", "Maybe", "List[1]", "ByNumber.x", "Nested", "Rows[0].Level", "Money"}));

    // A value that is no record at all is passed over whole.
    Everything untouched = Sample();
    skipped.clear();
    engine::json::ReadLenient(Json::array({1, 2}), untouched, skipped);
    EXPECT_EQ(untouched, Sample());
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].path, "");
}

TEST(Json, MalformedTextIsAParseErrorWithPosition) {
    struct Case {
        std::string text;
        int line, column;
    };
    // Line and column count from 1 and point at the byte that cannot be accepted: in {"a":tru}
    // that is the closing brace, the ninth character. When the text ends too early, the position
    // is one past its end, so "[1,2" gives column 5. Texts with a NUL carry an explicit length,
    // because building a string from a plain literal would stop there.
    const Case cases[] = {
        {"{\"a\":tru}", 1, 9},
        {"{\n  \"a\": 1,\n  \"b\" 2\n}", 3, 7},
        {"", 1, 1},
        {"[1,2", 1, 5},
        {"\"\xff\"", 1, 2},
        // A NUL byte is no end of input: what follows it is not dropped.
        {std::string("[1]\0garbage", 11), 1, 4},
        {std::string("[1,\0 2]", 7), 1, 4},
        {std::string("\"a\0b\"", 5), 1, 3},
    };
    for (const auto& c : cases) {
        try {
            engine::json::Parse(c.text);
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const engine::json::ParseError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text << ": " << e.what();
            EXPECT_EQ(e.column(), c.column) << c.text << ": " << e.what();
            EXPECT_FALSE(e.reason().empty());
            EXPECT_NE(std::string(e.what()).find("JSON parse error at line"), std::string::npos);
        }
    }
    std::string error;
    EXPECT_FALSE(engine::json::TryParse("{,}", &error));
    EXPECT_NE(error.find("line 1, column 2"), std::string::npos) << error;
}

// Nesting beyond a fixed depth is a ParseError like other bad text. The limit lies somewhere from
// 100 levels, which still parse, to below 200000.
TEST(Json, HostileNestingIsRefusedNotCrashed) {
    std::string deep(200000, '[');
    EXPECT_THROW(engine::json::Parse(deep), engine::json::ParseError);
    std::string fine = std::string(100, '[') + std::string(100, ']');
    EXPECT_NO_THROW(engine::json::Parse(fine));
    // Brackets inside texts do not count.
    EXPECT_NO_THROW(engine::json::Parse("\"" + std::string(2000, '[') + "\""));
}

TEST(Json, DumpNeverThrowsOnBadUtf8) {
    // The literal is split because a hex escape takes in as many hex digits as follow, and "b"
    // would become part of "\xff".
    Json j = std::string(
        "a\xff"
        "b");
    EXPECT_NO_THROW(engine::json::Dump(j));
}

TEST(Json, FindByKey) {
    Json j = engine::json::Parse(R"({"Success":true,"maintenance":false})");
    EXPECT_NE(engine::json::Find(j, "Success"), nullptr);
    EXPECT_EQ(engine::json::Find(j, "Maintenance"), nullptr);
    ASSERT_NE(engine::json::Find(j, "Maintenance", Match::CaseInsensitive), nullptr);
    // A value that is not an object has no keys, so the lookup gives null and does not throw.
    EXPECT_EQ(engine::json::Find(Json::array(), "x"), nullptr);
}

}  // namespace

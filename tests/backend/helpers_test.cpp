// The backend's small helpers: the delayed buffer, the compressor, the flat JSON writer, text
// escaping and the reply records.
#include <gtest/gtest.h>

#include "backend/backend_compressor.h"
#include "backend/backend_responses.h"
#include "backend/delayed_buffer.h"
#include "backend/json_builder.h"
#include "engine/io/gzip.h"
#include "engine/io/json.h"

namespace {

using game::StringConvert;
using Strings = std::vector<std::string>;

// Trace: Push a, b, a flushes as {a, b}, a repeated key being held once. The flushed keys stay as
// the backup until ClearBackup confirms them.
TEST(DelayedBufferTest, KeysOfAFailedFlushComeBackOnceAfterTheNewOnes) {
    game::DelayedBuffer<std::string> buffer;
    EXPECT_TRUE(buffer.Flush().empty());
    EXPECT_FALSE(buffer.Any());
    buffer.Push("a");
    buffer.Push("b");
    buffer.Push("a");
    EXPECT_EQ(buffer.Flush(), (Strings{"a", "b"}));
    EXPECT_TRUE(buffer.Any()) << "the backup waits for the confirmation";
    buffer.Push("b");
    buffer.Push("c");
    // The unconfirmed {a, b} joins behind the new {b, c}. As b is already among the new keys, only
    // a is added, and this joined list becomes the next backup.
    EXPECT_EQ(buffer.Flush(), (Strings{"b", "c", "a"}));
    EXPECT_EQ(buffer.backup(), (Strings{"b", "c", "a"}));
    buffer.ClearBackup();
    EXPECT_FALSE(buffer.Any());
}

TEST(CompressorTest, RoundTripsPlainRepliesAndDamage) {
    game::BackendModuleGZipCompressor gz;
    const std::string text = "{\"Name\":\"\xC3\x84rger im B\xC3\xBCro \xE2\x80\x94 30 \xE2\x82\xAC\"}";
    const engine::Bytes packed = gz.Compress(text);
    EXPECT_TRUE(engine::gzip::IsGzip(packed));
    EXPECT_EQ(gz.Decompress(packed), text);
    // Empty text must survive as well: it packs to a real gzip stream, which the plain gzip reader
    // opens too, and comes back empty.
    EXPECT_EQ(gz.Decompress(gz.Compress("")), "");
    EXPECT_EQ(engine::gzip::Decompress(gz.Compress("")).value(), "") << "a valid, empty gzip stream";
    // Input that is not gzip passes through unchanged, so a server may answer packed or plain.
    EXPECT_EQ(gz.Decompress(engine::ToBytes("{\"Success\":true}")), "{\"Success\":true}");
    // The front half keeps the gzip header, so it still looks packed but cannot be unpacked to its
    // end.
    engine::Bytes cut(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2));
    EXPECT_EQ(gz.Decompress(cut), engine::ToString(cut)) << "damaged gzip comes back as it is";
    // A byte-order mark names the encoding of the content.
    EXPECT_EQ(gz.Decompress(gz.Compress("\xEF\xBB\xBF{}")), "{}");
    // The length 8 is given because the text holds zero bytes at which a C string would end. FF FE
    // marks little-endian UTF-16, so the pair E4 00 becomes the UTF-8 bytes C3 A4, and the mark
    // itself is dropped.
    EXPECT_EQ(gz.Decompress(gz.Compress(std::string("\xFF\xFE{\0\xE4\0}\0", 8))), "{\xC3\xA4}");

    game::CompressTask task = gz.CompressAsync(text);
    engine::Bytes async = task.Take();
    EXPECT_EQ(gz.Decompress(async), text);
    // The limit counts unpacked bytes and is inclusive: exactly text.size() passes, one byte less
    // gives no value.
    EXPECT_EQ(gz.DecompressBounded(packed, text.size()).value(), text);
    EXPECT_FALSE(gz.DecompressBounded(packed, text.size() - 1));
    // Plain input is held to the limit too, here 100 bytes against 99.
    EXPECT_FALSE(gz.DecompressBounded(engine::ToBytes(std::string(100, 'x')), 99));
}

TEST(JsonBuilderTest, WritesEveryScalarAsTextAndInsertsJsonRaw) {
    game::JsonBuilder b;
    b.AppendValue("a", 1);
    b.AppendJson("b", "[1]");
    EXPECT_EQ(b.Close(), R"({"a":"1","b":[1]})");
    EXPECT_EQ(b.Close(), R"({"a":"1","b":[1]})") << "a second Close gives the same text";
    // Close ends the object for good, so a later append throws instead of writing behind the
    // closing brace.
    EXPECT_THROW(b.AppendValue("c", 2), std::logic_error);

    game::JsonBuilder c(64);
    c.AppendValue("savegameOverwritten", false)
        .AppendValue("quitSave", "1")
        .AppendValue("custom_1", std::int64_t{-7})
        .AppendValue("none", std::optional<int>{});
    // Numbers and flags are quoted, a flag is spelled with a capital letter, and an empty optional
    // gives "" rather than null or a missing key.
    EXPECT_EQ(c.Close(), R"({"savegameOverwritten":"False","quitSave":"1","custom_1":"-7","none":""})");
}

struct EscapeCase {
    const char* name;
    std::string in, out;
    /// A lone surrogate has no UTF-8 form; a strict reader refuses its escape.
    bool strictJson = true;
    friend void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, EscapesWhatJsonCannotHoldAndKeepsTheRest) {
    EXPECT_EQ(StringConvert::EscapeString(GetParam().in), GetParam().out);
    // Whatever went in, the result is a valid JSON string body.
    if (GetParam().strictJson) {
        // The escaped text is put between quotes and parsed, which catches a missed quote,
        // backslash or control character even where the expected text of a case is wrong.
        EXPECT_TRUE(engine::json::TryParse("\"" + StringConvert::EscapeString(GetParam().in) + "\""));
    }
}

// In "</script>a/b" only the first slash is escaped, since only that one follows a less-than sign.
// The bytes ED A0 80 encode the lone surrogate D800 and become its escape, while FF can never
// occur in UTF-8 and becomes the replacement character.
INSTANTIATE_TEST_SUITE_P(
    Texts, EscapeTest,
    ::testing::Values(EscapeCase{"OrdinaryIdUnchanged", "5f3c9a1e-7b2d", "5f3c9a1e-7b2d"},
                      EscapeCase{"QuoteBackslashTab", "a\"b\\c\td", "a\\\"b\\\\c\\td"},
                      EscapeCase{"SlashOnlyAfterLessThan", "</script>a/b", "<\\/script>a/b"},
                      EscapeCase{"ControlCharacters", std::string("\b\f\n\r\x01\x1f", 6), "\\b\\f\\n\\r\\u0001\\u001f"},
                      EscapeCase{"LineAndParagraphSeparators",
                                 "a\xE2\x80\xA8"
                                 "b\xE2\x80\xA9",
                                 "a\\u2028b\\u2029"},
                      EscapeCase{"NonAsciiKept", "B\xC3\xBCro \xF0\x9F\x8F\xA2", "B\xC3\xBCro \xF0\x9F\x8F\xA2"},
                      EscapeCase{"LoneSurrogate", "x\xED\xA0\x80y", "x\\ud800y", false},
                      EscapeCase{"InvalidByte", "x\xFFy", "x\\ufffdy"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

TEST(ReplyRecordTest, ReadIgnoringLetterCaseAndOnlyFromObjects) {
    game::ErrorResponse error;
    ASSERT_TRUE(game::ReadServerReply(
        R"({"error":{"message":"taken","intcode":29,"FORM_ERRORS":{"username":["too short","in use"]}},"x":1})",
        error));
    EXPECT_EQ(error.Error.Message, "taken");
    EXPECT_EQ(error.Error.IntCode, 29);
    // The form errors are joined one per line, each with its own line end, and the field name
    // "username" is left out.
    EXPECT_EQ(error.Error.Form_Errors.ToString(), "too short\nin use\n");

    game::BaseResponse base;
    ASSERT_TRUE(game::ReadServerReply(
        R"({"success":"True","MAINTENANCE":false,"notifications":[{"nid":"n1","type":"support_is_active","data":{"a":1}}]})",
        base));
    // The flag arrived as the text "True", so a boolean is read from text as well.
    EXPECT_TRUE(base.Success);
    // An assertion rather than an expectation, because the next lines index the list.
    ASSERT_EQ(base.Notifications.size(), 1u);
    EXPECT_EQ(base.Notifications[0].Id, "n1");
    EXPECT_EQ(base.Notifications[0].Data["a"], 1);
    for (const char* notAnObject : {"null", "[]", "\"ok\"", "<html>", ""}) {
        game::BaseResponse r;
        EXPECT_FALSE(game::ReadServerReply(notAnObject, r)) << notAnObject;
    }
}

}  // namespace

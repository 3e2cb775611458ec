/*
 * Checks digests, their hex spellings and Base64 against fixed expected texts. Digest functions
 * return raw bytes, which the hex functions then spell out, while HexDigest does both steps in one
 * call. Base64 is tested in both directions, and input that cannot be decoded must give an empty
 * result together with an error text.
 */
#include "engine/io/hash.h"

#include <gtest/gtest.h>

namespace {

using engine::hash::Algorithm;

TEST(Hash, StandardVectors) {
    struct Case {
        Algorithm algorithm;
        std::string input;
        const char* hex;
    };
    const std::string million(1000000, 'a');
    // Lengths matter as much as content. The 56-byte SHA-1 input leaves no room in its 64-byte
    // block for the padding byte and the 8-byte length (56 + 1 + 8 = 65), so padding spills into a
    // second block. The million letters fill 15625 blocks exactly.
    const Case cases[] = {
        {Algorithm::MD5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {Algorithm::MD5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {Algorithm::MD5, "The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {Algorithm::SHA1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {Algorithm::SHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {Algorithm::SHA1, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {Algorithm::SHA1, million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {Algorithm::SHA256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {Algorithm::SHA256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {Algorithm::SHA512, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454"
         "d4423643ce80e"
         "2a9ac94fa54ca49f"},
        // UTF-8 text is hashed as its bytes.
        {Algorithm::MD5, "h\xc3\xa9llo", "be50e8478cf24ff3595bc7307fb91b50"},
    };
    for (const auto& c : cases) {
        // The label is cut to 20 characters so that a failure does not print the million-letter
        // input.
        EXPECT_EQ(engine::hash::HexDigest(c.algorithm, c.input), c.hex) << c.input.substr(0, 20);
    }
    EXPECT_EQ(engine::hash::Sha256("abc").size(), 32u);
    EXPECT_EQ(engine::hash::Sha512("").size(), 64u);
}

TEST(Hash, HexForms) {
    // 0x00 and 0x0a show that a byte below 16 keeps its leading zero.
    const engine::Bytes bytes{0x00, 0x0a, 0xff, 0x10};
    EXPECT_EQ(engine::hash::Hex(bytes), "000aff10");
    EXPECT_EQ(engine::hash::HexUpper(bytes), "000AFF10");
    EXPECT_EQ(engine::hash::HexDashed(bytes), "00-0A-FF-10");
    EXPECT_EQ(engine::hash::HexDashed({}), "");
    // The save-integrity form: 20 SHA-1 bytes as 59 characters.
    std::string dashed = engine::hash::HexDashed(engine::hash::Sha1("abc"));
    EXPECT_EQ(dashed, "A9-99-3E-36-47-06-81-6A-BA-3E-25-71-78-50-C2-6C-9C-D0-D8-9D");
    EXPECT_EQ(dashed.size(), 59u);
}

TEST(Base64, RoundTripsTheStandardVectors) {
    // The explicit length 3 keeps the NUL byte in the text. Its bits 00 ff fe split into 0, 15, 63
    // and 62, which gives "AP/+" and so covers both symbols of the alphabet.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
        {"user:pa\xc3\x9f", "dXNlcjpwYcOf"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(engine::hash::Base64Encode(plain), encoded);
        auto back = engine::hash::Base64Decode(encoded);
        ASSERT_TRUE(back) << encoded;
        EXPECT_EQ(engine::ToString(*back), plain);
    }
    // Line breaks inside the encoded text are skipped, as wrapped Base64 has them.
    EXPECT_EQ(engine::ToString(engine::hash::Base64Decode("Zm9v\r\nYmFy").value()), "foobar");
}

TEST(Base64, RefusesWhatIsNotBase64) {
    // In turn: padding missing twice, a foreign character, a lone digit whose 6 bits make no byte,
    // data after padding, padding inside a group, and bytes outside ASCII.
    for (const char* bad : {"Zg", "Zm9", "Zm9v!", "Z===", "Zg==Zg==", "Zm=v", "eyJ\xc3\xa9"}) {
        std::string error;
        EXPECT_FALSE(engine::hash::Base64Decode(bad, &error)) << bad;
        EXPECT_NE(error.find("invalid Base64"), std::string::npos);
    }
}

}  // namespace

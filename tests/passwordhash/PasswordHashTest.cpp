/*
 * Tests HashPassword, IsHashedForm and CheckPassword by their results alone. Fixed keys for known
 * passwords pin the stored form (tag, count, salt and key joined by colons). Texts that only
 * resemble this form have to be treated as plain passwords, and fresh hashes are fed back into the
 * check. The cases share nothing but constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "passwordhash/PasswordHash.h"

namespace {

// PBKDF2-HMAC-SHA256 outputs worked out by a separate, hand-written
// implementation that first reproduced the vectors of RFC 7914, section 11
// ("passwd"/"salt"/1 and "Password"/"NaCl"/80000). The stored form holds a
// 16-byte salt, so those vectors' passwords and counts are used here with
// the salt 00 01 .. 0f.
const std::string kSalt = "000102030405060708090a0b0c0d0e0f";

// Joins the fields without checking them, so the malformed cases can pass in a short salt or a
// count of 0 and spoil just that field.
std::string Stored(int count, const std::string& salt, const std::string& key) {
    return "PBKDF2-SHA256:" + std::to_string(count) + ":" + salt + ":" + key;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

struct Vector {
    const char* name;
    std::string password;
    int count;
    std::string key;
};

// In the last password an escape such as \xA4 ends because the s after it is no hex digit; a
// letter from a to f there would be read as part of the escape.
const std::vector<Vector> kVectors = {
    {.name = "rfc7914 passwd, 1 iteration",
     .password = "passwd",
     .count = 1,
     .key = "ea9590c466521904aacbdab71a1144c401211c8698556d40a1847a4037192c41"},
    {.name = "rfc7914 Password, 80000 iterations",
     .password = "Password",
     .count = 80000,
     .key = "dcbc5570822a10a88ae3e18f15e9a33638affc01ad3e83d8eda6de0b8b14b24f"},
    {.name = "the empty text",
     .password = "",
     .count = 1,
     .key = "c6b7413bebb763bda962e5d94e24327e07d4daa9e97c14ea4126ba4b7ccb0d16"},
    {.name = "UTF-8 letters and a blank",
     .password = "p\xC3\xA4ss w\xC3\xB6rd",
     .count = 2,
     .key = "80aa5aa93567d1ca82e81bf00648d9dbd6f194cef8cd03427a23104cb472d5b7"},
};

TEST(CheckPassword, AcceptsKnownVectorsInLowerAndUpperCaseHex) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.name);
        std::string lower = Stored(v.count, kSalt, v.key);
        for (const std::string& stored : {lower, Upper(lower)}) {
            EXPECT_TRUE(IsHashedForm(stored));
            EXPECT_TRUE(CheckPassword(v.password, stored));
            EXPECT_FALSE(CheckPassword(v.password + "x", stored));
        }
        // The same key under another count or salt belongs to another text.
        EXPECT_FALSE(CheckPassword(v.password, Stored(v.count + 1, kSalt, v.key)));
        // Turns the first salt byte from 00 into f0 and keeps the 32 digits, so the form stays
        // well made and the refusal has to come from the key.
        EXPECT_FALSE(CheckPassword(v.password, Stored(v.count, "f" + kSalt.substr(1), v.key)));
        // A stored key one bit off in its first or its last byte: every
        // byte of the key takes part in the comparison.
        for (size_t digit : {size_t{1}, v.key.size() - 1}) {
            std::string key = v.key;
            // A 0 becomes 1 and any other digit 0, so the key always differs: in the first vector,
            // digit 1 turns ea into e0 and digit 63 turns 41 into 40.
            key[digit] = key[digit] == '0' ? '1' : '0';
            EXPECT_FALSE(CheckPassword(v.password, Stored(v.count, kSalt, key))) << key;
        }
    }
}

TEST(CheckPassword, MalformedTagsCountAsPlainText) {
    // Right in length and all hex, so the defect named in each case is the one thing that keeps
    // the text from being a hashed form.
    const std::string key(64, 'a');
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"tag in lower case", "pbkdf2-sha256:1:" + kSalt + ":" + key},
        {"count 0", Stored(0, kSalt, key)},
        {"count of 8 digits", Stored(10000000, kSalt, key)},
        {"signed count", "PBKDF2-SHA256:+1:" + kSalt + ":" + key},
        {"empty count", "PBKDF2-SHA256::" + kSalt + ":" + key},
        {"salt of 31 digits", Stored(1, kSalt.substr(1), key)},
        {"salt of 33 digits", Stored(1, kSalt + "0", key)},
        {"salt not hex", Stored(1, "g" + kSalt.substr(1), key)},
        {"key of 63 digits", Stored(1, kSalt, key.substr(1))},
        {"key with a blank", Stored(1, kSalt, " " + key.substr(1))},
        {"five fields", Stored(1, kSalt, key) + ":"},
        {"three fields", "PBKDF2-SHA256:1:" + kSalt + key},
        {"leading blank", " " + Stored(1, kSalt, key)},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsHashedForm(text));
        // Read as a plain password, such a text matches itself. Taken for a hash, it would have to
        // hash to its own key, and the check would fail.
        EXPECT_TRUE(CheckPassword(text, text));
        EXPECT_FALSE(CheckPassword("", text));
    }
}

TEST(CheckPassword, RefusesCaseAndBlankDifferencesInBothForms) {
    const std::string password = "Secret word";
    for (const std::string& stored : {password, HashPassword(password)}) {
        SCOPED_TRACE(stored);
        EXPECT_TRUE(CheckPassword(password, stored));
        for (const char* typed : {"secret word", "SECRET WORD", " Secret word", "Secret word ",
                                  "Secretword", "Secret  word", ""}) {
            SCOPED_TRACE(typed);
            EXPECT_FALSE(CheckPassword(typed, stored));
        }
    }
}

TEST(HashPassword, EmptyPasswordStaysEmptyAndMatchesOnlyEmptyText) {
    EXPECT_EQ(HashPassword(""), "");
    EXPECT_TRUE(CheckPassword("", ""));
    EXPECT_FALSE(CheckPassword(" ", ""));
    EXPECT_FALSE(CheckPassword("a", ""));
}

TEST(HashPassword, EachHashHasItsOwnSaltAndBothAccept) {
    std::string first = HashPassword("hunter2");
    std::string second = HashPassword("hunter2");
    EXPECT_NE(first, second);
    for (const std::string& stored : {first, second}) {
        SCOPED_TRACE(stored);
        EXPECT_TRUE(IsHashedForm(stored));
        // regex_match has to cover the whole text, so nothing may follow the key. The count is
        // spelled out: a new iteration count in HashPassword needs a change here too.
        EXPECT_TRUE(std::regex_match(stored,
                                     std::regex("PBKDF2-SHA256:600000:[0-9a-f]{32}:[0-9a-f]{64}")));
        EXPECT_TRUE(CheckPassword("hunter2", stored));
        EXPECT_FALSE(CheckPassword("hunter3", stored));
    }
}

}  // namespace

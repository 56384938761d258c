/*
 * Tests the limits of ParseJson on generated text: how deep arrays and objects may nest, and how
 * ill-formed UTF-8 and numbers too large for a double are refused. Two builders make the nested
 * texts, and errorOf turns each parse into a message, so one table can hold accepted and refused
 * inputs alike. Some accepted texts are then read back to check their values.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/data/DataJson.h"

namespace wr::data {
namespace {

// nestedArrays(2, "7") gives [[7]]; with nothing inside, the innermost array is empty, which is
// still valid JSON.
std::string nestedArrays(size_t depth, const std::string& inside = "") {
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

// A member needs a value, so the innermost one holds 1: depth 2 gives {"a":{"a":1}}.
std::string nestedObjects(size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += "{\"a\":";
    text += "1";
    return text + std::string(depth, '}');
}

// The parse error of a text, or "" when it parses.
std::string errorOf(const std::string& text) {
    // Only DataError is caught, so an exception of another type escapes and fails the test.
    try {
        ParseJson(text);
    } catch (const DataError& e) {
        EXPECT_TRUE(e.Path.empty());
        return e.Message;
    }
    return "";
}

TEST(ParseJsonTest, NestingBeyondTheLimitIsRefusedAndTheLimitItselfReads) {
    struct Case {
        const char* Name;
        std::string Text;
        bool Refused;
    };
    const Case cases[] = {
        {"arrays at the limit", nestedArrays(MaxJsonDepth), false},
        {"objects at the limit", nestedObjects(MaxJsonDepth), false},
        {"arrays one beyond", nestedArrays(MaxJsonDepth + 1), true},
        {"objects one beyond", nestedObjects(MaxJsonDepth + 1), true},
        {"mixed, one beyond", "{\"a\":" + nestedArrays(MaxJsonDepth) + "}", true},
        {"a deep member before a flat one", "{\"x\":" + nestedArrays(100000) + ",\"b\":1}", true},
        {"deep, then broken", nestedArrays(100000).substr(0, 150000), true},
        {"brackets inside texts do not count", "[\"" + nestedArrays(100000) + "\"]", false},
        {"many levels side by side", "[" + std::string(1000, ' ') + "[[1]],[[2]],[[3]]]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string error = errorOf(c.Text);
        if (c.Refused)
            EXPECT_EQ(error, "arrays and objects are nested deeper than 512 levels");
        else
            EXPECT_EQ(error, "");
    }
    // What parses is whole: the value at the deepest level is there.
    const Json deepest = ParseJson(nestedArrays(MaxJsonDepth, "7"));
    // The outermost array is level 1, so with a limit of 512 it takes 511 steps inward to reach
    // the innermost array, whose only element is the 7.
    const Json* at = &deepest;
    for (size_t i = 1; i < MaxJsonDepth; ++i)
        at = &(*at)[0];
    EXPECT_EQ((*at)[0], 7);
}

TEST(ParseJsonTest, BadBytesAndNumbersBeyondADoubleAreParseErrors) {
    struct Case {
        std::string Text;
        const char* Error;
    };
    const Case cases[] = {
        {"{\"name\": \"a\xff\"}", "ill-formed UTF-8 byte"},
        {"{\"name\xc3\": 1}", "ill-formed UTF-8 byte"},
        {"{\"count\": 1e999}", "number overflow parsing '1e999'"},
        {"[-1e400]", "number overflow parsing '-1e400'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // The table holds just the telling part of each message, hence the substring search; an
        // empty result, meaning that the text parsed, fails it too.
        EXPECT_NE(errorOf(c.Text).find(c.Error), std::string::npos) << errorOf(c.Text);
    }
    // Large but finite numbers, and the smallest ones, read as they are.
    const Json j = ParseJson(R"({"big": 1e308, "tiny": 1e-400, "whole": 18446744073709551615})");
    EXPECT_EQ(j["big"].get<double>(), 1e308);
    EXPECT_EQ(j["tiny"].get<double>(), 0.0);
    EXPECT_EQ(j["whole"].get<uint64_t>(), 18446744073709551615u);
}

} // namespace
} // namespace wr::data

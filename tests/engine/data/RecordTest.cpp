/*
 * Checks field tables that tie struct members to JSON keys. The from_json and to_json hooks send
 * the JSON library's conversions through ReadFields and WriteFields, so a nested struct, list
 * element or optional goes through its own table in turn. Errors gather the path on the way out,
 * which the second test compares as text.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/InsertionOrderedMap.h"
#include "engine/data/Record.h"

namespace wr::data {
namespace {

struct Part {
    int16_t Count = 3;
    std::string Label = "none";
};

struct Assembly : Part {
    std::vector<Part> Parts;
    InsertionOrderedMap<int32_t> Stock;
    std::optional<Part> Spare;
    float Weight = 0;
};

struct Tuning {
    float Speed = 0;
    bool Fast = false;
};

constexpr auto partFields =
    Fields<Part>("Part", Member("Count", &Part::Count), Member("Label", &Part::Label));
// The base comes first, so the inherited Count and Label are written before the struct's own
// members. This table has no name of its own; a value that is not an object is reported under the
// name Part.
constexpr auto assemblyFields = Fields<Assembly>(
    nullptr, Base<Part>(), Member("Parts", &Assembly::Parts), Member("Stock", &Assembly::Stock),
    Member("Spare", &Assembly::Spare), Member("Weight", &Assembly::Weight));
// Unlike Member, Required refuses an absent or null key instead of keeping the default.
constexpr auto tuningFields =
    Fields<Tuning>("Tuning", Required("Speed", &Tuning::Speed), Required("Fast", &Tuning::Fast));

// The JSON library finds these hooks by argument-dependent lookup, so they must stay in the
// namespace of the struct they convert.
void from_json(const Json& j, Part& part) {
    ReadFields(j, part, partFields);
}
void to_json(Json& j, const Part& part) {
    j = WriteFields(part, partFields);
}
void from_json(const Json& j, Assembly& assembly) {
    ReadFields(j, assembly, assemblyFields);
}
void to_json(Json& j, const Assembly& assembly) {
    j = WriteFields(assembly, assemblyFields);
}

// The error a text gives when read as T.
template <class T>
std::string errorOf(const char* text) {
    // Only a DataError becomes text; another exception escapes and fails the calling test. An
    // empty result means the read succeeded.
    try {
        T value = Json::parse(text).get<T>();
        (void)value;
    } catch (const DataError& e) {
        return e.what();
    }
    return "";
}

TEST(RecordTest, ReadsMembersInAnyOrderKeepingDefaultsAndWritesThemInTableOrder) {
    const auto assembly = Json::parse(R"({"Weight": 2.5, "Spare": {"Label": "bolt"}, "Unknown": [1],
        "Stock": {"b": 2, "a": 1}, "Parts": [{"Count": 7, "Label": null}, {}], "Label": "frame"})")
                              .get<Assembly>();
    EXPECT_EQ(assembly.Count, 3) << "an absent member keeps the default";
    EXPECT_EQ(assembly.Label, "frame");
    ASSERT_EQ(assembly.Parts.size(), 2u);
    EXPECT_EQ(assembly.Parts[0].Count, 7);
    EXPECT_EQ(assembly.Parts[0].Label, "none") << "a null member keeps the default";
    ASSERT_TRUE(assembly.Spare);
    EXPECT_EQ(assembly.Spare->Label, "bolt");
    EXPECT_EQ(assembly.Weight, 2.5f);

    // Stock keeps b before a, as it was read, and the defaults of absent members are written out
    // in full.
    EXPECT_EQ(Json(assembly).dump(),
              R"({"Count":3,"Label":"frame","Parts":[{"Count":7,"Label":"none"},{"Count":3,"Label":"none"}],)"
              R"("Stock":{"b":2,"a":1},"Spare":{"Count":3,"Label":"bolt"},"Weight":2.5})");
    Assembly empty;
    // An empty optional is written as null rather than left out.
    EXPECT_EQ(Json(empty).dump(),
              R"({"Count":3,"Label":"none","Parts":[],"Stock":{},"Spare":null,"Weight":0.0})");
    EXPECT_EQ(Json(Json(assembly).get<Assembly>()), Json(assembly)) << "what is written reads back the same";
}

TEST(RecordTest, ErrorsNameTheMemberPath) {
    // 40000 is above the 16-bit maximum of 32767, and the index in the path counts from zero.
    EXPECT_EQ(errorOf<Assembly>(R"({"Parts": [{}, {"Count": 40000}]})"),
              "Parts[1].Count: 40000 does not fit a 16-bit integer");
    // Finding the text at position 0 makes this a prefix check, leaving the rest of the message
    // free.
    EXPECT_EQ(errorOf<Assembly>(R"({"Stock": {"a": 1, "b": "two"}})").rfind("Stock.b: ", 0), 0u);
    EXPECT_EQ(errorOf<Assembly>(R"({"Stock": []})"), "Stock: must be a JSON object, not array");
    EXPECT_EQ(errorOf<Assembly>(R"({"Spare": 4})"), "Spare: Part must be a JSON object, not number");
    EXPECT_EQ(errorOf<Assembly>("[]"), "Part must be a JSON object, not array")
        << "the base checks the object";

    Tuning tuning;
    EXPECT_NO_THROW(ReadFields(Json::parse(R"({"Fast": true, "Speed": 4})"), tuning, tuningFields));
    EXPECT_EQ(tuning.Speed, 4);
    EXPECT_TRUE(tuning.Fast);
    for (const char* text : {R"({"Speed": 4})", R"({"Speed": 4, "Fast": null})"}) {
        try {
            // The earlier read left Fast true in this same object, yet that value does not stand
            // in for the missing key.
            ReadFields(Json::parse(text), tuning, tuningFields);
            ADD_FAILURE() << text;
        } catch (const DataError& e) {
            EXPECT_STREQ(e.what(), "Fast: is missing") << text;
        }
    }
    EXPECT_TRUE(tuningFields.Has("Speed"));
    EXPECT_FALSE(tuningFields.Has("speed"));
}

} // namespace
} // namespace wr::data

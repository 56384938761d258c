/*
 * Checks that an enumeration survives the trip through JSON by a compile-time table of values and
 * names. Reading takes a listed name or any whole number that fits the underlying type; writing
 * gives the integer unless the table was built with EnumForm::Name. Both tables list the same
 * entries, so their outputs differ by that choice alone.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/EnumCodec.h"

namespace wr::data {
namespace {

// The gaps and the 8-bit base serve the cases below: 7 fits the type without being listed, while
// 300 is above its largest value, 127.
enum class Shade : int8_t { Dark = 0, Light = 2 };

constexpr EnumCodec<Shade, 2> shades{"Shade", {{{Shade::Dark, "Dark"}, {Shade::Light, "Light"}}}};
constexpr EnumCodec<Shade, 2> shadesByName{
    "Shade", {{{Shade::Dark, "Dark"}, {Shade::Light, "Light"}}}, EnumForm::Name};

TEST(EnumCodecTest, ReadsANameOrAnIntegerAndKeepsIntegersOutsideTheList) {
    EXPECT_EQ(shades.Read(Json("Light")), Shade::Light);
    EXPECT_EQ(shades.Read(Json(0)), Shade::Dark);
    // A floating-point JSON number counts as an integer when it is whole; 1.5 is refused below.
    EXPECT_EQ(shades.Read(Json(2.0)), Shade::Light);
    EXPECT_EQ(shades.Read(Json(7)), Shade(7)) << "an integer outside the list matches nothing but is kept";
    EXPECT_STREQ(shades.ToString(Shade(7)), "unknown");
    EXPECT_EQ(shades.NameOf(Shade(7)), nullptr);
    EXPECT_STREQ(shades.ToString(Shade::Light), "Light");
    EXPECT_EQ(shades.FromName("Dark"), Shade::Dark);
    EXPECT_EQ(shades.FromName("dark"), std::nullopt);
}

TEST(EnumCodecTest, RejectsUnknownNamesOtherKindsAndIntegersBeyondTheType) {
    struct Case {
        Json Value;
        std::string Message;
    } cases[] = {
        {Json("Dim"), "\"Dim\" is no Shade"},
        {Json(true), "Shade must be a name or an integer, not boolean"},
        {Json::array(), "Shade must be a name or an integer, not array"},
        {Json(300), "300 does not fit a 8-bit integer"},
        {Json(1.5), "1.5 is not a whole number"},
    };
    for (const Case& c : cases) {
        try {
            shades.Read(c.Value);
            // Reached only if Read did not throw, so that a wrongly accepted value cannot pass
            // unnoticed.
            ADD_FAILURE() << c.Value.dump() << " was read";
        } catch (const DataError& e) {
            EXPECT_EQ(e.Path, "");
            EXPECT_EQ(e.Message, c.Message);
        }
    }
}

TEST(EnumCodecTest, WritesTheIntegerOrTheNameAsTheEnumerationChooses) {
    EXPECT_EQ(shades.Write(Shade::Light).dump(), "2");
    EXPECT_EQ(shadesByName.Write(Shade::Light).dump(), "\"Light\"");
    EXPECT_EQ(shadesByName.Write(Shade(5)).dump(), "5") << "a value without a name stays readable";
    EXPECT_EQ(shadesByName.Read(shadesByName.Write(Shade::Dark)), Shade::Dark);
}

} // namespace
} // namespace wr::data

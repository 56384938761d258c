/*
 * Feeds touches to the static Input class and reads them back, checking that order and fields
 * survive, that each SetTouches call replaces the previous set, and that a new World starts with
 * none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Input.h"
#include "engine/World.h"

namespace wr {
namespace {

TEST(InputTest, TouchesOfTheFrameAreKeptInOrderUntilReplacedAndGoWithTheWorld) {
    World world;
    EXPECT_EQ(Input::TouchCount(), 0);
    const std::vector<Touch> frame = {{3, TouchPhase::Began, 2, {10, 20}},
                                      {5, TouchPhase::Moved, 1, {30, 40}}};
    Input::SetTouches(frame);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::Touches()[0].FingerId, 3);
    EXPECT_EQ(Input::Touches()[0].TapCount, 2);
    EXPECT_EQ(Input::Touches()[1].Phase, TouchPhase::Moved);
    EXPECT_EQ(Input::Touches()[1].Position, glm::vec2(30, 40));
    // A pointer and a count pass just the second touch, so finger 3 has to disappear.
    Input::SetTouches({&frame[1], 1});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].FingerId, 5);

    World next;
    EXPECT_EQ(Input::TouchCount(), 0) << "a new world starts with no touches";
}

} // namespace
} // namespace wr

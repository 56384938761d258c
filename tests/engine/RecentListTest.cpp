#include <gtest/gtest.h>

#include <string>

#include "engine/RecentList.h"

namespace wr {
namespace {

TEST(RecentList, KeepsTheLatestEntriesInOrderWithinItsCapacityForAnyNumberOfAdds) {
    RecentList<std::string, 8> list;
    for (int i = 0; i < 1000; ++i) {
        list.Add(std::to_string(i));
        ASSERT_LE(list.Entries().size(), 8u);
        ASSERT_EQ(list.Entries().back(), std::to_string(i));
    }
    EXPECT_EQ(list.Total(), 1000);
    // The kept entries are the last ones added, oldest first, without gaps.
    const auto& kept = list.Entries();
    for (size_t i = 1; i < kept.size(); ++i)
        EXPECT_EQ(std::stoi(kept[i]), std::stoi(kept[i - 1]) + 1);
    EXPECT_GE(kept.size(), 4u) << "at least half of the capacity stays after a trim";
}

} // namespace
} // namespace wr

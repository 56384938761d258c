#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/Sounds.h"

namespace wr {
namespace {

int peak(const AudioClip& clip) {
    int p = 0;
    for (int16_t s : clip.Samples)
        p = std::max(p, std::abs(int(s)));
    return p;
}

TEST(Sounds, EveryClipIsAudibleAndShared) {
    struct Case {
        std::shared_ptr<const AudioClip> (*Make)();
        float MinSeconds, MaxSeconds;
    };
    const std::vector<Case> cases = {
        {Sounds::Engine, 0.5f, 2},        {Sounds::Crash, 0.5f, 2},        {Sounds::Skid, 0.1f, 1},
        {Sounds::NitroStart, 0.2f, 1.5f}, {Sounds::NitroLoop, 0.5f, 2},    {Sounds::Click, 0.01f, 0.2f},
        {Sounds::Coin, 0.1f, 0.5f},       {Sounds::PowerUp, 0.1f, 1},      {Sounds::Purchase, 0.2f, 1},
        {Sounds::Error, 0.1f, 1},         {Sounds::ChestOpen, 0.3f, 1.5f}, {Sounds::Music, 15, 17},
    };
    for (const Case& c : cases) {
        auto clip = c.Make();
        ASSERT_TRUE(clip);
        SCOPED_TRACE(clip->Name);
        EXPECT_EQ(clip, c.Make()) << "built once";
        EXPECT_GE(clip->Length, c.MinSeconds);
        EXPECT_LE(clip->Length, c.MaxSeconds);
        EXPECT_GT(peak(*clip), 3000) << "audible";
        EXPECT_LT(peak(*clip), 32768);
    }
}

TEST(Sounds, LoopsJoinWithoutAClick) {
    for (auto clip : {Sounds::Engine(), Sounds::NitroLoop(), Sounds::Music()}) {
        SCOPED_TRACE(clip->Name);
        const int jump = std::abs(int(clip->Samples.back()) - int(clip->Samples.front()));
        EXPECT_LT(jump, 2500);
    }
}

} // namespace
} // namespace wr

#include "content/Content.h"

#include "content/CarTemplate.h"
#include "content/GameScene.h"
#include "content/InitializationScene.h"
#include "content/TrackContent.h"
#include "content/TubeSegmentTemplate.h"

namespace wr {

void RegisterContent() {
    content::RegisterTubeSegmentTemplate();
    content::RegisterObstacleTemplates();
    content::RegisterBonusTemplates();
    content::RegisterCarTemplates();
    content::RegisterGameScene();
    content::RegisterInitializationScene();
}

} // namespace wr

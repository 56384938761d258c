#include "content/Content.h"

#include "content/CarTemplate.h"
#include "content/GameScene.h"
#include "content/InitializationScene.h"
#include "content/PreloadScene.h"
#include "content/PresentationAssets.h"
#include "content/TrackContent.h"
#include "content/TubeSegmentTemplate.h"

namespace wr {

void RegisterContent() {
    // The look and the sound: a broken asset stops the start here, before anything is built from it.
    content::RequirePresentationAssets();
    content::RegisterTubeSegmentTemplate();
    content::RegisterObstacleTemplates();
    content::RegisterBonusTemplates();
    content::RegisterGameScene();
    content::RegisterInitializationScene();
    content::RegisterPreloadScene();
    // The car templates follow the catalogue, which is read only once the configuration is known sound.
    if (content::CheckStartupConfiguration())
        content::RegisterCarTemplates();
}

const char* FirstScene() {
    return content::PreloadSceneName;
}

} // namespace wr

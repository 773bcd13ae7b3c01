// Camera offsets by camera name in the save-file store.
#include <gtest/gtest.h>

#include "levels/SaveData.h"
#include "platform/storage/StorageSystem.h"
#include "platform/storage/TempDir.h"

using namespace platform;
using Game::Scripts::SaveData;

namespace {

// Writes a camera offset through one World and reads it back through a second one opened on the
// same directory; the end of the inner block destroys the first World and so plays the part of the
// restart.
TEST(SaveData, AnUnsavedCameraReadsZeroAndASavedOneSurvivesARestart) {
    // Declared outside the inner block so that the directory outlives the first World.
    storage_test::TempDir dir;
    {
        World world;
        world.System<StorageSystem>().Open(dir.Path());
        SaveData* data = SaveData::Instance();
        EXPECT_EQ(data->GetCameraOffset("Never saved"), (Vector3{0, 0, 0}));
        data->SetCameraOffset("Runner Camera", {0, 2.5f, -6});
        data->SetCameraOffset("Runner Camera", {0, 3, -6});  // replaces
    }
    World world;
    world.System<StorageSystem>().Open(dir.Path());
    EXPECT_EQ(SaveData::Instance()->GetCameraOffset("Runner Camera"), (Vector3{0, 3, -6}));
    EXPECT_EQ(SaveData::Instance()->GetCameraOffset("Other Camera"), (Vector3{0, 0, 0}));
}

}  // namespace

#pragma once

namespace wr::content {

// Reads every asset the game's look and sound are made from, so that a broken one stops the start as a
// broken configuration does: "Data/Sounds", "Data/MaterialsContainer" (each material it names must have a
// record), every material record under "Materials/" and its sub-folders, every post-processing profile in
// "PostProcessing/" and the texts of each language ("Localizations/<language>": one object of texts by
// key). Throws ConfigError "file: member: what" for the first problem, logged as a broken data asset.
// The sound files themselves are not read here: one that cannot be read leaves its sound silent.
void RequirePresentationAssets();

} // namespace wr::content

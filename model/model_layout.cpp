#include "model/model_layout.h"

#include <algorithm>

FaceLocation ModelLayout::LocateFace(std::size_t face) const
{
    // The last LOD that starts at or before the face: a LOD without faces
    // starts where the next one does.
    const auto after = std::upper_bound(lods.begin(), lods.end(), face,
                                        [](std::size_t index, const LodSummary& lod) { return index < lod.firstFace; });
    const auto lod = after - 1;
    return {static_cast<std::size_t>(lod - lods.begin()), face - lod->firstFace};
}

bool ModelLayout::HasLaterFormat() const
{
    return std::any_of(lods.begin(), lods.end(), [](const LodSummary& lod) { return lod.format == LodFormat::p3dm; });
}

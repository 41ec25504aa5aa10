/*
 * Turns a file's refusal of a planned path replacement into one line of text. The line tells where
 * the path sits in the file, what the path would become, and why the file's storage cannot hold
 * it. RefusalText chooses the wording by the loaded file's kind: a model, then a config or
 * material, else a prefix file. Every message ends by saying that the file is not written. The
 * paths inside it are passed through ModelText for stderr.
 */
#include "cli/commands/refusal_text.h"

#include "cli/text/model_text.h"

namespace {

// Where a model's path would not fit, what it would become, and the limit.
std::string ModelRefusal(const CModelImage& image, const SlotRefusal& refusal)
{
    // PlaceOf maps the refused slot back to its LOD and to either a face or a proxy selection.
    const ModelPlace place = image.PlaceOf(refusal.slot);
    const std::string lod = "LOD " + std::to_string(place.lod);
    // For a length of 70 and a limit of 64 this reads "70 bytes long, more than the 64".
    const std::string length = std::to_string(refusal.length) + " bytes long, more than the " + std::to_string(refusal.limit);
    const std::string notWritten = "; the model is not written";
    // A proxy's path lives in a selection's name, so the message quotes the stored selection name
    // rather than the changed path.
    if (place.proxy) {
        return lod + " selection \"" + ModelText(Stream::err, refusal.stored) + "\": its name would become " + length +
               " a selection name holds" + notWritten;
    }
    return lod + " face " + std::to_string(place.face) + ": \"" + ModelText(Stream::err, refusal.change.path) +
           "\" would become " + length + " a texture path holds" + notWritten;
}

// Where a config's value would take a quote or a line break, or grow the
// file past an offset that it keeps past its end.
std::string ConfigRefusal(const CConfigFile& config, const SlotRefusal& refusal, const char* noun)
{
    const ConfigPlace& place = config.PlaceOf(refusal.slot);
    // With a class path the place reads "class/entry"; an entry outside any class is named alone.
    const std::string where = ModelText(Stream::err, place.classPath.empty() ? place.entry : place.classPath + "/" + place.entry);
    const std::string notWritten = std::string("; the ") + noun + " is not written";
    // This case reports sizes, not text: here length is the file's new size, and limit is the
    // offset that would fall inside it.
    if (refusal.reason == SlotRefusal::offsetWouldPointIn) {
        return where + ": the file would grow to " + std::to_string(refusal.length) + " bytes, and an offset it keeps past " +
               "its end, " + std::to_string(refusal.limit) + ", would then point into it" + notWritten;
    }
    // Any other config refusal is a value that would need a new quote or a line break.
    return where + ": \"" + ModelText(Stream::err, refusal.change.path) + "\" would become \"" +
           ModelText(Stream::err, refusal.change.newPath) + "\", and a value takes no new quote and no line break" + notWritten;
}

// A prefix takes no line break.
std::string PrefixRefusal(const SlotRefusal& refusal)
{
    return "the prefix \"" + ModelText(Stream::err, refusal.change.path) + "\" would become \"" +
           ModelText(Stream::err, refusal.change.newPath) + "\", and it takes no line break; the file is not written";
}

}  // namespace

std::string RefusalText(const CLoadedFile& file, const SlotRefusal& refusal)
{
    // Model() is asked first, then Config(); a file that is neither is taken to be a prefix file.
    if (const CModelImage* image = file.Model())
        return ModelRefusal(*image, refusal);
    if (const CConfigFile* config = file.Config())
        return ConfigRefusal(*config, refusal, file.Type() == FileType::material ? "material" : "config");
    return PrefixRefusal(refusal);
}


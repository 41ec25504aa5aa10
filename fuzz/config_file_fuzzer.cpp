// Loads arbitrary bytes as a material and as a config of either form, runs a few
// replacements over whatever paths it found, and checks that every slot and
// every write stays where it belongs: a walk of the edited file finds the
// same slots where the replacement moved them, every offset of a rapified
// file points where it pointed before, and the other bytes are as they were.
#include <cstdint>
#include <string_view>

#include "document_checks.h"
#include "model/config_file.h"
#include "model/model_format_exception.h"

namespace {

using fuzz::Require;

bool LoadIgnoringRefusal(CConfigFile& file, std::string_view bytes, ConfigPaths paths)
{
    try {
        file.Load(CopyModelBytes(bytes, "fuzz.rvmat"), "fuzz.rvmat", paths);
        return true;
    } catch (const CModelFormatException& e) {
        Require(!e.GetErrorMessage().IsEmpty(), "an exception without a message");
        return false;
    }
}

fuzz::DocumentType ConfigType(CConfigFile& file, ConfigPaths paths)
{
    return {[&file](const CPathReplacement& plan) { return file.ReplaceAllOrNothing(plan); },
            [paths](std::string_view bytes) -> std::optional<std::vector<fuzz::SlotCopy>> {
                CConfigFile walked;
                if (!LoadIgnoringRefusal(walked, bytes, paths))
                    return std::nullopt;
                return fuzz::CopySlots(walked.Document());
            }};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const ConfigPaths paths : {ConfigPaths::material, ConfigPaths::everyString}) {
        CConfigFile file;
        if (!LoadIgnoringRefusal(file, bytes, paths))
            return 0;
        Require(bytes == std::string_view(file.Document().Data(), static_cast<std::size_t>(file.Document().Size())),
                "the image is not the file");
        Require(file.Layout().places.size() == file.Document().Slots().size(), "a slot has no place");
        fuzz::ReplaceSome(file.Document(), ConfigType(file, paths));
    }
    return 0;
}

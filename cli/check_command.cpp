/*
 * Runs the check command. It lists models and materials, then builds a reference resolver from the
 * roots, the path arguments and the addon above each file found. For each loaded file it checks
 * every path of the kinds both asked for and held. Missing references are always reported and
 * external ones only with --external, as tab-separated lines or as JSON. The exit status weighs an
 * interruption first, then unreadable files, then any missing reference.
 */
#include "cli/check_command.h"

#include <filesystem>

#include "cli/exit_status.h"
#include "cli/json_batch.h"
#include "cli/json_bytes.h"
#include "cli/file_batch.h"
#include "cli/output.h"
#include "cli/path_list.h"
#include "cli/reference_resolver.h"
#include "framework/file_path.h"

namespace fs = std::filesystem;

namespace {

struct Reference {
    ReferenceStatus status;
    PathKind kind;
    std::string_view path;  // as the model spells it: of a proxy, the path part of its name
};

const char* StatusName(ReferenceStatus status)
{
    // Only missing and external statuses are ever stored in a Reference, so these two cases cover
    // every one printed.
    return status == ReferenceStatus::missing ? "missing" : "external";
}

std::vector<fs::path> FilePaths(const std::vector<std::string>& texts)
{
    std::vector<fs::path> paths;
    for (const std::string& text : texts)
        paths.push_back(FilePathFromText(text));
    return paths;
}

// Checks the references of each model against the addons and roots found.
class CReferenceCheck {
public:
    CReferenceCheck(const CheckOptions& options, const CFileBatch& batch, CFolderListing& listing)
        : m_options(options), m_resolver(listing, FilePaths(options.roots))
    {
        for (const fs::path& folder : FilePaths(options.roots))
            m_resolver.AddAddonsBelow(folder);
        for (const fs::path& argument : FilePaths(options.paths))
            m_resolver.AddAddonsBelow(argument);
        // Every found file's folder is searched upward, so each file's own addon is known before
        // any check runs.
        for (const FoundFile& file : batch.Files())
            m_resolver.AddAddonAbove(file.path.parent_path());
    }

    // The references of file to report, by kind, each kind as list sorts its paths.
    std::vector<Reference> Check(const CLoadedFile& file)
    {
        std::vector<Reference> references;
        for (const PathKind kind : kAllPathKinds) {
            // A kind counts only when both asked for and held by the file's type; a binarized
            // model holds none and yields nothing.
            if (!m_options.kinds.Has(kind) || !file.Kinds().Has(kind))
                continue;
            for (const std::string_view path : ListedPaths(file.Document(), kind)) {
                if (path.starts_with('#'))
                    continue;  // a procedural texture, not a file
                const ReferenceStatus status = m_resolver.Resolve(FileNameText(kind, path));
                // The flag latches true across every file checked and decides the exit status.
                m_bMissing = m_bMissing || status == ReferenceStatus::missing;
                if (status == ReferenceStatus::missing || (status == ReferenceStatus::external && m_options.external))
                    references.push_back({status, kind, path});
            }
        }
        return references;
    }

    bool FoundMissing() const { return m_bMissing; }

private:
    // The file name a path stands for, as names are compared: a proxy names a model.
    std::string FileNameText(PathKind kind, std::string_view path) const
    {
        // With a code page the model's bytes become UTF-8 to match file names; a proxy path a\b
        // then stands for the file a\b.p3d.
        const std::string name = m_options.codePage ? m_options.codePage->ToUtf8(path) : std::string(path);
        return kind == PathKind::proxy ? name + ".p3d" : name;
    }

    const CheckOptions& m_options;
    CReferenceResolver m_resolver;
    bool m_bMissing = false;
};

// STATUS<TAB>KIND<TAB>REFERENCE for each reference.
std::string ReferenceLines(const std::vector<Reference>& references)
{
    std::string lines;
    for (const Reference& reference : references) {
        lines += StatusName(reference.status);
        lines += '\t';
        lines += PathKindName(reference.kind);
        lines += '\t';
        lines += ModelText(Stream::out, reference.path);
        lines += '\n';
    }
    return lines;
}

nlohmann::ordered_json ReferencesJson(const std::vector<Reference>& references)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const Reference& reference : references) {
        json.push_back({{"status", StatusName(reference.status)},
                        {"kind", PathKindName(reference.kind)},
                        {"reference", JsonBytes(reference.path)}});
    }
    return json;
}

}  // namespace

int RunCheck(const CheckOptions& options)
{
    CFolderListing listing;
    const CFileBatch batch(options.paths, kModelsAndMaterials, listing);
    CReferenceCheck check(options, batch, listing);
    const auto json = [&check](const fs::path& path, const CLoadedFile& file) -> nlohmann::ordered_json {
        return {{"path", JsonBytes(FilePathText(path))}, {"references", ReferencesJson(check.Check(file))}};
    };
    const auto lines = [&](const fs::path& path, CLoadedFile& file) {
        const std::string text = ReferenceLines(check.Check(file));
        // A file without references prints nothing, not even its header.
        return text.empty() ? text : batch.BlockHeader(path) + text;
    };
    // JSON mode lists unreadable files in the document; text mode leaves failures to the batch's
    // own reporting.
    const BatchResult result = options.json ? RunJsonBatch(batch, json, JsonFailures::listed) : batch.Run(lines);
    // The order sets precedence: an interruption wins over failures, and an unreadable file wins
    // over missing references.
    if (result.status == kInterrupted)
        return kInterrupted;
    if (result.failed > 0)
        return kUnreadable;
    return check.FoundMissing() ? kSomeFailed : kAllDone;
}

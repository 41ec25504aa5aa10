#include "cli/commands/check_command.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "cli/batch/file_batch.h"
#include "cli/batch/json_batch.h"
#include "cli/commands/addon_set.h"
#include "cli/commands/reference_resolver.h"
#include "cli/commands/reference_suggestions.h"
#include "cli/commands/reference_text.h"
#include "cli/exit_status.h"
#include "cli/text/counted_text.h"
#include "cli/text/folded_name.h"
#include "cli/text/json_bytes.h"
#include "cli/text/model_text.h"
#include "cli/text/path_list.h"
#include "framework/platform/file_path.h"
#include "framework/platform/file_system.h"
#include "framework/platform/output.h"

namespace fs = std::filesystem;

namespace {

struct Reference {
    ReferenceStatus status;
    PathKind kind;
    std::string_view path;  // as the file spells it: of a proxy, the path part of its name
    std::string reason;     // of an invalid one, why
    std::optional<std::string> suggestion;  // of a missing or external one, in the file's code page
};

const char* StatusName(ReferenceStatus status)
{
    switch (status) {
    case ReferenceStatus::present:
        return "present";
    case ReferenceStatus::missing:
        return "missing";
    case ReferenceStatus::external:
        return "external";
    case ReferenceStatus::invalid:
        return "invalid";
    }
    return "";
}

NameMatch MatchOf(PathKind kind)
{
    return kind == PathKind::texture ? NameMatch::anyImageExtension : NameMatch::exact;
}

std::vector<fs::path> FullPaths(const std::vector<std::string>& texts)
{
    std::vector<fs::path> paths;
    for (const std::string& text : texts)
        paths.push_back(FullFilePath(FilePathFromText(text)));
    return paths;
}

// The full name of the folder that holds the file at path.
fs::path FolderOf(const fs::path& path)
{
    const fs::path full = FullFilePath(path);
    return FolderAbove(full).value_or(full);
}

// The external references left out of the output: how many, and under which first folders.
class CExternalTally {
public:
    void Add(const std::vector<std::string>& names)
    {
        ++m_nCount;
        if (names.size() > 1)
            m_folders.try_emplace(FoldedName(names[0]), names[0]);
    }

    // "14 external references under a3, data, switch_v2: --external lists them"
    void Print() const
    {
        if (m_nCount == 0)
            return;
        std::string line = Counted(m_nCount, "external reference");
        const char* separator = " under ";
        std::size_t shown = 0;
        for (const auto& [key, folder] : m_folders) {
            if (shown++ == kShownFolders) {
                line += " and " + std::to_string(m_folders.size() - kShownFolders) + " more";
                break;
            }
            (line += separator) += folder;
            separator = ", ";
        }
        ::Print(Stream::err, line + ": --external lists " + (m_nCount == 1 ? "it" : "them") + "\n");
    }

private:
    static constexpr std::size_t kShownFolders = 10;

    std::size_t m_nCount = 0;
    std::map<std::string, std::string> m_folders;  // each first folder as spelled first, by FoldedName
};

// Checks the references of each file against the addons and roots found,
// and gathers the materials that the models name.
class CReferenceCheck {
public:
    CReferenceCheck(const CheckOptions& options, const CFileBatch& batch, CFolderListing& listing)
        : m_options(options),
          m_addons(listing),
          m_resolver(listing, m_addons, FullPaths(options.roots)),
          m_suggestions(listing, m_addons, m_resolver)
    {
        for (const fs::path& root : m_resolver.Roots())
            m_addons.AddBelow(root);
        for (const std::string& argument : options.paths)
            m_addons.AddBelow(FilePathFromText(argument));
        for (const FoundFile& file : batch.Files())
            m_addons.AddonAbove(FolderOf(file.path));
    }

    // The references of the file to report, by kind, each kind as list sorts its paths.
    std::vector<Reference> Check(const fs::path& path, const CLoadedFile& file)
    {
        const Addon* own = m_addons.AddonAbove(FolderOf(path));
        std::vector<Reference> references;
        for (const PathKind kind : kAllPathKinds) {
            const bool listed = m_options.kinds.Has(kind);
            if (!file.Kinds().Has(kind) || !(listed || (kind == PathKind::material && FollowsMaterials())))
                continue;
            for (const std::string_view text : ListedPaths(file.Document(), kind)) {
                if (text.starts_with('#'))
                    continue;  // a procedural texture, not a file
                if (std::optional<Reference> reference = CheckReference(kind, text, own, listed))
                    references.push_back(std::move(*reference));
            }
        }
        return references;
    }

    // The materials that the models checked so far name and that were
    // found, but are none of the batch's files, in path order.
    std::vector<FoundFile> MaterialsNamed(const CFileBatch& batch) const
    {
        std::set<std::string> checked;
        for (const FoundFile& file : batch.Files())
            checked.insert(FilePathText(FullFilePath(file.path)));
        std::vector<fs::path> named;
        for (const auto& [full, path] : m_namedMaterials) {
            if (!checked.contains(full))
                named.push_back(path);
        }
        named = WithoutOtherNamesOf(batch, std::move(named));
        std::sort(named.begin(), named.end());
        std::vector<FoundFile> files;
        for (fs::path& path : named)
            files.push_back({std::move(path), FileType::material, true});
        return files;
    }

    // Whether a reference was missing or invalid.
    bool FoundProblems() const { return m_bProblems; }
    // The $PBOPREFIX$ files that could not be read.
    std::size_t Failures() const { return m_addons.Failures(); }

    void PrintSummary() const
    {
        m_addons.PrintSharedPrefixes();
        m_externals.Print();
    }

private:
    // The materials of a model also hold textures and a surface: with either asked for, they are checked too.
    bool FollowsMaterials() const { return m_options.kinds.Has(PathKind::texture) || m_options.kinds.Has(PathKind::surface); }

    // Resolves one reference and notes what it found; the reference to report, if it is one.
    std::optional<Reference> CheckReference(PathKind kind, std::string_view path, const Addon* own, bool listed)
    {
        const std::string text = ReferenceText(kind, path);
        const std::vector<std::string> names = ReferenceNames(text);
        Reference reference{ReferenceStatus::invalid, kind, path, {}, {}};
        if (std::optional<std::string> reason = InvalidityOf(kind, text)) {
            reference.reason = std::move(*reason);
        } else {
            const Resolution resolution = m_resolver.Resolve(names, MatchOf(kind), own);
            reference.status = resolution.status;
            if (kind == PathKind::material && resolution.status == ReferenceStatus::present)
                m_namedMaterials.try_emplace(FilePathText(resolution.file), resolution.file);
        }
        if (!listed || reference.status == ReferenceStatus::present)
            return std::nullopt;
        m_bProblems = m_bProblems || reference.status != ReferenceStatus::external;
        if (reference.status == ReferenceStatus::external && !m_options.external) {
            m_externals.Add(names);
            return std::nullopt;
        }
        if (reference.status != ReferenceStatus::invalid)
            reference.suggestion = Suggestion(kind, path, names, own);
        return reference;
    }

    // The text of a reference as names compare: a proxy names a model.
    std::string ReferenceText(PathKind kind, std::string_view path) const
    {
        const std::string text = m_options.codePage ? m_options.codePage->ToUtf8(path) : std::string(path);
        return kind == PathKind::proxy ? text + ".p3d" : text;
    }

    // The reference that would find a file of the name, spelled as the file
    // spells its references: with a leading backslash when path has one, a
    // proxy without .p3d, in the models' code page; nothing when the code
    // page cannot hold it.
    std::optional<std::string> Suggestion(PathKind kind, std::string_view path, const std::vector<std::string>& names,
                                          const Addon* own)
    {
        const std::optional<std::vector<std::string>> found = m_suggestions.For(names, MatchOf(kind), own);
        if (!found)
            return std::nullopt;
        std::string text = path.starts_with('\\') || path.starts_with('/') ? "\\" : "";
        for (std::size_t index = 0; index < found->size(); ++index)
            (text += index == 0 ? "" : "\\") += (*found)[index];
        if (kind == PathKind::proxy)
            text.resize(text.size() - std::string_view(".p3d").size());
        try {
            return m_options.codePage ? m_options.codePage->FromUtf8(text) : text;
        } catch (const CCodePageError&) {
            return std::nullopt;
        }
    }

    // Of named, those that are no other name of a material of the batch.
    static std::vector<fs::path> WithoutOtherNamesOf(const CFileBatch& batch, std::vector<fs::path> named)
    {
        if (named.empty())
            return named;
        std::set<fs::path> canonical;
        for (const FoundFile& file : batch.Files()) {
            if (file.type == FileType::material)
                canonical.insert(CanonicalName(file.path).value_or(file.path));
        }
        std::erase_if(named, [&](const fs::path& path) { return canonical.contains(CanonicalName(path).value_or(path)); });
        return named;
    }

    const CheckOptions& m_options;
    CAddonSet m_addons;
    CReferenceResolver m_resolver;
    CReferenceSuggestions m_suggestions;
    std::map<std::string, fs::path> m_namedMaterials;  // by their path's text
    CExternalTally m_externals;
    bool m_bProblems = false;
};

// STATUS<TAB>KIND<TAB>REFERENCE for each reference, then <TAB>REASON for an
// invalid one or <TAB>SUGGESTION for one that a suggestion finds.
std::string ReferenceLines(const std::vector<Reference>& references)
{
    std::string lines;
    for (const Reference& reference : references) {
        lines += StatusName(reference.status);
        lines += '\t';
        lines += PathKindName(reference.kind);
        lines += '\t';
        lines += ModelText(Stream::out, reference.path);
        if (!reference.reason.empty())
            (lines += '\t') += reference.reason;
        if (reference.suggestion)
            (lines += '\t') += ModelText(Stream::out, *reference.suggestion);
        lines += '\n';
    }
    return lines;
}

nlohmann::ordered_json ReferencesJson(const std::vector<Reference>& references)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const Reference& reference : references) {
        nlohmann::ordered_json& entry = json.emplace_back(nlohmann::ordered_json{{"status", StatusName(reference.status)},
                                                                                 {"kind", PathKindName(reference.kind)},
                                                                                 {"reference", JsonBytes(reference.path)}});
        if (!reference.reason.empty())
            entry["reason"] = reference.reason;
        if (reference.suggestion)
            entry["suggestion"] = JsonBytes(*reference.suggestion);
    }
    return json;
}

using BatchRun = std::function<BatchResult(const CFileBatch& batch, bool named)>;

// Runs run on the batch, then, unless stopped, on the materials that its
// models name and that it does not hold (named).
BatchResult RunWithMaterialsNamed(const CFileBatch& batch, const CReferenceCheck& check, const BatchRun& run)
{
    BatchResult result = run(batch, false);
    if (result.status == kInterrupted)
        return result;
    const CFileBatch named(check.MaterialsNamed(batch));
    if (named.Files().empty())
        return result;
    const BatchResult more = run(named, true);
    result.done += more.done;
    result.failed += more.failed;
    if (more.status == kInterrupted || more.failed > 0)
        result.status = more.status;
    return result;
}

}  // namespace

int RunCheck(const CheckOptions& options)
{
    CFolderListing listing;
    const CFileBatch batch(options.paths, kModelsAndMaterials, listing);
    CReferenceCheck check(options, batch, listing);
    BatchResult result;
    if (options.json) {
        CJsonDocument document;
        result = RunWithMaterialsNamed(batch, check, [&](const CFileBatch& files, bool) {
            return document.Run(
                files,
                [&check](const fs::path& path, const CLoadedFile& file) -> nlohmann::ordered_json {
                    return {{"path", JsonBytes(FilePathText(path))}, {"references", ReferencesJson(check.Check(path, file))}};
                },
                JsonFailures::listed);
        });
        document.Print();
    } else {
        result = RunWithMaterialsNamed(batch, check, [&](const CFileBatch& files, bool named) {
            return files.Run([&](const fs::path& path, CLoadedFile& file) {
                const std::string text = ReferenceLines(check.Check(path, file));
                return text.empty() ? text : (named ? CFileBatch::Header(path) : files.BlockHeader(path)) + text;
            });
        });
    }
    check.PrintSummary();
    if (result.status == kInterrupted)
        return kInterrupted;
    if (result.failed > 0 || check.Failures() > 0)
        return kUnreadable;
    return check.FoundProblems() ? kSomeFailed : kAllDone;
}

#include "cli/check_command.h"

#include <cstdio>
#include <filesystem>

#include "cli/exit_status.h"
#include "cli/json_bytes.h"
#include "cli/model_batch.h"
#include "cli/path_list.h"
#include "cli/reference_resolver.h"

namespace fs = std::filesystem;

namespace {

struct Reference {
    ReferenceStatus status;
    PathKind kind;
    std::string_view path;  // as the model spells it: of a proxy, the path part of its name
};

const char* StatusName(ReferenceStatus status)
{
    return status == ReferenceStatus::missing ? "missing" : "external";
}

// Checks the references of each model against the addons and roots found.
class CReferenceCheck {
public:
    CReferenceCheck(const CheckOptions& options, const CModelBatch& batch)
        : m_options(options), m_resolver(m_listing, {options.roots.begin(), options.roots.end()})
    {
        for (const std::string& root : options.roots)
            m_resolver.AddAddonsBelow(root);
        for (const std::string& argument : options.paths)
            m_resolver.AddAddonsBelow(argument);
        for (const std::string& model : batch.Models())
            m_resolver.AddAddonAbove(fs::path(model).parent_path());
    }

    // The references of image to report, by kind, each kind as list sorts its paths.
    std::vector<Reference> Check(const CModelImage& image)
    {
        std::vector<Reference> references;
        for (const PathKind kind : kAllPathKinds) {
            if (!m_options.kinds.Has(kind))
                continue;
            for (const std::string_view path : ListedPaths(image, kind)) {
                if (path.starts_with('#'))
                    continue;  // a procedural texture, not a file
                const ReferenceStatus status =
                    m_resolver.Resolve(kind == PathKind::proxy ? std::string(path) + ".p3d" : std::string(path));
                m_bMissing = m_bMissing || status == ReferenceStatus::missing;
                if (status == ReferenceStatus::missing || (status == ReferenceStatus::external && m_options.external))
                    references.push_back({status, kind, path});
            }
        }
        return references;
    }

    bool FoundMissing() const { return m_bMissing; }

private:
    const CheckOptions& m_options;
    CFolderListing m_listing;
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
        lines += reference.path;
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
    const CModelBatch batch(options.paths);
    CReferenceCheck check(options, batch);
    int status = kAllDone;
    if (options.json) {
        nlohmann::ordered_json models = nlohmann::ordered_json::array();
        status = batch.Run([&](const std::string& path, CModelImage& image) {
            models.push_back({{"path", JsonBytes(path)}, {"references", ReferencesJson(check.Check(image))}});
            return std::string();
        });
        const std::string document =
            nlohmann::ordered_json{{"models", models}}.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
            '\n';
        std::fwrite(document.data(), 1, document.size(), stdout);
    } else {
        status = batch.Run([&](const std::string& path, CModelImage& image) {
            const std::string lines = ReferenceLines(check.Check(image));
            return lines.empty() ? lines : batch.BlockHeader(path) + lines;
        });
    }
    return check.FoundMissing() ? kSomeFailed : status;
}

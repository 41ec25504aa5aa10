#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include "cli/check_command.h"
#include "cli/exit_status.h"
#include "cli/info_command.h"
#include "cli/list_command.h"
#include "cli/replace_command.h"

namespace {

constexpr const char* kDescription =
    "Lists and rewrites the paths inside MLOD models (.p3d) of Operation Flashpoint and\n"
    "its successors, both generations (SP3X and P3DM LODs): face textures, face materials\n"
    "(P3DM) and proxies (selections named proxy:PATH.NN). Every other byte stays as it is.\n"
    "PATH is a model file or a folder; a folder means every file below it whose name\n"
    "ends in .p3d (any letter case), in sorted path order.\n"
    "Exit status: 0 every model done; 1 one or more models failed, each with one line\n"
    "\"PATH: reason\" on stderr, the others processed; 2 bad usage.";

constexpr const char* kListFooter =
    "Paths are printed as the exact bytes of the file. By default each model's distinct\n"
    "non-empty paths of each kind asked for, one per line: textures, then materials,\n"
    "then proxies (the path part of a proxy's name). Within a kind, paths equal but for\n"
    "the case of A-Z are one, spelled as at their first place, sorted byte by byte with\n"
    "A-Z as a-z. With more than one model each model's block starts with \"== PATH\".\n"
    "--faces prints LOD<TAB>FACE<TAB>TEXTURE<TAB>MATERIAL per face in file order,\n"
    "numbered from 0 (MATERIAL is empty in SP3X LODs).\n"
    "--json prints one document {\"models\": [{\"path\", \"size\", \"lods\": [{\"format\",\n"
    "\"faces\", \"resolution\"}], \"textures\": [...], \"materials\": [...], \"proxies\":\n"
    "[...]}]} (the kinds asked for). A path is a JSON string when its bytes are valid\n"
    "UTF-8, and otherwise an object {\"text\", \"hex\"}: text with U+FFFD for each invalid\n"
    "sequence, hex with every byte as two lowercase hex digits.";

constexpr const char* kReplaceFooter =
    "Every occurrence of SOURCE in every path of the kinds asked for (all by default)\n"
    "becomes TARGET, case-sensitive and byte for byte; of a proxy's name only the path\n"
    "part changes. P3DM paths have no length limit; an SP3X texture holds 31 bytes and\n"
    "an SP3X selection name 63. A model is edited all or nothing: if any path would not\n"
    "fit, that model is not written and the failure names the LOD, the face or selection,\n"
    "and the length. Only models in which some path changes are written, each atomically\n"
    "through a temporary file in the same folder, keeping the old file's permissions.\n"
    "--dry-run prints KIND<TAB>OLD<TAB>NEW<TAB>COUNT for each distinct path that would\n"
    "change, COUNT being its faces (or a proxy's selections).";

std::string NotEmpty(const std::string& value)
{
    return value.empty() ? "must not be empty" : "";
}

// --kind KIND[,KIND]: the kinds of paths a command works on, all without it.
void AddKinds(CLI::App& command, PathKinds& kinds)
{
    command
        .add_option_function<std::vector<std::string>>(
            "--kind",
            [&kinds](const std::vector<std::string>& names) {
                kinds = PathKinds();
                for (const std::string& name : names)
                    kinds.Add(*PathKindNamed(name));
            },
            "the kinds of paths: texture, material, proxy (all without this option)")
        ->type_name("KIND[,KIND]")
        ->allow_extra_args(false)
        ->delimiter(',')
        ->check(CLI::IsMember({"texture", "material", "proxy"}));
}

void AddPaths(CLI::App& command, std::vector<std::string>& paths)
{
    command.add_option("PATH", paths, "model files or folders")->required();
}

CLI::App* AddList(CLI::App& app, ListOptions& options)
{
    CLI::App* list = app.add_subcommand("list", "Print the texture, material and proxy paths of each model");
    AddKinds(*list, options.kinds);
    CLI::Option* faces = list->add_flag("--faces", options.faces, "one line per face: LOD, face, texture and material");
    list->add_flag("--json", options.json, "one JSON document for all models")->excludes(faces);
    AddPaths(*list, options.paths);
    list->footer(kListFooter);
    return list;
}

CLI::App* AddReplace(CLI::App& app, ReplaceOptions& options)
{
    CLI::App* replace = app.add_subcommand("replace", "Replace a piece of text in the paths of each model");
    AddKinds(*replace, options.kinds);
    replace->add_option("--from", options.source, "the text to replace")->type_name("SOURCE")->required()->check(NotEmpty);
    replace->add_option("--to", options.target, "the text that takes its place, may be empty")->type_name("TARGET")->required();
    replace->add_flag("--dry-run", options.dryRun, "print what would change and write nothing");
    CLI::App* destination = replace->add_option_group("destination", "where the edited models go");
    destination->add_flag("--in-place", options.inPlace, "rewrite each model where it lies");
    destination->add_option("--output", options.output, "write the one edited model to OUT")->type_name("OUT");
    destination->require_option(1);
    AddPaths(*replace, options.paths);
    replace->footer(kReplaceFooter);
    return replace;
}

constexpr const char* kCheckFooter =
    "A reference is a texture or material path, or a proxy's path with .p3d added;\n"
    "procedural textures (#...) are no files. An addon is a folder that holds a\n"
    "$PBOPREFIX$ file, whose first line is the addon's prefix; addons are found below\n"
    "each PATH and ROOT, and above each model (the nearest one names its own addon).\n"
    "A ROOT is laid out like a P: drive: a\\b\\c.paa is ROOT/a/b/c.paa. A reference\n"
    "resolves through the addon whose prefix matches the most of its leading folders,\n"
    "else through each ROOT that holds its first folder; names compare ignoring case.\n"
    "It is missing when an addon or a ROOT covers it but no file is there, external\n"
    "when nothing covers it. Each model's lines are STATUS<TAB>KIND<TAB>REFERENCE, the\n"
    "reference as the model spells it, by kind, then as list sorts; with more than one\n"
    "model, \"== PATH\" starts the lines of each model that has any. --json prints\n"
    "{\"models\": [{\"path\", \"references\": [{\"status\", \"kind\", \"reference\"}]}]}.\n"
    "Exit status 1 when a reference is missing (external ones never fail).";

CLI::App* AddCheck(CLI::App& app, CheckOptions& options)
{
    CLI::App* check = app.add_subcommand("check", "Tell which references of each model point at no file");
    check->add_option("--root", options.roots, "a folder laid out like a P: drive; may be given more than once")
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory);
    AddKinds(*check, options.kinds);
    check->add_flag("--external", options.external, "list the references that nothing covers too");
    check->add_flag("--json", options.json, "one JSON document for all models");
    AddPaths(*check, options.paths);
    check->footer(kCheckFooter);
    return check;
}

CLI::App* AddInfo(CLI::App& app, std::vector<std::string>& paths)
{
    CLI::App* info = app.add_subcommand(
        "info", "Print each model's size, LODs with generation, face count and resolution, distinct paths and "
                "trailing bytes");
    AddPaths(*info, paths);
    return info;
}

}  // namespace

int RunCommandLine(int argc, char** argv)
{
    CLI::App app(kDescription, "veltrane-cli");
    app.set_version_flag("--version", "veltrane-cli " VELTRANE_VERSION);
    app.require_subcommand(1);
    ListOptions listOptions;
    ReplaceOptions replaceOptions;
    CheckOptions checkOptions;
    std::vector<std::string> infoPaths;
    const CLI::App* list = AddList(app, listOptions);
    const CLI::App* replace = AddReplace(app, replaceOptions);
    const CLI::App* check = AddCheck(app, checkOptions);
    AddInfo(app, infoPaths);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kAllDone : kBadUsage;
    }
    if (list->parsed())
        return RunList(listOptions);
    if (replace->parsed())
        return RunReplace(replaceOptions);
    if (check->parsed())
        return RunCheck(checkOptions);
    return RunInfo(infoPaths);
}

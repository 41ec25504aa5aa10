#include "cli/command_line.h"

#include <algorithm>
#include <optional>

#include <CLI/CLI.hpp>

#include "cli/check_command.h"
#include "cli/code_page.h"
#include "cli/exit_status.h"
#include "cli/info_command.h"
#include "cli/list_command.h"
#include "cli/output.h"
#include "cli/replace_command.h"

namespace {

constexpr const char* kDescription =
    "Lists and rewrites the paths inside MLOD models (.p3d) of Operation Flashpoint and\n"
    "its successors, both generations (SP3X and P3DM LODs): face textures, face materials\n"
    "(P3DM) and proxies (selections named proxy:PATH.NN). Every other byte stays as it is.\n"
    "check tells which of these references point at no file.\n"
    "PATH is a model file or a folder; a folder means every file below it whose name\n"
    "ends in .p3d (any letter case), in sorted path order. On Windows the last part of\n"
    "PATH may hold the wildcards * and ?, which match long names only.\n"
    "Exit status: 0 every model done; 1 one or more models failed, each with one line\n"
    "on stderr, the others processed; 2 bad usage; 130 stopped by Ctrl-C, a signal or\n"
    "a pipe on stdout or stderr that its reader closed, with the saves under way\n"
    "finished and no temporary file left.";

constexpr const char* kCodePageHelp =
    "the code page of the models' texts (1252, 1251, 932...): --from and --to are\n"
    "converted to it, and the texts printed (not --json) from it to UTF-8. Without it\n"
    "they are bytes as the models hold them; on Windows the ANSI code page is taken,\n"
    "and the texts are converted for a console";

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
    "and the length. In place, only models in which some path changes are written, each\n"
    "atomically through a temporary file in the same folder, keeping the old file's\n"
    "permissions; --output writes OUT whenever the model can be read and edited.\n"
    "--dry-run prints KIND<TAB>OLD<TAB>NEW<TAB>COUNT for each distinct path that would\n"
    "change, COUNT being its faces (or a proxy's selections). A last line on stderr\n"
    "counts the models changed, the faces changed, the models unchanged and the models\n"
    "failed; --quiet leaves it out.";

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

constexpr const char* kCommands[] = {"list", "replace", "check", "info"};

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

void AddCommon(CLI::App& command, std::vector<std::string>& paths, unsigned& codePage)
{
    command.add_option("--code-page", codePage, kCodePageHelp)->type_name("N")->check(CLI::Range(1u, 65535u));
    command.add_option("PATH", paths, "model files or folders")->required();
}

CLI::App* AddList(CLI::App& app, ListOptions& options, unsigned& codePage)
{
    CLI::App* list = app.add_subcommand("list", "Print the texture, material and proxy paths of each model");
    AddKinds(*list, options.kinds);
    CLI::Option* faces = list->add_flag("--faces", options.faces, "one line per face: LOD, face, texture and material");
    list->add_flag("--json", options.json, "one JSON document for all models")->excludes(faces);
    AddCommon(*list, options.paths, codePage);
    list->footer(kListFooter);
    return list;
}

CLI::App* AddReplace(CLI::App& app, ReplaceOptions& options, unsigned& codePage)
{
    CLI::App* replace = app.add_subcommand("replace", "Replace a piece of text in the paths of each model");
    AddKinds(*replace, options.kinds);
    replace->add_option("--from", options.source, "the text to replace")->type_name("SOURCE")->required()->check(NotEmpty);
    replace->add_option("--to", options.target, "the text that takes its place, may be empty")->type_name("TARGET")->required();
    replace->add_flag("--dry-run", options.dryRun, "print what would change and write nothing");
    replace->add_flag("--quiet", options.quiet, "leave out the summary line on stderr");
    CLI::App* destination = replace->add_option_group("destination", "where the edited models go");
    destination->add_flag("--in-place", options.inPlace, "rewrite each model where it lies");
    destination->add_option("--output", options.output, "write the one edited model to OUT")->type_name("OUT")->check(NotEmpty);
    destination->require_option(1);
    AddCommon(*replace, options.paths, codePage);
    replace->footer(kReplaceFooter);
    return replace;
}

CLI::App* AddCheck(CLI::App& app, CheckOptions& options, unsigned& codePage)
{
    CLI::App* check = app.add_subcommand("check", "Tell which references of each model point at no file");
    check->add_option("--root", options.roots, "a folder laid out like a P: drive; may be given more than once")
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory);
    AddKinds(*check, options.kinds);
    check->add_flag("--external", options.external, "list the references that nothing covers too");
    check->add_flag("--json", options.json, "one JSON document for all models");
    AddCommon(*check, options.paths, codePage);
    check->footer(kCheckFooter);
    return check;
}

CLI::App* AddInfo(CLI::App& app, std::vector<std::string>& paths, unsigned& codePage)
{
    CLI::App* info = app.add_subcommand(
        "info", "Print each model's size, LODs with generation, face count and resolution, distinct paths and "
                "trailing bytes");
    AddCommon(*info, paths, codePage);
    return info;
}

// An option given an empty value in the same argument, "--to=", takes that
// empty value; the parser would take the next argument instead.
void SplitEmptyAttachedValues(std::vector<std::string>& arguments)
{
    for (std::size_t index = 0; index < arguments.size() && arguments[index] != "--"; ++index) {
        std::string& argument = arguments[index];
        if (argument.size() > 3 && argument.rfind("--", 0) == 0 && argument.back() == '=') {
            argument.pop_back();
            arguments.insert(arguments.begin() + static_cast<std::ptrdiff_t>(++index), std::string());
        }
    }
}

bool NamesNoCommand(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0].rfind("-", 0) == 0)
        return false;
    return std::find(std::begin(kCommands), std::end(kCommands), arguments[0]) == std::end(kCommands);
}

int BadUsage(const std::string& message)
{
    Print(Stream::err, "veltrane-cli: " + message + "\n");
    return kBadUsage;
}

// The code page named, or on Windows the ANSI one; none when neither.
std::optional<CCodePage> ModelCodePage(unsigned named)
{
    return named != 0 ? CCodePage(named) : SystemModelCodePage();
}

// Turns --from and --to into the bytes that the models hold.
void EncodeForModels(ReplaceOptions& options, const std::optional<CCodePage>& codePage)
{
    if (!codePage)
        return;
    for (auto [name, text] : {std::pair{"--from", &options.source}, std::pair{"--to", &options.target}}) {
        try {
            *text = codePage->FromUtf8(*text);
        } catch (const CCodePageError& e) {
            throw CCodePageError(std::string(name) + ": " + e.what());
        }
    }
    options.leadBytes = codePage->LeadBytes();
}

}  // namespace

int RunCommandLine(std::vector<std::string> arguments)
{
    if (NamesNoCommand(arguments))
        return BadUsage("unknown command \"" + arguments[0] + "\"; the commands are list, replace, check and info (see --help)");
    SplitEmptyAttachedValues(arguments);

    CLI::App app(kDescription, "veltrane-cli");
    app.set_version_flag("--version", "veltrane-cli " VELTRANE_VERSION);
    app.require_subcommand(1);
    ListOptions listOptions;
    ReplaceOptions replaceOptions;
    CheckOptions checkOptions;
    std::vector<std::string> infoPaths;
    unsigned codePageNumber = 0;
    const CLI::App* list = AddList(app, listOptions, codePageNumber);
    const CLI::App* replace = AddReplace(app, replaceOptions, codePageNumber);
    const CLI::App* check = AddCheck(app, checkOptions, codePageNumber);
    AddInfo(app, infoPaths, codePageNumber);
    try {
        std::reverse(arguments.begin(), arguments.end());  // the parser takes them from the back
        app.parse(arguments);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kAllDone : kBadUsage;
    }

    try {
        const std::optional<CCodePage> codePage = ModelCodePage(codePageNumber);
        SetModelTextCodePage(codePage, codePageNumber != 0);
        if (replace->parsed())
            EncodeForModels(replaceOptions, codePage);
        checkOptions.codePage = codePage;
    } catch (const CCodePageError& e) {
        return BadUsage(e.what());
    }
    if (list->parsed())
        return RunList(listOptions);
    if (replace->parsed())
        return RunReplace(replaceOptions);
    if (check->parsed())
        return RunCheck(checkOptions);
    return RunInfo(infoPaths);
}

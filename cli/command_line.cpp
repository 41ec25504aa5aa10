#include "cli/command_line.h"

#include <algorithm>
#include <optional>

#include <CLI/CLI.hpp>

#include "cli/code_page.h"
#include "cli/exit_status.h"
#include "cli/info_command.h"
#include "cli/list_command.h"
#include "cli/output.h"
#include "cli/replace_command.h"

namespace {

constexpr const char* kDescription =
    "Lists and rewrites the texture paths of Operation Flashpoint MLOD models (.p3d).\n"
    "PATH is a model file or a folder; a folder means every file below it whose name\n"
    "ends in .p3d (any letter case), in sorted path order. On Windows the last part of\n"
    "PATH may hold the wildcards * and ?.\n"
    "Exit status: 0 every model done; 1 one or more models failed, each with one line\n"
    "on stderr, the others processed; 2 bad usage; 130 stopped by Ctrl-C or a signal,\n"
    "with the saves under way finished and no temporary file left.";

constexpr const char* kCodePageHelp =
    "the code page of the models' texts (1252, 1251, 932...): --from and --to are\n"
    "converted to it, and the texts printed (not --json) from it to UTF-8. Without it\n"
    "they are bytes as the models hold them; on Windows the ANSI code page is taken,\n"
    "and the texts are converted for a console";

constexpr const char* kListFooter =
    "Paths are printed as the exact bytes of the file. By default each model's distinct\n"
    "non-empty paths, one per line: paths equal but for the case of A-Z are one, spelled\n"
    "as on its first face, sorted byte by byte with A-Z as a-z. With more than one model\n"
    "each model's block starts with a line \"== PATH\".\n"
    "--faces prints LOD<TAB>FACE<TAB>TEXT per face in file order, numbered from 0.\n"
    "--json prints one document {\"models\": [{\"path\", \"size\", \"lods\": [{\"faces\",\n"
    "\"resolution\"}], \"textures\": [...]}]}. A path or texture is a JSON string when its\n"
    "bytes are valid UTF-8, and otherwise an object {\"text\", \"hex\"}: text with U+FFFD\n"
    "for each invalid sequence, hex with every byte as two lowercase hex digits.";

constexpr const char* kReplaceFooter =
    "Every occurrence of SOURCE in every face's texture path becomes TARGET, case-sensitive\n"
    "and byte for byte. A model is edited all or nothing: if any path would exceed 31\n"
    "bytes, that model is not written and the failure names the LOD, face, path and\n"
    "length. In place, only models in which some path changes are written, each\n"
    "atomically through a temporary file in the same folder, keeping the old file's\n"
    "permissions; --output writes OUT whenever the model can be read and edited.\n"
    "--dry-run prints OLD<TAB>NEW<TAB>FACES for each distinct path that would change.\n"
    "A last line on stderr counts the models changed, the faces changed, the models\n"
    "unchanged and the models failed; --quiet leaves it out.";

constexpr const char* kCommands[] = {"list", "replace", "info"};

std::string NotEmpty(const std::string& value)
{
    return value.empty() ? "must not be empty" : "";
}

void AddCommon(CLI::App& command, std::vector<std::string>& paths, unsigned& codePage)
{
    command.add_option("--code-page", codePage, kCodePageHelp)->type_name("N")->check(CLI::Range(1u, 65535u));
    command.add_option("PATH", paths, "model files or folders")->required();
}

CLI::App* AddList(CLI::App& app, ListOptions& options, unsigned& codePage)
{
    CLI::App* list = app.add_subcommand("list", "Print the texture paths of each model");
    CLI::Option* faces = list->add_flag("--faces", options.faces, "one line per face: LOD, face and text");
    list->add_flag("--json", options.json, "one JSON document for all models")->excludes(faces);
    AddCommon(*list, options.paths, codePage);
    list->footer(kListFooter);
    return list;
}

CLI::App* AddReplace(CLI::App& app, ReplaceOptions& options, unsigned& codePage)
{
    CLI::App* replace = app.add_subcommand("replace", "Replace a piece of text in the texture paths of each model");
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

CLI::App* AddInfo(CLI::App& app, std::vector<std::string>& paths, unsigned& codePage)
{
    CLI::App* info = app.add_subcommand(
        "info", "Print each model's size, LODs with face count and resolution, distinct textures and trailing bytes");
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
        return BadUsage("unknown command \"" + arguments[0] + "\"; the commands are list, replace and info (see --help)");
    SplitEmptyAttachedValues(arguments);

    CLI::App app(kDescription, "veltrane-cli");
    app.set_version_flag("--version", "veltrane-cli " VELTRANE_VERSION);
    app.require_subcommand(1);
    ListOptions listOptions;
    ReplaceOptions replaceOptions;
    std::vector<std::string> infoPaths;
    unsigned codePageNumber = 0;
    const CLI::App* list = AddList(app, listOptions, codePageNumber);
    const CLI::App* replace = AddReplace(app, replaceOptions, codePageNumber);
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
    } catch (const CCodePageError& e) {
        return BadUsage(e.what());
    }
    if (list->parsed())
        return RunList(listOptions);
    if (replace->parsed())
        return RunReplace(replaceOptions);
    return RunInfo(infoPaths);
}

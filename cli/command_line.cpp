/*
 * Builds the veltrane-cli command line with CLI11: five subcommands, each binding its options into
 * a struct of options, with shared help texts. RunCommandLine rejects an unknown first word,
 * splits empty --name= values and parses the arguments reversed. It then resolves the code page
 * and converts the texts that must match file bytes, before dispatching to the one subcommand
 * parsed. Parse errors, failed conversions and a FROM equal to TO end as bad usage; otherwise the
 * subcommand's own exit status is returned.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <optional>

#include <CLI/CLI.hpp>

#include "cli/commands/check_command.h"
#include "cli/commands/folder_move.h"
#include "cli/commands/info_command.h"
#include "cli/commands/list_command.h"
#include "cli/commands/move_command.h"
#include "cli/commands/replace_command.h"
#include "cli/exit_status.h"
#include "cli/text/model_text.h"
#include "framework/platform/code_page.h"
#include "framework/platform/file_path.h"
#include "framework/platform/file_system.h"
#include "framework/platform/output.h"

namespace {

// Shown by the program's --help; the exit statuses it lists belong to every command but check.
constexpr const char* kDescription =
    "Lists and rewrites the paths inside MLOD models (.p3d) of Operation Flashpoint and\n"
    "its successors, both generations (SP3X and P3DM LODs): face textures, face materials\n"
    "(P3DM) and proxies (selections named proxy:PATH.NN); and inside materials (.rvmat,\n"
    "text or rapified): the texture of each stage and the surface (surfaceInfo). Every\n"
    "other byte stays as it is. check tells which of these references point at no file.\n"
    "PATH is a model, a material or a folder; a folder means every file below it whose\n"
    "name ends in .p3d or .rvmat (any letter case), in one sorted path order. On Windows\n"
    "the last part of PATH may hold the wildcards * and ?, which match long names only.\n"
    "Only MLOD models are read: binarized models (ODOL) and Git LFS pointers found in\n"
    "folders or by wildcards are skipped and counted in one line on stderr; named one by\n"
    "one, each is a failure.\n"
    "Exit status: 0 every file done; 1 one or more files failed, each with one line on\n"
    "stderr, the others processed; 2 bad usage; 130 stopped by Ctrl-C, a signal or a\n"
    "pipe on stdout or stderr that its reader closed, with the saves under way finished\n"
    "and no temporary file left. check has its own (see check --help).";

// The three code-page helps differ only in what the code page serves: printing for list and info,
// converting --from and --to as well for replace and move, matching file names for check.
constexpr const char* kCodePageHelp =
    "the code page of the models' texts (1252, 1251, 932...): the texts printed (not\n"
    "--json) are converted from it to UTF-8. Without it they are bytes as the models\n"
    "hold them; on Windows the ANSI code page is taken, and the texts are converted\n"
    "for a console";
constexpr const char* kReplaceCodePageHelp =
    "the code page of the models' texts (1252, 1251, 932...): --from and --to are\n"
    "converted to it, and the texts printed from it to UTF-8. Without it they are\n"
    "bytes as the models hold them; on Windows the ANSI code page is taken, and the\n"
    "texts are converted for a console";
constexpr const char* kCheckCodePageHelp =
    "the code page of the models' texts (1252, 1251, 932...): references are converted\n"
    "from it to match the files' names, and printed (not --json) converted to UTF-8.\n"
    "Without it they are bytes as the models hold them; on Windows the ANSI code page\n"
    "is taken, and the texts are converted for a console";

// Each footer follows the subcommand's own option list in its --help.
constexpr const char* kListFooter =
    "Paths are printed as the exact bytes of the file. By default each file's distinct\n"
    "non-empty paths of each kind asked for, one per line: textures, then materials,\n"
    "then proxies (the path part of a proxy's name), then surfaces. Within a kind, paths\n"
    "equal but for the case of A-Z are one, spelled as at their first place, sorted byte\n"
    "by byte with A-Z as a-z. With more than one file each file's block starts with\n"
    "\"== PATH\". --faces prints LOD<TAB>FACE<TAB>TEXTURE<TAB>MATERIAL per face of a model\n"
    "in file order, numbered from 0 (MATERIAL is empty in SP3X LODs), and CLASS<TAB>\n"
    "ENTRY<TAB>PATH per path of a material in the order of the file (nested classes\n"
    "joined by /, the root's entries with an empty CLASS).\n"
    "--json prints one document {\"models\": [{\"path\", \"size\", \"lods\": [{\"format\",\n"
    "\"faces\", \"resolution\"}], \"textures\": [...], \"materials\": [...], \"proxies\":\n"
    "[...]}], \"materials\": [{\"path\", \"size\", \"form\": \"text\" or \"rapified\",\n"
    "\"classes\", \"entries\", \"textures\": [...], \"surfaces\": [...]}]} (the kinds asked\n"
    "for). A path is a JSON string when its bytes are valid\n"
    "UTF-8, and otherwise an object {\"text\", \"hex\"}: text with U+FFFD for each invalid\n"
    "sequence, hex with every byte as two lowercase hex digits.";

constexpr const char* kReplaceFooter =
    "Every occurrence of SOURCE in every path of the kinds asked for (all by default)\n"
    "becomes TARGET, case-sensitive and byte for byte; of a proxy's name only the path\n"
    "part changes. P3DM paths have no length limit; an SP3X texture holds 31 bytes and\n"
    "an SP3X selection name 63; a material's value takes no new quote and no line break.\n"
    "A file is edited all or nothing: if any path would not fit, that file is not\n"
    "written and the failure names where (the LOD, the face or selection, and the\n"
    "length; a material's class and entry). In place, only files in which some path\n"
    "changes are written, each atomically through a temporary file in the same folder,\n"
    "keeping the old file's permissions; --output writes OUT whenever the one file can\n"
    "be read and edited. --dry-run prints KIND<TAB>OLD<TAB>NEW<TAB>COUNT for each\n"
    "distinct path that would change, COUNT being its faces (a proxy's selections, a\n"
    "material's entries). A last line on stderr counts the models and materials changed\n"
    "with their faces and entries, the files unchanged and the files failed; --quiet\n"
    "leaves it out.";

// The exit statuses stated here are those RunCheck chooses between.
constexpr const char* kCheckFooter =
    "A reference is a texture, material or surface path, or a proxy's path with .p3d\n"
    "added; procedural textures (#...) are no files. The models and materials under\n"
    "PATH are checked, and then, once each, the materials that they name and that are\n"
    "found. An addon is a folder that holds a $PBOPREFIX$ file, whose first line is\n"
    "the addon's prefix (a UTF-8 byte-order mark and a \"prefix=\" before it ignored);\n"
    "addons are found below each PATH and ROOT, and above each file (the nearest one\n"
    "is the file's own addon). A ROOT is laid out like a P: drive: a\\b\\c.paa is\n"
    "ROOT/a/b/c.paa. A reference resolves through the addon whose prefix matches the\n"
    "most of its leading folders (of addons that share a prefix, the file's own, else\n"
    "the first in path order), else through each ROOT that holds its first folder.\n"
    "Names compare ignoring letter case as Windows compares them, references read in\n"
    "the code page; a texture ending in .paa, .pac, .tga or .png is found by a file\n"
    "of its name with any of these endings. A reference is missing when an addon or a\n"
    "ROOT covers it but no file is there; external when nothing covers it (counted in\n"
    "one line on stderr, listed with --external); invalid when it can name no file: a\n"
    "texture or material without a folder, a drive letter or network path, proxy: as\n"
    "a texture, a character that no Windows file name may hold. Each file's lines are\n"
    "STATUS<TAB>KIND<TAB>REFERENCE, the reference as the file spells it, by kind, then\n"
    "as list sorts; an invalid one adds <TAB>REASON, and a missing or external one\n"
    "<TAB>SUGGESTION when files of its name lie in exactly one folder of the addons\n"
    "and ROOTs: the reference that finds them. With more than one file, \"== PATH\"\n"
    "starts the lines of each file that has any, as it does for every material named\n"
    "by a model. --json prints {\"models\": [{\"path\", \"references\": [{\"status\",\n"
    "\"kind\", \"reference\", and \"reason\" or \"suggestion\"}]}], \"materials\": [...]}.\n"
    "Exit status: 0 no reference missing or invalid (external ones never fail); 1 a\n"
    "reference missing or invalid; 2 bad usage; 3 a model, a material or a $PBOPREFIX$\n"
    "could not be read, whatever else was found, and with --json such a model or\n"
    "material is listed as {\"path\", \"error\"}; 130 stopped.";

constexpr const char* kMoveFooter =
    "FROM and TO are folders as references spell them (x\\tag\\addons\\name); / is read as \\,\n"
    "a leading and a trailing \\ are ignored. A reference moves when its leading folders\n"
    "are FROM's, whole names only, letter case aside: they become TO as TO is written,\n"
    "and the rest of the reference and its leading \\ stay. The files searched under each\n"
    "PATH: models (.p3d: textures, materials, proxies), materials (.rvmat: texture and\n"
    "surface entries, both forms), configs (config.cpp, *.hpp, *.h, *.inc, model.cfg,\n"
    "rapified config.bin: every string) and $PBOPREFIX$ files (an addon whose prefix is\n"
    "FROM or below it gets its prefix moved). A line of a text config where FROM's text\n"
    "stands outside strings and comments is named on stderr, as a path built by a macro.\n"
    "The files stay where they are on disk. The move is all or nothing: every file's new\n"
    "content is written beside it first, and only when every file succeeded are they\n"
    "renamed into place, one after the other. A file that cannot be read or moved (an\n"
    "SP3X path that would not fit, a binarized model that holds FROM's text, which it\n"
    "cannot change) changes nothing at all and is named; exit status 1. With\n"
    "--leave-binarized such binarized models are named as left behind instead.\n"
    "--dry-run prints FILE<TAB>KIND<TAB>OLD<TAB>NEW<TAB>COUNT for each path that would\n"
    "move. A last line on stderr counts the files changed by type, the references moved\n"
    "and the macro lines left.";

// Kept in step with the subcommands added in RunCommandLine and with the unknown-command message
// that names them.
constexpr const char* kCommands[] = {"list", "replace", "check", "info", "move"};

// CLI11 validators return an empty string to accept a value and a message to reject it.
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
                // The kinds are reset first, so --kind replaces the default of all kinds instead
                // of adding to it.
                kinds = PathKinds();
                for (const std::string& name : names)
                    kinds.Add(*PathKindNamed(name));
            },
            "the kinds of paths: " + PathKindNames(", ") + " (all without this option)")
        ->type_name("KIND[,KIND]")
        ->allow_extra_args(false)
        ->delimiter(',')
        ->check([](const std::string& name) {
            // The message lists every kind, so a mistyped name shows the valid ones.
            return PathKindNamed(name) ? std::string() : "\"" + name + "\" is no kind of path; the kinds are " + PathKindNames(", ");
        });
}

// A code page is a number from 1 to 65535.
std::string CodePageNumber(const std::string& value)
{
    // Five digits at most keeps stoul from overflowing: 99999 passes the digit test but fails the
    // 65535 bound, and 01252 reads as 1252.
    const bool digits = !value.empty() && value.size() <= 5 &&
                        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The && stops before stoul unless digits is true, so stoul never throws on these values.
    return digits && std::stoul(value) >= 1 && std::stoul(value) <= 65535
               ? ""
               : "the code page must be a number from 1 to 65535 (1252, 1251, 932...), not \"" + value + "\"";
}

// A folder that is there, in any spelling that the file functions take.
std::string ExistingFolder(const std::string& value)
{
    // The text becomes a path through FilePathFromText, as the commands' own path arguments do.
    const std::optional<FileFacts> facts = FactsOf(FilePathFromText(value));
    if (!facts)
        return "no folder is there: " + value;
    return facts->kind == FileKind::folder ? "" : "is not a folder: " + value;
}

std::string PathNotEmpty(const std::string& value)
{
    // An empty PATH is refused at parse time, before any command sees it.
    return value.empty() ? "a model file or a folder, not an empty name" : "";
}

void AddCommon(CLI::App& command, std::vector<std::string>& paths, unsigned& codePage, const char* codePageHelp)
{
    // list, replace, check and info share these options; move declares its own --code-page, and
    // its PATH after FROM and TO.
    command.add_option("--code-page", codePage, codePageHelp)->type_name("N")->check(CodePageNumber);
    // required() makes at least one PATH mandatory; the positional takes every remaining argument.
    command.add_option("PATH", paths, "model files or folders")->required()->check(PathNotEmpty);
}

CLI::App* AddList(CLI::App& app, ListOptions& options, unsigned& codePage)
{
    // Each Add function returns its subcommand, so RunCommandLine can ask parsed() afterwards.
    CLI::App* list = app.add_subcommand("list", "Print the texture, material and proxy paths of each model");
    AddKinds(*list, options.kinds);
    CLI::Option* faces = list->add_flag("--faces", options.faces, "one line per face: LOD, face, texture and material");
    // excludes makes --faces together with --json a usage error.
    list->add_flag("--json", options.json, "one JSON document for all models")->excludes(faces);
    AddCommon(*list, options.paths, codePage, kCodePageHelp);
    list->footer(kListFooter);
    return list;
}

CLI::App* AddReplace(CLI::App& app, ReplaceOptions& options, unsigned& codePage)
{
    CLI::App* replace = app.add_subcommand("replace", "Replace a piece of text in the paths of each model");
    AddKinds(*replace, options.kinds);
    // An empty SOURCE is refused; TARGET may be empty, which --to= reaches through
    // SplitEmptyAttachedValues.
    replace->add_option("--from", options.source, "the text to replace")->type_name("SOURCE")->required()->check(NotEmpty);
    replace->add_option("--to", options.target, "the text that takes its place, may be empty")->type_name("TARGET")->required();
    replace->add_flag("--dry-run", options.dryRun, "print what would change and write nothing");
    replace->add_flag("--quiet", options.quiet, "leave out the summary line on stderr");
    CLI::App* destination = replace->add_option_group("destination", "where the edited models go");
    // --in-place and --output share one option group, so require_option counts them together.
    destination->add_flag("--in-place", options.inPlace, "rewrite each model where it lies");
    destination->add_option("--output", options.output, "write the one edited model to OUT")->type_name("OUT")->check(NotEmpty);
    // require_option(1) demands exactly one of the group's two options.
    destination->require_option(1);
    AddCommon(*replace, options.paths, codePage, kReplaceCodePageHelp);
    replace->footer(kReplaceFooter);
    return replace;
}

CLI::App* AddCheck(CLI::App& app, CheckOptions& options, unsigned& codePage)
{
    CLI::App* check = app.add_subcommand("check", "Tell which references of each model and material point at no file");
    // May be repeated; each value must name an existing folder when parsed.
    check->add_option("--root", options.roots, "a folder laid out like a P: drive; may be given more than once")
        ->type_name("DIR")
        ->check(ExistingFolder);
    AddKinds(*check, options.kinds);
    check->add_flag("--external", options.external, "list the references that nothing covers too");
    check->add_flag("--json", options.json, "one JSON document for all models and materials");
    AddCommon(*check, options.paths, codePage, kCheckCodePageHelp);
    check->footer(kCheckFooter);
    return check;
}

CLI::App* AddMove(CLI::App& app, MoveOptions& options, unsigned& codePage)
{
    CLI::App* move = app.add_subcommand("move", "Give an addon a new path in every model, material, config and $PBOPREFIX$ file that names it");
    AddKinds(*move, options.kinds);
    move->add_flag("--dry-run", options.dryRun, "print what would move and write nothing");
    move->add_flag("--leave-binarized", options.leaveBinarized,
                   "move the rest when binarized models hold FROM, naming each as left behind");
    // move skips AddCommon because its positionals FROM and TO come before PATH.
    move->add_option("--code-page", codePage, kReplaceCodePageHelp)->type_name("N")->check(CodePageNumber);
    const auto folder = [](const std::string& value) {
        // A value that FolderOfReferences reduces to nothing names no folder.
        return FolderOfReferences(value).empty() ? "must name a folder" : std::string();
    };
    move->add_option("FROM", options.fromName, "the folder that references name now")->required()->check(folder);
    move->add_option("TO", options.toName, "the folder they are to name")->required()->check(folder);
    // Declared last, so after FROM and TO it takes every remaining argument.
    move->add_option("PATH", options.paths, "files or folders to search")->required()->check(PathNotEmpty);
    move->footer(kMoveFooter);
    return move;
}

CLI::App* AddInfo(CLI::App& app, std::vector<std::string>& paths, unsigned& codePage)
{
    // info has only the common options, and no footer.
    CLI::App* info = app.add_subcommand(
        "info", "Print each model's size, LODs with generation, face count and resolution, distinct paths and "
                "trailing bytes");
    AddCommon(*info, paths, codePage, kCodePageHelp);
    return info;
}

// An option given an empty value in the same argument, "--to=", takes that
// empty value; the parser would take the next argument instead. Any other
// "--name=VALUE" keeps its value as it is, "=" and all.
void SplitEmptyAttachedValues(std::vector<std::string>& arguments)
{
    // Arguments after -- are values, so the scan stops there.
    for (std::size_t index = 0; index < arguments.size() && arguments[index] != "--"; ++index) {
        std::string& argument = arguments[index];
        // Example: --to= has size 5, starts with --, and its only = is last, so it becomes --to
        // and an empty argument; --to=a= and -x= are left alone.
        if (argument.size() > 3 && argument.rfind("--", 0) == 0 && argument.find('=') == argument.size() - 1) {
            argument.pop_back();
            // index is advanced past the inserted empty value so it is not looked at again; the
            // loop's ++index then reaches the next original argument.
            arguments.insert(arguments.begin() + static_cast<std::ptrdiff_t>(++index), std::string());
        }
    }
}

bool NamesNoCommand(const std::vector<std::string>& arguments)
{
    // A leading option such as --help or --version is left to the parser; no arguments at all are
    // too, and require_subcommand then reports them.
    if (arguments.empty() || arguments[0].rfind("-", 0) == 0)
        return false;
    return std::find(std::begin(kCommands), std::end(kCommands), arguments[0]) == std::end(kCommands);
}

int BadUsage(const std::string& message)
{
    // Usage messages go to stderr with the program's name before them.
    Print(Stream::err, "veltrane-cli: " + message + "\n");
    return kBadUsage;
}

// The code page named, or on Windows the ANSI one; none when neither.
std::optional<CCodePage> ModelCodePage(unsigned named)
{
    // Example: --code-page 1251 gives CCodePage(1251); without it the system's choice is taken,
    // which may be none.
    return named != 0 ? CCodePage(named) : SystemModelCodePage();
}

// Turns texts given as arguments into the bytes that the files hold.
void EncodeForFiles(std::initializer_list<std::pair<const char*, std::string*>> texts, const std::optional<CCodePage>& codePage)
{
    // Without a code page the texts stay as the argument bytes.
    if (!codePage)
        return;
    // Each pair names the argument and points at the string converted in place.
    for (auto [name, text] : texts) {
        try {
            *text = codePage->FromUtf8(*text);
        } catch (const CCodePageError& e) {
            // Rethrown with the argument's name, so the message tells which text could not be
            // converted.
            throw CCodePageError(std::string(name) + ": " + e.what());
        }
    }
}

// FROM and TO as references spell folders, differing.
std::optional<std::string> PrepareMove(MoveOptions& options, const std::optional<CCodePage>& codePage)
{
    options.fromName = FolderOfReferences(options.fromName);
    options.toName = FolderOfReferences(options.toName);
    // Compared only after both are put in the spelling FolderOfReferences gives, so two spellings
    // of one folder are caught.
    if (options.fromName == options.toName)
        return "move: FROM and TO are the same folder, " + options.fromName;
    // fromName and toName keep the normalized spelling as given; from and to are the copies turned
    // into the files' bytes.
    options.from = options.fromName;
    options.to = options.toName;
    // A conversion failure propagates to RunCommandLine, which reports it as bad usage.
    EncodeForFiles({{"FROM", &options.from}, {"TO", &options.to}}, codePage);
    return std::nullopt;
}

}  // namespace

int RunCommandLine(std::vector<std::string> arguments)
{
    // Checked on the raw arguments, before splitting, so the message quotes the word as typed.
    if (NamesNoCommand(arguments))
        return BadUsage("unknown command \"" + arguments[0] + "\"; the commands are list, replace, check, info and move (see --help)");
    SplitEmptyAttachedValues(arguments);

    // kDescription heads the top-level help, and veltrane-cli is the program name shown.
    CLI::App app(kDescription, "veltrane-cli");
    // VELTRANE_VERSION must be a string literal to join the text at compile time.
    app.set_version_flag("--version", "veltrane-cli " VELTRANE_VERSION);
    // Exactly one subcommand must be given; none is a parse error.
    app.require_subcommand(1);
    // Options are spelled --name on Windows too: a /x\data argument is a path or a folder of references.
    app.allow_windows_style_options(false);
    ListOptions listOptions;
    ReplaceOptions replaceOptions;
    CheckOptions checkOptions;
    std::vector<std::string> infoPaths;
    MoveOptions moveOptions;
    // One code page number is shared by every subcommand; 0, the default, means none was given.
    unsigned codePageNumber = 0;
    // The pointers let the dispatch below ask which subcommand was parsed; info needs none, being
    // what remains.
    const CLI::App* list = AddList(app, listOptions, codePageNumber);
    const CLI::App* replace = AddReplace(app, replaceOptions, codePageNumber);
    const CLI::App* check = AddCheck(app, checkOptions, codePageNumber);
    AddInfo(app, infoPaths, codePageNumber);
    const CLI::App* move = AddMove(app, moveOptions, codePageNumber);
    try {
        // arguments is a copy, so neither this nor the splitting above changes the caller's
        // vector.
        std::reverse(arguments.begin(), arguments.end());  // the parser takes them from the back
        app.parse(arguments);
    } catch (const CLI::ParseError& e) {
        // app.exit prints help, the version or the error and returns 0 for help and version, so
        // those end in success and real errors in bad usage.
        return app.exit(e) == 0 ? kAllDone : kBadUsage;
    }

    try {
        // Resolved for every command; SetModelTextCodePage is also told whether the page was named
        // or taken from the system.
        const std::optional<CCodePage> codePage = ModelCodePage(codePageNumber);
        SetModelTextCodePage(codePage, codePageNumber != 0);
        if (replace->parsed()) {
            EncodeForFiles({{"--from", &replaceOptions.source}, {"--to", &replaceOptions.target}}, codePage);
            // Without a code page replace gets an empty lead byte set.
            replaceOptions.leadBytes = codePage ? codePage->LeadBytes() : CLeadByteSet();
        }
        // check gets the code page whether or not it was parsed; it goes unused otherwise.
        checkOptions.codePage = codePage;
        if (move->parsed()) {
            // A FROM equal to TO is bad usage, returned before any file is read.
            if (const std::optional<std::string> problem = PrepareMove(moveOptions, codePage))
                return BadUsage(*problem);
            moveOptions.codePage = codePage;
        }
    } catch (const CCodePageError& e) {
        // A conversion failure in any step above is bad usage, not a file failure.
        return BadUsage(e.what());
    }
    // Exactly one subcommand was parsed, so the order of these tests does not matter; info is what
    // remains.
    if (list->parsed())
        return RunList(listOptions);
    if (replace->parsed())
        return RunReplace(replaceOptions);
    if (check->parsed())
        return RunCheck(checkOptions);
    if (move->parsed())
        return RunMove(moveOptions);
    return RunInfo(infoPaths);
}

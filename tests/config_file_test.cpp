// Materials in both forms of the config grammar: the walkers find the paths
// and their places, and an edit changes nothing but the paths (and in the
// rapified form the offsets that point past them).
#include <gtest/gtest.h>

#include <filesystem>

#include "model/config_file.h"
#include "model/model_format_exception.h"
#include "model/path_replacement.h"
#include "model/prefix_file.h"
#include "rap_writer.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;

// One path as a test expects it: its kind, the class that holds it ("" at the root), the entry
// name and the path text; the defaulted == lets whole vectors of them be compared with EXPECT_EQ.
struct Found {
    PathKind kind;
    std::string classPath;
    std::string entry;
    std::string path;
    bool operator==(const Found&) const = default;
};

// Lets gtest print a Found when a vector comparison fails; the brackets make leading or trailing
// spaces in the path visible.
std::ostream& operator<<(std::ostream& out, const Found& f)
{
    return out << PathKindName(f.kind) << " " << f.classPath << " " << f.entry << " [" << f.path << "]";
}

class ConfigFileTest : public ::testing::Test {
protected:
    // Every test loads under the name m.rvmat with the material set of paths; loading again
    // replaces what m_file held, which the looping tests rely on, and damaged bytes throw
    // CModelFormatException, which ProblemOf catches.
    void Load(const std::string& bytes) { m_file.Load(CopyModelBytes(bytes, "m.rvmat"), "m.rvmat", ConfigPaths::material); }
    // Lists every slot of every kind in document order, each paired with its class and entry, so a
    // test checks where a path stands as well as its text.
    std::vector<Found> Paths() const
    {
        std::vector<Found> found;
        m_file.Document().ForEachSlot(PathKinds::All(), [&](std::size_t index, const PathSlot& slot, const SlotText& text) {
            // The index the walk passes is the one PlaceOf takes, so the place always belongs to
            // the slot being visited.
            const ConfigPlace& place = m_file.PlaceOf(index);
            found.push_back({slot.kind, place.classPath, place.entry, std::string(text.path)});
        });
        return found;
    }
    // The document's current bytes, edited or not, for exact comparison with an expected file.
    std::string Bytes() const { return {m_file.Document().Data(), static_cast<std::size_t>(m_file.Document().Size())}; }
    // Replaces and tells whether the replacement was carried out.
    bool Replace(const std::string& source, const std::string& target)
    {
        // The plan is made from the current document; ReplaceAllOrNothing either writes every slot
        // or none, so a false result leaves the bytes as loaded.
        const CPathReplacement plan(m_file.Document(), PathKinds::All(), source, target, CLeadByteSet());
        return m_file.ReplaceAllOrNothing(plan);
    }
    // Gives the exception's problem text, or "loaded" when the bytes load, so a case that wrongly
    // loads fails showing a readable value rather than throwing nothing.
    std::string ProblemOf(const std::string& bytes)
    {
        try {
            Load(bytes);
        } catch (const CModelFormatException& e) {
            return e.GetProblem();
        }
        return "loaded";
    }

    CConfigFile m_file;
};

// A material as modders write it, whose three paths name the folder given.
std::string TextMaterial(const std::string& folder)
{
    return "\xEF\xBB\xBF// a material\r\n"
           "#include \"common.hpp\"\r\n"
           "#define STAGE(x) \\\r\n    class x {}\r\n"
           "ambient[] = {1,1,1,1};\r\n"
           "PixelShaderID=\"Super\";\r\n"
           "surfaceInfo = \"" + folder + "\\data\\metal.bisurf\";  \r\n"
           "impact = Hit_Glass;\r\n"
           "class StageTI { texture = \"" + folder + "\\data\\ti_ca.paa\"; };\r\n"
           "/* class Stage0 { texture = \"vt\\hidden.paa\"; }; */\r\n"
           "class Stage1 : StageBase\r\n{\r\n"
           "\tTexture=\"" + folder + "\\data\\say \"\"hi\"\".paa\";\r\n"
           "\tclass uvTransform { aside[] = {1,0,0}; texture[] = {\"vt\\not a path.paa\"}; };\r\n"
           "\ttexGen = 1;\r\n"
           "};\r\n"
           "class Stage2 { texture = \"#(argb,8,8,3)color(0.5,0.5,0.5,1,DT)\"; };\r\n"
           "class Declared;\r\ndelete Old;\r\n"
           "MACRO_LINE;\r\nMACRO(a, \"vt\\x\", b);\r\n"
           "stage3Texture = QUOTE(vt\\data\\x.paa; y);\r\n";
}

TEST_F(ConfigFileTest, TextMaterialGivesTheTextureAndSurfaceEntriesAtAnyDepth)
{
    Load(TextMaterial("vt"));
    EXPECT_EQ(m_file.Layout().form, ConfigForm::text);
    // Four slots: the three folder paths and Stage2's procedural texture; the commented Stage0,
    // the uvTransform array string and the macro arguments give none, and the doubled quotes in
    // Stage1's value come back as single ones.
    EXPECT_EQ(Paths(), (std::vector<Found>{
                           {PathKind::surface, "", "surfaceInfo", "vt\\data\\metal.bisurf"},
                           {PathKind::texture, "StageTI", "texture", "vt\\data\\ti_ca.paa"},
                           {PathKind::texture, "Stage1", "Texture", "vt\\data\\say \"hi\".paa"},
                           {PathKind::texture, "Stage2", "texture", "#(argb,8,8,3)color(0.5,0.5,0.5,1,DT)"},
                       }));
    // Four matches StageTI, Stage1, its nested uvTransform and Stage2, so the declaration class
    // Declared; is not counted as a class.
    EXPECT_EQ(m_file.Layout().classes, 4u);
    EXPECT_EQ(m_file.Layout().entries, 13u);
}

TEST_F(ConfigFileTest, TextEditChangesOnlyTheValuesBytes)
{
    Load(TextMaterial("vt"));
    ASSERT_TRUE(Replace("vt\\", "tk\\longer\\"));
    EXPECT_EQ(Bytes(), TextMaterial("tk\\longer"));
    // Replacing back must restore the original bytes exactly, and the slots must still be found
    // after two edits.
    ASSERT_TRUE(Replace("tk\\longer\\", "vt\\"));
    EXPECT_EQ(Bytes(), TextMaterial("vt"));
    EXPECT_EQ(Paths().size(), 4u);
}

// A value keeps the quotes it holds, written as "", but a replacement that
// would put a new quote or a line break into it refuses the file; one that
// takes a quote out writes the value plain.
TEST_F(ConfigFileTest, TextValueTakesNoNewQuoteNorLineBreak)
{
    const std::string original = TextMaterial("vt");
    // Each target brings a quote, a line feed or a carriage return; "say" occurs only in Stage1's
    // value, so the refusal must name Stage1.
    for (const std::string& target : {"s\"y"s, "s\ny"s, "s\ry"s}) {
        Load(original);
        const CPathReplacement plan(m_file.Document(), PathKinds::All(), "say", target, CLeadByteSet());
        ASSERT_TRUE(plan.FirstRefusal());
        EXPECT_EQ(plan.FirstRefusal()->reason, SlotRefusal::quoteOrBreak);
        EXPECT_EQ(m_file.PlaceOf(plan.FirstRefusal()->slot).classPath, "Stage1");
        EXPECT_FALSE(m_file.ReplaceAllOrNothing(plan));
        EXPECT_EQ(Bytes(), original);
    }
    Load(original);
    ASSERT_TRUE(Replace("say \"hi\"", "say hi"));
    EXPECT_NE(Bytes().find("\tTexture=\"vt\\data\\say hi.paa\";\r\n"), std::string::npos);
    // Index 2 is Stage1's texture in the order Paths lists them.
    EXPECT_EQ(Paths()[2].path, "vt\\data\\say hi.paa");
}

TEST_F(ConfigFileTest, TextThatBreaksTheGrammarIsRefusedNamingTheLine)
{
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {"class A\n{\n  texture = \"a.paa\";\n", "class A has no closing } (line 4)"},
        {"\n\ntexture = \"a.paa;\n", "a string has no closing quote on its line (line 3)"},
        {"a = 1;\n};\n", "a } closes no class (line 2)"},
        {"a = 1\n", "the value of a has no ; (line 2)"},
        {"a = 1;\n/* open\n", "a comment /* has no end (line 2)"},
        {"class A : { };", "expected a base class name after : (line 1)"},
        {"x[] = 1;", "array x does not begin with { (line 1)"},
        {"= 5;", "a statement cannot begin with \"=\" (line 1)"},
        {"class { };", "expected a class name after class (line 1)"},
        {"x[] = {1, 2;", "a { has no closing } (line 1)"},
    };
    // The whole message must be the common prefix followed by the case's problem; the failing text
    // is printed with it.
    for (const auto& c : cases)
        EXPECT_EQ(ProblemOf(c.text), "is damaged or not in the config grammar: " + c.problem) << c.text;
}

// A material whose paths name the folder given, with classes nested as deep
// as materials nest them and entries of every type around the paths.
rap::File RapifiedMaterial(const std::string& folder, bool endOfClassOffsets)
{
    // Built by rap::Build into the binary form; nested classes and StageTI's base give class
    // bodies whose offsets lie after the path strings and so must move when those strings change
    // length.
    rap::Class uvTransform;
    uvTransform.entries = {{rap::Entry::array, "aside", {}, 0, rap::Array{{1, 0, 0}}}};
    rap::Class stage1;
    stage1.entries = {rap::Value("texture", folder + "\\data\\nohq.paa"), rap::Value("uvSource", "tex"),
                      rap::Nested("uvTransform", uvTransform)};
    rap::Class stageTi;
    stageTi.base = "StageBase";
    stageTi.entries = {rap::Value("Texture", folder + "\\data\\ti_ca.paa")};
    rap::File file;
    file.root.entries = {
        {rap::Entry::array, "ambient", {}, 0, rap::Array{{1, 1.5f, rap::Array{{"vt\\not a path.paa"}}}}},
        rap::Value("PixelShaderID", "Super"),
        rap::Value("surfaceInfo", folder + "\\data\\metal.bisurf"),
        rap::Nested("StageTI", stageTi),
        rap::Nested("Stage1", stage1),
        {rap::Entry::declaredClass, "Declared"},
        {rap::Entry::deletion, "Old"},
        {rap::Entry::appendedArray, "more", {}, 0, rap::Array{{"x"}}},
        rap::Number("specularPower", 50),
    };
    // Decides whether rap::Build writes end-of-class offsets; the tests run with both settings.
    file.endOfClassOffsets = endOfClassOffsets;
    // One enum entry, so the file carries an enum table whose offset moves with an edit too.
    file.enums = {{"first", 1}};
    return file;
}

TEST_F(ConfigFileTest, RapifiedMaterialGivesItsPathsInFileOrderWithTheirClasses)
{
    for (const bool endOfClassOffsets : {true, false}) {
        Load(rap::Build(RapifiedMaterial("vt", endOfClassOffsets)));
        EXPECT_EQ(m_file.Layout().form, ConfigForm::rapified);
        // The three folder paths in file order; the nested array string gives no slot.
        EXPECT_EQ(Paths(), (std::vector<Found>{
                               {PathKind::surface, "", "surfaceInfo", "vt\\data\\metal.bisurf"},
                               {PathKind::texture, "StageTI", "Texture", "vt\\data\\ti_ca.paa"},
                               {PathKind::texture, "Stage1", "texture", "vt\\data\\nohq.paa"},
                           }));
        // Three matches StageTI, Stage1 and uvTransform, so the declared class is not counted here
        // either.
        EXPECT_EQ(m_file.Layout().classes, 3u);
        EXPECT_EQ(m_file.Layout().entries, 11u);
    }
}

// Every class-body offset, the end-of-class offsets and the enum table's
// offset move by the change in length: the edited file is the one the
// game's tools would write with the new paths.
TEST_F(ConfigFileTest, RapifiedEditMovesEveryOffsetPastIt)
{
    for (const bool endOfClassOffsets : {true, false}) {
        for (const std::string& folder : {"tk\\much\\longer"s, "t"s}) {
            const std::string original = rap::Build(RapifiedMaterial("vt", endOfClassOffsets));
            Load(original);
            ASSERT_TRUE(Replace("vt\\", folder + "\\"));
            // Comparing with a fresh rap::Build of the new folder checks every moved offset at
            // once.
            EXPECT_EQ(Bytes(), rap::Build(RapifiedMaterial(folder, endOfClassOffsets))) << folder << endOfClassOffsets;
            ASSERT_TRUE(Replace(folder + "\\", "vt\\"));
            EXPECT_EQ(Bytes(), original);
        }
    }
}

// An enum offset past the end of the file, as real files have it, is kept;
// the rest is read and edited.
TEST_F(ConfigFileTest, RapifiedOffsetPastTheEndIsKept)
{
    rap::File file = RapifiedMaterial("vt", false);
    file.enumOffset = 0xCF22;
    Load(rap::Build(file));
    ASSERT_TRUE(Replace("vt\\", "tk\\longer\\"));
    rap::File edited = RapifiedMaterial("tk\\longer", false);
    // The expected file carries the same out-of-range enum offset, so only the paths and the
    // in-range offsets may differ.
    edited.enumOffset = 0xCF22;
    EXPECT_EQ(Bytes(), rap::Build(edited));

    // Grown past such an offset, the file would have it point inside: refused.
    file.enumOffset = static_cast<std::uint32_t>(rap::Build(file).size() + 5);
    const std::string original = rap::Build(file);
    Load(original);
    const CPathReplacement plan(m_file.Document(), PathKinds::All(), "vt\\", "tk\\longer\\", CLeadByteSet());
    ASSERT_TRUE(plan.FirstRefusal());
    EXPECT_EQ(plan.FirstRefusal()->reason, SlotRefusal::offsetWouldPointIn);
    // The refusal reports as its limit the offset that would be overtaken.
    EXPECT_EQ(plan.FirstRefusal()->limit, original.size() + 5);
    EXPECT_FALSE(m_file.ReplaceAllOrNothing(plan));
    EXPECT_EQ(Bytes(), original);
    EXPECT_TRUE(Replace("vt\\", "t\\"));  // a file that shrinks keeps it past the end
}

TEST_F(ConfigFileTest, RapifiedDamageIsRefusedNamingWhatAndWhere)
{
    const std::string good = rap::Build(RapifiedMaterial("vt", true));
    // Skips the 7 bytes of StageTI and its terminating zero, landing on the 4 bytes that follow
    // the name.
    const std::size_t stageTiField = good.find("StageTI") + 8;
    // Overwrites bytes at the given place in a copy of good, keeping its length; the s literals
    // keep their zero bytes.
    const auto patched = [&good](std::size_t at, std::string bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
    const struct {
        const char* name;
        std::string bytes;
        std::string problem;
    } cases[] = {
        {"a body past the end", patched(stageTiField, "\xFF\xFF\0\0"s), "class StageTI has its body past the end of the file"},
        {"a body in the header", patched(stageTiField, "\x04\0\0\0"s), "class StageTI has its body in the header"},
        {"a body inside another", patched(stageTiField, "\x11\0\0\0"s), "inside another class's"},
        {"a body shared", patched(stageTiField, "\x10\0\0\0"s), "class StageTI shares its body with another class"},
        {"an unknown entry", patched(17 + 1, "\x09"s), "an entry of type 9 (offset 18)"},
        {"a string without its zero", good.substr(0, good.find("metal.bisurf") + 4), "no end before the end of the file"},
        {"cut off", good.substr(0, 15), "the header is cut off by the end of the file"},
    };
    // Only the prefix is matched exactly; the rest need only contain the case's phrase, so a
    // message may add context around it.
    for (const auto& c : cases) {
        const std::string problem = ProblemOf(c.bytes);
        EXPECT_EQ(problem.find("is damaged or not in the config grammar: "), 0u) << c.name << ": " << problem;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}

TEST_F(ConfigFileTest, RealMaterialsAreReadAndEditedWithEveryOtherByteKept)
{
    const std::filesystem::path folder = test::RealFilesDir("real-materials");
    // The real files are optional; without their folder the test is skipped, not failed.
    if (folder.empty())
        GTEST_SKIP() << "no real materials here";
    const struct {
        const char* name;
        ConfigForm form;
        std::size_t paths;
        std::string source, target;
    } cases[] = {
        {"kam_accuvac.rvmat", ConfigForm::text, 8, "x\\kat\\addons\\", "z\\kat\\addons\\longer\\"},
        {"kam_equip_d.rvmat", ConfigForm::text, 8, "a3\\", "b\\"},
        {"tacs_arcadian_body.rvmat", ConfigForm::text, 8, "x\\tacs\\", "y\\"},
        {"rap_class_plus_prop.bin", ConfigForm::rapified, 0, "x", "y"},
        {"rap_broken_enum_offset.rvmat", ConfigForm::rapified, 0, "x", "y"},
        {"rap_broken_enum_offset_text.rvmat", ConfigForm::text, 0, "x", "y"},
        {"rap_class_plus_prop.cpp", ConfigForm::text, 0, "x", "y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases with no paths still load and accept a replacement, and must come back byte for
        // byte.
        const std::string original = test::ReadBytes((folder / c.name).string());
        Load(original);
        EXPECT_EQ(m_file.Layout().form, c.form);
        EXPECT_EQ(Paths().size(), c.paths);
        // Everything but the path bytes must survive the edit unchanged, and replacing back must
        // restore the file exactly.
        const std::string outside = test::BytesOutsidePaths(m_file.Document());
        ASSERT_TRUE(Replace(c.source, c.target));
        EXPECT_EQ(test::BytesOutsidePaths(m_file.Document()), outside);
        ASSERT_TRUE(Replace(c.target, c.source));
        EXPECT_EQ(Bytes(), original);
    }
}

}  // namespace

namespace {

// Lists each string slot as entry=text; a string on an #include line has #include as its entry.
std::vector<std::string> StringsOf(const CConfigFile& file)
{
    std::vector<std::string> strings;
    file.Document().ForEachSlot(PathKind::string, [&](std::size_t index, const PathSlot&, const SlotText& text) {
        strings.push_back(file.PlaceOf(index).entry + "=" + std::string(text.path));
    });
    return strings;
}

// A config's every string is a path of kind string, wherever it stands.
TEST(ConfigStrings, EveryStringOfBothFormsIsTaken)
{
    // Quoted strings are taken in includes, nested arrays, values and quoted macro arguments;
    // unquoted macro arguments, the ECSTRING and QPATHTOF calls and the strings inside both
    // comments give none.
    const std::string text = "#include \"\\x\\a\\script_component.hpp\"\n"
                             "class CfgPatches { class ADDON {\n"
                             "  units[] = {\"a_item\", {\"nested\"}}; author = \"Katalam\"; url = ECSTRING(main,URL);\n"
                             "  MACRO_ADDITEM(x, \"y\"); picture = QPATHTOF(ui\\a.paa); // \"a comment\"\n"
                             "  model = \"\\x\\a\\m.p3d\"; /* \"another\" */ } ; }\n"
                             "#include \"second.hpp\"\n";  // read past once, to see whether a ; follows the class
    CConfigFile config;
    config.Load(CopyModelBytes(text, "config.cpp"), "config.cpp", ConfigPaths::everyString);
    EXPECT_EQ(StringsOf(config), (std::vector<std::string>{"#include=\\x\\a\\script_component.hpp", "units=a_item",
                                                           "units=nested", "author=Katalam", "MACRO_ADDITEM=y",
                                                           "model=\\x\\a\\m.p3d", "#include=second.hpp"}));
    ASSERT_EQ(config.Layout().comments.size(), 2u);
    EXPECT_EQ(text.substr(config.Layout().comments[0].first, 2), "//");
    EXPECT_EQ(text[config.Layout().comments[1].second - 1], '/');

    rap::Class addon;
    // The number 1 in the array gives no slot; the strings come back in entry order, nested array
    // included.
    addon.entries = {rap::Value("model", "\\x\\a\\m.p3d"), {rap::Entry::array, "units", {}, 0, rap::Array{{"a_item", 1, rap::Array{{"nested"}}}}}};
    rap::File bin;
    bin.root.entries = {rap::Nested("ADDON", addon)};
    config.Load(CopyModelBytes(rap::Build(bin), "config.bin"), "config.bin", ConfigPaths::everyString);
    EXPECT_EQ(StringsOf(config), (std::vector<std::string>{"model=\\x\\a\\m.p3d", "units=a_item", "units=nested"}));
}

TEST(PrefixFile, ThePrefixIsTheFirstLineAndAnEditKeepsEveryOtherByte)
{
    // The first line is the prefix, read past a byte order mark and an optional prefix= (in either
    // case) and trimmed of spaces; an empty file or an empty first line gives an empty prefix, and
    // then the edit changes nothing.
    const struct {
        std::string text;
        std::string prefix;
        std::string edited;  // with x\a made y
    } cases[] = {
        {"x\\a\\b\r\nversion=2\r\n", "x\\a\\b", "y\\b\r\nversion=2\r\n"},
        {"\xEF\xBB\xBFx\\a\n", "x\\a", "\xEF\xBB\xBFy\n"},
        {"  prefix= x\\a  \n", "x\\a", "  prefix= y  \n"},
        {"PREFIX=x\\a", "x\\a", "PREFIX=y"},
        {"", "", ""},
        {"\r\nx\\a\r\n", "", "\r\nx\\a\r\n"},
    };
    for (const auto& c : cases) {
        CPrefixFile file;
        file.Load(CopyModelBytes(c.text, "$PBOPREFIX$"));
        EXPECT_EQ(file.Prefix(), c.prefix) << c.text;
        const CPathReplacement plan(file.Document(), PathKind::prefix, "x\\a", "y", CLeadByteSet());
        ASSERT_TRUE(file.ReplaceAllOrNothing(plan));
        EXPECT_EQ(std::string(file.Document().Data(), static_cast<std::size_t>(file.Document().Size())), c.edited);
    }
    CPrefixFile file;
    file.Load(CopyModelBytes("x\\a\r\n", "$PBOPREFIX$"));
    // A replacement that would put a line break into the prefix is refused as with a config value.
    const CPathReplacement plan(file.Document(), PathKind::prefix, "a", "a\nb", CLeadByteSet());
    ASSERT_TRUE(plan.FirstRefusal());
    EXPECT_EQ(plan.FirstRefusal()->reason, SlotRefusal::quoteOrBreak);
}

}  // namespace

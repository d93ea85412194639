// Language folders by preferred language, the joined strings text of the
// library and the model, one key's value, and reading a strings file.

#include "localizable_strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/core/encoding.h"
#include "platform/locale/preferred_languages.h"
#include "statlet_results.h"
#include "status_models.h"

namespace statlet_test {
namespace {

namespace fs = std::filesystem;
using statlet::GetLocalizableStringsFromBundle;
using statlet::GetValueFromLocalizableStrings;
using statlet::map_file;

// Both roots are joined to folder names without a separator, so each constant has to end with a
// slash. The paths are relative to the staged root, and root.path() turns them into real ones.
const std::string kLibraryStrings = std::string(statlet::kStatletResources);
const std::string kDataBundles = std::string(statlet::kPrinterDataFolder);

// Takes the bare folder name, such as "English". The names getOSLanguages gives already end in
// ".lproj/" and would not fit here.
std::string libraryFile(std::string_view folder)
{
    return kLibraryStrings + std::string(folder) + ".lproj/Localizable.strings";
}

class Strings : public StatusRootTest {
protected:
    // The environment of a model whose strings are read.
    std::unique_ptr<_TabrixEnvironment> environment(int8_t vpwVersion = 4)
    {
        // Apart from the version, the environment is zero, so differences between results come
        // from the id, the version and the staged files.
        auto env = std::make_unique<_TabrixEnvironment>();
        std::memset(env.get(), 0, sizeof *env);
        env->mVPWVersion = vpwVersion;
        return env;
    }

    // The joined text and the result of reading it.
    std::pair<int32_t, std::optional<std::string>> joined(int16_t id, int8_t vpwVersion = 4)
    {
        // Starts with old text, so a failed read that leaves its output alone shows up as a value
        // instead of as nullopt.
        std::optional<std::string> text = "left over";
        // The environment is a temporary that lives until the end of this statement, so the raw
        // pointer is good for the call alone.
        const int32_t result = GetLocalizableStringsFromBundle(id, text, environment(vpwVersion).get());
        return {result, text};
    }

    // Folds the result code into the returned string so one comparison covers both: a missing key
    // reads as "<-99>" and a missing text as "<-1>". The output is dereferenced only after a
    // result of 0.
    std::string value(const std::optional<std::string>& text, const char* key)
    {
        std::optional<std::string> out;
        const int32_t result = GetValueFromLocalizableStrings(text ? &*text : nullptr, key, out);
        return result == 0 ? *out : "<" + std::to_string(result) + ">";
    }

    // Replaces the library's strings of every staged language.
    void clearLibraryStrings()
    {
        // remove_all accepts a path that is already gone, so this can be called again in each
        // round of a loop.
        fs::remove_all(root.path(kLibraryStrings + "English.lproj"));
        fs::remove_all(root.path(kLibraryStrings + "Japanese.lproj"));
    }
};

TEST_F(Strings, LanguageFoldersByPreferredLanguage)
{
    // The two lookups differ for the same identifier. "fr-CA" begins with "fr" and so gives
    // French.lproj/ in the first, while the strings lookup knows "fr" only as a whole and falls
    // back to English. "zh" alone names neither Chinese folder and gives English in both.
    struct Case {
        const char* language;
        const char* folder;         // data bundle and position lookups: leading characters
        const char* stringsFolder;  // strings files: the whole identifier
    } const cases[] = {
        {"en_US", "English.lproj/", "English"},    {"en", "English.lproj/", "English"},
        {"fr-CA", "French.lproj/", "English"},     {"fr", "French.lproj/", "French"},
        {"ja", "Japanese.lproj/", "Japanese"},     {"ja_JP", "Japanese.lproj/", "English"},
        {"de", "German.lproj/", "German"},         {"it", "Italian.lproj/", "Italian"},
        {"ko", "Korean.lproj/", "Korean"},         {"pt-BR", "Portuguese.lproj/", "English"},
        {"pt", "Portuguese.lproj/", "Portuguese"}, {"es", "Spanish.lproj/", "Spanish"},
        {"nl", "Dutch.lproj/", "Dutch"},           {"zh-Hans", "zh_CN.lproj/", "zh_CN"},
        {"zh-Hant", "zh_TW.lproj/", "zh_TW"},      {"zh-Hans-CN", "zh_CN.lproj/", "English"},
        {"zh_CN", "zh_CN.lproj/", "English"},      {"zh-TW", "zh_TW.lproj/", "English"},
        {"zh", "English.lproj/", "English"},       {"sv", "English.lproj/", "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Japanese is the second preference throughout. A first language that is not known, such
        // as "sv", must give English and not move on to the next preference.
        languages.set({c.language, "ja"});
        char out[256];
        // The buffer is filled with a visible character, so a result written without its
        // terminating zero would fail the comparison.
        std::memset(out, 'X', sizeof out);
        statlet::getOSLanguages(out, 0);
        EXPECT_STREQ(out, c.folder);
        const std::vector<std::string> preferred = platform::locale::preferredLanguages();
        // front() on an empty vector is undefined, so the test has to stop here.
        ASSERT_FALSE(preferred.empty());
        EXPECT_EQ(statlet::localizableStringsFolder(preferred.front()), c.stringsFolder);
    }
}

TEST_F(Strings, APositionWithoutALanguageGivesEnglish)
{
    char out[256];
    statlet::getOSLanguages(out, 0);  // no preference, no locale
    EXPECT_STREQ(out, "English.lproj/");
    languages.set({"de", "ja"});
    // With two preferences, 0 and 1 are the valid positions; 2 is just past the end and -1 just
    // before the start.
    const std::pair<int16_t, const char*> cases[] = {
        {0, "German.lproj/"}, {1, "Japanese.lproj/"}, {2, "English.lproj/"}, {-1, "English.lproj/"}};
    for (const auto& [index, folder] : cases) {
        statlet::getOSLanguages(out, index);
        EXPECT_STREQ(out, folder) << index;
    }
    // A null buffer has to be accepted without a write. There is nothing to compare, so reaching
    // the end of the test is the check.
    statlet::getOSLanguages(nullptr, 0);
}

TEST_F(Strings, TheStagedLibraryAndSampleStringsAreJoined)
{
    languages.set({"en"});
    const auto [size, text] = joined(kGeneration3Sample);
    // The result is the size in bytes of the model's strings file on disk, not the length of the
    // joined text, which holds the library's strings as well.
    EXPECT_EQ(size, static_cast<int32_t>(fs::file_size(root.path(modelStringsFile(kGeneration3Sample, "English")))));
    // The space at the end belongs to the value, which is returned untrimmed.
    EXPECT_EQ(value(text, "VPST_SUPPLIES_NAME_KTONER"), "Black Toner Cartridge ");
    EXPECT_EQ(value(text, "VPST_SUPPLIES_MODELID_KTONER"), "TN-C61K");
    // The supply names above come from the library's file, this one from the model's, so the text
    // must hold both.
    EXPECT_EQ(value(text, "STR_7000"), "The printer does not answer.");

    languages.set({"ja"});
    const auto [sizeJa, textJa] = joined(kGeneration3Sample);
    EXPECT_GT(sizeJa, 0);
    EXPECT_EQ(value(textJa, "VPST_SUPPLIES_NAME_KTONER"), "ブラックトナーカートリッジ ");
    EXPECT_EQ(value(textJa, "STR_1000"), "印刷できます");
}

TEST_F(Strings, LibraryStringsOnlyInJapaneseAreUsedAfterTheChosenAndEnglish)
{
    // With French preferred and the English folder gone, the library's search goes French,
    // English, Japanese and ends at the last. The model's search runs on its own and can end at
    // another language, so one joined text may mix two.
    fs::remove_all(root.path(kLibraryStrings + "English.lproj"));
    languages.set({"fr"});
    const auto [size, text] = joined(kGeneration3Sample);
    EXPECT_GT(size, 0);
    EXPECT_EQ(value(text, "VPST_SUPPLIES_NAME_OPC"), "感光体ユニット ");
    // The model's strings still come from English, its first folder found.
    EXPECT_EQ(value(text, "STR_1000"), "Ready");
}

TEST_F(Strings, TheLibrarysValueWinsOverTheModelsAndTheFirstOfTwoKeysIsTaken)
{
    clearLibraryStrings();
    root.writeFile(libraryFile("English"), utf16("\"SHARED\" = \"library\";\n\"KEY_LONGER\" = \"longer\";\n"));
    // The model's file is big-endian while the library's uses the helper's default form, so each
    // file has to be decoded by its own byte order before the two are joined. The library's text
    // comes first, which is why its "SHARED" is found, and why a search for "KEY" stops at
    // "KEY_LONGER" before it gets to the model's "KEY".
    root.writeFile(modelStringsFile(9601, "English"),
                   utf16("\"SHARED\" = \"model\";\n\"KEY\" = \"short\";\n", Form::BigEndian));
    languages.set({"en"});
    const auto [size, text] = joined(9601);
    ASSERT_GT(size, 0);
    EXPECT_EQ(value(text, "SHARED"), "library");
    // "KEY" begins "KEY_LONGER", which comes first.
    EXPECT_EQ(value(text, "KEY"), "longer");
}

TEST_F(Strings, AStatusListModelsPartsCodeGivesItsModelTexts)
{
    // Version 5 takes the model's texts from the parts code in its settings file instead of from a
    // strings file.
    languages.set({"en"});
    const auto [size, text] = joined(kStatusListSample, 5);
    // No strings file of the model is read here, so the result is the size of the library's file
    // instead.
    EXPECT_EQ(size, static_cast<int32_t>(fs::file_size(root.path(libraryFile("English")))));
    EXPECT_EQ(value(text, "VPST_SUPPLIES_MODELID_KTONER"), "TN-M48K");
    EXPECT_EQ(value(text, "VPST_SUPPLIES_NAME_KTONER"), "Black Toner Cartridge ");
    // Its data bundle's own strings file is not read.
    EXPECT_EQ(value(text, "STR_7000"), "<-99>");
    // The model's texts are added in the same form as a strings file's entries, so the one key
    // search works on both.
    EXPECT_NE(text->find("\"VPST_SUPPLIES_MODELID_KOPC\" = \"DR-M48\";"), std::string::npos);

    // No settings file: no text. A settings file without part codes: the
    // library's text alone.
    EXPECT_EQ(joined(9602, 5).first, statlet::kNoStrings);
    // The file is a readable property list, but its PartsCode is plain text that yields no codes.
    // That must not be treated like the missing file of 9602.
    root.writeFile(kDataBundles + "Printer9603Data.bundle/Contents/Resources/TypicalSettings.plist",
                   "<plist version=\"1.0\"><dict><key>PartsCode</key><string>x</string></dict></plist>");
    const auto [plainSize, plain] = joined(9603, 5);
    EXPECT_GT(plainSize, 0);
    EXPECT_EQ(value(plain, "VPST_SUPPLIES_NAME_OPC"), "Photoconductor Unit ");
}

TEST_F(Strings, FilesThatCannotBeUsedCountAsMissing)
{
    // The fallback has the same key with a different value, so the value read tells which of the
    // two files was used.
    const std::string good = utf16("\"K\" = \"japanese\";");
    struct Case {
        const char* name;
        std::string english;  // the library's English file; Japanese is good
        const char* wantK;
    } const cases[] = {
        {"odd UTF-16 length", utf16("\"K\" = \"english\";") + "x", "japanese"},
        {"empty", "", "japanese"},
        {"big-endian with its mark", utf16("\"K\" = \"english\";", Form::BigEndianWithMark), "english"},
        {"big-endian without a mark", utf16("\"K\" = \"english\";", Form::BigEndian), "english"},
    };
    // The model needs a strings file of its own, since without the model's part there is no text
    // at all and the library's choice could not be seen.
    root.writeFile(modelStringsFile(9604, "English"), utf16("\"M\" = \"model\";"));
    languages.set({"en"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLibraryStrings();
        root.writeFile(libraryFile("English"), c.english);
        root.writeFile(libraryFile("Japanese"), good);
        const auto [size, text] = joined(9604);
        ASSERT_GT(size, 0);
        EXPECT_EQ(value(text, "K"), c.wantK);
        EXPECT_EQ(value(text, "M"), "model");
    }
    // A folder of that name is no file.
    clearLibraryStrings();
    // The path now exists, so a check for existence alone would pick it and miss the Japanese
    // file.
    fs::create_directories(root.path(libraryFile("English")));
    root.writeFile(libraryFile("Japanese"), good);
    EXPECT_EQ(value(joined(9604).second, "K"), "japanese");
}

TEST_F(Strings, WithoutEveryPieceThereIsNoText)
{
    languages.set({"en"});
    // The library's strings are staged and readable here, but they are not returned without the
    // model's.
    EXPECT_EQ(joined(183).first, statlet::kNoStrings);  // no data bundle

    std::optional<std::string> text = "left over";
    // The old text must be cleared on this early way out too, as the next check shows.
    EXPECT_EQ(GetLocalizableStringsFromBundle(kGeneration3Sample, text, nullptr), statlet::kNoStrings);
    EXPECT_FALSE(text);

    // A model file that does not decode (a lone surrogate).
    root.writeFile(modelStringsFile(9605, "English"), std::string("\xFF\xFE\x00\xD8\x41\x00", 6));
    // The length of 6 is given because the bytes include zeros that would end a plain literal.
    // After the little-endian mark FF FE come D800, the first half of a surrogate pair, and 0041,
    // which is not a second half.
    const auto [size, undecoded] = joined(9605);
    EXPECT_EQ(size, statlet::kNoStrings);
    EXPECT_FALSE(undecoded);

    // The opposite case: the sample's own strings are still there, and only the library's are
    // gone.
    clearLibraryStrings();
    EXPECT_EQ(joined(kGeneration3Sample).first, statlet::kNoStrings);
}

// A session whose locale names no language (no preference, LANG=C) lists
// English, as a desktop session always lists one.
TEST_F(Strings, ASessionNamingNoLanguageReadsEnglish)
{
    // No language is set beforehand, unlike in the other tests that read the sample.
    const auto [size, text] = joined(kGeneration3Sample);
    EXPECT_EQ(size, static_cast<int32_t>(fs::file_size(root.path(modelStringsFile(kGeneration3Sample, "English")))));
    EXPECT_EQ(value(text, "STR_7000"), "The printer does not answer.");
}

TEST(StringsValue, TheValueOfAKey)
{
    // A null value stands for an output that must be empty, which goes with -99. An empty string
    // is a found value and goes with 0, so the two must not be mixed up. A key without " = " after
    // it and a value without its closing quote both count as not found.
    struct Case {
        const char* text;
        const char* key;
        int32_t result;
        const char* value;
    } const cases[] = {
        {"\"A\" = \"1\";\"B\" = \"2\";", "B", 0, "2"},
        {"\"A\" = \"\";", "A", 0, ""},
        {"\"AB\" = \"1\";\"A\" = \"2\";", "A", 0, "1"},  // a plain search
        {"/* \"A\" */ \"A\" = \"1\";", "A", 0, "1"},     // the first " = " after it
        {"\"A\" = \"1\";", "C", -99, nullptr},
        {"\"A\" \"1\";", "A", -99, nullptr},
        {"\"A\" = \"1", "A", -99, nullptr},
        {"", "A", -99, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        // Starts filled, so the -99 cases prove that the output is cleared.
        std::optional<std::string> out = "left over";
        EXPECT_EQ(GetValueFromLocalizableStrings(&text, c.key, out), c.result);
        EXPECT_EQ(out.has_value(), c.value != nullptr);
        if (c.value != nullptr) {
            EXPECT_EQ(*out, c.value);
        }
    }
    const std::string text = "\"A\" = \"1\";";
    std::optional<std::string> out;
    // A null argument gives -1, apart from the -99 of a key that is not in the text.
    EXPECT_EQ(GetValueFromLocalizableStrings(nullptr, "A", out), -1);
    EXPECT_EQ(GetValueFromLocalizableStrings(&text, nullptr, out), -1);
}

// A separate name gives these tests their own suite while they keep the staged root and joined(),
// which the path length test needs.
class MapFile : public Strings {};

TEST_F(MapFile, AFileIsReadWholeOrNotAtAll)
{
    root.writeFile("/strings", "0123456789");
    const std::string path = root.path("/strings").string();
    EXPECT_EQ(map_file(path, 10), "0123456789");
    // The size is the number of bytes to read, so a smaller one gives the start of the file. A
    // larger one fails instead of giving a short text.
    EXPECT_EQ(map_file(path, 4), "0123");
    // The file shrank after its size was taken.
    EXPECT_EQ(map_file(path, 11), std::nullopt);
    EXPECT_EQ(map_file(root.path("/missing").string(), 1), std::nullopt);
    EXPECT_EQ(map_file(path, statlet::kMaxStringsFileSize + 1), std::nullopt);
}

TEST_F(MapFile, PathsOver255BytesAreRefused)
{
    const std::string folder = root.dir().string();
    // Keeps the unsigned subtraction below from wrapping and leaves room for a name. With a folder
    // of 20 bytes, the name is a slash and 234 letters: 20 + 1 + 234 = 255.
    ASSERT_LT(folder.size() + 2, 255u);
    const std::string name255 = "/" + std::string(255 - folder.size() - 1, 'n');
    const std::string name256 = name255 + "n";
    root.writeFile(name255, "ok");
    root.writeFile(name256, "ok");
    // Both files exist and hold the same text, so the one extra byte of path is the only
    // difference between success and refusal.
    EXPECT_EQ(map_file(folder + name255, 2), "ok");
    EXPECT_EQ(map_file(folder + name256, 2), std::nullopt);

    // A root so deep that the library's own strings lie past 255 bytes.
    languages.set({"en"});
    // The same model must give text under the normal root first; otherwise the failure at the end
    // could have another cause than the path's length.
    ASSERT_GT(joined(kGeneration3Sample).first, 0);
    // 200 bytes still fit in one file name but make the paths below it too long. The links lead to
    // the same staged files, so nothing but the length of their paths changes.
    const fs::path deep = root.dir() / std::string(200, 'd');
    fs::create_directory(deep);
    fs::create_symlink(root.dir() / "Library", deep / "Library");
    fs::create_symlink(root.dir() / "Users", deep / "Users");
    // Lookups go through the deep root from here to the end of the test.
    test_support::ScopedEnv deepRoot("VORNA_ROOT", deep.string());
    EXPECT_EQ(joined(kGeneration3Sample).first, statlet::kNoStrings);
}

}  // namespace
}  // namespace statlet_test

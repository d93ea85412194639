// The PPD door: groups, options and texts in PPD order, attributes as
// written, constraints, marks with their conflicts, and page sizes; the
// job option list.

#include "platform/printcore/job_ppd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/printcore/job_options.h"

namespace {

using platform::printcore::JobPpd;
using platform::printcore::PpdOption;

// Latin-1 texts (one of them hex-coded), an option outside every group, a
// sub-group, a Boolean option without texts and two constraints.
const std::string kPpd = "*PPD-Adobe: \"4.3\"\n"
                         "*FormatVersion: \"4.3\"\n"
                         "*FileVersion: \"1.4\"\n"
                         "*LanguageVersion: English\n"
                         "*LanguageEncoding: ISOLatin1\n"
                         "*PCFileName: \"A.PPD\"\n"
                         "*Manufacturer: \"Vorna\"\n"
                         "*Product: \"(A)\"\n"
                         "*ModelName: \"Vorna A\"\n"
                         "*ShortNickName: \"Vorna A short\"\n"
                         "*NickName: \"Vorna A, nick\"\n"
                         "*PSVersion: \"(3010.000) 0\"\n"
                         "*cupsModelNumber: 179\n"
                         "*OpenUI *PageSize/Media Size: PickOne\n"
                         "*OrderDependency: 10 AnySetup *PageSize\n"
                         "*DefaultPageSize: A4\n"
                         "*PageSize A4/A4: \"a\"\n"
                         "*PageSize Letter: \"b\"\n"
                         "*CloseUI: *PageSize\n"
                         "*OpenGroup: Klxpage/Printer Settings\n"
                         "*OpenUI *KlxpageDuplex/Dupl\xE9x: PickOne\n"
                         "*OrderDependency: 20 AnySetup *KlxpageDuplex\n"
                         "*DefaultKlxpageDuplex: 0\n"
                         "*KlxpageDuplex 0/Off \xE9: \"\"\n"
                         "*KlxpageDuplex 1/On <E9>: \"\"\n"
                         "*CloseUI: *KlxpageDuplex\n"
                         "*OpenSubGroup: Sub/Sub\n"
                         "*OpenUI *KlxpageShift/Shift: PickOne\n"
                         "*DefaultKlxpageShift: 0\n"
                         "*KlxpageShift 0/No: \"\"\n"
                         "*CloseUI: *KlxpageShift\n"
                         "*CloseSubGroup: Sub\n"
                         "*CloseGroup: Klxpage\n"
                         "*OpenUI *KlxpageMirror: Boolean\n"
                         "*OrderDependency: 5 AnySetup *KlxpageMirror\n"
                         "*DefaultKlxpageMirror: True\n"
                         "*KlxpageMirror True: \"\"\n"
                         "*KlxpageMirror False: \"\"\n"
                         "*CloseUI: *KlxpageMirror\n"
                         "*UIConstraints: *KlxpageDuplex 1 *KlxpageMirror True\n"
                         "*UIConstraints: *KlxpageMirror True *KlxpageDuplex 1\n"
                         "*DefaultImageableArea: A4\n"
                         "*ImageableArea A4: \"18 36 577 806\"\n"
                         "*ImageableArea Letter: \"18 36 594 756\"\n"
                         "*DefaultPaperDimension: A4\n"
                         "*PaperDimension A4: \"595 842\"\n"
                         "*PaperDimension Letter: \"612 792\"\n";

// Flattens an option into one line, so that a single comparison covers keyword, text, default and
// the choices with their order. PageSize becomes "PageSize/Media Size default A4: A4/A4
// Letter/Letter"; an option without choices would end at the colon.
std::string joined(const PpdOption& option)
{
    std::string out = option.keyword + "/" + option.text + " default " + option.defaultChoice + ":";
    for (const auto& choice : option.choices) {
        out += " " + choice.choice + "/" + choice.text;
    }
    return out;
}

TEST(JobPpd, GroupsOptionsAndTextsComeInPpdOrderAsUtf8)
{
    const auto ppd = JobPpd::fromText(kPpd);
    ASSERT_NE(ppd, nullptr);
    const auto groups = ppd->groups();
    // The PPD opens only one group itself. PageSize and KlxpageMirror stand outside it and are
    // gathered in "General", which comes first although KlxpageMirror is written after the Klxpage
    // group closes.
    ASSERT_EQ(groups.size(), 2U);
    EXPECT_EQ(groups[0].name, "General");
    ASSERT_EQ(groups[0].options.size(), 2U);
    // The Letter line has no text after a slash, so the choice's own name serves as its text.
    EXPECT_EQ(joined(groups[0].options[0]), "PageSize/Media Size default A4: A4/A4 Letter/Letter");
    // CUPS names a Boolean's choices itself; the option text falls back to
    // the keyword.
    EXPECT_EQ(joined(groups[0].options[1]), "KlxpageMirror/KlxpageMirror default True: True/Yes False/No");
    EXPECT_EQ(groups[1].name, "Klxpage");
    EXPECT_EQ(groups[1].text, "Printer Settings");
    // The option in the sub-group is listed in the enclosing group, after the group's own option;
    // the sub-group does not appear as a group.
    ASSERT_EQ(groups[1].options.size(), 2U);
    // The PPD declares ISOLatin1 and writes the same letter in two ways, as the raw byte E9 and as
    // the hex form <E9>. Both have to come out as the UTF-8 form of U+00E9.
    EXPECT_EQ(joined(groups[1].options[0]), "KlxpageDuplex/Dupl\u00E9x default 0: 0/Off \u00E9 1/On \u00E9");
    EXPECT_EQ(groups[1].options[0].orderDependency, 20.0F);
    EXPECT_EQ(groups[1].options[1].keyword, "KlxpageShift");
    // KlxpageShift has no OrderDependency line, which reads as 0, while the 20 of KlxpageDuplex is
    // taken from its line.
    EXPECT_EQ(groups[1].options[1].orderDependency, 0.0F);

    const auto option = ppd->option("KlxpageDuplex");
    ASSERT_TRUE(option.has_value());
    // Looking an option up by keyword must give the same converted texts as walking the groups.
    EXPECT_EQ(joined(*option), joined(groups[1].options[0]));
    EXPECT_EQ(ppd->option("KlxpageNone"), std::nullopt);
    // A null keyword is allowed and finds nothing, just as an unknown one does.
    EXPECT_EQ(ppd->option(nullptr), std::nullopt);
}

TEST(JobPpd, AttributesAndNamesAreAsWritten)
{
    const auto ppd = JobPpd::fromText(kPpd);
    ASSERT_NE(ppd, nullptr);
    // "As written" means the value without its surrounding quotes where the PPD has them; this
    // value has none, the FileVersion below does.
    EXPECT_EQ(ppd->attribute("LanguageEncoding"), "ISOLatin1");
    EXPECT_EQ(ppd->attribute("FileVersion"), "1.4");
    EXPECT_EQ(ppd->attribute("NoSuchKeyword"), std::nullopt);
    EXPECT_EQ(ppd->modelNumber(), 179);
    // The three names differ in the PPD, so one returned in place of another would show.
    EXPECT_EQ(ppd->modelName(), "Vorna A");
    EXPECT_EQ(ppd->nickName(), "Vorna A, nick");
    EXPECT_EQ(ppd->shortNickName(), "Vorna A short");
}

// A localized PPD ("*cupsLanguages") gives each option and choice in the
// languages it lists, as written (UTF-8); the PPD's own texts stay.
TEST(JobPpd, TranslationsComeByLanguageOptionAndChoice)
{
    // The added lines translate the option and its choice 1 only. Choice 0 is left out on purpose,
    // to show what a gap in a translation gives.
    const auto ppd = JobPpd::fromText(kPpd + "*cupsLanguages: \"ja\"\n"
                                             "*ja.Translation KlxpageDuplex/\u4E21\u9762: \"\"\n"
                                             "*ja.KlxpageDuplex 1/\u30AA\u30F3: \"\"\n");
    ASSERT_NE(ppd, nullptr);
    // A null choice asks for the text of the option itself; a choice name asks for the text of
    // that choice.
    EXPECT_EQ(ppd->translation("ja", "KlxpageDuplex", nullptr), "\u4E21\u9762");
    EXPECT_EQ(ppd->translation("ja", "KlxpageDuplex", "1"), "\u30AA\u30F3");
    // A gap is answered with nullopt, not with the PPD's own text, so the fallback is left to the
    // caller.
    EXPECT_EQ(ppd->translation("ja", "KlxpageDuplex", "0"), std::nullopt);
    EXPECT_EQ(ppd->translation("de", "KlxpageDuplex", nullptr), std::nullopt);
    EXPECT_EQ(ppd->translation("", "KlxpageDuplex", nullptr), std::nullopt);
    EXPECT_EQ(ppd->option("KlxpageDuplex")->text, "Dupl\u00E9x");
}

TEST(JobPpd, ConstraintsComeInPpdOrder)
{
    const auto ppd = JobPpd::fromText(kPpd);
    ASSERT_NE(ppd, nullptr);
    const auto constraints = ppd->constraints();
    // The same pair is written in both directions, and each line gives its own entry; they are not
    // merged into one.
    ASSERT_EQ(constraints.size(), 2U);
    EXPECT_EQ(constraints[0].option1, "KlxpageDuplex");
    EXPECT_EQ(constraints[0].choice1, "1");
    EXPECT_EQ(constraints[0].option2, "KlxpageMirror");
    EXPECT_EQ(constraints[0].choice2, "True");
    EXPECT_EQ(constraints[1].option1, "KlxpageMirror");
}

TEST(JobPpd, MarksAnswerTheirConflicts)
{
    const auto ppd = JobPpd::fromText(kPpd);
    ASSERT_NE(ppd, nullptr);
    // Opening a PPD marks nothing. The defaults count only after markDefaults, so a caller that
    // needs them has to call it first.
    EXPECT_EQ(ppd->markedChoice("KlxpageDuplex"), std::nullopt);
    ppd->markDefaults();
    EXPECT_EQ(ppd->markedChoice("KlxpageDuplex"), "0");
    EXPECT_EQ(ppd->markedChoice("KlxpageMirror"), "True");
    // The default KlxpageMirror True is still marked and excludes KlxpageDuplex 1, so the result,
    // a count of conflicts, is above 0. The choice is marked all the same, as the next check
    // shows; undoing it is up to the caller.
    EXPECT_GT(ppd->mark("KlxpageDuplex", "1"), 0);
    EXPECT_EQ(ppd->markedChoice("KlxpageDuplex"), "1");
    // KlxpageMirror False replaces True, which removes the only pair the constraints forbid, and
    // the count falls to 0.
    EXPECT_EQ(ppd->mark("KlxpageMirror", "False"), 0);
    // Nothing of an unknown option or choice is marked.
    EXPECT_EQ(ppd->mark("KlxpageDuplex", "7"), 0);
    EXPECT_EQ(ppd->markedChoice("KlxpageDuplex"), "1");
    EXPECT_EQ(ppd->mark("KlxpageNone", "1"), 0);
    EXPECT_EQ(ppd->markedChoice("KlxpageNone"), std::nullopt);
}

TEST(JobPpd, PageSizesCarryTheirNames)
{
    const auto ppd = JobPpd::fromText(kPpd);
    ASSERT_NE(ppd, nullptr);
    const auto letter = ppd->pageSize("Letter");
    ASSERT_TRUE(letter.has_value());
    EXPECT_EQ(letter->name, "Letter");
    EXPECT_EQ(letter->width, 612.0F);
    // Width and top come from different PPD lines: 612 from the PaperDimension of Letter, 756 from
    // the last of the four numbers of its ImageableArea, "18 36 594 756".
    EXPECT_EQ(letter->top, 756.0F);
    EXPECT_EQ(ppd->pageSize("Tabloid"), std::nullopt);
}

TEST(JobPpd, TextThatIsNoPpdOpensNothing)
{
    EXPECT_EQ(JobPpd::fromText(""), nullptr);
    // The header is valid here, but group B opens while A is still open. A structural error gives
    // no PPD at all, not a partial one.
    EXPECT_EQ(JobPpd::fromText("*PPD-Adobe: \"4.3\"\n*OpenGroup: A\n*OpenGroup: B\n"), nullptr);
    EXPECT_EQ(JobPpd::fromText("%!PS-Adobe-3.0\n"), nullptr);
}

// A file that gives no PPD says why in errno, as a caller's message shows it.
TEST(JobPpd, FilesOpenOrSayWhyNot)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "job_ppd_files";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "a.ppd") << kPpd;
    std::ofstream(folder / "not.ppd") << "%!PS-Adobe-3.0\n";
    const auto ppd = JobPpd::fromFile((folder / "a.ppd").c_str());
    ASSERT_NE(ppd, nullptr);
    EXPECT_EQ(ppd->modelNumber(), 179);

    // A path that gives no PPD and the errno value expected for it.
    struct Case {
        std::filesystem::path path;
        int error;
    };
    // A path that does not exist keeps the system's ENOENT. A directory and a file that is
    // readable but no PPD both give EINVAL.
    for (const Case& c :
         {Case{folder / "missing.ppd", ENOENT}, Case{folder, EINVAL}, Case{folder / "not.ppd", EINVAL}}) {
        SCOPED_TRACE(c.path);
        // Cleared for each case, so that a value left by the case before cannot pass as this
        // one's.
        errno = 0;
        EXPECT_EQ(JobPpd::fromFile(c.path.c_str()), nullptr);
        EXPECT_EQ(errno, c.error);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

// Setting a keyword again changes its entry in place: KlxpageDuplex goes from 1 to 0 but stays
// ahead of PageSize, which was set in between. An empty value is a value too and keeps its entry.
TEST(OptionList, KeepsTheFirstOrderAndTheLastValue)
{
    platform::printcore::OptionList options;
    options.set("KlxpageDuplex", "1");
    options.set("PageSize", "A4");
    options.set("KlxpageDuplex", "0");
    options.set("KlxpageUserName", "");
    const std::vector<platform::printcore::JobOption> expected{
        {"KlxpageDuplex", "0"}, {"PageSize", "A4"}, {"KlxpageUserName", ""}};
    EXPECT_EQ(options.entries(), expected);
}

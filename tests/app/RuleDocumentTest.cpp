/*
 * Checks the rule editor's document: its file name and shown name, whether the text matches what
 * was last loaded or saved, which names save() refuses and that a refusal changes nothing, rules
 * taken from a dish, discard(), and the static rescue() that writes unsaved text into the first of
 * several folders that takes it. Each test runs in a fresh temporary folder through path() and
 * contents().
 */
#include "app/RuleDocument.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A fresh folder per test, removed afterwards.
class RuleDocumentTest : public TemporaryFolder {
protected:
    RuleDocument document;
};

TEST_F(RuleDocumentTest, ANewDocumentHasNoFileAndShowsTheRuleFilePattern)
{
    EXPECT_EQ(document.fileName(), std::nullopt);
    EXPECT_EQ(document.shownName(), "*.zvr");
    EXPECT_FALSE(document.saved());
    EXPECT_FALSE(document.hasUnsavedText()) << "no text, nothing to lose";
    EXPECT_FALSE(document.compiled());
}

TEST_F(RuleDocumentTest, EditsAreUnsavedUntilTheyBringBackTheLoadedText)
{
    // Name and text are both passed in, so no file called cells.zvr has to exist; this text
    // becomes what later edits are compared with.
    document.loadFile("cells.zvr", "STATE A");
    EXPECT_TRUE(document.saved());
    EXPECT_EQ(document.fileName(), "cells.zvr");
    EXPECT_EQ(document.shownName(), "cells.zvr");
    EXPECT_FALSE(document.compiled()) << "loading leaves the dish its rules";

    document.edit("STATE AB");
    EXPECT_FALSE(document.saved());
    EXPECT_TRUE(document.hasUnsavedText());
    document.edit("STATE A");
    EXPECT_TRUE(document.saved()) << "an undo back to the file's text leaves nothing unsaved";
}

TEST_F(RuleDocumentTest, TypedTextWithoutAFileIsUnsaved)
{
    document.edit("STATE A");
    EXPECT_FALSE(document.saved());
    EXPECT_TRUE(document.hasUnsavedText());
}

TEST_F(RuleDocumentTest, ASaveWritesTheTextAndMarksItSavedUnderThatName)
{
    document.edit("STATE A\n:: END");
    std::string message;
    ASSERT_TRUE(document.save(path("mine.zvr"), message)) << message;
    EXPECT_EQ(contents("mine.zvr"), "STATE A\n:: END");
    EXPECT_TRUE(document.saved());
    EXPECT_EQ(document.fileName(), path("mine.zvr"));

    document.edit("STATE B");
    EXPECT_FALSE(document.saved());
    document.edit("STATE A\n:: END");
    EXPECT_TRUE(document.saved()) << "compared with the text last saved";
}

TEST_F(RuleDocumentTest, ARefusedSaveSaysWhyAndChangesNothing)
{
    document.loadFile("cells.zvr", "STATE A");
    document.edit("STATE B");
    // The placeholder *.zvr and a bare .zvr are refused with the same message as a wrong or
    // upper-case extension, and a missing folder gives the system's reason with the path.
    const struct {
        std::string name;
        std::string reasonHas;
    } cases[] = {
        {"*.zvr", "must end in .zvr"},
        {".zvr", "must end in .zvr"},
        {path("rules.txt"), "must end in .zvr"},
        {path("rules.ZVR"), "must end in .zvr"},
        {path("missing/rules.zvr"), "missing/rules.zvr: No such file"},
    };
    for (const auto& c : cases) {
        std::string message;
        EXPECT_FALSE(document.save(c.name, message)) << c.name;
        EXPECT_NE(message.find(c.reasonHas), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(document.fileName(), "cells.zvr") << c.name;
        EXPECT_FALSE(document.saved()) << c.name;
        EXPECT_EQ(document.text(), "STATE B") << c.name;
    }
    // No refused save left any file, final or temporary, in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(RuleDocumentTest, RulesFromADishAreSavedWithoutAFileAndCompiledWhenThereAreAny)
{
    document.loadFile("cells.zvr", "STATE A");
    // Rules from a dish replace the loaded text and drop the file name, yet count as saved.
    document.loadFromDish("STATE Grower");
    EXPECT_EQ(document.fileName(), std::nullopt) << "a compile must not write over a file of that name";
    EXPECT_TRUE(document.saved());
    EXPECT_TRUE(document.compiled());

    document.loadFromDish("");
    EXPECT_FALSE(document.compiled()) << "an empty text means the default rules";
}

TEST_F(RuleDocumentTest, DiscardEmptiesTheTextAndForgetsTheFile)
{
    document.loadFile("cells.zvr", "STATE A");
    document.edit("STATE B");
    // After discard() the empty text is the baseline, so any edit is unsaved again.
    document.discard();
    EXPECT_EQ(document.text(), "");
    EXPECT_EQ(document.fileName(), std::nullopt);
    EXPECT_EQ(document.shownName(), "*.zvr");
    EXPECT_TRUE(document.saved());
    document.edit("S");
    EXPECT_FALSE(document.saved());
}

TEST_F(RuleDocumentTest, TheRescueWritesTheTextToTheFirstFolderThatTakesIt)
{
    // A plain file where the first folder should be refuses the recovery
    // file whatever the rights of the user running the test.
    std::ofstream(path("not-a-folder")) << "x";
    std::filesystem::create_directories(folder / "open");

    const RuleDocument::Rescue rescue =
        RuleDocument::rescue("STATE Unsaved", {path("not-a-folder"), path("open")});
    EXPECT_TRUE(rescue.needed);
    ASSERT_FALSE(rescue.path.empty()) << rescue.message;
    EXPECT_EQ(std::filesystem::path(rescue.path).parent_path(), folder / "open");
    EXPECT_EQ(contents(rescue.path), "STATE Unsaved");
    EXPECT_EQ(std::filesystem::path(rescue.path).filename().string().rfind("unsaved-rules-", 0), 0u);
    EXPECT_EQ(rescue.message.rfind("the working directory refused the recovery file (", 0), 0u) << rescue.message;
    EXPECT_NE(rescue.message.find(rescue.path), std::string::npos) << rescue.message;
}

TEST_F(RuleDocumentTest, TheRescueSaysWhyWhenNoFolderTakesTheText)
{
    // Neither folder exists: a rescue was needed, but it returns no path.
    const RuleDocument::Rescue rescue = RuleDocument::rescue("STATE Unsaved", {path("gone"), path("also-gone")});
    EXPECT_TRUE(rescue.needed);
    EXPECT_EQ(rescue.path, "");
    EXPECT_EQ(rescue.message.rfind("the unsaved rule text could not be written to a recovery file (", 0), 0u)
        << rescue.message;
}

TEST_F(RuleDocumentTest, EmptyTextNeedsNoRescue)
{
    // Empty text writes nothing, even though the current folder would take a file.
    const RuleDocument::Rescue rescue = RuleDocument::rescue("", {path(".")});
    EXPECT_FALSE(rescue.needed);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

} // namespace

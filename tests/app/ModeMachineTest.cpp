/*
 * Checks how the mode machine remembers where to go back: open() from a page records that page as
 * the return mode, goTo() from a prompt changes the current mode but keeps it, and each change
 * tested sets entryPending until markEntered() clears it.
 */
#include "app/ModeMachine.h"

#include <gtest/gtest.h>

TEST(ModeMachineTest, StartsInStartWithItsEntryPending)
{
    const ModeMachine modes;
    EXPECT_EQ(modes.current(), LabMode::Start);
    EXPECT_EQ(modes.returnMode(), LabMode::Start);
    EXPECT_TRUE(modes.entryPending());
}

TEST(ModeMachineTest, ADialogOpenedFromAPageGoesBackToThatPageAndShowsItAgain)
{
    ModeMachine modes;
    modes.open(LabMode::Monitor);
    modes.markEntered();
    modes.open(LabMode::SaveDishDialog);
    EXPECT_EQ(modes.current(), LabMode::SaveDishDialog);
    EXPECT_EQ(modes.returnMode(), LabMode::Monitor);
    EXPECT_TRUE(modes.entryPending());
    modes.markEntered();
    EXPECT_FALSE(modes.entryPending());
    modes.goBack();
    EXPECT_EQ(modes.current(), LabMode::Monitor);
    EXPECT_TRUE(modes.entryPending());
}

TEST(ModeMachineTest, APromptHandingOverToItsDialogKeepsThePageToGoBackTo)
{
    ModeMachine modes;
    modes.open(LabMode::RuleEditor);
    modes.open(LabMode::SavePrompt);
    modes.markEntered();
    // The prompt is replaced by its dialog, so goBack() leads to the rule editor and skips the
    // prompt.
    modes.goTo(LabMode::LoadRulesDialog);
    EXPECT_EQ(modes.current(), LabMode::LoadRulesDialog);
    EXPECT_TRUE(modes.entryPending());
    modes.goBack();
    EXPECT_EQ(modes.current(), LabMode::RuleEditor);
}

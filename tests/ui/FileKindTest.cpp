/*
 * Checks the file kinds that fileKinds() and fileKindOf() give. Each kind must accept a name that
 * has something before its own extension and refuse any other name with one fixed message. An
 * extension in another letter case is refused. Each kind's dialog kind, hint text and no-file
 * pattern must follow from its extension.
 */
#include "ui/FileKind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileKindTest, EveryKindAcceptsAndRefusesNamesByTheSameRule)
{
    for (const FileKind& kind : fileKinds()) {
        const std::string ext = kind.extension;
        // The table is rebuilt from each kind's own extension, so one rule must hold for every
        // kind; the bare extension and a name with a suffix after it are refused.
        const struct {
            std::string name;
            bool accepted;
        } cases[] = {
            {"a" + ext, true},
            {"folder/run" + ext, true},
            {"two words" + ext, true},
            {ext, false},                 // nothing before the extension
            {kind.noFileName, false},     // the no-file pattern
            {"run", false},
            {"run" + ext + ".bak", false},
            {"run.XYZ", false},
            {"", false},
        };
        for (const auto& c : cases) {
            std::string message;
            EXPECT_EQ(kind.acceptsName(c.name, message), c.accepted) << ext << ": " << c.name;
            // Only refusals are checked for the message, which names the kind's noun and
            // extension.
            if (!c.accepted) {
                EXPECT_EQ(message, std::string("a ") + kind.noun + " name must end in " + ext) << c.name;
            }
        }
    }
}

TEST(FileKindTest, AnExtensionInAnotherCaseIsRefusedAsTheListLeavesItOut)
{
    std::string message;
    // Both names differ from an accepted extension only in letter case.
    EXPECT_FALSE(fileKindOf(DialogKind::FieldImage).acceptsName("field.PNG", message));
    EXPECT_FALSE(fileKindOf(DialogKind::Rules).acceptsName("rules.Zvr", message));
}

TEST(FileKindTest, EachKindIsFoundUnderItsDialogKindAndHintsAtItsOwnExtension)
{
    for (DialogKind dialog : {DialogKind::Rules, DialogKind::FieldImage, DialogKind::Dish}) {
        const FileKind& kind = fileKindOf(dialog);
        EXPECT_EQ(kind.kind, dialog);
        EXPECT_EQ(std::string(kind.hint), std::string("[Filename must end with ") + kind.extension + "]");
        EXPECT_EQ(std::string(kind.noFileName), std::string("*") + kind.extension);
    }
}

} // namespace

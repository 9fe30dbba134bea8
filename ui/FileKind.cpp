/*
 * Holds the fixed table of the three file kinds, one row per DialogKind value. It answers lookups
 * by kind and checks a save name against its row's extension and no-file pattern.
 */
#include "ui/FileKind.h"

namespace {

const std::array<FileKind, 3> kinds{{
    {DialogKind::Rules, ".zvr", "rule file", "Save Rules", "Load Rules", "[Filename must end with .zvr]", "*.zvr"},
    {DialogKind::FieldImage, ".png", "field image", "Save Field Image", "Load Field Image",
     "[Filename must end with .png]", "*.png"},
    {DialogKind::Dish, ".zvw", "dish file", "Save Dish", "Load Dish", "[Filename must end with .zvw]", "*.zvw"},
}};

} // namespace

bool FileKind::acceptsName(const std::string& name, std::string& message) const
{
    const std::string ending = extension;
    // The strict '>' refuses a bare extension: ".zvr" is not longer than ".zvr". "a.zvr" (5 > 4,
    // last four characters ".zvr") passes this test.
    const bool endsRight =
        name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
    // The no-file pattern "*.zvr" is 5 characters and ends in ".zvr", so only this second test
    // refuses it.
    if (endsRight && name != noFileName)
        return true;
    message = std::string("a ") + noun + " name must end in " + ending;
    return false;
}

const std::array<FileKind, 3>& fileKinds() { return kinds; }

const FileKind& fileKindOf(DialogKind kind)
{
    for (const FileKind& fileKind : kinds) {
        if (fileKind.kind == kind)
            return fileKind;
    }
    // A kind with no row, such as a value cast outside the enum, falls back to the rule-file row.
    return kinds[0];
}

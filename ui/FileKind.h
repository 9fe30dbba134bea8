#pragma once

#include "ui/DialogKind.h"

#include <array>
#include <string>

// Everything the program knows about one kind of file it saves and loads
// through the dialogs, in one place: the dialogs' titles and hint, the
// extension the load dialog lists, the name shown while there is no file,
// and the check a name to save under must pass.
struct FileKind {
    DialogKind kind;
    const char* extension;  // ".zvr", with the dot
    const char* noun;       // "rule file", as the refusal names the kind
    const char* saveTitle;  // the save dialog's title
    const char* loadTitle;  // the load dialog's title
    const char* hint;       // the line under the save dialog's name box
    // What stands for "no file yet": the save dialog proposes it and the
    // page shows it; it is never accepted as a name.
    const char* noFileName;

    // A name to save under: longer than the extension, ending in it exactly
    // (case included, as the load dialog lists files) and not the no-file
    // pattern. False with the reason in `message`.
    [[nodiscard]] bool acceptsName(const std::string& name, std::string& message) const;
};

// The three kinds, in the order of DialogKind.
const std::array<FileKind, 3>& fileKinds();
const FileKind& fileKindOf(DialogKind kind);

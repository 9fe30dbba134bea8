#include "app/FileSaving.h"

#include "platform/AtomicFile.h"

#include <string>

bool writeFileAtomically(const std::string& name, const std::string& contents)
{
    // The form's error label says only that the save failed, not why.
    std::string ignored;
    return AtomicFile::writeWhole(name, contents.data(), contents.size(), ignored);
}

/*
 * Keeps the rule editor's text beside the text last loaded or saved, so that saved() can be worked
 * out again on each edit. Loads, save() and discard() reset that baseline. Only save() and
 * rescue() write to disk. save() writes through AtomicFile once the rule file kind accepts the
 * name. The static recoveryFolders() lists folders in the order they are tried. rescue() writes
 * unsaved text into the first of them that takes it.
 */
#include "app/RuleDocument.h"

#include "platform/AtomicFile.h"
#include "platform/NewFile.h"
#include "ui/FileKind.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

std::string RuleDocument::shownName() const
{
    return m_fileName ? *m_fileName : fileKindOf(DialogKind::Rules).noFileName;
}

void RuleDocument::edit(const std::string& text)
{
    m_text = text;
    // Comparing with the baseline means typing and then undoing back to it counts as saved again.
    m_saved = m_text == m_savedText;
}

void RuleDocument::loadFile(const std::string& name, const std::string& text)
{
    m_text = text;
    m_fileName = name;
    m_savedText = text;
    m_saved = true;
    m_compiled = false;
}

void RuleDocument::loadFromDish(const std::string& text)
{
    m_text = text;
    m_fileName.reset();
    m_savedText = text;
    m_saved = true;
    m_compiled = !text.empty();
}

void RuleDocument::discard()
{
    m_text.clear();
    m_fileName.reset();
    m_savedText.clear();
    // compiled() is left as it was.
    m_saved = true;
}

bool RuleDocument::save(const std::string& name, std::string& message)
{
    // A refused name returns before any write, so neither the disk nor the document changes.
    if (!fileKindOf(DialogKind::Rules).acceptsName(name, message))
        return false;
    std::string reason;
    if (!AtomicFile::writeWhole(name, m_text.data(), m_text.size(), reason)) {
        message = name + ": " + reason;
        return false;
    }
    // The name and baseline are taken only once the write has succeeded.
    m_fileName = name;
    m_savedText = m_text;
    m_saved = true;
    return true;
}

RuleDocument::Rescue RuleDocument::rescue(const std::string& text, const std::vector<std::string>& folders)
{
    Rescue rescue;
    // Empty text gives needed false, no path and no message.
    if (text.empty())
        return rescue;
    rescue.needed = true;
    std::string refusal;
    for (const std::string& folder : folders) {
        std::string reason;
        // The process id keeps apart the files of two windows closed in the
        // same second; NewFile adds a suffix should even that name be taken.
        if (NewFile::write(folder, "unsaved-rules", "-" + std::to_string(::getpid()), "zvr.recovered",
                           std::time(nullptr), text, rescue.path, reason))
            break;
        // Clearing the path means only a successful write leaves one, and the messages below test
        // for that.
        rescue.path.clear();
        // Only the first refusal's reason is kept. With recoveryFolders(), that is the working
        // directory's reason.
        if (refusal.empty())
            refusal = reason;
    }
    // There are three outcomes. No folder took the file; a later folder took it after an earlier
    // one refused; or the first folder took it.
    if (rescue.path.empty())
        rescue.message = "the unsaved rule text could not be written to a recovery file (" + refusal + ")";
    else if (!refusal.empty())
        rescue.message = "the working directory refused the recovery file (" + refusal +
                         "); unsaved rule text written to " + rescue.path;
    else
        rescue.message = "unsaved rule text written to " + rescue.path;
    return rescue;
}

std::vector<std::string> RuleDocument::recoveryFolders()
{
    // The working directory first (where the user looks first), then the
    // user's own state folder or home, which a full or read-only working
    // directory does not affect.
    std::vector<std::string> folders{"."};
    const char* state = std::getenv("XDG_STATE_HOME");
    // Only absolute paths are used, so an empty or relative variable is passed over.
    if (state != nullptr && state[0] == '/')
        folders.emplace_back(state);
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        folders.emplace_back(home);
    } else {
        // Without a usable HOME, the password database is asked for the user's home. getpwuid_r
        // fills entry using the 16384-byte buffer, and a null found means there is no entry.
        struct passwd entry {};
        struct passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr && found->pw_dir[0] == '/')
            folders.emplace_back(found->pw_dir);
    }
    return folders;
}

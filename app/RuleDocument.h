#pragma once

#include <optional>
#include <string>
#include <vector>

// The rule editor's document: the text, the file it belongs to (none before
// the first load or save, after a Discard and for the rules a dish brought),
// whether the text is saved, and whether the rules the world runs were
// compiled from it. The editor page keeps its widgets in step with it; the
// document itself knows nothing of the form.
class RuleDocument {
public:
    // What became of rule text that was never saved when the program was
    // about to end.
    struct Rescue {
        bool needed = false; // there was unsaved text
        std::string path;    // the recovery file written; "" when none could be
        std::string message; // one line saying where it went, or why it went nowhere
    };

    const std::string& text() const { return m_text; }
    // The file the text was last loaded from or saved to; none when there is
    // no such file.
    const std::optional<std::string>& fileName() const { return m_fileName; }
    // The file's name as the page shows it: the pattern of the rule files'
    // extension when there is no file.
    std::string shownName() const;
    // The text is what is on disk (or in the dish): true from a load, save
    // or Discard until an edit makes it differ. False before any of them.
    bool saved() const { return m_saved; }
    // Text that would be lost by replacing it: some text, not saved.
    bool hasUnsavedText() const { return !m_text.empty() && !m_saved; }
    // The world's rules were compiled from this text.
    bool compiled() const { return m_compiled; }

    // The editor's text changed. An edit that brings back the saved text (an
    // undo, say) leaves nothing unsaved; with no file, any text is unsaved.
    void edit(const std::string& text);
    // The text of a rule file just read: saved, under that name, and not
    // compiled (loading leaves the dish its rules).
    void loadFile(const std::string& name, const std::string& text);
    // The rules a loaded dish runs: kept in the dish file, so saved; no file
    // is chosen, so that a compile never writes them over a file of the same
    // name in this folder. Compiled when there is any text.
    void loadFromDish(const std::string& text);
    // The user gave the text up: empty, no file, nothing unsaved.
    void discard();
    // Writes the text whole under `name` (or leaves the file as it was); the
    // document then belongs to that file and is saved. False with the reason
    // in `message` when the name is not one of a rule file or the write
    // failed; the document is then unchanged.
    [[nodiscard]] bool save(const std::string& name, std::string& message);
    void setCompiled(bool compiled) { m_compiled = compiled; }

    // Writes `text` to a new recovery file "unsaved-rules-<date>-<time>-<pid>
    // .zvr.recovered" in the first of `folders` that takes it. Needed only
    // for text that is not empty. Prints nothing; the message says where.
    static Rescue rescue(const std::string& text, const std::vector<std::string>& folders);
    // Where a recovery file may go, in the order tried: the working
    // directory, then $XDG_STATE_HOME or the user's home directory.
    static std::vector<std::string> recoveryFolders();

private:
    std::string m_text;
    std::optional<std::string> m_fileName;
    // The text last saved or loaded ("" before any, and after a Discard).
    std::string m_savedText;
    bool m_saved = false;
    bool m_compiled = false;
};

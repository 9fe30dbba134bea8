/*
 * Quotes words so a POSIX shell reads each back as one word, and joins them into one command line.
 */
#include "tools/zvr/ShellWords.h"

std::string shellQuoted(const std::string& word)
{
    // An empty word is not plain, so it becomes '' and still counts as one word.
    const bool plain = !word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                               "0123456789_./:=+,@%-") == std::string::npos;
    if (plain)
        return word;
    std::string quoted = "'";
    for (const char c : word) {
        // Example: it's becomes 'it'\''s': close the quote, add an escaped quote, reopen.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string shellCommand(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + shellQuoted(word);
    return line;
}

#pragma once

#include <string>
#include <vector>

// Line filters and small text helpers shared by every compile pass.

// Everything from the first "//" on is dropped.
std::string removeComment(const std::string& line);
// Leading and trailing spaces and tabs dropped (nothing else counts as blank).
std::string trimBlanks(const std::string& text);
// Every space and tab dropped.
std::string removeBlanks(const std::string& text);
// Trimmed, comment-free form of a line.
std::string cleanLine(const std::string& line);
// Lines that the section, state and rule passes skip: blank or remark-only
// lines and the U_VAR, G_VAR and V_VAR declarations.
bool isSkippedLine(const std::string& line);
// The line's trimmed, comment-free form starts with word.
bool lineBeginsWith(const std::string& line, const std::string& word);
bool startsWith(const std::string& text, const std::string& prefix);

// Splits text at separator: each piece up to a separator is kept as it
// stands, the rest after a separator is trimmed of blanks, and a last piece
// is kept only if it is not empty (so a trailing separator adds nothing).
std::vector<std::string> splitPieces(const std::string& text, char separator);

// A name is in a list when it equals an entry; the empty name also counts
// as being in an empty list.
bool isInList(const std::string& name, const std::vector<std::string>& list);
// The same test through an index of the list (a set or a map keyed by name).
template <typename Index>
bool isInIndexedList(const std::string& name, const std::vector<std::string>& list, const Index& index)
{
    return list.empty() ? name.empty() : index.count(name) > 0;
}

// Reads text (blanks ignored) as one decimal number that a float can hold:
// optional sign, digits with an optional point, optional exponent, nothing
// else. Overflow and underflow are not numbers.
bool readNumber(const std::string& text, float& value);

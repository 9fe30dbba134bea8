#pragma once

#include <cstddef>
#include <string>

namespace gui {

// The editable text shared by TextBox and EditBox: the characters, the caret
// and the selection (between the anchor and the caret), the length limit.
// Indices count characters (UTF-32 code points).
class TextEditor {
public:
    void setText(const std::u32string& text);
    const std::u32string& getText() const { return m_text; }

    // 0 means no limit. Text beyond the limit is cut off.
    void setMaximumCharacters(std::size_t maximum);
    std::size_t getMaximumCharacters() const { return m_maximum; }

    std::size_t getCaret() const { return m_caret; }
    std::size_t getAnchor() const { return m_anchor; }
    std::size_t selectionStart() const { return m_caret < m_anchor ? m_caret : m_anchor; }
    std::size_t selectionEnd() const { return m_caret < m_anchor ? m_anchor : m_caret; }
    bool hasSelection() const { return m_caret != m_anchor; }
    std::u32string getSelectedText() const;

    // Moves the caret; with extend the anchor stays (a selection grows).
    void moveCaret(std::size_t position, bool extend);
    void selectAll();
    void select(std::size_t anchor, std::size_t caret);

    // Replace the selection with text (as much as the limit allows).
    // Returns whether the text changed.
    bool insert(const std::u32string& text);
    bool backspace();
    bool deleteForward();
    bool eraseSelection();

    void append(const std::u32string& text);

private:
    void clampToText();

    std::u32string m_text;
    std::size_t m_caret = 0;
    std::size_t m_anchor = 0;
    std::size_t m_maximum = 0;
};

} // namespace gui

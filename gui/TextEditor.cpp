/*
 * Implements the editor model. Every operation keeps the caret and anchor within 0..size(), and
 * every way text grows respects the maximum by trimming the incoming piece rather than refusing
 * it. Editing operations erase any selection first and return whether the text changed, so callers
 * can tell a real edit from a no-op.
 */
#include "gui/TextEditor.h"

#include <algorithm>

namespace gui {

void TextEditor::setText(const std::u32string& text) {
    m_text = text;
    // Text over the limit is cut from the end: 10 characters with a maximum of 4 keep the first 4,
    // and clampToText then pulls the caret and anchor back inside.
    if (m_maximum > 0 && m_text.size() > m_maximum)
        m_text.resize(m_maximum);
    clampToText();
}

void TextEditor::setMaximumCharacters(std::size_t maximum) {
    m_maximum = maximum;
    if (m_maximum > 0 && m_text.size() > m_maximum) {
        m_text.resize(m_maximum);
        clampToText();
    }
}

void TextEditor::clampToText() {
    m_caret = std::min(m_caret, m_text.size());
    m_anchor = std::min(m_anchor, m_text.size());
}

std::u32string TextEditor::getSelectedText() const {
    return m_text.substr(selectionStart(), selectionEnd() - selectionStart());
}

void TextEditor::moveCaret(std::size_t position, bool extend) {
    m_caret = std::min(position, m_text.size());
    if (!extend)
        m_anchor = m_caret;
}

void TextEditor::selectAll() {
    m_anchor = 0;
    m_caret = m_text.size();
}

void TextEditor::select(std::size_t anchor, std::size_t caret) {
    m_anchor = std::min(anchor, m_text.size());
    m_caret = std::min(caret, m_text.size());
}

bool TextEditor::eraseSelection() {
    if (!hasSelection())
        return false;
    std::size_t start = selectionStart();
    m_text.erase(start, selectionEnd() - start);
    m_caret = m_anchor = start;
    return true;
}

bool TextEditor::insert(const std::u32string& text) {
    bool changed = eraseSelection();
    std::u32string piece = text;
    if (m_maximum > 0) {
        // room is computed after the selection was erased, so a replaced selection frees its
        // characters: maximum 5, text "hello" with "ell" selected leaves room 3.
        std::size_t room = m_text.size() < m_maximum ? m_maximum - m_text.size() : 0;
        if (piece.size() > room)
            piece.resize(room);
    }
    if (piece.empty())
        return changed;
    m_text.insert(m_caret, piece);
    m_caret += piece.size();
    m_anchor = m_caret;
    return true;
}

bool TextEditor::backspace() {
    if (eraseSelection())
        return true;
    if (m_caret == 0)
        return false;
    m_text.erase(m_caret - 1, 1);
    // The caret steps back onto the erased index and the anchor follows, so no selection remains.
    m_anchor = --m_caret;
    return true;
}

bool TextEditor::deleteForward() {
    if (eraseSelection())
        return true;
    if (m_caret >= m_text.size())
        return false;
    // The caret stays put; the following character slides into its index.
    m_text.erase(m_caret, 1);
    return true;
}

void TextEditor::append(const std::u32string& text) {
    std::u32string piece = text;
    if (m_maximum > 0) {
        std::size_t room = m_text.size() < m_maximum ? m_maximum - m_text.size() : 0;
        if (piece.size() > room)
            piece.resize(room);
    }
    // Unlike insert, append neither replaces the selection nor moves the caret or anchor.
    m_text += piece;
}

} // namespace gui

/*
 * Declares the single-line text field. The text, caret, selection and character limit live in the
 * TextEditor member, and the accessors forward to it, while the widget itself keeps the
 * placeholder, the read-only flag and the scroll and drag state.
 */
#pragma once

#include "gui/TextEditor.h"
#include "gui/Widget.h"

#include <string>

namespace gui {

// A single line of editable text. Signals: "TextChanged" (user edits only),
// "ReturnKeyPressed".
// Renderer: texture, texturehover, texturedisabled, texturefocused, textcolor,
// selectedtextcolor, selectedtextbackgroundcolor, defaulttextcolor, caretcolor,
// padding, borders, backgroundcolor, bordercolor.
class EditBox : public Widget {
public:
    using Ptr = std::shared_ptr<EditBox>;
    EditBox();
    static Ptr create();

    void setText(const std::string& text);
    std::string getText() const;
    std::string getSelectedText() const;
    void setDefaultText(const std::string& text) { m_defaultText = text; }
    const std::string& getDefaultText() const { return m_defaultText; }
    void setMaximumCharacters(std::size_t maximum) { m_editor.setMaximumCharacters(maximum); }
    std::size_t getMaximumCharacters() const { return m_editor.getMaximumCharacters(); }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    std::size_t getCaretPosition() const { return m_editor.getCaret(); }
    void setCaretPosition(std::size_t position) { m_editor.moveCaret(position, false); }
    void selectText() { m_editor.selectAll(); }

    bool loadProperty(const std::string& key, const std::string& value, std::string& error) override;
    void mousePressed(sf::Vector2f local) override;
    void mouseNoLongerDown() override;
    void mouseMoved(sf::Vector2f local) override;
    bool keyPressed(const sf::Event::KeyEvent& key) override;
    bool textEntered(sf::Uint32 character) override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    sf::FloatRect textArea() const;
    float xOf(std::size_t index) const;
    std::size_t indexAt(float x) const;
    void scrollToCaret();

    TextEditor m_editor;
    std::string m_defaultText;
    bool m_readOnly = false;
    // True between a press on the box and its release; only then do mouse moves extend the
    // selection.
    bool m_selecting = false;
    // Horizontal pixel offset of the text, adjusted so the caret stays in view.
    float m_scrollX = 0;
};

} // namespace gui

#pragma once

#include "gui/Scrollbar.h"
#include "gui/TextEditor.h"
#include "gui/TextLayout.h"
#include "gui/Widget.h"

#include <string>
#include <vector>

namespace gui {

// Multi-line text, editable or read-only, with a vertical scrollbar (and a
// horizontal one when lines run on instead of wrapping).
// Signals: "TextChanged" (user edits only), "SelectionChanged".
// Renderer: backgroundcolor, bordercolor, borders, padding, textcolor,
// selectedtextcolor, selectedtextbackgroundcolor, caretcolor, texturebackground,
// scrollbar (sub-renderer).
class TextBox : public Widget {
public:
    using Ptr = std::shared_ptr<TextBox>;
    enum class ScrollbarPolicy { Automatic, Always, Never };

    TextBox();
    static Ptr create();

    // Texts are UTF-8. Setting or adding text from code emits no "TextChanged".
    void setText(const std::string& text);
    void addText(const std::string& text);
    std::string getText() const;
    std::string getSelectedText() const;
    void setSelectedText(std::size_t selectionStart, std::size_t selectionEnd);
    std::size_t getSelectionStart() const { return m_editor.selectionStart(); }
    std::size_t getSelectionEnd() const { return m_editor.selectionEnd(); }
    std::size_t getCaretPosition() const { return m_editor.getCaret(); }
    void setCaretPosition(std::size_t position);

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    // 0 means no limit.
    void setMaximumCharacters(std::size_t maximum) { m_editor.setMaximumCharacters(maximum); }
    std::size_t getMaximumCharacters() const { return m_editor.getMaximumCharacters(); }
    // Never: long lines wrap; Automatic/Always: lines run on and scroll sideways.
    void setHorizontalScrollbarPolicy(ScrollbarPolicy policy);
    ScrollbarPolicy getHorizontalScrollbarPolicy() const { return m_horizontalPolicy; }
    void setVerticalScrollbarPolicy(ScrollbarPolicy policy) { m_verticalPolicy = policy; }

    std::size_t getLinesCount() const;
    float getVerticalScroll() const { return m_scroll.y; }
    void setVerticalScroll(float pixels);

    void setSize(sf::Vector2f size) override;
    using Widget::setSize;
    void setTextSize(unsigned size) override;

    bool loadProperty(const std::string& key, const std::string& value, std::string& error) override;
    void mousePressed(sf::Vector2f local) override;
    void mouseReleased(sf::Vector2f local) override;
    void mouseNoLongerDown() override;
    void mouseMoved(sf::Vector2f local) override;
    bool mouseWheelScrolled(float delta, sf::Vector2f local) override;
    bool keyPressed(const sf::Event::KeyEvent& key) override;
    bool textEntered(sf::Uint32 character) override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    using Line = TextLayout::Line;
    // What one edit did to the editor: nothing at all, moved the caret or
    // the selection only, or changed the text.
    enum class EditResult { Untouched, Moved, Changed };

    void layout() const;
    void relayoutFrom(std::size_t oldSize);
    sf::FloatRect textArea() const;
    float lineHeight() const;
    bool showsVerticalScrollbar() const;
    bool showsHorizontalScrollbar() const;
    std::size_t lineOf(std::size_t index) const;
    float xOf(std::size_t index) const;
    std::size_t indexAt(sf::Vector2f local) const;
    void scrollToCaret();
    // The one way input edits the text: keeps the selection from before
    // change (a callable returning an EditResult), runs it, and unless it
    // left the editor untouched reacts with afterEdit.
    template <typename Change>
    void edit(Change change);
    // The caret scrolled into view, "TextChanged" when the text changed and
    // "SelectionChanged" when the selection differs from oldStart ... oldEnd.
    void afterEdit(bool changed, std::size_t oldStart, std::size_t oldEnd);
    void clampScroll();
    float contentHeight() const;
    // Where the bars lie in the box.
    sf::FloatRect verticalTrack() const;
    sf::FloatRect horizontalTrack() const;
    // Brings the bars up to date with the lines, the size and the scroll
    // (the lines must be laid out).
    void placeScrollbars() const;
    void moveCaretTo(std::size_t position, bool extend);
    void selectWordAt(std::size_t index);
    void rendererChanged() override { m_layoutDirty = true; }

    TextEditor m_editor;
    bool m_readOnly = false;
    ScrollbarPolicy m_horizontalPolicy = ScrollbarPolicy::Never;
    ScrollbarPolicy m_verticalPolicy = ScrollbarPolicy::Automatic;
    sf::Vector2f m_scroll;
    bool m_selecting = false;
    sf::Clock m_sinceLastPress;
    std::size_t m_lastPressIndex = static_cast<std::size_t>(-1);
    mutable std::vector<Line> m_lines;
    mutable float m_longestLine = 0;
    mutable bool m_layoutDirty = true;
    // Placed anew from the layout before each use, like the lines; only the
    // drag of the vertical thumb lasts from one event to the next.
    mutable Scrollbar m_verticalBar;
    mutable Scrollbar m_horizontalBar;
};

} // namespace gui

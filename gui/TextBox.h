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
// Signals: "TextChanged" (user edits only), "SelectionChanged", "DoubleClicked"
// (after the word under the pointer was selected).
// Renderer: backgroundcolor, bordercolor, borders, padding, textcolor,
// selectedtextcolor, selectedtextbackgroundcolor, caretcolor, texturebackground,
// scrollbar (sub-renderer).
class TextBox : public Widget {
public:
    using Ptr = std::shared_ptr<TextBox>;
    enum class ScrollbarPolicy { Automatic, Always, Never };
    // A colour for the characters begin .. end (exclusive) instead of the
    // text colour.
    struct ColorSpan {
        std::size_t begin;
        std::size_t end;
        sf::Color color;
    };

    TextBox();
    static Ptr create();

    // Texts are UTF-8. Setting or adding text from code emits no "TextChanged".
    void setText(const std::string& text);
    void addText(const std::string& text);
    std::string getText() const;
    std::string getSelectedText() const;
    // The whole line (between line breaks) that holds the caret, UTF-8.
    std::string getCaretLine() const;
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

    // Spans in text order, not overlapping. An edit does not move them: the
    // owner sets them anew after each change (spans past the end are
    // ignored until then).
    void setColorSpans(std::vector<ColorSpan> spans);
    const std::vector<ColorSpan>& getColorSpans() const { return m_colorSpans; }
    // A gutter left of the text with the number of each line (renderer:
    // gutterbackgroundcolor, guttertextcolor).
    void setLineNumbers(bool on);
    bool hasLineNumbers() const { return m_lineNumbers; }
    // Marks one line (counted from 0 at line breaks) in the gutter and behind
    // its text until the text changes; -1 marks none (renderer:
    // markedlinecolor, markedlinebackgroundcolor).
    void setMarkedLine(long line);
    long getMarkedLine() const { return m_markedLine; }
    // Takes back the last edit of the user (typed words, a paste, a cut, a
    // deletion) or brings it back; false when there is none. Text set by
    // code starts the history afresh. Both count as edits ("TextChanged").
    bool undo();
    bool redo();
    // Selects the next occurrence of needle after the caret, from the top
    // again past the end, and scrolls to it; false when there is none.
    bool findNext(const std::string& needle);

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
    float gutterWidth() const;
    // The text, caret and anchor as an undo step stores them.
    struct Snapshot {
        std::u32string text;
        std::size_t caret = 0;
        std::size_t anchor = 0;
    };
    Snapshot snapshot() const { return {m_editor.getText(), m_editor.getCaret(), m_editor.getAnchor()}; }
    void restore(const Snapshot& state);
    // Records `before` as an undo step unless the edit goes on typing the
    // word of the last one (`before` is then not taken); `typing` keeps the
    // word open for the next character.
    void rememberEdit(Snapshot before, bool typing, bool goesOnTyping);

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
    std::vector<ColorSpan> m_colorSpans;
    bool m_lineNumbers = false;
    long m_markedLine = -1;
    std::vector<Snapshot> m_undo;
    std::vector<Snapshot> m_redo;
    // The caret after the last typed character of a word still open for
    // more typing in the same undo step, or npos.
    std::size_t m_typingAt = static_cast<std::size_t>(-1);
};

} // namespace gui

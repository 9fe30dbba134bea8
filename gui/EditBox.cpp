/*
 * Implements a single-line text field on top of a TextEditor, which holds the text, caret and
 * selection as UTF-32. This widget adds the layout: converting between character indices and pixel
 * offsets, horizontal scrolling, mouse selection and drawing. Each caret move or edit is followed
 * by scrollToCaret, so m_scrollX keeps the caret in view. Line breaks are removed by setText, by
 * singleLine on paste, and by refusing control characters in textEntered, which keeps the text on
 * one line.
 */
#include "gui/EditBox.h"

#include "gui/FormValues.h"
#include "gui/Paint.h"
#include "gui/TextEditing.h"
#include "gui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// Pasted text on one line: line breaks and other control characters go.
std::u32string singleLine(const sf::String& string) {
    std::u32string text;
    for (sf::Uint32 c : string) {
        // Keeps code points from 32 upward except DEL (127), so tabs, newlines and other control
        // characters are dropped.
        if (c >= 32 && c != 127)
            text += static_cast<char32_t>(c);
    }
    return text;
}

} // namespace

EditBox::EditBox() : Widget("EditBox") { setSize(160, 28); }

EditBox::Ptr EditBox::create() { return std::make_shared<EditBox>(); }

void EditBox::setText(const std::string& text) {
    std::u32string content;
    // Only \n and \r are removed here; other control characters stay.
    for (char32_t c : FormValues::fromUtf8(text)) {
        if (c != U'\n' && c != U'\r')
            content += c;
    }
    m_editor.setText(content);
    // The caret goes to the end with no selection, and setText emits no signal.
    m_editor.moveCaret(content.size(), false);
    scrollToCaret();
}

std::string EditBox::getText() const { return FormValues::toUtf8(m_editor.getText()); }

std::string EditBox::getSelectedText() const { return FormValues::toUtf8(m_editor.getSelectedText()); }

bool EditBox::loadProperty(const std::string& key, const std::string& value, std::string& error) {
    if (key == "text" || key == "defaulttext") {
        std::string text;
        if (!FormValues::readString(value, text, error))
            return false;
        if (key == "text")
            setText(text);
        else
            setDefaultText(text);
        return true;
    }
    bool ok = false;
    // TextEditing handles the keys shared with other text widgets; when it claims one, ok carries
    // the result.
    if (TextEditing::loadProperty(key, value, m_editor, m_readOnly, ok, error))
        return ok;
    // These keys are accepted and ignored, so forms that use them still load.
    if (key == "alignment" || key == "inputvalidator" || key == "passwordcharacter" || key == "suffix")
        return true;
    return Widget::loadProperty(key, value, error);
}

sf::FloatRect EditBox::textArea() const {
    Outline borders = renderer().getOutline("borders", Outline());
    Outline padding = renderer().getOutline("padding", Outline(4));
    sf::Vector2f size = getSize();
    // The rectangle is clamped to zero size. With 1-pixel borders and padding 4, a 160x28 box
    // gives (5, 5, 150, 18).
    return {borders.left + padding.left, borders.top + padding.top,
            std::max(0.0f, size.x - borders.left - borders.right - padding.left - padding.right),
            std::max(0.0f, size.y - borders.top - borders.bottom - padding.top - padding.bottom)};
}

float EditBox::xOf(std::size_t index) const {
    // Pixel offset of an index from the start of the text, before scrolling.
    return TextLayout::width(getFont(), m_editor.getText(), 0, index, getTextSize());
}

// A point in the left half of a character places the caret before it, the right half after. With
// 10-pixel characters, x = 14 gives index 1 and x = 16 gives 2.
std::size_t EditBox::indexAt(float x) const {
    const std::u32string& text = m_editor.getText();
    float left = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        float step = TextLayout::advance(getFont(), text[i], getTextSize());
        if (x < left + step / 2)
            return i;
        left += step;
    }
    return text.size();
}

void EditBox::scrollToCaret() {
    // Scrolls only as far as needed: left to the caret, or right until the caret plus 2 pixels
    // fits. It then clamps so the view never passes the text end. Width 100, caret at 130 and
    // scroll 0 give 32.
    float width = textArea().width;
    float caret = xOf(m_editor.getCaret());
    if (caret < m_scrollX)
        m_scrollX = caret;
    else if (caret + 2 > m_scrollX + width)
        m_scrollX = caret + 2 - width;
    float total = xOf(m_editor.getText().size());
    m_scrollX = std::max(0.0f, std::min(m_scrollX, std::max(0.0f, total + 2 - width)));
}

void EditBox::mousePressed(sf::Vector2f local) {
    Widget::mousePressed(local);
    // Shift-click extends the selection from the current caret.
    bool shift = sf::Keyboard::isKeyPressed(sf::Keyboard::LShift) || sf::Keyboard::isKeyPressed(sf::Keyboard::RShift);
    m_selecting = true;
    // Box coordinates become text coordinates by subtracting the text area's left edge and adding
    // the scroll.
    m_editor.moveCaret(indexAt(local.x - textArea().left + m_scrollX), shift);
    scrollToCaret();
}

void EditBox::mouseNoLongerDown() {
    Widget::mouseNoLongerDown();
    m_selecting = false;
}

void EditBox::mouseMoved(sf::Vector2f local) {
    // Moves select only between a press on this box and the release.
    if (!m_selecting)
        return;
    m_editor.moveCaret(indexAt(local.x - textArea().left + m_scrollX), true);
    scrollToCaret();
}

bool EditBox::keyPressed(const sf::Event::KeyEvent& key) {
    TextEditing::KeyOutcome shared = TextEditing::applyKey(m_editor, key, m_readOnly, singleLine);
    bool changed = shared.changed;
    bool handled = true;
    if (shared.handled) {
        // Nothing more: a single line only scrolls to the caret after these.
    } else if (key.code == sf::Keyboard::Home || key.code == sf::Keyboard::Up || key.code == sf::Keyboard::PageUp) {
        m_editor.moveCaret(0, key.shift);
    } else if (key.code == sf::Keyboard::End || key.code == sf::Keyboard::Down ||
               key.code == sf::Keyboard::PageDown) {
        m_editor.moveCaret(m_editor.getText().size(), key.shift);
    } else if (key.code == sf::Keyboard::Enter) {
        // Enter inserts nothing and only emits the signal.
        emit("ReturnKeyPressed");
    } else {
        handled = false;
    }
    scrollToCaret();
    if (changed)
        emit("TextChanged");
    return handled;
}

bool EditBox::textEntered(sf::Uint32 character) {
    // Control characters and DEL are refused and reported unhandled, as is every character while
    // read-only.
    if (m_readOnly || character < 32 || character == 127)
        return false;
    // insert reports whether the text changed; the character counts as handled either way.
    bool changed = m_editor.insert(std::u32string(1, static_cast<char32_t>(character)));
    scrollToCaret();
    if (changed)
        emit("TextChanged");
    return true;
}

void EditBox::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    const Renderer& look = renderer();
    sf::FloatRect whole({0, 0}, getSize());
    bool enabled = isEnabledInTree();
    const Texture* texture = nullptr;
    if (!enabled)
        texture = look.getTexture("texturedisabled");
    else if (isMouseHovering())
        texture = look.getTexture("texturehover");
    // Uses the disabled or hover texture when one is set, else the normal texture; the focused
    // texture is drawn over it.
    if (!texture)
        texture = look.getTexture("texture");
    if (texture) {
        texture->draw(target, states, whole);
        if (isFocused() && enabled) {
            if (const Texture* focused = look.getTexture("texturefocused"))
                focused->draw(target, states, whole);
        }
    } else {
        Paint::fillRect(target, states, whole, look.getColor("backgroundcolor", sf::Color(40, 40, 40)));
        sf::Color border = isFocused() ? look.getColor("bordercolorfocused", sf::Color(110, 110, 255))
                                       : look.getColor("bordercolor", sf::Color(25, 25, 25));
        Paint::borders(target, states, whole, look.getOutline("borders", Outline(1)), border);
    }

    sf::FloatRect area = textArea();
    const sf::Font& font = getFont();
    unsigned size = getTextSize();
    float height = Paint::lineHeight(font, size);
    float top = area.top + (area.height - height) / 2;
    Clipping clip(target, states, area);
    // When the text area clips to nothing, no text and no caret are drawn.
    if (!clip.isVisible())
        return;
    const std::u32string& text = m_editor.getText();
    if (text.empty()) {
        // The placeholder is drawn only while the text is empty.
        if (!m_defaultText.empty())
            Paint::drawLine(target, states, font, FormValues::fromUtf8(m_defaultText), size,
                            look.getColor("defaulttextcolor", sf::Color(120, 120, 120)), {area.left, top});
    } else {
        sf::Color color = look.getColor("textcolor", sf::Color(200, 200, 200));
        sf::Color selectedColor = look.getColor("selectedtextcolor", sf::Color::White);
        // The text is drawn as three runs: before, inside and after the selection, and empty runs
        // are skipped. "hello" with a selection from 1 to 3 draws "h", "el" on the highlight, then
        // "lo".
        std::size_t cuts[4] = {0, m_editor.selectionStart(), m_editor.selectionEnd(), text.size()};
        for (int part = 0; part < 3; ++part) {
            if (cuts[part + 1] <= cuts[part])
                continue;
            float x = area.left - m_scrollX + xOf(cuts[part]);
            bool selected = part == 1;
            if (selected)
                Paint::fillRect(target, states, {x, top, xOf(cuts[2]) - xOf(cuts[1]), height},
                                look.getColor("selectedtextbackgroundcolor", sf::Color(10, 110, 255)));
            Paint::drawLine(target, states, font, text.substr(cuts[part], cuts[part + 1] - cuts[part]), size,
                            selected ? selectedColor : color, {x, top});
        }
    }
    if (isFocused() && enabled && !m_readOnly) {
        float x = area.left - m_scrollX + xOf(m_editor.getCaret());
        // The caret is one pixel wide, rounded to a whole pixel and inset one pixel at the top and
        // bottom of the line.
        Paint::fillRect(target, states, {std::round(x), top + 1, 1, height - 2},
                        look.getColor("caretcolor", sf::Color(110, 110, 255)));
    }
}

} // namespace gui

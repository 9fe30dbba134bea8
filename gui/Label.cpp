/*
 * Shows a text in a box with background, borders and padding, aligned inside it by two enums. Text
 * is converted to UTF-32 and split into lines by TextLayout::wrap. With auto-size on,
 * fitSizeToText resizes the widget to the text whenever the text, the text size or the flag
 * changes. An explicit setSize turns auto-size off, and from then on draw wraps at the inner
 * width. Form loading maps the keys text, autosize and the two alignments onto the setters.
 */
#include "gui/Label.h"

#include "gui/FormValues.h"
#include "gui/Paint.h"
#include "gui/TextLayout.h"

#include <algorithm>

namespace gui {

Label::Label() : Widget("Label") { setFocusable(false); }

Label::Ptr Label::create(const std::string& text) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    return label;
}

void Label::setText(const std::string& text) {
    // The text is stored as UTF-8 and converted again on every measure and draw.
    m_text = text;
    if (m_autoSize)
        fitSizeToText();
}

void Label::setAutoSize(bool autoSize) {
    m_autoSize = autoSize;
    if (m_autoSize)
        fitSizeToText();
}

void Label::setSize(sf::Vector2f size) {
    m_autoSize = false;
    // Turning auto-size off first keeps the next setText from undoing a size the caller chose.
    Widget::setSize(size);
}

void Label::setTextSize(unsigned size) {
    Widget::setTextSize(size);
    if (m_autoSize)
        fitSizeToText();
}

void Label::fitSizeToText() {
    Outline padding = renderer().getOutline("padding", Outline());
    Outline borders = renderer().getOutline("borders", Outline());
    const sf::Font& font = getFont();
    std::u32string text = FormValues::fromUtf8(m_text);
    // Measured with a wrap width of 0, the same value draw passes while auto-size is on, so the
    // measured lines match the drawn ones.
    std::vector<TextLayout::Line> lines = TextLayout::wrap(text, font, getTextSize(), 0);
    float width = 0;
    for (const TextLayout::Line& line : lines)
        width = std::max(width, TextLayout::width(font, text, line.start, line.end, getTextSize()));
    float height = Paint::lineHeight(font, getTextSize()) * static_cast<float>(lines.size());
    // The base setSize is called on purpose, because Label::setSize would turn auto-size off
    // during its own resize.
    Widget::setSize({width + padding.left + padding.right + borders.left + borders.right + 4,
                     height + padding.top + padding.bottom + borders.top + borders.bottom});
}

bool Label::loadProperty(const std::string& key, const std::string& value, std::string& error) {
    if (key == "text") {
        std::string text;
        if (!FormValues::readString(value, text, error))
            return false;
        setText(text);
        return true;
    }
    if (key == "autosize") {
        bool flag = false;
        if (!FormValues::readBool(value, flag, error))
            return false;
        setAutoSize(flag);
        return true;
    }
    if (key == "horizontalalignment" || key == "verticalalignment") {
        // Values are compared in lower case. The key only chooses the axis, so "left" and "top"
        // are both accepted for either key, and so are "right" and "bottom".
        std::string word = FormValues::toLower(value);
        bool horizontal = key == "horizontalalignment";
        if (word == "left" || word == "top") {
            horizontal ? setHorizontalAlignment(HorizontalAlignment::Left)
                       : setVerticalAlignment(VerticalAlignment::Top);
        } else if (word == "center") {
            horizontal ? setHorizontalAlignment(HorizontalAlignment::Center)
                       : setVerticalAlignment(VerticalAlignment::Center);
        } else if (word == "right" || word == "bottom") {
            horizontal ? setHorizontalAlignment(HorizontalAlignment::Right)
                       : setVerticalAlignment(VerticalAlignment::Bottom);
        } else {
            // The message quotes the value as it was written, not its lower-cased form.
            error = "unknown alignment \"" + value + "\"";
            return false;
        }
        return true;
    }
    if (key == "scrollbarpolicy" || key == "maximumtextwidth") {
        // Labels here never scroll; the key is accepted and read for its syntax only.
        return true;
    }
    return Widget::loadProperty(key, value, error);
}

void Label::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    const Renderer& look = renderer();
    sf::FloatRect area({0, 0}, getSize());
    Paint::fillRect(target, states, area, look.getColor("backgroundcolor", sf::Color::Transparent));
    Outline borders = look.getOutline("borders", Outline());
    Paint::borders(target, states, area, borders, look.getColor("bordercolor", sf::Color::Black));
    Outline padding = look.getOutline("padding", Outline());
    // The inner rectangle lies within the borders and the padding, and the text is placed inside
    // it.
    sf::FloatRect inner(borders.left + padding.left, borders.top + padding.top,
                        area.width - borders.left - borders.right - padding.left - padding.right,
                        area.height - borders.top - borders.bottom - padding.top - padding.bottom);
    const sf::Font& font = getFont();
    std::u32string text = FormValues::fromUtf8(m_text);
    // A label with a fixed size wraps at the inner width, while an auto-sized one is given 0, the
    // same value fitSizeToText measured with.
    std::vector<TextLayout::Line> lines = TextLayout::wrap(text, font, getTextSize(), m_autoSize ? 0 : inner.width);
    // A trailing line break adds no line of its own to place.
    if (lines.size() > 1 && lines.back().start == lines.back().end && lines.back().start == text.size())
        lines.pop_back();
    float lineHeight = Paint::lineHeight(font, getTextSize());
    float textHeight = lineHeight * static_cast<float>(lines.size());
    float top = inner.top;
    // Example: an inner height of 100 holding 3 lines of 20 leaves 40, so centring moves the first
    // line down 20 and bottom alignment moves it down 40.
    if (m_vertical == VerticalAlignment::Center)
        top += (inner.height - textHeight) / 2;
    else if (m_vertical == VerticalAlignment::Bottom)
        top += inner.height - textHeight;
    sf::Color color = look.getColor("textcolor", sf::Color(190, 190, 190));
    // Without a disabled colour the normal text colour is kept.
    if (!isEnabledInTree())
        color = look.getColor("textcolordisabled", color);
    // Clips to the whole widget, so text wider or taller than the box is cut at its outer edge.
    Clipping clip(target, states, area);
    for (const TextLayout::Line& line : lines) {
        std::u32string part = text.substr(line.start, line.end - line.start);
        // Each line is measured on its own, so the alignment is per line. A line wider than the
        // inner area gets a negative offset and is clipped.
        float width = TextLayout::width(font, part, 0, part.size(), getTextSize());
        float left = inner.left;
        if (m_horizontal == HorizontalAlignment::Center)
            left += (inner.width - width) / 2;
        else if (m_horizontal == HorizontalAlignment::Right)
            left += inner.width - width;
        Paint::drawLine(target, states, font, part, getTextSize(), color, {left, top});
        top += lineHeight;
    }
}

} // namespace gui

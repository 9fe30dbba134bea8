/*
 * Draws a row of text tabs, keeping the tab texts, a selected index and a hovered index, each -1
 * for none. tabWidths is recomputed on each call: either an equal share of the widget's width, or
 * each text's width plus padding when auto-sizing. tabAt and draw both walk those widths left to
 * right, so a press hits the tab drawn under it. Selection changes through select, which emits
 * "TabSelected" only when the index actually changes; deselect and removeAll clear it without a
 * signal.
 */
#include "gui/Tabs.h"

#include "gui/FormValues.h"
#include "gui/Paint.h"
#include "gui/TextLayout.h"

namespace gui {

Tabs::Tabs() : Widget("Tabs") { setSize(300, 30); }

Tabs::Ptr Tabs::create() { return std::make_shared<Tabs>(); }

std::size_t Tabs::add(const std::string& text, bool selectIt) {
    m_tabs.push_back(text);
    if (selectIt)
        select(m_tabs.size() - 1);
    // The new tab is always last, so its index is size - 1.
    return m_tabs.size() - 1;
}

void Tabs::removeAll() {
    m_tabs.clear();
    // Both indices are reset because they would otherwise point past the now empty list.
    m_selected = -1;
    m_hoverTab = -1;
}

// An index out of range gives an empty string instead of failing.
std::string Tabs::getText(std::size_t index) const { return index < m_tabs.size() ? m_tabs[index] : std::string(); }

bool Tabs::changeText(std::size_t index, const std::string& text) {
    if (index >= m_tabs.size())
        return false;
    m_tabs[index] = text;
    return true;
}

bool Tabs::select(std::size_t index) {
    if (index >= m_tabs.size())
        return false;
    // Selecting the tab that is already selected succeeds without emitting.
    if (m_selected == static_cast<int>(index))
        return true;
    m_selected = static_cast<int>(index);
    emit("TabSelected");
    return true;
}

void Tabs::deselect() { m_selected = -1; }

// m_selected, when not negative, is taken to be a valid index into m_tabs.
std::string Tabs::getSelected() const { return m_selected >= 0 ? m_tabs[static_cast<std::size_t>(m_selected)] : ""; }

bool Tabs::loadProperty(const std::string& key, const std::string& value, std::string& error) {
    if (key == "tabs") {
        std::vector<std::string> tabs;
        if (!FormValues::readList(value, tabs, error))
            return false;
        // The list replaces every old tab and leaves none selected, since each tab is added with
        // selectIt false.
        removeAll();
        for (const std::string& tab : tabs)
            add(tab, false);
        return true;
    }
    if (key == "selected") {
        float index = 0;
        if (!FormValues::readNumber(value, index, error))
            return false;
        // A negative index deselects; the cast truncates a fraction, so 1.7 selects tab 1, and an
        // index past the last tab fails with an error.
        if (index < 0)
            deselect();
        else if (!select(static_cast<std::size_t>(index))) {
            error = "no tab with index " + value;
            return false;
        }
        return true;
    }
    if (key == "autosize") {
        bool flag = false;
        if (!FormValues::readBool(value, flag, error))
            return false;
        setAutoSize(flag);
        return true;
    }
    // These keys are accepted and ignored, so a layout that contains them still loads.
    if (key == "maximumtabwidth" || key == "tabheight")
        return true;
    return Widget::loadProperty(key, value, error);
}

std::vector<float> Tabs::tabWidths() const {
    std::vector<float> widths;
    if (m_tabs.empty())
        return widths;
    if (!m_autoSize) {
        // Three tabs on a 300-wide widget get 100 each.
        widths.assign(m_tabs.size(), getSize().x / static_cast<float>(m_tabs.size()));
        return widths;
    }
    // When auto-sizing, each tab is its text width plus distancetoside, default 8, on both sides;
    // the total need not match the widget's width.
    float side = renderer().getNumber("distancetoside", 8);
    for (const std::string& tab : m_tabs) {
        std::u32string text = FormValues::fromUtf8(tab);
        widths.push_back(TextLayout::width(getFont(), text, 0, text.size(), getTextSize()) + 2 * side);
    }
    return widths;
}

int Tabs::tabAt(sf::Vector2f local) const {
    // Points above or below the widget hit no tab, and so do points past the last tab's right
    // edge.
    if (local.y < 0 || local.y >= getSize().y)
        return -1;
    float left = 0;
    std::vector<float> widths = tabWidths();
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Intervals are half-open, so an edge shared by two tabs belongs to the one on the right.
        if (local.x >= left && local.x < left + widths[i])
            return static_cast<int>(i);
        left += widths[i];
    }
    return -1;
}

void Tabs::mousePressed(sf::Vector2f local) {
    Widget::mousePressed(local);
    int tab = tabAt(local);
    if (tab >= 0)
        select(static_cast<std::size_t>(tab));
}

void Tabs::mouseMoved(sf::Vector2f local) { m_hoverTab = tabAt(local); }

void Tabs::mouseLeft() {
    Widget::mouseLeft();
    m_hoverTab = -1;
}

void Tabs::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    const Renderer& look = renderer();
    std::vector<float> widths = tabWidths();
    const sf::Font& font = getFont();
    float height = getSize().y;
    float lineHeight = Paint::lineHeight(font, getTextSize());
    bool enabled = isEnabledInTree();
    float left = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        bool selected = static_cast<int>(i) == m_selected;
        // Hover counts only while the pointer is over the widget and it is enabled.
        bool hover = static_cast<int>(i) == m_hoverTab && isMouseHovering() && enabled;
        sf::FloatRect area(left, 0, widths[i], height);
        const Texture* texture = nullptr;
        // Texture order: disabled, selected and hovered, selected, hovered, then plain; each
        // missing texture falls through to the next, and with none at all a flat fill and borders
        // are drawn.
        if (!enabled)
            texture = look.getTexture("texturedisabledtab");
        if (!texture && selected && hover)
            texture = look.getTexture("textureselectedtabhover");
        if (!texture && selected)
            texture = look.getTexture("textureselectedtab");
        if (!texture && hover)
            texture = look.getTexture("texturetabhover");
        if (!texture)
            texture = look.getTexture("texturetab");
        if (texture) {
            texture->draw(target, states, area);
        } else {
            sf::Color color = selected ? look.getColor("selectedbackgroundcolor", sf::Color(80, 80, 80))
                                       : look.getColor("backgroundcolor", sf::Color(50, 50, 50));
            Paint::fillRect(target, states, area, color);
            Paint::borders(target, states, area, look.getOutline("borders", Outline(1)),
                           look.getColor("bordercolor", sf::Color(30, 30, 30)));
        }
        sf::Color color = look.getColor("textcolor", sf::Color(190, 190, 190));
        // A selected tab's text colour wins over hover, and a disabled widget's wins over both.
        if (selected)
            color = look.getColor("selectedtextcolor", sf::Color::White);
        else if (hover)
            color = look.getColor("textcolorhover", color);
        if (!enabled)
            color = look.getColor("textcolordisabled", sf::Color(125, 125, 125));
        std::u32string text = FormValues::fromUtf8(m_tabs[i]);
        float width = TextLayout::width(font, text, 0, text.size(), getTextSize());
        // The text is centred across the tab's width and down the widget's height, using the
        // font's line height.
        Paint::drawLine(target, states, font, text, getTextSize(), color,
                        {left + (widths[i] - width) / 2, (height - lineHeight) / 2});
        left += widths[i];
    }
}

} // namespace gui

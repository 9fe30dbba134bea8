/*
 * Implements a drop-down selector over a list of strings, with at most one selected index (-1 for
 * none). The closed face draws the selected text beside an arrow; the open list is drawn
 * separately by drawList. A press on the face opens the list and hands the box to the topmost
 * container as its popup. listPressed, listMoved and listWheel take coordinates local to the box.
 * m_open, m_firstShown and m_hoverItem are shared between these event handlers and drawing, and
 * every selection change goes through setSelectedItemByIndex, which emits "ItemSelected" only when
 * the index really changes.
 */
#include "gui/ComboBox.h"

#include "gui/Container.h"
#include "gui/FormValues.h"
#include "gui/Paint.h"
#include "gui/TextLayout.h"

#include <algorithm>

namespace gui {

// The height also sets the list row height through itemHeight: 24 * 0.8 = 19.2, unless the font's
// line plus 4 pixels is taller.
ComboBox::ComboBox() : Widget("ComboBox") { setSize(150, 24); }

ComboBox::Ptr ComboBox::create() { return std::make_shared<ComboBox>(); }

bool ComboBox::addItem(const std::string& item) {
    // A limit of 0 means no limit. With a limit of 3 and three items, the fourth add is refused
    // and returns false.
    if (m_maximumItems > 0 && m_items.size() >= m_maximumItems)
        return false;
    m_items.push_back(item);
    return true;
}

bool ComboBox::removeItem(const std::string& item) {
    auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found == m_items.end())
        return false;
    // Later items shift up by one, so a selection after the removed item follows it. Removing
    // index 1 while 3 is selected leaves 2 selected. Removing the selected item clears the
    // selection without a signal.
    int index = static_cast<int>(found - m_items.begin());
    m_items.erase(found);
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
    return true;
}

void ComboBox::removeAllItems() {
    // The scroll offset and hover are reset as well, so drawList and listWheel never work from
    // positions in the old list; no signal is emitted.
    m_items.clear();
    m_selected = -1;
    m_hoverItem = -1;
    m_firstShown = 0;
    closeList();
}

bool ComboBox::setSelectedItem(const std::string& item) {
    auto found = std::find(m_items.begin(), m_items.end(), item);
    // An unknown item clears the selection without a signal and returns false. With duplicate
    // items the first match wins.
    if (found == m_items.end()) {
        deselectItem();
        return false;
    }
    return setSelectedItemByIndex(static_cast<int>(found - m_items.begin()));
}

bool ComboBox::setSelectedItemByIndex(int index) {
    // Any out-of-range index, -1 included, deselects without emitting the signal.
    if (index < 0 || index >= static_cast<int>(m_items.size())) {
        deselectItem();
        return false;
    }
    // Selecting the index that is already selected emits nothing.
    if (m_selected != index) {
        m_selected = index;
        emit("ItemSelected");
    }
    return true;
}

// Writes -1 directly, so no "ItemSelected" is emitted.
void ComboBox::deselectItem() { m_selected = -1; }

std::string ComboBox::getSelectedItem() const {
    // An item that is itself an empty string cannot be told apart from no selection here; the
    // index can.
    return m_selected >= 0 ? m_items[static_cast<std::size_t>(m_selected)] : std::string();
}

void ComboBox::setMaximumItems(std::size_t maximum) {
    m_maximumItems = maximum;
    // Shrinking the limit below the item count drops items from the end, and a selection among
    // them is cleared. For example, 5 items with index 4 selected and a limit of 3 leave items 0
    // to 2 and no selection.
    if (m_maximumItems > 0 && m_items.size() > m_maximumItems) {
        m_items.resize(m_maximumItems);
        if (m_selected >= static_cast<int>(m_maximumItems))
            m_selected = -1;
    }
}

// Mouse and wheel selections go through setSelectedItemByIndex, so they follow the same signal
// rules.
void ComboBox::selectByUser(int index) { setSelectedItemByIndex(index); }

// A row is 80% of the box height, but never shorter than a line of text plus 4 pixels. A 24-pixel
// box with 16-pixel lines gives max(19.2, 20) = 20.
float ComboBox::itemHeight() const { return std::max(getSize().y * 0.8f, Paint::lineHeight(getFont(), getTextSize()) + 4); }

// Visible rows are all items, or at most m_itemsToDisplay when that is nonzero; 10 items with a
// limit of 4 give 4.
std::size_t ComboBox::shownCount() const {
    std::size_t count = m_items.size();
    if (m_itemsToDisplay > 0)
        count = std::min(count, m_itemsToDisplay);
    return count;
}

// In automatic mode the list opens upward only when it would pass the root's bottom edge and also
// fits above the box. With a root 600 high, the box top at 580, box height 24 and 100 pixels of
// list: 580 + 24 + 100 > 600 and 580 - 100 >= 0, so it opens upward.
bool ComboBox::opensUpward() const {
    if (m_expand == ExpandDirection::Up)
        return true;
    if (m_expand == ExpandDirection::Down)
        return false;
    // Automatic: down unless the list would leave the root area and fits above.
    const Container* root = getParent();
    while (root && root->getParent())
        root = root->getParent();
    // A box that is not in any container opens downward.
    if (!root)
        return false;
    float height = itemHeight() * static_cast<float>(shownCount());
    float top = getAbsolutePosition().y;
    return top + getSize().y + height > root->getSize().y && top - height >= 0;
}

sf::FloatRect ComboBox::listRect() const {
    // While closed the rectangle is empty, so contains() fails and listPressed and listMoved
    // ignore the point.
    if (!m_open)
        return {};
    float height = itemHeight() * static_cast<float>(shownCount());
    if (opensUpward())
        return {0, -height, getSize().x, height};
    return {0, getSize().y, getSize().x, height};
}

void ComboBox::closeList() { m_open = false; }

void ComboBox::listPressed(sf::Vector2f local) {
    sf::FloatRect area = listRect();
    if (!area.contains(local))
        return;
    // The row comes from the distance below the list top. y = 47 in a list starting at 24 with
    // 20-pixel rows is row 1, then m_firstShown is added for scrolling.
    std::size_t row = static_cast<std::size_t>((local.y - area.top) / itemHeight());
    std::size_t index = m_firstShown + row;
    // The list closes before selecting, so a click on any row, even one below the last item,
    // closes it, and ItemSelected handlers already see it closed.
    closeList();
    if (index < m_items.size())
        selectByUser(static_cast<int>(index));
}

void ComboBox::listMoved(sf::Vector2f local) {
    sf::FloatRect area = listRect();
    // Outside the list the hover highlight used by drawList is cleared.
    if (!area.contains(local)) {
        m_hoverItem = -1;
        return;
    }
    m_hoverItem = static_cast<int>(m_firstShown + static_cast<std::size_t>((local.y - area.top) / itemHeight()));
}

bool ComboBox::listWheel(float delta) {
    std::size_t shown = shownCount();
    // When all items already fit, the wheel is still reported as handled but nothing scrolls.
    if (shown >= m_items.size())
        return true;
    // Signed arithmetic lets an upward scroll go below zero before clamping. With 10 items, 4
    // shown, first row 5 and delta -3: 5 + 3 = 8, clamped to 10 - 4 = 6.
    long first = static_cast<long>(m_firstShown) - static_cast<long>(delta);
    first = std::max(0L, std::min(first, static_cast<long>(m_items.size() - shown)));
    m_firstShown = static_cast<std::size_t>(first);
    return true;
}

bool ComboBox::loadProperty(const std::string& key, const std::string& value, std::string& error) {
    if (key == "items") {
        std::vector<std::string> items;
        // The list is fully parsed before removeAllItems, so a malformed value leaves the current
        // items in place.
        if (!FormValues::readList(value, items, error))
            return false;
        removeAllItems();
        // Items beyond a maximum set earlier are dropped without an error.
        for (const std::string& item : items)
            addItem(item);
        return true;
    }
    if (key == "selecteditemindex" || key == "itemstodisplay" || key == "maximumitems") {
        float number = 0;
        if (!FormValues::readNumber(value, number, error))
            return false;
        // selecteditemindex may be negative, since -1 deselects. The counts may not, because they
        // are cast to size_t. Fractional numbers are truncated, so 2.7 becomes 2.
        if (number < 0 && key != "selecteditemindex") {
            error = key + " cannot be negative";
            return false;
        }
        if (key == "selecteditemindex")
            setSelectedItemByIndex(static_cast<int>(number));
        else if (key == "itemstodisplay")
            setItemsToDisplay(static_cast<std::size_t>(number));
        else
            setMaximumItems(static_cast<std::size_t>(number));
        return true;
    }
    if (key == "expanddirection") {
        // Matching ignores case; the error message shows the value as written.
        std::string word = FormValues::toLower(value);
        if (word == "down")
            m_expand = ExpandDirection::Down;
        else if (word == "up")
            m_expand = ExpandDirection::Up;
        else if (word == "automatic")
            m_expand = ExpandDirection::Automatic;
        else {
            error = "unknown expand direction \"" + value + "\"";
            return false;
        }
        return true;
    }
    if (key == "changeitemonscroll") {
        bool flag = false;
        if (!FormValues::readBool(value, flag, error))
            return false;
        m_changeOnScroll = flag;
        return true;
    }
    // Unknown keys fall through to the common widget properties.
    return Widget::loadProperty(key, value, error);
}

void ComboBox::mousePressed(sf::Vector2f local) {
    Widget::mousePressed(local);
    // A press on the face while the list is open only closes it.
    if (m_open) {
        closeList();
        return;
    }
    // With no items the list never opens.
    if (m_items.empty())
        return;
    m_open = true;
    m_hoverItem = -1;
    // Show the selected item in the list.
    std::size_t shown = shownCount();
    m_firstShown = 0;
    // The selection becomes the top row where possible, but clamped so the last page stays full:
    // 10 items, 4 shown and selection 8 give a first row of min(8, 6) = 6.
    if (m_selected >= 0 && shown < m_items.size())
        m_firstShown = std::min(static_cast<std::size_t>(m_selected), m_items.size() - shown);
    // The open list lies outside the box's own bounds, so it is registered with the topmost
    // container, which holds it only by weak pointer.
    Container* root = getParent();
    while (root && root->getParent())
        root = root->getParent();
    if (root)
        root->setPopup(shared_from_this());
}

bool ComboBox::mouseWheelScrolled(float delta, sf::Vector2f) {
    // When wheel selection is off or the list is empty, the event is left unhandled.
    if (!m_changeOnScroll || m_items.empty())
        return false;
    // Wheel up goes to the item above.
    if (delta > 0 && m_selected > 0)
        selectByUser(m_selected - 1);
    else if (delta < 0 && m_selected + 1 < static_cast<int>(m_items.size()))
        selectByUser(m_selected + 1);
    // Reported as handled even at either end, where nothing changes. With no selection, wheel down
    // selects item 0 (-1 + 1) and wheel up does nothing.
    return true;
}

// Only Escape, to close an open list; the arrow keys belong to the application.
bool ComboBox::keyPressed(const sf::Event::KeyEvent& key) {
    if (key.code != sf::Keyboard::Escape || !m_open)
        return false;
    closeList();
    return true;
}

void ComboBox::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    const Renderer& look = renderer();
    sf::Vector2f size = getSize();
    sf::FloatRect area({0, 0}, size);
    if (const Texture* background = look.getTexture("texturebackground")) {
        background->draw(target, states, area);
    } else {
        Paint::fillRect(target, states, area, look.getColor("backgroundcolor", sf::Color(45, 45, 45)));
        Paint::borders(target, states, area, look.getOutline("borders", Outline(1)),
                       look.getColor("bordercolor", sf::Color(30, 30, 30)));
    }
    Outline padding = look.getOutline("padding", Outline(2));
    // The arrow is a square whose side is the inner height: a 24-pixel box with padding 2 gives a
    // 20-pixel arrow at x = width - 2 - 20.
    float arrowSide = size.y - padding.top - padding.bottom;
    sf::FloatRect arrow(size.x - padding.right - arrowSide, padding.top, arrowSide, arrowSide);
    bool hover = isMouseHovering() && isEnabledInTree();
    // The hover texture is used only while hovered and enabled; otherwise, or if it is missing,
    // the plain arrow texture; failing both, a drawn triangle.
    const Texture* arrowTexture = hover ? look.getTexture("texturearrowhover") : nullptr;
    if (!arrowTexture)
        arrowTexture = look.getTexture("texturearrow");
    if (arrowTexture) {
        arrowTexture->draw(target, states, arrow);
    } else {
        sf::ConvexShape triangle(3);
        triangle.setPoint(0, {arrow.left + arrowSide * 0.25f, arrow.top + arrowSide * 0.35f});
        triangle.setPoint(1, {arrow.left + arrowSide * 0.75f, arrow.top + arrowSide * 0.35f});
        triangle.setPoint(2, {arrow.left + arrowSide * 0.5f, arrow.top + arrowSide * 0.7f});
        triangle.setFillColor(look.getColor("arrowcolor", sf::Color(190, 190, 190)));
        target.draw(triangle, states);
    }
    if (m_selected >= 0) {
        const sf::Font& font = getFont();
        float lineHeight = Paint::lineHeight(font, getTextSize());
        // The text is clipped between the left padding and the arrow's left edge, so long items
        // never run under the arrow.
        Clipping clip(target, states, {padding.left, 0, arrow.left - padding.left, size.y});
        Paint::drawLine(target, states, font, FormValues::fromUtf8(getSelectedItem()), getTextSize(),
                        look.getColor("textcolor", sf::Color(190, 190, 190)),
                        {padding.left + 2, (size.y - lineHeight) / 2});
    }
}

void ComboBox::drawList(sf::RenderTarget& target, sf::RenderStates states) const {
    if (!m_open)
        return;
    // Without a listbox sub-renderer, a default Renderer is used, so every colour falls back to
    // the literals below.
    auto sub = renderer().getSubRenderer("listbox");
    Renderer fallback;
    const Renderer& look = sub ? *sub : fallback;
    sf::FloatRect area = listRect();
    if (const Texture* background = look.getTexture("texturebackground"))
        background->draw(target, states, area);
    else
        Paint::fillRect(target, states, area, look.getColor("backgroundcolor", sf::Color(45, 45, 45)));
    const sf::Font& font = getFont();
    float height = itemHeight();
    float lineHeight = Paint::lineHeight(font, getTextSize());
    std::size_t shown = shownCount();
    // Stops after shownCount rows or at the last item, whichever comes first.
    for (std::size_t row = 0; row < shown && m_firstShown + row < m_items.size(); ++row) {
        std::size_t index = m_firstShown + row;
        bool selected = static_cast<int>(index) == m_selected;
        bool hover = static_cast<int>(index) == m_hoverItem;
        sf::FloatRect item(area.left, area.top + height * static_cast<float>(row), area.width, height);
        sf::Color background = sf::Color::Transparent;
        // A row that is both selected and hovered gets its own colour; selection wins over plain
        // hover.
        if (selected && hover)
            background = look.getColor("selectedbackgroundcolorhover", sf::Color(30, 150, 255));
        else if (selected)
            background = look.getColor("selectedbackgroundcolor", sf::Color(10, 110, 255));
        else if (hover)
            background = look.getColor("backgroundcolorhover", sf::Color(100, 100, 100));
        Paint::fillRect(target, states, item, background);
        sf::Color color = look.getColor("textcolor", sf::Color(190, 190, 190));
        if (selected)
            color = look.getColor("selectedtextcolor", sf::Color::White);
        else if (hover)
            color = look.getColor("textcolorhover", color);
        Paint::drawLine(target, states, font, FormValues::fromUtf8(m_items[index]), getTextSize(), color,
                        {item.left + 5, item.top + (height - lineHeight) / 2});
    }
    // The border is drawn after the rows so row fills cannot cover it.
    Paint::borders(target, states, area, Outline(1), look.getColor("bordercolor", sf::Color(20, 20, 20)));
}

} // namespace gui
